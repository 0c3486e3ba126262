#include "kit/WeekNumbers.h"

#include <commctrl.h>

#include "rules/WeekNumber.h"

namespace kit {

namespace {

MCHITTESTINFO HitTest(HWND calendar, int x, int y) noexcept
{
    MCHITTESTINFO info{};
    info.cbSize = sizeof info;  // the full form: date cells with their rectangle
    info.pt = {x, y};
    SendMessageW(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

bool IsDateCell(const MCHITTESTINFO& info) noexcept
{
    return (info.uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && info.rc.right > info.rc.left &&
           info.rc.bottom > info.rc.top;
}

bool IsWeekCell(const MCHITTESTINFO& info) noexcept
{
    return info.uHit == MCHT_CALENDARWEEKNUM;
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) noexcept
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

rules::FirstWeek LocaleFirstWeek() noexcept
{
    DWORD value = 0;
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTWEEKOFYEAR | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&value), sizeof value / sizeof(wchar_t));
    return value <= 2 ? static_cast<rules::FirstWeek>(value) : rules::FirstWeek::HoldsFirstJanuary;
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

COLORREF ToColorref(DWORD pixel) noexcept  // a DIB's 0x00RRGGBB
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The colour most pixels of the rectangle have, among those that pass.
template <class Pass>
DWORD MostCommon(const DWORD* pixels, SIZE size, const RECT& r, Pass pass) noexcept
{
    DWORD best = 0;
    int bestCount = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const DWORD c = pixels[y * size.cx + x] & 0xFFFFFF;
            if (!pass(c)) continue;
            int n = 0;  // cells are small: counting again beats a table
            for (int yy = r.top; yy < r.bottom; ++yy)
                for (int xx = r.left; xx < r.right; ++xx) n += (pixels[yy * size.cx + xx] & 0xFFFFFF) == c;
            if (n > bestCount) best = c, bestCount = n;
            if (bestCount * 2 > (r.right - r.left) * (r.bottom - r.top)) return best;
        }
    return best;
}

}  // namespace

bool WeekNumbers::Layout::operator==(const Layout& o) const noexcept
{
    return size.cx == o.size.cx && size.cy == o.size.cy && font == o.font && firstDay == o.firstDay &&
           SameDay(first, o.first) && SameDay(last, o.last);
}

void WeekNumbers::Paint(HWND calendar, HDC dc, DWORD* pixels, SIZE size) noexcept
{
    if (!(GetWindowLongW(calendar, GWL_STYLE) & MCS_WEEKNUMBERS)) return;
    Layout now{size, reinterpret_cast<HFONT>(SendMessageW(calendar, WM_GETFONT, 0, 0)),
               SendMessageW(calendar, MCM_GETFIRSTDAYOFWEEK, 0, 0)};
    SYSTEMTIME range[2]{};
    SendMessageW(calendar, MCM_GETMONTHRANGE, GMR_DAYSTATE, reinterpret_cast<LPARAM>(range));
    now.first = range[0];
    now.last = range[1];
    if (!found_ || !(now == layout_)) {
        FindCells(calendar, size);
        layout_ = now;
        found_ = true;
    }
    const rules::FirstWeek rule = LocaleFirstWeek();
    const int firstDay = LOWORD(now.firstDay);
    for (int i = 0; i < count_; ++i) {
        const SYSTEMTIME& d = cells_[i].day;
        Redraw(dc, pixels, size, cells_[i], rules::WeekOfYear({d.wYear, d.wMonth, d.wDay}, firstDay, rule).week);
    }
}

// The control tells where its cells are only point by point. Rows are found
// from their date cells, which come with their rectangle; a week-number cell
// is the run of points left of a row that the control calls one (Windows
// gives its rectangle too, Wine does not).
void WeekNumbers::FindCells(HWND calendar, SIZE size) noexcept
{
    count_ = 0;
    constexpr int kStep = 2;
    for (int y = 0; y < size.cy; y += kStep)
        for (int x = 0; x < size.cx;) {
            const MCHITTESTINFO hit = HitTest(calendar, x, y);
            if (IsDateCell(hit)) {
                x = hit.rc.right > x ? hit.rc.right : x + kStep;
                continue;
            }
            if (!IsWeekCell(hit)) {
                x += kStep;
                continue;
            }
            int left = x;
            while (left > 0 && IsWeekCell(HitTest(calendar, left - 1, y))) --left;
            int right = x + 1;
            while (right < size.cx && IsWeekCell(HitTest(calendar, right, y))) ++right;
            // The row's first date cell, right of it, gives the row's place and a day.
            MCHITTESTINFO date{};
            for (int dx = right; dx < size.cx; ++dx) {
                date = HitTest(calendar, dx, y);
                if (IsDateCell(date) || IsWeekCell(date)) break;
            }
            x = right;
            if (!IsDateCell(date)) continue;
            const RECT rect{left, date.rc.top, right, date.rc.bottom};
            bool known = false;
            for (int i = 0; i < count_; ++i)
                known = known || (cells_[i].rect.left == rect.left && cells_[i].rect.top == rect.top);
            if (!known && count_ < kMaxCells) cells_[count_++] = {rect, date.st};
            x = date.rc.right;
        }
}

// Puts the number in place of the control's: its ink goes under the cell's
// own background, ours is drawn in the colour its ink had, in its font.
void WeekNumbers::Redraw(HDC dc, DWORD* pixels, SIZE size, const Cell& cell, int week) noexcept
{
    RECT r = cell.rect;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > size.cx) r.right = size.cx;
    if (r.bottom > size.cy) r.bottom = size.cy;
    if (r.right <= r.left || r.bottom <= r.top) return;

