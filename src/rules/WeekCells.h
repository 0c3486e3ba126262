#pragma once
#include <cstdlib>

#include "rules/Box.h"
#include "rules/CivilDate.h"

namespace rules {

// The kinds of points a month calendar names in its hit test (its MCHT_
// values). A week-number point's kind holds every bit of a date's: kinds are
// compared whole, never bit by bit, once the bits that may be added to any
// kind (a day of the month after or before, MCHT_NEXT and MCHT_PREV) are
// taken out.
inline constexpr unsigned kHitCalendar = 0x20000;
inline constexpr unsigned kHitDate = 0x20001;
inline constexpr unsigned kHitWeekNumber = 0x20003;
inline constexpr unsigned kHitNext = 0x1000000;
inline constexpr unsigned kHitPrev = 0x2000000;

// The control's answer for one point.
struct CalendarHit {
    unsigned kind = 0;
    Box rect{};        // empty where the control gives none (Wine, for week numbers)
    CivilDate date{};  // of a date cell; of a week-number cell, the date of its row's first column (Windows)
};

// The control's answer for one cell of its grid.
struct GridCell {
    Box rect{};
    bool dated = false;
    CivilDate date{};
};

// What the search asks a month calendar.
class CalendarAnswers {
public:
    virtual CalendarHit HitTest(int x, int y) = 0;
    // A date cell of the control's grid (row 0..5, column 0..6 of the month
    // calendar that shows; column -1: the whole row), or false where the
    // control does not tell.
    virtual bool Cell(int calendar, int row, int column, GridCell& cell) = 0;

protected:
    ~CalendarAnswers() = default;
};

struct WeekCell {
    Box rect{};          // where the control's number stands
    int day = 0;         // a day of its row, from 1970-01-01 (valid when known)
    bool known = false;  // the day is known: from the row's own dates or from the rows beside it
    bool dated = false;  // from the row's own dates
    int group = 0;       // the month it belongs to (with the grid: that month's index)
    int row = 0;         // its row there (with the grid)
    // Where its row's dates stand (without the grid): the left edge of the
    // month's first column and the width of a column.
    int firstColumn = 0, columnWidth = 0;
};

// Room for six rows of each month shown: Windows' control shows at most 12
// months, Wine's as many as fit.
struct WeekCells {
    WeekCell* cell = nullptr;  // from calloc
    int count = 0, room = 0;
    bool fromGrid = false;
    WeekCells() = default;
    WeekCells(const WeekCells&) = delete;
    WeekCells& operator=(const WeekCells&) = delete;
    ~WeekCells() { std::free(cell); }
};

// Every week-number cell of a calendar of the size given, showing that many
// months (calendars), and a day of each
// one's row: from the control's grid where it answers for it, else by asking
// it point by point. A row without dates of its own (several months shown
// leave out the days of the months beside them) is the week before or after
// the rows of its month that have them.
void FindWeekCells(CalendarAnswers& control, int width, int height, int calendars, WeekCells& cells);

// The same cells in a calendar that now shows other months, its layout
// unchanged: only a day of each month is asked again, one question a month
// mostly; its rows are the weeks before and after.
void RedateWeekCells(CalendarAnswers& control, WeekCells& cells);

}  // namespace rules
