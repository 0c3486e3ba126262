#include "rules/WeekCells.h"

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

bool IsDate(const CalendarHit& hit)
{
    return hit.kind == kHitDate && !hit.rect.Empty();
}

bool IsWeek(CalendarAnswers& control, int x, int y)
{
    return control.HitTest(x, y).kind == kHitWeekNumber;
}

// Unless a cell stands there already.
WeekCell* Add(WeekCells& cells, const Box& rect)
{
    const int middle = Middle(rect);
    for (int i = 0; i < cells.count; ++i)
        if (cells.cell[i].rect.left == rect.left && cells.cell[i].rect.top <= middle && middle < cells.cell[i].rect.bottom)
            return nullptr;
    if (cells.count == WeekCells::kMax) return nullptr;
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
// that has them, a week for each row between; failing that (Windows), from
// the date the week-number cell named itself.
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
        if (!cell.known && cell.ownDated) cell.day = DaysFromCivil(cell.own), cell.known = true;
    }
}

// ---- from the control's grid

bool DatedCell(CalendarAnswers& control, int calendar, int row, int column, GridCell& cell)
{
    return control.Cell(calendar, row, column, cell) && cell.dated;
}

// The week-number cell left of a row's first date cell: a point or two left
// of it, past the gap between them.
void FindFromGrid(CalendarAnswers& control, WeekCells& cells)
{
    const int calendars = control.Calendars();
    for (int calendar = 0; calendar < calendars; ++calendar)
        for (int row = 0; row < kRows; ++row) {
            // The first column, or where it stands by the last one.
            GridCell first, last;
            if (!control.Cell(calendar, row, 0, first) || first.rect.Empty()) {
                if (!control.Cell(calendar, row, kColumns - 1, last) || last.rect.Empty()) continue;
                const int shift = (kColumns - 1) * (last.rect.right - last.rect.left);
                first = {{last.rect.left - shift, last.rect.top, last.rect.right - shift, last.rect.bottom}};
            }
            const int middle = Middle(first.rect), width = first.rect.right - first.rect.left;
            CalendarHit hit;
            int x = first.rect.left - 1;
            for (; x >= 0 && x >= first.rect.left - width; --x)
                if ((hit = control.HitTest(x, middle)).kind == kHitWeekNumber) break;
            if (hit.kind != kHitWeekNumber) continue;
            Box rect = hit.rect;
            if (rect.Empty()) {  // a control that gives no rectangle: the run of its points
                rect = {x, first.rect.top, x + 1, first.rect.bottom};
                while (rect.left > 0 && IsWeek(control, rect.left - 1, middle)) --rect.left;
            }
            WeekCell* cell = Add(cells, rect);
            if (!cell) continue;
            cell->group = calendar;
            cell->row = row;
            cell->own = hit.date;
            cell->ownDated = !hit.rect.Empty() && hit.date.year != 0;
            GridCell dated = first;
            if (first.dated || DatedCell(control, calendar, row, kColumns - 1, dated)) SetDate(*cell, dated.date);
        }
    cells.fromGrid = cells.count > 0;
}

// ---- point by point

// A week-number cell's row: the first date cell right of it, before the
// next month's week numbers.
bool RowDate(CalendarAnswers& control, int width, int from, int y, CalendarHit& date)
{
    for (int x = from; x < width; ++x) {
        date = control.HitTest(x, y);
        if (IsDate(date)) return true;
        if (date.kind == kHitWeekNumber) return false;
    }
    return false;
}

void Scan(CalendarAnswers& control, int width, int height, WeekCells& cells, Box* dateOf)
{
    for (int y = 0; y < height; y += kStep)
        for (int x = 0; x < width; x += kStep) {
            const CalendarHit hit = control.HitTest(x, y);
            if (IsDate(hit)) {
                if (hit.rect.right - kStep > x) x = hit.rect.right - kStep;
                continue;
            }
            if (hit.kind != kHitWeekNumber) continue;
            Box rect = hit.rect;
            if (rect.Empty()) {  // Wine: the run of points, as high as the row's dates
                rect = {x, 0, x + 1, 0};
                while (rect.left > 0 && IsWeek(control, rect.left - 1, y)) --rect.left;
                while (rect.right < width && IsWeek(control, rect.right, y)) ++rect.right;
            }
            CalendarHit date;
            const bool dated = RowDate(control, width, rect.right, y, date);
            x = (dated ? date.rect.right : rect.right) - kStep;
            if (hit.rect.Empty()) {
                if (!dated) continue;  // its height is not known: found from the rows beside it
                rect.top = date.rect.top, rect.bottom = date.rect.bottom;
            }
            WeekCell* cell = Add(cells, rect);
            if (!cell) continue;
            if (dated) SetDate(*cell, date.date), dateOf[cell - cells.cell] = date.rect;
            cell->own = hit.date;
            cell->ownDated = !hit.rect.Empty() && hit.date.year != 0;
        }
    // Rows without dates, above and below those found.
    for (int i = 0; i < cells.count; ++i)
        for (int k = -1; k <= 1; k += 2) {
            const Box r = cells.cell[i].rect;
            const int h = r.bottom - r.top;
            const Box next{r.left, r.top + k * h, r.right, r.bottom + k * h};
            if (next.top < 0 || next.bottom > height) continue;
            const CalendarHit hit = control.HitTest(next.left, Middle(next));
            if (hit.kind != kHitWeekNumber) continue;
            if (WeekCell* cell = Add(cells, next)) {
                cell->own = hit.date;
                cell->ownDated = !hit.rect.Empty() && hit.date.year != 0;
            }
        }
}

