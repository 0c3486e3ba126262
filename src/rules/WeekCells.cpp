#include "rules/WeekCells.h"

#include <initializer_list>

#include "rules/WeekNumber.h"

namespace rules {

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr int kStep = 2;  // of the point-by-point search: no cell is narrower

int Middle(const Box& b)
{
    return (b.top + b.bottom) / 2;
}

// The control's answer, its kind without the bits that say a day is of the
// month after or before: a grayed day is a date of its row all the same.
CalendarHit Ask(CalendarAnswers& control, int x, int y)
{
    CalendarHit hit = control.HitTest(x, y);
    hit.kind &= ~(kHitNext | kHitPrev);
    return hit;
}

bool IsDate(const CalendarHit& hit)
{
    return hit.kind == kHitDate && !hit.rect.Empty();
}

bool IsWeek(CalendarAnswers& control, int x, int y)
{
    return Ask(control, x, y).kind == kHitWeekNumber;
}

// Unless a cell stands there already.
WeekCell* Add(WeekCells& cells, const Box& rect)
{
    const int middle = Middle(rect);
    for (int i = 0; i < cells.count; ++i)
        if (cells.cell[i].rect.left == rect.left && cells.cell[i].rect.top <= middle && middle < cells.cell[i].rect.bottom)
            return nullptr;
    if (cells.count == cells.room) return nullptr;
    WeekCell& cell = cells.cell[cells.count++];
    cell = WeekCell{};
    cell.rect = rect;
    return &cell;
}

void SetDate(WeekCell& cell, const CivilDate& date)
{
    cell.day = DaysFromCivil(date);
    cell.known = cell.dated = true;
}

// Rows without dates of their own count from the nearest row of their month
// that has them, a week for each row between.
void Settle(WeekCells& cells)
{
    for (int i = 0; i < cells.count; ++i) {
        WeekCell& cell = cells.cell[i];
        cell.known = cell.dated;
        if (cell.dated) continue;
        int nearest = 1 << 30;
        for (int k = 0; k < cells.count; ++k) {
            const WeekCell& other = cells.cell[k];
            const int away = cell.rect.top - other.rect.top, height = other.rect.bottom - other.rect.top;
            if (!other.dated || other.group != cell.group || height <= 0 || (away < 0 ? -away : away) >= nearest) continue;
            nearest = away < 0 ? -away : away;
            cell.day = other.day + 7 * ((away + (away < 0 ? -height : height) / 2) / height);
            cell.known = true;
        }
    }
}

// ---- from the control's grid

bool DatedCell(CalendarAnswers& control, int calendar, int row, int column, GridCell& cell)
{
    return control.Cell(calendar, row, column, cell) && cell.dated;
}

// Where a row stands: its first date cell, else its last, else the row as a
// whole (the grid may give no place to a blank cell, a day left out). The
// column that told, or -2.
int RowPlace(CalendarAnswers& control, int calendar, int row, GridCell& place)
{
    for (const int column : {0, kColumns - 1, -1})
        if (control.Cell(calendar, row, column, place) && !place.rect.Empty()) return column;
    return -2;
}

// The week-number cell left of a row's first column: a point or two left of
// it, past the gap between them. The column stands where the third row's
// does, which holds days of its own month only.
void FindFromGrid(CalendarAnswers& control, int calendars, WeekCells& cells)
{
    for (int calendar = 0; calendar < calendars; ++calendar) {
        GridCell third;
        if (!control.Cell(calendar, 2, 0, third) || third.rect.Empty()) continue;
        const int left = third.rect.left, width = third.rect.right - third.rect.left;
        for (int row = 0; row < kRows; ++row) {
            GridCell place;
            const int column = RowPlace(control, calendar, row, place);
            if (column < -1) continue;
            const int middle = Middle(place.rect);
            CalendarHit hit;
            for (int x = left - 1; x >= 0 && x >= left - width; --x)
                if ((hit = Ask(control, x, middle)).kind == kHitWeekNumber) break;
            if (hit.kind != kHitWeekNumber || hit.rect.Empty()) continue;
            WeekCell* cell = Add(cells, hit.rect);
            if (!cell) continue;
            cell->group = calendar;
            cell->row = row;
            // A date of the row's own cells; the row as a whole gives none.
            if ((column == 0 && place.dated) || DatedCell(control, calendar, row, kColumns - 1, place))
                SetDate(*cell, place.date);
        }
    }
    cells.fromGrid = cells.count > 0;
}

// ---- point by point

// A week-number cell's row: the first date cell right of it, before the
// next month's week numbers.
bool RowDate(CalendarAnswers& control, int width, int from, int y, CalendarHit& date)
{
    for (int x = from; x < width; ++x) {
        date = Ask(control, x, y);
        if (IsDate(date)) return true;
        if (date.kind == kHitWeekNumber) return false;
    }
    return false;
}

void Scan(CalendarAnswers& control, int width, int height, WeekCells& cells)
{
    for (int y = 0; y < height; y += kStep)
        for (int x = 0; x < width; x += kStep) {
            const CalendarHit hit = Ask(control, x, y);
            if (IsDate(hit)) {
                if (hit.rect.right - kStep > x) x = hit.rect.right - kStep;
                continue;
            }
            if (hit.kind != kHitWeekNumber) continue;
            // The run of points the control calls one (Windows gives the
            // rectangle too, Wine does not), as high as the row's dates.
            Box rect{x, 0, x + 1, 0};
            while (rect.left > 0 && IsWeek(control, rect.left - 1, y)) --rect.left;
            while (rect.right < width && IsWeek(control, rect.right, y)) ++rect.right;
            CalendarHit date;
            const bool dated = RowDate(control, width, rect.right, y, date);
            x = (dated ? date.rect.right : rect.right) - kStep;
            if (!dated) continue;  // its height is not known: found from the rows beside it
            rect.top = date.rect.top, rect.bottom = date.rect.bottom;
            if (WeekCell* cell = Add(cells, rect)) {
                SetDate(*cell, date.date);
                cell->firstColumn = date.rect.left;
                cell->columnWidth = date.rect.right - date.rect.left;
            }
        }
    // Rows without dates, above and below those found.
    for (int i = 0; i < cells.count; ++i)
        for (int k = -1; k <= 1; k += 2) {
            const Box r = cells.cell[i].rect;
            const int h = r.bottom - r.top;
            const Box next{r.left, r.top + k * h, r.right, r.bottom + k * h};
            if (next.top < 0 || next.bottom > height) continue;
            if (IsWeek(control, next.left, Middle(next))) Add(cells, next);
        }
}

// Cells one above the other, touching, are one month's; its first column is
// the leftmost of the first dates found right of them.
void Group(WeekCells& cells)
{
    // One pass: a merge moves the whole of a group.
    for (int i = 0; i < cells.count; ++i) cells.cell[i].group = i;
    for (int i = 0; i < cells.count; ++i)
        for (int k = 0; k < cells.count; ++k) {
            const WeekCell &a = cells.cell[i], &b = cells.cell[k];
            const int gap = b.rect.top - a.rect.bottom, from = b.group, to = a.group;
            if (from == to || a.rect.left != b.rect.left || gap < -1 || gap > 1) continue;
            for (int n = 0; n < cells.count; ++n)
                if (cells.cell[n].group == from) cells.cell[n].group = to;
        }
    for (int i = 0; i < cells.count; ++i)
        for (int k = 0; k < cells.count; ++k) {
            WeekCell &cell = cells.cell[i], &other = cells.cell[k];
            if (other.group == cell.group && other.columnWidth > 0 &&
                (cell.columnWidth == 0 || other.firstColumn < cell.firstColumn))
                cell.firstColumn = other.firstColumn, cell.columnWidth = other.columnWidth;
        }
}

// The middle column of a month's third row holds a date of that month.
bool AskRow(CalendarAnswers& control, const WeekCell& cell, CivilDate& date)
{
    const CalendarHit hit =
        Ask(control, cell.firstColumn + 3 * cell.columnWidth + cell.columnWidth / 2, Middle(cell.rect));
    return IsDate(hit) && (date = hit.date, true);
}

}  // namespace

