/*
 * Checks that a selection the program made moves along when today changes, while a day the user
 * picked stays. DayToSelect gets the day last set, today and the selected day, and gives either a
 * day to move to or nothing. The loop tests first whether there is a day, then its value.
 */
#include "rules/DayChange.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rules {

// In namespace rules so that argument-dependent lookup finds it, and inline so that several test
// sources of one program may define it alike.
inline std::ostream& operator<<(std::ostream& os, const CivilDate& d)  // the same in each test of dates
{
    return os << d.year << "-" << d.month << "-" << d.day;
}

}  // namespace rules

namespace {

using rules::CivilDate;

TEST(DayChange, AProgramMadeSelectionFollowsTodayAndAPickedDayStays)
{
    const struct {
        const char* what;
        // A selection follows while it still equals lastSet: with lastSet 31 December and today 1
        // January, a selected 31 December moves and a selected 24 December stays.
        CivilDate lastSet, today, selected;
        bool moves;  // to today
    } cases[] = {
        {"the next day", {2026, 3, 17}, {2026, 3, 18}, {2026, 3, 17}, true},
        {"a month's end", {2026, 4, 30}, {2026, 5, 1}, {2026, 4, 30}, true},
        {"a year's end", {2026, 12, 31}, {2027, 1, 1}, {2026, 12, 31}, true},
        {"days later, in another year", {2026, 12, 31}, {2027, 1, 2}, {2026, 12, 31}, true},
        {"onto 29 February", {2028, 2, 28}, {2028, 2, 29}, {2028, 2, 28}, true},
        {"from 29 February", {2028, 2, 29}, {2028, 3, 1}, {2028, 2, 29}, true},
        {"a year after 29 February", {2028, 2, 29}, {2029, 2, 28}, {2028, 2, 29}, true},
        {"the clock turned back a day", {2027, 1, 1}, {2026, 12, 31}, {2027, 1, 1}, true},
        {"the clock turned back a year", {2027, 3, 1}, {2026, 3, 1}, {2027, 3, 1}, true},
        {"the same day", {2026, 12, 31}, {2026, 12, 31}, {2026, 12, 31}, false},
        {"a day picked by hand, the next day", {2026, 12, 31}, {2027, 1, 1}, {2026, 12, 24}, false},
        {"a day picked by hand, the same day", {2026, 12, 31}, {2026, 12, 31}, {2027, 3, 31}, false},
        {"today picked by hand", {2026, 12, 31}, {2027, 1, 1}, {2027, 1, 1}, false},
        {"the same day of another month", {2026, 12, 31}, {2027, 1, 1}, {2026, 10, 31}, false},
        {"the same day of another year", {2026, 12, 31}, {2027, 1, 1}, {2025, 12, 31}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto day = rules::DayToSelect(c.lastSet, c.today, c.selected);
        if (c.moves) {
            // ASSERT leaves the test here, since reading *day from an empty optional would be
            // undefined.
            ASSERT_TRUE(day.has_value()) << "the selection stays on " << c.selected;
            EXPECT_EQ(*day, c.today);
        } else {
            // The message is built on failure alone, when day holds a value, so *day can be read.
            EXPECT_FALSE(day.has_value()) << "the selection moves to " << *day;
        }
    }
}

}  // namespace