// Cells one above the other, touching, are one month's; its first column is
// the leftmost of the first dates found right of them.
void Group(WeekCells& cells, const Box* dateOf)
{
    for (int i = 0; i < cells.count; ++i) cells.cell[i].group = i;
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < cells.count; ++i)
            for (int k = 0; k < cells.count; ++k) {
                const WeekCell &a = cells.cell[i], &b = cells.cell[k];
                const int gap = b.rect.top - a.rect.bottom;
                if (a.group == b.group || a.rect.left != b.rect.left || gap < -1 || gap > 1) continue;
                const int to = a.group < b.group ? a.group : b.group, from = a.group + b.group - to;
                for (int n = 0; n < cells.count; ++n)
                    if (cells.cell[n].group == from) cells.cell[n].group = to;
                merged = true;
            }
    }
    for (int i = 0; i < cells.count; ++i) {
        WeekCell& cell = cells.cell[i];
        for (int k = 0; k < cells.count; ++k) {
            const Box& date = dateOf[k];
            if (cells.cell[k].group != cell.group || date.Empty()) continue;
            if (cell.columnWidth == 0 || date.left < cell.firstColumn)
                cell.firstColumn = date.left, cell.columnWidth = date.right - date.left;
        }
    }
}

// The middle column first: it holds a date of its month in all but a first or
// last row; then the last and the first.
bool AskRow(CalendarAnswers& control, const WeekCell& cell, CivilDate& date)
{
    constexpr int kAsked[] = {3, kColumns - 1, 0};
    for (const int column : kAsked) {
        if (cell.columnWidth <= 0) return false;
        const CalendarHit hit =
            control.HitTest(cell.firstColumn + column * cell.columnWidth + cell.columnWidth / 2, Middle(cell.rect));
        if (IsDate(hit)) return date = hit.date, true;
    }
    return false;
}

}  // namespace

void FindWeekCells(CalendarAnswers& control, int width, int height, WeekCells& cells)
{
    cells.count = 0;
    cells.fromGrid = false;
    GridCell probe;
    if (control.Cell(0, 0, 0, probe)) FindFromGrid(control, cells);
    if (!cells.fromGrid) {
        cells.count = 0;
        Box dateOf[WeekCells::kMax];
        Scan(control, width, height, cells, dateOf);
        Group(cells, dateOf);
    }
    Settle(cells);
}

// A month's rows are consecutive weeks: one row's day gives all of them.
// Its third row is asked first, which holds dates of its own month only.
void RedateWeekCells(CalendarAnswers& control, WeekCells& cells)
{
    for (int i = 0; i < cells.count; ++i) cells.cell[i].dated = cells.cell[i].ownDated = false;
    constexpr int kOrder[] = {2, 3, 1, 4, 0, 5};
    for (const int wanted : kOrder)
        for (int i = 0; i < cells.count; ++i) {
            WeekCell& cell = cells.cell[i];
            bool monthDated = false;
            int top = cell.rect.top;  // of the month's first row
            for (int k = 0; k < cells.count; ++k) {
                const WeekCell& other = cells.cell[k];
                if (other.group != cell.group) continue;
                monthDated = monthDated || other.dated;
                if (other.rect.top < top) top = other.rect.top;
            }
            const int height = cell.rect.bottom - cell.rect.top;
            const int row = cells.fromGrid ? cell.row : height > 0 ? (cell.rect.top - top + height / 2) / height : 0;
            if (monthDated || row != wanted) continue;
            GridCell grid;
            CivilDate date;
            if (cells.fromGrid) {
                if (DatedCell(control, cell.group, cell.row, 0, grid) ||
                    DatedCell(control, cell.group, cell.row, kColumns - 1, grid))
                    SetDate(cell, grid.date);
            } else if (AskRow(control, cell, date)) {
                SetDate(cell, date);
            }
        }
    Settle(cells);
}

}  // namespace rules
