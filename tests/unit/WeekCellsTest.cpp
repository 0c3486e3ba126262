#include "rules/WeekCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/WeekNumber.h"

namespace {

using rules::Box;
using rules::CalendarHit;
using rules::CivilDate;
using rules::GridCell;

constexpr rules::FirstDay kMonday = 0, kSunday = 6;

// A month calendar as the control lays one out and answers for it, in the
// shapes of the two controls: Wine's (week numbers without a rectangle, a
// date there that means nothing, no grid) and Windows' (week numbers with
// their rectangle and the date of the row's first column, the grid too).
// Each month is a block: its title, then six rows of a week-number cell and
// seven date cells. With several months, a month shows only its own days,
// but the first the days before it and the last those after it. Both
// controls call such a grayed day a date of the month before or after
// (MCHT_CALENDARDATEPREV, MCHT_CALENDARDATENEXT: a date's kind with a bit
// added), as Wine's conformance tests record Windows' answers.
class Model final : public rules::CalendarAnswers {
public:
    static constexpr int kBlockWidth = 200, kBlockHeight = 130, kTop = 24, kRow = 16;
    static constexpr int kWeekWidth = 18, kDatesLeft = 22, kColumn = 24;

    // What Windows' grid may answer for a blank cell (a day left out): not
    // documented, so each is tried.
    enum class Blank { Placed, Unanswered, NoRectangle };

    bool windows = false;  // Windows' answers
    bool grid = false;     // and its grid
    Blank blank = Blank::Placed;
    // Windows' week number of a row that begins with a grayed day carries
    // that day's bit too (the bits may be added to any kind).
    bool weekBits = false;
    int months = 1, across = 1;
    CivilDate first{};  // a day of the first month shown
    rules::FirstDay firstDay = kMonday;
    int hits = 0, cells = 0;  // questions asked

    int Width() const { return across * kBlockWidth; }
    int Height() const { return (months + across - 1) / across * kBlockHeight; }