void FindWeekCells(CalendarAnswers& control, int width, int height, int calendars, WeekCells& cells)
{
    // Zeroed, cheaper than constructed one by one; without it, no cells.
    const int room = 6 * (calendars > 0 ? calendars : 1);
    if (cells.room < room) {
        std::free(cells.cell);
        cells.cell = static_cast<WeekCell*>(std::calloc(room, sizeof(WeekCell)));
        cells.room = cells.cell ? room : 0;
    }
    cells.count = 0;
    cells.fromGrid = false;
    GridCell probe;
    if (control.Cell(0, 2, 0, probe)) FindFromGrid(control, calendars, cells);
    if (!cells.fromGrid) {
        cells.count = 0;
        Scan(control, width, height, cells);
        Group(cells);
    }
    Settle(cells);
}

// A month's rows are consecutive weeks: one row's day gives all of them, and
// its third row holds dates of its own month only.
void RedateWeekCells(CalendarAnswers& control, WeekCells& cells)
{
    for (int i = 0; i < cells.count; ++i) {
        WeekCell& cell = cells.cell[i];
        cell.dated = false;
        int top = cell.rect.top;  // of the month's first row
        for (int k = 0; k < cells.count; ++k)
            if (cells.cell[k].group == cell.group && cells.cell[k].rect.top < top) top = cells.cell[k].rect.top;
        const int height = cell.rect.bottom - cell.rect.top;
        if ((cells.fromGrid ? cell.row : height > 0 ? (cell.rect.top - top + height / 2) / height : 0) != 2) continue;
        GridCell grid;
        CivilDate date;
        if (cells.fromGrid ? DatedCell(control, cell.group, cell.row, 0, grid) && (date = grid.date, true)
                           : AskRow(control, cell, date))
            SetDate(cell, date);
    }
    Settle(cells);
}

}  // namespace rules
