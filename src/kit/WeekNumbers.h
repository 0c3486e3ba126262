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
    struct Cell {
        RECT rect;     // where the control's number stands
        SYSTEMTIME day;  // a day of that row
    };
    void FindCells(HWND calendar, SIZE size) noexcept;
    void Redraw(HDC dc, DWORD* pixels, SIZE size, const Cell& cell, int week) noexcept;

    // What the cells were found for: the same layout finds the same cells.
    struct Layout {
        SIZE size;
        HFONT font;
        LRESULT firstDay;
        SYSTEMTIME first;  // the first day shown
        SYSTEMTIME last;
        bool operator==(const Layout&) const noexcept;
    };
    Layout layout_{};
    bool found_ = false;
    static constexpr int kMaxCells = 12 * 6;  // a calendar shows at most 12 months
    Cell cells_[kMaxCells];
    int count_ = 0;
};

}  // namespace kit
