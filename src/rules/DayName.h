#pragma once
#include <string>
#include <string_view>

#include "rules/WeekNumber.h"

namespace rules {

// What a screen reader says of the chosen day: the date as the locale writes
// it in full, then the week that the calendar shows for that day's row, by
// the same rule ("Montag, 28. Dezember 2026, Kalenderwoche 53"). Without a
// date text (the locale could not give one) only the week.
std::wstring DayName(std::wstring_view longDate, int day, WeekRule rule);

}  // namespace rules
