#pragma once
#include <windows.h>

#include "rules/WeekCells.h"
#include "rules/WeekNumber.h"

namespace kit {

// How the calendar's rows are numbered: the control's first day of the week
// and the locale's first week of the year, read anew each time (the user may
// change them). What the screen shows and what a screen reader hears.
rules::WeekRule ShownWeekRule(HWND calendar) noexcept;

// The week numbers of a month calendar, drawn by the program over the
// control's own: the control numbers weeks by rules of its own, not always
// the user's. Each number goes only where the control itself reports a
// week-number cell, for the week of that row's dates, by the locale's first
// week of the year and the control's first day of the week.
class WeekNumbers {
public:
    // Draws over what the control has painted into pixels, a top-down 32-bit
    // picture of its whole client area that dc has selected.
    void Paint(HWND calendar, HDC dc, DWORD* pixels, SIZE size) noexcept;
    // The cells may have moved at the same size: a theme, the system's
    // colours or metrics changed.
    void Forget() noexcept { layout_.size.cx = -1; }

private:
    // What the cells were found for: the same layout has its cells in the
    // same places whatever months it shows.
    struct Layout {
        SIZE size;
        HFONT font;
        LRESULT firstDay;
        LRESULT calendars;
    };
    Layout layout_{};
    SYSTEMTIME shown_[2]{};  // the first and the last day shown, when the rows' days were read
    rules::WeekCells cells_;
};

}  // namespace kit
