#include "rules/DayChange.h"

namespace rules {

std::optional<Day> DayToSelect(const Day& lastSet, const Day& today, const Day& selected)
{
    // Whichever way the clock went: turned back, the selection follows too.
    if (selected == lastSet && today != lastSet) return today;
    return std::nullopt;
}

}  // namespace rules
