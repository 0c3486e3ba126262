#include "rules/WeekNumber.h"

namespace rules {

namespace {

// 1970-01-01 was a Thursday: 3 days after a Monday.
int Weekday(int days)  // 0 Monday ... 6 Sunday
{
    const int w = (days + 3) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

int StartOfWeek(int days, FirstDay firstDay)
{
    return days - (Weekday(days) - firstDay + 7) % 7;
}

}  // namespace

// Whole eras of 400 years make the arithmetic exact for any year.
int DaysFromCivil(const CivilDate& date)
{
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int m = date.month;
    const int dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int days)
{
    days += 719468;
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = days - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

YearWeek WeekOfYear(int day, FirstDay firstDay, FirstWeek rule)
{
    // A week counts in the year of its day number `anchor` (0 = its first
    // day): the first full week by its first day, the week of 1 January by its
    // last, a four-day week by its fourth. Week 1 is then the week that holds
    // 7 January, 1 January or 4 January of that year.
    const int anchor = rule == FirstWeek::FirstFullWeek ? 0 : rule == FirstWeek::HoldsFirstJanuary ? 6 : 3;
    const FirstDay first = (firstDay % 7 + 7) % 7;
    const int start = StartOfWeek(day, first);
    const int year = CivilFromDays(start + anchor).year;
    const int firstWeek = StartOfWeek(DaysFromCivil({year, 1, 7 - anchor}), first);
    return {year, (start - firstWeek) / 7 + 1};
}

}  // namespace rules