    int FirstOf(int month) const
    {
        const int index = first.year * 12 + first.month - 1 + month;
        return rules::DaysFromCivil({index / 12, index % 12 + 1, 1});
    }
    int DayAt(int month, int row, int column) const
    {
        const int start = FirstOf(month), weekday = ((start + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
        return start - (weekday - firstDay + 7) % 7 + 7 * row + column;
    }
    // The bit a day of another month carries, 0 for a day of its own.
    unsigned Grayed(int month, int day) const
    {
        return day < FirstOf(month) ? rules::kHitPrev : day >= FirstOf(month + 1) ? rules::kHitNext : 0;
    }
    bool Shown(int month, int day) const
    {
        const unsigned grayed = Grayed(month, day);
        return months == 1 || !grayed || (grayed == rules::kHitPrev && month == 0) ||
               (grayed == rules::kHitNext && month == months - 1);
    }
    Box DateRect(int month, int row, int column) const
    {
        const int x = month % across * kBlockWidth + kDatesLeft + column * kColumn;
        const int y = month / across * kBlockHeight + kTop + row * kRow;
        return {x, y, x + kColumn, y + kRow};
    }

    CalendarHit HitTest(int x, int y) override
    {
        ++hits;
        const int month = y / kBlockHeight * across + x / kBlockWidth, lx = x % kBlockWidth,
                  ly = y % kBlockHeight - kTop;
        if (x < 0 || y < 0 || x >= Width() || month >= months || ly < 0) return {};
        if (ly >= 6 * kRow) return {};
        const int row = ly / kRow;
        if (lx < kWeekWidth) {
            CalendarHit hit{rules::kHitWeekNumber, {}, {2026, 11, 31}};  // Wine: no rectangle, no use of its date
            if (windows) {
                const Box r = DateRect(month, row, 0);
                const int day = DayAt(month, row, 0);
                hit.rect = {r.left - kDatesLeft, r.top, r.left - kDatesLeft + kWeekWidth, r.bottom};
                hit.date = rules::CivilFromDays(day);
                if (weekBits) hit.kind |= Grayed(month, day);
            }
            return hit;
        }
        const int column = (lx - kDatesLeft) / kColumn;
        if (lx < kDatesLeft || column >= 7) return {rules::kHitCalendar};
        const int day = DayAt(month, row, column);
        if (!Shown(month, day)) return {rules::kHitCalendar};
        return {rules::kHitDate | Grayed(month, day), DateRect(month, row, column), rules::CivilFromDays(day)};
    }
    bool Cell(int calendar, int row, int column, GridCell& cell) override
    {
        ++cells;
        if (!grid || calendar >= months) return false;
        if (column < 0) {  // the row: where its dates stand, and the month's first day
            const Box first = DateRect(calendar, row, 0), last = DateRect(calendar, row, 6);
            cell = {{first.left, first.top, last.right, last.bottom}, true, rules::CivilFromDays(FirstOf(calendar))};
            return true;
        }
        const int day = DayAt(calendar, row, column);
        const bool shown = Shown(calendar, day);
        if (!shown && blank == Blank::Unanswered) return false;
        cell = {shown || blank == Blank::Placed ? DateRect(calendar, row, column) : Box{}, shown,
                rules::CivilFromDays(day)};
        return true;
    }

    // The weeks shown, month by month, row by row, as the rule gives them.
    std::vector<std::vector<int>> Truth() const
    {
        std::vector<std::vector<int>> weeks(months);
        for (int m = 0; m < months; ++m)
            for (int row = 0; row < 6; ++row) weeks[m].push_back(Week(DayAt(m, row, 0)));
        return weeks;
    }
    int Week(int day) const
    {
        return rules::WeekOfYear(day, firstDay, firstDay == kMonday ? rules::FirstWeek::FirstFourDayWeek
                                                                    : rules::FirstWeek::HoldsFirstJanuary)
            .week;
    }
    // The weeks the cells found give, in the same order; 0 where a cell was
    // not found or its day is not known.
    std::vector<std::vector<int>> Read(const rules::WeekCells& found) const
    {
        std::vector<std::vector<int>> weeks(months, std::vector<int>(6));
        for (int i = 0; i < found.count; ++i) {
            const rules::WeekCell& c = found.cell[i];
            for (int m = 0; m < months; ++m)
                for (int row = 0; row < 6; ++row) {
                    const Box r = DateRect(m, row, 0);
                    if (c.rect == Box{r.left - kDatesLeft, r.top, r.left - kDatesLeft + kWeekWidth, r.bottom} && c.known)
                        weeks[m][row] = Week(c.day);
                }
        }
        return weeks;
    }
};

std::string Shape(const Model& m)
{
    static const char* const kBlank[] = {"placed", "unanswered", "without rectangle"};
    return std::string(m.windows ? m.grid ? "Windows with grid" : "Windows without grid" : "Wine") +
           (m.grid ? std::string(", blank cells ") + kBlank[static_cast<int>(m.blank)] : "") +
           (m.weekBits ? ", week numbers with a grayed day's bit" : "") + ", " + std::to_string(m.months) +
           " month(s) from " + std::to_string(m.first.month) + "/" + std::to_string(m.first.year);
}

struct Case {
    bool windows, grid;
    int months, across;
    CivilDate first;
    rules::FirstDay firstDay;
    Model::Blank blank = Model::Blank::Placed;
    bool weekBits = false;
};

const Case kCases[] = {
    {false, false, 1, 1, {2026, 12, 1}, kMonday},
    {false, false, 1, 1, {2027, 1, 1}, kSunday},
    {false, false, 2, 2, {2026, 2, 1}, kMonday},
    {true, false, 2, 2, {2026, 2, 1}, kMonday},
    {true, true, 2, 2, {2026, 2, 1}, kMonday},
    {false, false, 4, 2, {2026, 11, 1}, kMonday},
    {true, false, 4, 2, {2026, 11, 1}, kSunday, Model::Blank::Placed, true},
    {true, true, 4, 2, {2026, 11, 1}, kMonday},
    {true, true, 1, 1, {2027, 1, 1}, kSunday, Model::Blank::Placed, true},
    {false, false, 3, 3, {2027, 1, 1}, kMonday},
    // Blank cells that Windows' grid gives no place: their rows are found
    // from another column or from the row.
    {true, true, 4, 2, {2026, 11, 1}, kMonday, Model::Blank::Unanswered},
    {true, true, 12, 3, {2026, 12, 1}, kMonday, Model::Blank::NoRectangle, true},
    {true, true, 12, 4, {2027, 1, 1}, kSunday, Model::Blank::Unanswered, true},
    // More months than Windows shows, as Wine lays out in a large window:
    // fifteen (three across, five down) and thirty-five.
    {false, false, 15, 3, {2026, 12, 1}, kMonday},
    {false, false, 15, 3, {2027, 11, 1}, kSunday},
    {false, false, 35, 5, {2026, 12, 1}, kMonday},
};
Model Make(const Case& c)
{
    Model m;
    m.windows = c.windows, m.grid = c.grid, m.months = c.months, m.across = c.across, m.first = c.first,
    m.firstDay = c.firstDay, m.blank = c.blank, m.weekBits = c.weekBits;
    return m;
}

TEST(WeekCells, EveryRowOfEveryMonthIsFoundWithTheWeekOfItsDates)
{
    for (const Case& c : kCases) {
        Model m = Make(c);
        rules::WeekCells found;
        rules::FindWeekCells(m, m.Width(), m.Height(), m.months, found);
        EXPECT_EQ(found.count, 6 * m.months) << Shape(m);
        EXPECT_EQ(m.Read(found), m.Truth()) << Shape(m);
        EXPECT_EQ(found.fromGrid, m.grid) << Shape(m);
        // The grid names the cells with a few questions a row, not point by point.
        if (m.grid) {
            EXPECT_LE(m.hits + m.cells, 6 * m.months * 10) << Shape(m);
        }
    }
}

// February and March 2026 side by side, Monday first: February's sixth row
// shows no dates, and is the week of 2 March (10), not that of March's sixth
// row beside it (14), whose week-number cell Windows reports with a
// rectangle and a date like a date cell's.
TEST(WeekCells, ARowWithoutDatesIsTheWeekAfterItsMonthsLastRow)
{
    for (const bool windows : {false, true})
        for (const bool grid : {false, true}) {
            if (grid && !windows) continue;
            Model m = Make({windows, grid, 2, 2, {2026, 2, 1}, kMonday});
            rules::WeekCells found;
            rules::FindWeekCells(m, m.Width(), m.Height(), m.months, found);
            EXPECT_EQ(m.Read(found), (std::vector<std::vector<int>>{{5, 6, 7, 8, 9, 10}, {9, 10, 11, 12, 13, 14}}))
                << Shape(m);
        }
}

// Other months in the same layout: the cells stay, a day of each month is
// asked again with a question or two, and rows that lose or gain their dates
// are counted right.
TEST(WeekCells, OtherMonthsInTheSameLayoutAskEachRowAgainOnly)
{
    const CivilDate steps[] = {{2027, 2, 1}, {2027, 3, 1}, {2025, 12, 1}, {2020, 2, 1}, {2026, 6, 1}};
    for (const Case& c : kCases) {
        Model m = Make(c);
        rules::WeekCells found;
        rules::FindWeekCells(m, m.Width(), m.Height(), m.months, found);
        for (const CivilDate& step : steps) {
            m.first = step;
            m.hits = m.cells = 0;
            rules::RedateWeekCells(m, found);
            EXPECT_EQ(m.Read(found), m.Truth()) << Shape(m);
            EXPECT_LE(m.hits + m.cells, 2 * m.months) << Shape(m);
        }
    }
}

}  // namespace
