/*
 * Joins the date text and the week number computed from day; the caller must pass both for the
 * same date.
 */
#include "rules/DayName.h"

#include "rules/NumberText.h"

namespace rules {

std::wstring DayName(std::wstring_view longDate, int day, WeekRule rule)
{
    std::wstring name(longDate);
    if (!name.empty()) name += L", ";
    name += L"Kalenderwoche ";
    name += IntegerText(WeekOfYear(day, rule.firstDay, rule.firstWeek).week);
    return name;
}

}  // namespace rules
