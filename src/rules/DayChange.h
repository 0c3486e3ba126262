#pragma once
#include <optional>

namespace rules {

struct Day {
    int year = 0, month = 0, day = 0;
    bool operator==(const Day&) const = default;
};

// What the calendar is to select when the window comes back or the clock has
// moved: today, when the selection is still the day the program last set and
// that day is no longer today; otherwise nothing (a day the user picked stays,
// and within one day the view the user browsed to stays too).
std::optional<Day> DayToSelect(const Day& lastSet, const Day& today, const Day& selected);

}  // namespace rules
