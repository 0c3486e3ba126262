// The week numbers as the user sees them: read back from the screen, row by
// row, in the months where calendars get them wrong (the turn of the year)
// and in one in the middle of the year, with one, four, twelve and as many
// months shown as a window as large as the screen holds. The calendar is
// moved with the arrows in its title, as a user moves it. The locale, the
// DPI and the colours are those of the Wine session (tests/wine/CMakeLists.txt
// runs these in German and US locales, at 96 and 144 dpi, and in a
// high-contrast scheme). Beside them, what the calendar is asked and told
// when the colours or its view change, counted by the probe.
#include "ProgramFixture.h"
#include "ScreenReader.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

using namespace drive;

namespace {

int DayNumber(int year, int month, int day)
{
    const SYSTEMTIME st{static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day)};
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return static_cast<int>((ULARGE_INTEGER{{ft.dwLowDateTime, ft.dwHighDateTime}}.QuadPart / 10'000'000) / 86'400);
}

int DayNumber(const SYSTEMTIME& st)
{
    return DayNumber(st.wYear, st.wMonth, st.wDay);
}

std::string DateText(int dayNumber)
{
    const ULONGLONG ticks = static_cast<ULONGLONG>(dayNumber) * 86'400 * 10'000'000;
    const FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    return std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" + std::to_string(st.wDay);
}

// Where week 1 of each year begins, by the locale's rule: Monday and the first
// week with four days (ISO 8601, German), or Sunday and the week of 1 January
// (United States). Each week after it counts one more.
struct Rule {
    const char* name;
    int firstDay;   // LOCALE_IFIRSTDAYOFWEEK: 0 Monday, 6 Sunday
    int firstWeek;  // LOCALE_IFIRSTWEEKOFYEAR
    struct {
        int year, month, day;
    } weekOne[9];
};
const Rule kRules[] = {
    {"ISO 8601", 0, 2, {{2018, 12, 31}, {2019, 12, 30}, {2021, 1, 4}, {2024, 1, 1}, {2024, 12, 30}, {2025, 12, 29},
                        {2027, 1, 4}, {2028, 1, 3}, {2029, 1, 1}}},
    {"United States", 6, 0, {{2018, 12, 30}, {2019, 12, 29}, {2020, 12, 27}, {2023, 12, 31}, {2024, 12, 29},
                             {2025, 12, 28}, {2026, 12, 27}, {2027, 12, 26}, {2028, 12, 31}}},
};

int ExpectedWeek(const Rule& rule, int dayInRow)
{
    int start = 0;
    for (const auto& w : rule.weekOne)
        if (DayNumber(w.year, w.month, w.day) <= dayInRow) start = DayNumber(w.year, w.month, w.day);
    const int rowStart = dayInRow - ((dayInRow - rule.firstDay) % 7 + 7) % 7;  // day 0, 1601-01-01, was a Monday
    return (rowStart - start) / 7 + 1;
}

const Rule* ThisLocale()
{
    DWORD firstDay = 0, firstWeek = 0;
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&firstDay), sizeof firstDay / sizeof(wchar_t));
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTWEEKOFYEAR | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&firstWeek), sizeof firstWeek / sizeof(wchar_t));
    for (const Rule& r : kRules)
        if (r.firstDay == static_cast<int>(firstDay) && r.firstWeek == static_cast<int>(firstWeek)) return &r;
    ADD_FAILURE() << "no table for a locale with first day " << firstDay << " and first week " << firstWeek;
    return nullptr;
}

// A picture of part of the screen, as the user sees it.
struct Picture {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, top-down
    DWORD At(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
};

Picture Capture(HDC source, int x, int y, int width, int height)
{
    Picture p{width, height, std::vector<DWORD>(static_cast<std::size_t>(width) * height)};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(source);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, width, height, source, x, y, SRCCOPY);
    GdiFlush();
    std::copy_n(static_cast<const DWORD*>(bits), p.pixels.size(), p.pixels.begin());
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return p;
}

