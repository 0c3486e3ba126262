#include "kit/ui/WeekNumbers.h"

#include <commctrl.h>

#include <cstring>

#include "rules/CellInk.h"
#include "rules/WeekNumber.h"

namespace kit {

namespace {

// The control's answers, as the search asks for them.
class Answers final : public rules::CalendarAnswers {
public:
    explicit Answers(HWND calendar) noexcept : calendar_(calendar) {}

    rules::CalendarHit HitTest(int x, int y) override
    {
        MCHITTESTINFO info{};
        info.cbSize = sizeof info;  // the full form: cells come with their rectangle
        info.pt = {x, y};
        SendMessageW(calendar_, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        return {info.uHit, {info.rc.left, info.rc.top, info.rc.right, info.rc.bottom},
                {info.st.wYear, info.st.wMonth, info.st.wDay}};
    }
    bool Cell(int calendar, int row, int column, rules::GridCell& cell) override
    {
        MCGRIDINFO info{};
        info.cbSize = sizeof info;
        info.dwPart = column < 0 ? MCGIP_CALENDARROW : MCGIP_CALENDARCELL;
        info.dwFlags = MCGIF_DATE | MCGIF_RECT;
        info.iCalendar = calendar;
        info.iRow = row;
        info.iCol = column;
        if (!SendMessageW(calendar_, MCM_GETCALENDARGRIDINFO, 0, reinterpret_cast<LPARAM>(&info))) return false;
        cell.rect = {info.rc.left, info.rc.top, info.rc.right, info.rc.bottom};
        cell.dated = info.stStart.wYear != 0;
        cell.date = {info.stStart.wYear, info.stStart.wMonth, info.stStart.wDay};
        return true;
    }

private:
    HWND calendar_;
};

// Puts week in place of the control's number in cell, drawn in the colour of
// the control's ink.
void Redraw(HDC dc, DWORD* pixels, SIZE size, const rules::Box& cell, int week) noexcept
{
    const rules::CellInk ink = rules::EraseCellInk(reinterpret_cast<std::uint32_t*>(pixels), size.cx, size.cy, cell);
    if (!ink.found) return;  // the control drew no number there
    wchar_t text[3] = {static_cast<wchar_t>(L'0' + week / 10), static_cast<wchar_t>(L'0' + week % 10)};
    const bool one = week < 10;
    SetTextColor(dc, RGB((ink.ink >> 16) & 0xFF, (ink.ink >> 8) & 0xFF, ink.ink & 0xFF));  // a DIB holds 0x00RRGGBB
    SetBkMode(dc, TRANSPARENT);
    RECT rect{cell.left, cell.top, cell.right, cell.bottom};
    DrawTextW(dc, text + one, 2 - one, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

namespace {

// The rule of the control's first day of the week (as MCM_GETFIRSTDAYOFWEEK
// gives it) and the locale's first week of the year.
rules::WeekRule RuleFor(LRESULT firstDay) noexcept
{
    DWORD firstWeek = 0;
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTWEEKOFYEAR | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&firstWeek), sizeof firstWeek / sizeof(wchar_t));
    return {LOWORD(firstDay), static_cast<rules::FirstWeek>(firstWeek <= 2 ? firstWeek : 0)};
}

}  // namespace

rules::WeekRule ShownWeekRule(HWND calendar) noexcept
{
    return RuleFor(SendMessageW(calendar, MCM_GETFIRSTDAYOFWEEK, 0, 0));
}

// The cells are searched for once a layout; when only the months shown
// change, each row's day is asked again. A year, a decade or a century
// (Windows' other views) has no week numbers: nothing is looked for there,
// and the month view comes back to the cells it had.
void WeekNumbers::Paint(HWND calendar, HDC dc, DWORD* pixels, SIZE size) noexcept
{
    if (SendMessageW(calendar, MCM_GETCURRENTVIEW, 0, 0) != MCMV_MONTH) return;
    const Layout now{size, reinterpret_cast<HFONT>(SendMessageW(calendar, WM_GETFONT, 0, 0)),
                     SendMessageW(calendar, MCM_GETFIRSTDAYOFWEEK, 0, 0),
                     SendMessageW(calendar, MCM_GETCALENDARCOUNT, 0, 0)};
    SYSTEMTIME shown[2]{};
    SendMessageW(calendar, MCM_GETMONTHRANGE, GMR_DAYSTATE, reinterpret_cast<LPARAM>(shown));
    Answers answers(calendar);
    if (std::memcmp(&now, &layout_, sizeof now) != 0) {
        layout_ = now;
        rules::FindWeekCells(answers, size.cx, size.cy, static_cast<int>(now.calendars), cells_);
    } else if (std::memcmp(shown, shown_, sizeof shown) != 0) {
        rules::RedateWeekCells(answers, cells_);
    }
    std::memcpy(shown_, shown, sizeof shown);
    const rules::WeekRule rule = RuleFor(now.firstDay);  // the first day the layout has read already
    const HGDIOBJ oldFont = SelectObject(dc, now.font);
    for (int i = 0; i < cells_.count; ++i) {
        const rules::WeekCell& cell = cells_.cell[i];
        if (!cell.known) continue;
        Redraw(dc, pixels, size, cell.rect, rules::WeekOfYear(cell.day, rule.firstDay, rule.firstWeek).week);
    }
    SelectObject(dc, oldFont);
}

}  // namespace kit