    const DWORD back = MostCommon(pixels, size, r, [](DWORD) { return true; });
    int strongest = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const int d = Distance(pixels[y * size.cx + x], back);
            if (d > strongest) strongest = d;
        }
    if (strongest < 48) return;  // no number drawn there: nothing to replace
    const DWORD ink = MostCommon(pixels, size, r, [&](DWORD c) { return Distance(c, back) * 2 > strongest; });

    // The ink's extent, leaving out lines that cross the whole cell (the
    // control's separators).
    const auto isBack = [&](int x, int y) { return (pixels[y * size.cx + x] & 0xFFFFFF) == back; };
    const auto lineRow = [&](int y) {
        for (int x = r.left; x < r.right; ++x)
            if (isBack(x, y)) return false;
        return true;
    };
    const auto lineColumn = [&](int x) {
        for (int y = r.top; y < r.bottom; ++y)
            if (isBack(x, y)) return false;
        return true;
    };
    RECT box{r.right, r.bottom, r.left, r.top};
    for (int x = r.left; x < r.right; ++x) {
        if (lineColumn(x)) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            if (isBack(x, y) || lineRow(y)) continue;
            if (x < box.left) box.left = x;
            if (x >= box.right) box.right = x + 1;
            if (y < box.top) box.top = y;
            if (y >= box.bottom) box.bottom = y + 1;
        }
    }
    if (box.right <= box.left) return;
    HBRUSH brush = CreateSolidBrush(ToColorref(back));
    FillRect(dc, &box, brush);
    DeleteObject(brush);

    wchar_t text[4];
    int n = 0;
    if (week >= 10) text[n++] = static_cast<wchar_t>(L'0' + week / 10);
    text[n++] = static_cast<wchar_t>(L'0' + week % 10);
    text[n] = 0;
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(layout_.font ? layout_.font : GetStockObject(DEFAULT_GUI_FONT)));
    SetTextColor(dc, ToColorref(ink));
    SetBkMode(dc, TRANSPARENT);
    // Centred where the control's number stood, level with the row's dates.
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, n, &extent);
    const int left = (box.left + box.right - extent.cx) / 2;
    RECT place{left, r.top, left + extent.cx, r.bottom};
    DrawTextW(dc, text, n, &place, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

}  // namespace kit