// Kept beside the test's program when a reading fails, to look at.
void SaveBitmap(const std::wstring& path, const Picture& p)
{
    BITMAPINFOHEADER info{sizeof info, p.width, -p.height, 1, 32, BI_RGB};
    const DWORD bytes = static_cast<DWORD>(p.pixels.size() * 4);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof file + sizeof info + bytes), 0, 0,
                          static_cast<DWORD>(sizeof file + sizeof info)};
    std::string data(reinterpret_cast<const char*>(&file), sizeof file);
    data.append(reinterpret_cast<const char*>(&info), sizeof info);
    data.append(reinterpret_cast<const char*>(p.pixels.data()), bytes);
    WriteFileText(path, data);
}

int Distance(DWORD a, DWORD b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

// The ink of a number: the pixels far from the picture's most common colour,
// cut to their extent, without lines that run through the whole height.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> on;
    bool operator==(const Ink&) const = default;
};

Ink InkOf(const Picture& p)
{
    std::map<DWORD, int> counts;
    for (DWORD c : p.pixels) ++counts[c & 0xFFFFFF];
    DWORD back = 0;
    int most = 0;
    for (auto [c, n] : counts)
        if (n > most) most = n, back = c;
    // Half way from the background to the strongest pixel: the same shape
    // whatever the colours, also where the font's edges are smoothed.
    int strongest = 0;
    for (DWORD c : p.pixels) strongest = std::max(strongest, Distance(c & 0xFFFFFF, back));
    const auto ink = [&](int x, int y) { return strongest >= 96 && Distance(p.At(x, y), back) * 2 > strongest; };
    std::vector<bool> column(p.width);
    int left = p.width, right = -1, top = p.height, bottom = -1;
    for (int x = 0; x < p.width; ++x) {
        int n = 0;
        for (int y = 0; y < p.height; ++y) n += ink(x, y);
        column[x] = n > 0 && n < p.height;
        for (int y = 0; y < p.height && column[x]; ++y)
            if (ink(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    Ink result;
    if (right < 0) return result;
    result.width = right - left + 1;
    result.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) result.on.push_back(column[x] && ink(x, y));
    return result;
}

// Reads a number of one or two digits by comparing its ink with that of each
// number drawn in the calendar's font, in the cell's own colours (smoothed
// edges differ between dark ink on light and light ink on dark): the
// reading is the one that matches best, or 0 when none matches well (nothing
// there, or something else).
class NumberReader {
public:
    explicit NumberReader(LONG fontHeight) : fontHeight_(fontHeight) {}

    int Read(const Picture& cell)
    {
        const Ink ink = InkOf(cell);
        int best = 0, fewest = 1 << 30;
        for (const auto& [n, shape] : Shapes(cell)) {
            if (shape.width != ink.width || shape.height != ink.height) continue;
            int differ = 0;
            for (std::size_t i = 0; i < ink.on.size(); ++i) differ += ink.on[i] != shape.on[i];
            if (differ < fewest) fewest = differ, best = n;
        }
        return fewest * 8 <= static_cast<int>(ink.on.size()) ? best : 0;
    }

private:
    using Shapes_ = std::vector<std::pair<int, Ink>>;

    // The numbers in the cell's background (its commonest colour) and ink (the
    // colour farthest from it), drawn once for each pair of colours.
    const Shapes_& Shapes(const Picture& cell)
    {
        std::map<DWORD, int> counts;
        for (DWORD c : cell.pixels) ++counts[c & 0xFFFFFF];
        DWORD back = 0, ink = 0;
        int most = 0, farthest = -1;
        for (auto [c, n] : counts)
            if (n > most) most = n, back = c;
        for (auto [c, n] : counts)
            if (Distance(c, back) > farthest) farthest = Distance(c, back), ink = c;
        auto& shapes = shapes_[{back, ink}];
        if (shapes.empty()) shapes = Draw(back, ink);
        return shapes;
    }

    Shapes_ Draw(DWORD back, DWORD ink) const
    {
        const auto colour = [](DWORD rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); };
        Shapes_ shapes;
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        const HFONT font = CreateFontW(fontHeight_, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
        const HBRUSH brush = CreateSolidBrush(colour(back));
        for (int n = 1; n <= 54; ++n) {
            constexpr int kSize = 64;
            BITMAPINFO info{};
            info.bmiHeader = {sizeof info.bmiHeader, kSize, -kSize, 1, 32, BI_RGB};
            void* bits = nullptr;
            const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
            const HGDIOBJ oldFont = SelectObject(dc, font);
            RECT all{0, 0, kSize, kSize};
            FillRect(dc, &all, brush);
            SetTextColor(dc, colour(ink));
            SetBkMode(dc, TRANSPARENT);
            const std::wstring text = std::to_wstring(n);
            TextOutW(dc, 8, 8, text.c_str(), static_cast<int>(text.size()));
            GdiFlush();
            Picture p{kSize, kSize, std::vector<DWORD>(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + kSize * kSize)};
            shapes.push_back({n, InkOf(p)});
            SelectObject(dc, oldFont);
            SelectObject(dc, oldBitmap);
            DeleteObject(bitmap);
        }
        DeleteObject(brush);
        DeleteObject(font);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return shapes;
    }

    LONG fontHeight_;
    std::map<std::pair<DWORD, DWORD>, Shapes_> shapes_;
};

struct Month {
    int year, month;
};

int MonthIndex(int year, int month)
{
    return year * 12 + month - 1;
}

int FirstMonthShown(Program& program)
{
    const DayRange shown = CalendarVisibleMonths(program);
    return MonthIndex(shown.first.wYear, shown.first.wMonth);
}

// Clicks the arrows in the calendar's title until the first month shown is
// the one asked for; layout holds the figures of the calendar at its present
// size, whose arrows stay where they are whatever months it shows. The
// clicks are posted, as the mouse's are, one at a time: a sent round trip
// would come back before they are handled, so the test waits until the
// calendar shows another month. Returns the figures of the month shown.
ProbeFigures ShowMonth(Program& program, Month wanted, const ProbeFigures& layout)
{
    const HWND calendar = FindWindowExW(layout.form, nullptr, MONTHCAL_CLASSW, nullptr);
    for (int tries = 0; layout.read && tries < 400; ++tries) {
        const int now = FirstMonthShown(program), away = MonthIndex(wanted.year, wanted.month) - now;
        if (away == 0) return ReadFigures(program);
        const POINT arrow = away > 0 ? layout.calendar.next : layout.calendar.previous;
        PostMessageW(calendar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.x, arrow.y));
        PostMessageW(calendar, WM_LBUTTONUP, 0, MAKELPARAM(arrow.x, arrow.y));
        if (!WaitUntil([&] { return FirstMonthShown(program) != now; })) break;
    }
    ADD_FAILURE() << "the arrows did not bring " << wanted.month << "/" << wanted.year;
    return layout;
}

// Where a failing reading keeps its picture: beside the test program, in the
// build's folder, named by the session's locale and DPI.
std::wstring PicturePath(const std::wstring& view)
{
    const std::wstring folder = BesideTests(L"week-number pictures");
    CreateDirectoryW(folder.c_str(), nullptr);
    wchar_t locale[LOCALE_NAME_MAX_LENGTH] = L"";
    GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return folder + L"\\" + locale + L" at " + std::to_wstring(dpi) + L" dpi, " + view + L".bmp";
}

// The session's colour scheme is light ink on black (in-colours.sh).
bool HighContrast()
{
    return !EnvironmentText(L"OMBRILUNE_HIGH_CONTRAST").empty();
}

// Reads every week number the screen shows and compares it with the rule's.
// Returns the rows as "date: read (expected)" for a message.
std::string CheckWeeks(const ProbeFigures& f, const Rule& rule, NumberReader& reader, int& wrong,
                       const std::wstring& shotPath)
{
    std::ostringstream rows;
    // The paint of what the calendar shows now, sent, so done when it returns.
    RedrawWindow(FindWindowExW(f.form, nullptr, MONTHCAL_CLASSW, nullptr), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const HDC screen = GetDC(nullptr);
    const Picture shot = Capture(screen, f.calendar.origin.x, f.calendar.origin.y, f.calendar.size.cx, f.calendar.size.cy);
    ReleaseDC(nullptr, screen);
    for (int i = 0; i < f.calendar.cells; ++i) {
        const ProbeWeekCell& c = f.calendar.cell[i];
        Picture cell{c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, {}};
        for (int y = c.rect.top; y < c.rect.bottom; ++y)
            for (int x = c.rect.left; x < c.rect.right; ++x) cell.pixels.push_back(shot.At(x, y));
        const int read = reader.Read(cell);
        if (HighContrast()) {
            // The number stands on the scheme's black, in its light ink.
            std::map<DWORD, int> counts;
            for (DWORD p : cell.pixels) ++counts[p];
            const auto back = std::max_element(counts.begin(), counts.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
            if (back->first != 0) {
                ++wrong;
                rows << "\n  the cell at " << c.rect.left << "," << c.rect.top << " stands on " << std::hex
                     << back->first << std::dec << ", not on black";
            }
        }
        // A row without dates is a week before or after a row with dates in
        // its month, one for each row between them.
        int day = c.day.wYear ? DayNumber(c.day) : 0;
        int nearest = 1 << 30;
        for (int k = 0; k < f.calendar.cells && !c.day.wYear; ++k) {
            const ProbeWeekCell& other = f.calendar.cell[k];
            const int away = c.rect.top - other.rect.top, height = other.rect.bottom - other.rect.top;
            if (other.rect.left != c.rect.left || !other.day.wYear || std::abs(away) >= nearest) continue;
            nearest = std::abs(away);
            day = DayNumber(other.day) + 7 * ((away + (away < 0 ? -height : height) / 2) / height);
        }
        const int expected = ExpectedWeek(rule, day);
        wrong += read != expected;
        if (read != expected) {
            const Ink ink = InkOf(cell);
            rows << "\n" << cell.width << "x" << cell.height << " ink " << ink.width << "x" << ink.height << "\n";
            for (int y = 0; y < ink.height; ++y) {
                for (int x = 0; x < ink.width; ++x) rows << (ink.on[y * ink.width + x] ? '#' : '.');
                rows << "\n";
            }
        }
        rows << "\n  row of " << DateText(day) << (c.day.wYear ? "" : " (no dates shown)") << ": " << read
             << (read == expected ? "" : " instead of " + std::to_string(expected));
    }
    if (wrong) {
        SaveBitmap(shotPath, shot);
        rows << "\n  the calendar as it was: " << Narrow(shotPath);
    }
    return rows.str();
}

// Sizes the window for months across and down, at the top left where all
// of it is on the screen: from the room of one month as the calendar says
// it, grown a few pixels at a time past the gaps between months until it
// shows them all. 0 across: as large as the screen's work area.
void SizeFor(Program& program, int across, int down)
{
    const HWND calendar = FindWindowExW(program.Window(), nullptr, MONTHCAL_CLASSW, nullptr);
    const SIZE month = CalendarMinimum(program);
    for (int grow = 0; grow < 200; grow += 2) {
        RECT frame{0, 0, across * month.cx + grow, down * month.cy + grow};
        if (across) {
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(program.Window(), GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongW(program.Window(), GWL_EXSTYLE)));
        } else {
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &frame, 0);
        }
        SetWindowPos(program.Window(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        program.Sync();
        if (!across || SendMessageW(calendar, MCM_GETCALENDARCOUNT, 0, 0) >= across * down) return;
    }
}

struct View {
    int across, down;  // months; 0 across: as many as the screen holds
    Month first;
};

// Brings the view's first month with one month shown, then grows the window
// to the view, which keeps the first month where it was, and reads every row.
void CheckView(Program& program, const RECT& designed, const ProbeFigures& designedLayout, const Rule& rule,
               NumberReader& reader, const View& view,
               int* shown = nullptr)
{
    SetWindowPos(program.Window(), nullptr, designed.left, designed.top, designed.right - designed.left,
                 designed.bottom - designed.top, SWP_NOZORDER | SWP_NOACTIVATE);
    program.Sync();
    ProbeFigures f = ShowMonth(program, view.first, designedLayout);
    ASSERT_EQ(f.calendar.firstMonth.wYear * 100 + f.calendar.firstMonth.wMonth, view.first.year * 100 + view.first.month);
    if (view.across != 1 || view.down != 1) {
        SizeFor(program, view.across, view.down);
        f = ReadFigures(program);
        ASSERT_EQ(f.calendar.firstMonth.wYear * 100 + f.calendar.firstMonth.wMonth,
                  view.first.year * 100 + view.first.month) << "the first month moved as the window grew";
    }
    ASSERT_TRUE(f.read) << "the probe did not finish reading the calendar";
    if (shown) *shown = f.calendar.months;
    if (view.across) {
        ASSERT_EQ(f.calendar.months, view.across * view.down);
    }
    ASSERT_LE(f.calendar.months, kProbeMonths) << "more months than the probe reads";
    // Six rows a month, each with its week-number cell.
    EXPECT_EQ(f.calendar.cells, 6 * f.calendar.months) << "week-number cells found";
    int wrong = 0;
    const std::wstring name = (view.across ? std::to_wstring(f.calendar.months) : L"screenful of " +
                               std::to_wstring(f.calendar.months)) + L" from " +
                              std::to_wstring(view.first.year * 100 + view.first.month);
    const std::string rows = CheckWeeks(f, rule, reader, wrong, PicturePath(name));
    EXPECT_EQ(wrong, 0) << rule.name << (HighContrast() ? " in high contrast" : "") << ", " << f.calendar.months
                        << " month(s) from " << f.calendar.firstMonth.wMonth << "/" << f.calendar.firstMonth.wYear
                        << ":" << rows;
}

// Has the calendar paint at once and waits until it has (a paint asked for
// from another process may come after the call returns): what the watch
// counted since it was last reset.
CalendarWatch PaintAndCount(Program& program, HWND calendar, const CalendarWatcher& watch)
{
    program.Sync();
    const LONG before = watch.Figures().paints;
    RedrawWindow(calendar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(WaitUntil([&] { return watch.Figures().paints > before; })) << "the calendar did not paint";
    program.Sync();
    return watch.Figures();
}

int ScreenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

TEST_F(ProgramTest, EveryRowShowsTheNumberOfItsWeekByTheLocalesRule)
{
    const Rule* rule = ThisLocale();
    ASSERT_TRUE(rule);
    if (HighContrast()) {
        ASSERT_EQ(GetSysColor(COLOR_WINDOW), RGB(0, 0, 0)) << "the session's scheme is not the high-contrast one";
    }
    Program program(exe);
    program.OpenFromTray();
    ASSERT_TRUE(FindWindowExW(program.Window(), nullptr, MONTHCAL_CLASSW, nullptr));
    const ProbeFigures designedLayout = ReadFigures(program);
    NumberReader reader(designedLayout.calendarFont);
    const RECT designed = WindowRect(program.Window());
    const View views[] = {
        {1, 1, {2026, 12}}, {1, 1, {2027, 1}}, {1, 1, {2026, 6}}, {1, 1, {2024, 12}}, {1, 1, {2025, 1}},
        {1, 1, {2019, 12}}, {1, 1, {2020, 1}}, {2, 2, {2026, 11}}, {2, 2, {2024, 12}}, {0, 0, {2026, 12}},
    };
    for (const View& view : views) CheckView(program, designed, designedLayout, *rule, reader, view);
}

// Wine lays out as many months as fit, more than Windows' twelve: a window
// as large as the screen shows fifteen at 96 dpi, three across and five down.
// Months in the middle of the view leave out the days of the months beside
// them, so that rows of each show no day of their own; every row is read,
// across the turn of two years.
TEST_F(ProgramTest, EveryRowOfMoreMonthsThanWindowsShowsHasTheNumberOfItsWeek)
{
    const Rule* rule = ThisLocale();
    ASSERT_TRUE(rule);
    Program program(exe);
    program.OpenFromTray();
    const ProbeFigures designedLayout = ReadFigures(program);
    NumberReader reader(designedLayout.calendarFont);
    const RECT designed = WindowRect(program.Window());
    for (const View& view : {View{3, 4, {2026, 12}}, View{0, 0, {2026, 12}}, View{0, 0, {2027, 11}}}) {
        int shown = 0;
        CheckView(program, designed, designedLayout, *rule, reader, view, &shown);
        if (!view.across && ScreenDpi() == 96) {
            EXPECT_GT(shown, 12) << "the screen holds no more months than Windows shows";
        }
    }
}

namespace {

// The calendar of the program's window, brought up from the tray.
HWND OpenCalendar(Program& program)
{
    program.OpenFromTray();
    return FindWindowExW(program.Window(), nullptr, MONTHCAL_CLASSW, nullptr);
}

}  // namespace

// Windows tells only top-level windows of changed system colours: the form
// hands it on, the calendar looks for its cells again (they may have moved)
// and paints anew by itself, with numbers in the ink the control now uses.
TEST_F(ProgramTest, TheCalendarHearsOfChangedSystemColoursAndPaintsAnew)
{
    Program program(exe);
    const HWND calendar = OpenCalendar(program);
    ASSERT_TRUE(calendar);
    CalendarWatcher watch(program);
    ASSERT_TRUE(watch.Watching());
    EXPECT_GT(PaintAndCount(program, calendar, watch).numbersDrawn, 0);
    // A repaint of the same months asks nothing.
    watch.Reset();
    const CalendarWatch repaint = PaintAndCount(program, calendar, watch);
    EXPECT_EQ(repaint.hitTests + repaint.gridQuestions, 0) << "a repaint looked for the cells";
    watch.Reset();

    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(program.Window(), WM_SYSCOLORCHANGE, 0, 0, SMTO_ABORTIFHUNG, 30000, &ignored));
    EXPECT_EQ(watch.Figures().colourChanges, 1) << "the form did not hand WM_SYSCOLORCHANGE to the calendar";
    EXPECT_TRUE(WaitUntil([&] { return watch.Figures().paints > 0; })) << "the calendar did not paint anew";
    program.Sync();
    const CalendarWatch after = watch.Figures();
    EXPECT_GT(after.hitTests + after.gridQuestions, 0) << "the cells were not looked for again";
    EXPECT_GT(after.numbersDrawn, 0) << "no numbers were drawn";
}

// Windows' calendar shows a year, a decade or a century after a click on its
// title: those views have no week numbers, and nothing is looked for or drawn
// there, not even when their layout is new. Wine's calendar has the month
// view only; the probe makes it answer as Windows' does in its year view.
TEST_F(ProgramTest, TheYearViewGetsNoWeekNumberAndNoSearch)
{
    Program program(exe);
    const HWND calendar = OpenCalendar(program);
    ASSERT_TRUE(calendar);
    CalendarWatcher watch(program);
    ASSERT_TRUE(watch.Watching());
    // A new layout in the month view: looked for and drawn.
    SizeFor(program, 2, 1);
    CalendarWatch f = PaintAndCount(program, calendar, watch);
    EXPECT_GT(f.hitTests + f.gridQuestions, 0);
    EXPECT_GT(f.numbersDrawn, 0);

    watch.PlayView(MCMV_YEAR);
    for (const auto& [across, down] : {std::pair{1, 1}, std::pair{2, 2}}) {
        watch.Reset();
        SizeFor(program, across, down);
        f = PaintAndCount(program, calendar, watch);
        EXPECT_EQ(f.hitTests, 0) << "hit tests in the year view, " << across << "x" << down << " months' room";
        EXPECT_EQ(f.gridQuestions, 0) << "grid questions in the year view";
        EXPECT_EQ(f.numbersDrawn, 0) << "numbers drawn in the year view";
    }
    // Back in the month view, of the layout last shown: numbers again.
    watch.PlayView(-1);
    watch.Reset();
    f = PaintAndCount(program, calendar, watch);
    EXPECT_GT(f.numbersDrawn, 0) << "no numbers after the year view";
}

namespace {

// A day as the session's locale writes it in full (the program's locale too).
std::wstring LongDate(int dayNumber)
{
    const ULONGLONG ticks = static_cast<ULONGLONG>(dayNumber) * 86'400 * 10'000'000;
    const FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    wchar_t text[128] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, text, 128);
    return text;
}

// The week-number cell of the row that holds the day, in the months shown
// now; nullptr where none does.
const ProbeWeekCell* RowOf(const ProbeFigures& f, int dayNumber)
{
    for (int i = 0; i < f.calendar.cells; ++i) {
        const ProbeWeekCell& c = f.calendar.cell[i];
        if (c.day.wYear && DayNumber(c.day) <= dayNumber && dayNumber < DayNumber(c.day) + 7) return &c;
    }
    return nullptr;
}

// Clicks the day in the calendar, as a user does, when its row is shown:
// its column counted from the row's first date cell.
bool ClickDay(Program& program, int dayNumber)
{
    const ProbeFigures f = ReadFigures(program);
    const ProbeWeekCell* row = RowOf(f, dayNumber);
    if (!row) return false;
    const int width = row->dayCell.right - row->dayCell.left;
    const int x = row->dayCell.left + (dayNumber - DayNumber(row->day)) * width + width / 2;
    const int y = (row->dayCell.top + row->dayCell.bottom) / 2;
    const HWND calendar = FindWindowExW(f.form, nullptr, MONTHCAL_CLASSW, nullptr);
    PostMessageW(calendar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(calendar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return true;
}

// The week number the screen shows at the day's row: 0 where it reads none.
int ShownWeekOf(Program& program, NumberReader& reader, int dayNumber)
{
    const ProbeFigures f = ReadFigures(program);
    const ProbeWeekCell* row = RowOf(f, dayNumber);
    if (!row) return 0;
    RedrawWindow(FindWindowExW(f.form, nullptr, MONTHCAL_CLASSW, nullptr), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW);
    const HDC screen = GetDC(nullptr);
    const Picture cell = Capture(screen, f.calendar.origin.x + row->rect.left, f.calendar.origin.y + row->rect.top,
                                 row->rect.right - row->rect.left, row->rect.bottom - row->rect.top);
    ReleaseDC(nullptr, screen);
    return reader.Read(cell);
}

}  // namespace

// A screen reader reads the calendar through its accessible object from
// another process: its name and value are the chosen day in full with the
// week number that the screen shows at that day's row, and each new day is
// announced. The day is moved as a user moves it, by clicks (Wine's calendar
// takes no arrow keys), across the turn of 2026 to 2027 and to a month's
// end. All else is the control's own answer: under Wine, whose calendar has
// no object of its own, the system's standard one.
TEST_F(ProgramTest, AScreenReaderHearsTheChosenDayWithTheWeekTheScreenShows)
{
    const Rule* rule = ThisLocale();
    ASSERT_TRUE(rule);
    Program program(exe);
    const HWND calendar = OpenCalendar(program);
    ASSERT_TRUE(calendar);
    drive::ScreenReader screenReader(calendar);
    ASSERT_TRUE(screenReader.Reaches()) << "the calendar gives no accessible object";
    EXPECT_EQ(screenReader.Role(), screenReader.StandardRole());
    EXPECT_EQ(screenReader.ChildCount(), screenReader.StandardChildCount());
    const ProbeFigures layout = ReadFigures(program);
    NumberReader numbers(layout.calendarFont);
    const struct {
        const char* what;
        Month shown;
        int year, month, day;
    } steps[] = {
        {"the last Monday of 2026", {2026, 12}, 2026, 12, 28},
        {"New Year's Day, a day of the month after", {2026, 12}, 2027, 1, 1},
        {"January's end", {2027, 1}, 2027, 1, 31},
        {"back across the turn of the year", {2026, 12}, 2026, 12, 30},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ShowMonth(program, step.shown, layout);
        const int day = DayNumber(step.year, step.month, step.day);
        const int names = screenReader.NameChanges(), values = screenReader.ValueChanges();
        ASSERT_TRUE(ClickDay(program, day)) << "the day's row is not shown";
        ASSERT_TRUE(WaitUntil([&] { return DayNumber(CalendarDate(program)) == day; })) << "the click chose no day";
        EXPECT_TRUE(WaitUntil([&] { return screenReader.NameChanges() > names; })) << "no name change was announced";
        EXPECT_GT(screenReader.ValueChanges(), values) << "no value change was announced";
        const int shown = ShownWeekOf(program, numbers, day);
        ASSERT_GT(shown, 0) << "no week number read at the day's row";
        const std::wstring heard = LongDate(day) + L", Kalenderwoche " + std::to_wstring(shown);
        EXPECT_EQ(Narrow(screenReader.Name()), Narrow(heard));
        EXPECT_EQ(Narrow(screenReader.Value()), Narrow(heard));
        if (step.day == 28 && rule->firstDay == 0) {
            EXPECT_EQ(Narrow(screenReader.Name()), "Montag, 28. Dezember 2026, Kalenderwoche 53");
        }
    }
}
