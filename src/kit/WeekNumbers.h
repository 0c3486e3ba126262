#pragma once
#include <windows.h>

namespace kit {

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

private:
    void FindCells(HWND calendar, SIZE size) noexcept;
    void Add(const RECT& rect, int day) noexcept;  // unless a cell is there already

    // What the cells were found for: the same layout has the same cells.
    struct Layout {
        SIZE size;
        HFONT font;
        LRESULT firstDay;
        LRESULT view;         // months, or (Windows) a year, a decade, a century
        SYSTEMTIME shown[2];  // the first and the last day shown
    };
    Layout layout_{};
    struct Cell {
        RECT rect;  // where the control's number stands
        int day;    // a day of that row, from 1970-01-01
    };
    static constexpr int kMaxCells = 12 * 6;  // a calendar shows at most 12 months
    Cell cells_[kMaxCells];
    int count_ = 0;
};

}  // namespace kit
