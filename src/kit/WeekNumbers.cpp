#include "kit/WeekNumbers.h"

#include <commctrl.h>

#include <cstring>

#include "rules/WeekNumber.h"

namespace kit {

namespace {

MCHITTESTINFO HitTest(HWND calendar, int x, int y) noexcept
{
    MCHITTESTINFO info{};
    info.cbSize = sizeof info;  // the full form: date cells come with their rectangle
    info.pt = {x, y};
    SendMessageW(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

bool IsDateCell(const MCHITTESTINFO& info) noexcept
{
    return (info.uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && info.rc.right > info.rc.left;
}

bool IsWeekCell(HWND calendar, int x, int y) noexcept
{
    return HitTest(calendar, x, y).uHit == MCHT_CALENDARWEEKNUM;
}

int Distance(DWORD a, DWORD b) noexcept
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int diff = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        d += diff < 0 ? -diff : diff;
    }
    return d;
}

// Puts week in place of the control's number in cell: the number's ink goes
// under the cell's own background, and ours is drawn in the ink's colour (the
// pixel farthest from the background). Lines that
// cross the whole cell, the control's separators, stay.
void Redraw(HDC dc, DWORD* pixels, SIZE size, RECT cell, int week) noexcept
{
    RECT bounds{0, 0, size.cx, size.cy};
    if (!IntersectRect(&cell, &cell, &bounds)) return;
    const auto at = [&](int x, int y) -> DWORD& { return pixels[y * size.cx + x]; };
    // The number stands in the middle of its cell: a corner shows the background.
    const DWORD back = at(cell.left, cell.top);
    DWORD ink = back;
    for (int x = cell.left; x < cell.right; ++x) {
        bool line = true;
        for (int y = cell.top; y < cell.bottom && line; ++y) line = at(x, y) != back;
        for (int y = cell.top; y < cell.bottom && !line; ++y) {
            if (Distance(at(x, y), back) > Distance(ink, back)) ink = at(x, y);
            at(x, y) = back;
        }
    }
    if (Distance(ink, back) < 48) return;  // the control drew no number there

    wchar_t text[3] = {static_cast<wchar_t>(L'0' + week / 10), static_cast<wchar_t>(L'0' + week % 10)};
    const bool one = week < 10;
    SetTextColor(dc, RGB((ink >> 16) & 0xFF, (ink >> 8) & 0xFF, ink & 0xFF));  // a DIB holds 0x00RRGGBB
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text + one, 2 - one, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void WeekNumbers::Paint(HWND calendar, HDC dc, DWORD* pixels, SIZE size) noexcept
{
    Layout now{size, reinterpret_cast<HFONT>(SendMessageW(calendar, WM_GETFONT, 0, 0)),
               SendMessageW(calendar, MCM_GETFIRSTDAYOFWEEK, 0, 0), SendMessageW(calendar, MCM_GETCURRENTVIEW, 0, 0)};
    SendMessageW(calendar, MCM_GETMONTHRANGE, GMR_DAYSTATE, reinterpret_cast<LPARAM>(now.shown));
    if (std::memcmp(&now, &layout_, sizeof now) != 0) {
        layout_ = now;
        FindCells(calendar, size);
    }
    DWORD rule = 0;  // the locale's first week of the year, read anew: the user may change it
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTWEEKOFYEAR | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&rule), sizeof rule / sizeof(wchar_t));
    const HGDIOBJ oldFont = SelectObject(dc, now.font);
    for (int i = 0; i < count_; ++i) {
        const rules::YearWeek week = rules::WeekOfYear(cells_[i].day, LOWORD(now.firstDay),
                                                       static_cast<rules::FirstWeek>(rule <= 2 ? rule : 0));
        Redraw(dc, pixels, size, cells_[i].rect, week.week);
    }
    SelectObject(dc, oldFont);
}

// The control tells where its cells are only point by point. A week-number
// cell is the run of points that the control calls one (Windows gives its
// rectangle too, Wine does not); the first date cell right of it, before the
// next month's week numbers, gives the row's height and a day of its week.
// Date cells come with their rectangle, so a scan steps over them.
void WeekNumbers::FindCells(HWND calendar, SIZE size) noexcept
{
    count_ = 0;
    constexpr int kStep = 2;
    for (int y = 0; y < size.cy; y += kStep)
        for (int x = 0; x < size.cx; x += kStep) {
            const MCHITTESTINFO hit = HitTest(calendar, x, y);
            if (IsDateCell(hit) && hit.rc.right - kStep > x) x = hit.rc.right - kStep;
            if (hit.uHit != MCHT_CALENDARWEEKNUM) continue;
            int left = x;
            while (left > 0 && IsWeekCell(calendar, left - 1, y)) --left;
            while (x + 1 < size.cx && IsWeekCell(calendar, x + 1, y)) ++x;
            const int right = x + 1;
            MCHITTESTINFO date{};
            int dx = right;
            for (; dx < size.cx && !IsDateCell(date) && date.uHit != MCHT_CALENDARWEEKNUM; ++dx)
                date = HitTest(calendar, dx, y);
            x = dx - kStep;
            if (IsDateCell(date))
                Add({left, date.rc.top, right, date.rc.bottom},
                    rules::DaysFromCivil({date.st.wYear, date.st.wMonth, date.st.wDay}));
        }
    // Rows without dates (several months shown leave out the days of the
    // months beside them) are the weeks before and after their neighbours.
    for (int i = 0; i < count_; ++i)
        for (int k = -1; k <= 1; k += 2) {
            const Cell cell = cells_[i];
            const int height = cell.rect.bottom - cell.rect.top;
            const RECT next{cell.rect.left, cell.rect.top + k * height, cell.rect.right, cell.rect.bottom + k * height};
            if (IsWeekCell(calendar, next.left, (next.top + next.bottom) / 2)) Add(next, cell.day + 7 * k);
        }
}

void WeekNumbers::Add(const RECT& rect, int day) noexcept
{
    const int middle = (rect.top + rect.bottom) / 2;
    for (int i = 0; i < count_; ++i)
        if (cells_[i].rect.left == rect.left && cells_[i].rect.top <= middle && middle < cells_[i].rect.bottom) return;
    if (count_ < kMaxCells) cells_[count_++] = {rect, day};
}

}  // namespace kit
