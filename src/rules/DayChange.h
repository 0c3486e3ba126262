#pragma once
#include <optional>

#include "rules/CivilDate.h"

namespace rules {

// What the calendar is to select when the window comes back or the clock has
// moved: today, when the selection is still the day the program last set and
// that day is no longer today; otherwise nothing (a day the user picked stays,
// and within one day the view the user browsed to stays too).
std::optional<CivilDate> DayToSelect(const CivilDate& lastSet, const CivilDate& today, const CivilDate& selected);

}  // namespace rules
