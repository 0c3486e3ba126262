#pragma once
#include "rules/CivilDate.h"

namespace rules {

// Days from 1970-01-01 (negative before), for the proleptic Gregorian calendar.
int DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(int days);

// The first day of a week as the locale gives it (LOCALE_IFIRSTDAYOFWEEK):
// 0 Monday ... 6 Sunday.
using FirstDay = int;

// Which week is the first of a year (LOCALE_IFIRSTWEEKOFYEAR).
enum class FirstWeek {
    HoldsFirstJanuary = 0,  // the week that holds 1 January
    FirstFullWeek = 1,      // the first week wholly in the new year
    FirstFourDayWeek = 2,   // the first week with at least four days of it (ISO 8601 with Monday)
};

// How a calendar numbers its weeks: where a row begins and which week is a
// year's first.
struct WeekRule {
    FirstDay firstDay = 0;
    FirstWeek firstWeek = FirstWeek::HoldsFirstJanuary;
};

struct YearWeek {
    int year = 0;  // the year the week counts in, which may differ from the date's
    int week = 0;  // 1..54
    bool operator==(const YearWeek&) const = default;
};

// The number of the week (a row of seven days beginning on firstDay) that
// holds the day (days from 1970-01-01). A week that spans the turn of the
// year has one number, in the year the rule gives it to: in both months it is
// the same row.
YearWeek WeekOfYear(int day, FirstDay firstDay, FirstWeek rule);
inline YearWeek WeekOfYear(const CivilDate& date, FirstDay firstDay, FirstWeek rule)
{
    return WeekOfYear(DaysFromCivil(date), firstDay, rule);
}

}  // namespace rules
