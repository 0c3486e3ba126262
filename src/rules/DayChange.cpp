#include "rules/DayChange.h"

namespace rules {

std::optional<CivilDate> DayToSelect(const CivilDate& lastSet, const CivilDate& today, const CivilDate& selected)
{
    // Whichever way the clock went: turned back, the selection follows too.
    if (selected == lastSet && today != lastSet) return today;
    return std::nullopt;
}

}  // namespace rules
