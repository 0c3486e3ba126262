/*
 * Checks the day count from 1 January 1970 and the week numbers that follow from a rule and a
 * first day of the week. One table holds the ISO weeks, a shorter one chosen dates for the other
 * rules, and a walk over five decades compares each day with the one before. The ISO test and the
 * walk step by day count, so they rely on the conversions that the last test pins to fixed values.
 */
#include "rules/WeekNumber.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rules {

// Inline lets several test files of one program define this operator. It stands in namespace rules
// because GoogleTest finds it through the type of its argument.
inline std::ostream& operator<<(std::ostream& os, const CivilDate& d)  // the same in each test of dates
{
    return os << d.year << "-" << d.month << "-" << d.day;
}

std::ostream& operator<<(std::ostream& os, const YearWeek& w)
{
    return os << w.year << "-W" << w.week;
}

}  // namespace rules

namespace {

using rules::CivilDate;
using rules::FirstWeek;
using rules::YearWeek;

constexpr rules::FirstDay kMonday = 0;
constexpr rules::FirstDay kSunday = 6;

// The Monday a week begins on, then the week's own year and number. The two years can differ: the
// week of Monday 30 December 2019 is 2020-W1.
struct IsoWeek {
    int year, month, day, isoYear, isoWeek;
};

const IsoWeek kIsoWeeks[] = {
#include "IsoWeeks.inc"
};

TEST(WeekNumber, MondayWithFourDaysIsIso8601OnEveryDayFrom1990To2040)
{
    // With an empty table the loop below would pass without a single check; the count would not.
    int weeks53 = 0;
    for (const IsoWeek& w : kIsoWeeks) {
        const long long monday = rules::DaysFromCivil({w.year, w.month, w.day});
        // The steps cross month and year ends: four days after Monday 28 December 2026 comes 1
        // January 2027, still in 2026-W53.
        for (int i = 0; i < 7; ++i) {
            const CivilDate d = rules::CivilFromDays(monday + i);
            ASSERT_EQ(rules::WeekOfYear(d, kMonday, FirstWeek::FirstFourDayWeek), (YearWeek{w.isoYear, w.isoWeek}))
                << d;
        }
        weeks53 += w.isoWeek == 53;
    }
    EXPECT_EQ(weeks53, 9);  // 1992 1998 2004 2009 2015 2020 2026 2032 2037: the table reaches every kind of year
}

// The rules part ways around New Year. 1 January 2027 is a Friday: with Monday first, its row from
// 28 December is week 1 of 2027 if holding that day is enough, but week 52 of 2026 if only a full
// week counts.
TEST(WeekNumber, TheOtherRulesWithMondayAndSundayFirst)
{
    const struct {
        FirstWeek rule;
        rules::FirstDay first;
        CivilDate date;
        YearWeek week;
    } cases[] = {
        // The week that holds 1 January (the United States: Sunday first).
        {FirstWeek::HoldsFirstJanuary, kSunday, {2026, 11, 29}, {2026, 49}},
        {FirstWeek::HoldsFirstJanuary, kSunday, {2026, 12, 20}, {2026, 52}},
        {FirstWeek::HoldsFirstJanuary, kSunday, {2026, 12, 27}, {2027, 1}},  // December's last row is week 1
        {FirstWeek::HoldsFirstJanuary, kSunday, {2027, 1, 3}, {2027, 2}},
        {FirstWeek::HoldsFirstJanuary, kSunday, {2022, 12, 31}, {2022, 53}},  // 1 January a Sunday: its own row
        {FirstWeek::HoldsFirstJanuary, kSunday, {2023, 1, 1}, {2023, 1}},
        {FirstWeek::HoldsFirstJanuary, kSunday, {2016, 12, 31}, {2016, 53}},
        {FirstWeek::HoldsFirstJanuary, kSunday, {2026, 6, 15}, {2026, 25}},
        {FirstWeek::HoldsFirstJanuary, kMonday, {2026, 12, 27}, {2026, 52}},
        {FirstWeek::HoldsFirstJanuary, kMonday, {2026, 12, 28}, {2027, 1}},
        {FirstWeek::HoldsFirstJanuary, kMonday, {2021, 1, 3}, {2021, 1}},
        {FirstWeek::HoldsFirstJanuary, kMonday, {2023, 1, 1}, {2023, 1}},
        // The first full week.
        {FirstWeek::FirstFullWeek, kMonday, {2019, 12, 30}, {2019, 52}},
        {FirstWeek::FirstFullWeek, kMonday, {2020, 1, 5}, {2019, 52}},
        {FirstWeek::FirstFullWeek, kMonday, {2020, 1, 6}, {2020, 1}},
        {FirstWeek::FirstFullWeek, kMonday, {2025, 1, 5}, {2024, 53}},
        {FirstWeek::FirstFullWeek, kMonday, {2026, 6, 15}, {2026, 24}},
        {FirstWeek::FirstFullWeek, kMonday, {2027, 1, 3}, {2026, 52}},
        {FirstWeek::FirstFullWeek, kSunday, {2024, 12, 30}, {2024, 52}},
        {FirstWeek::FirstFullWeek, kSunday, {2025, 1, 5}, {2025, 1}},
        {FirstWeek::FirstFullWeek, kSunday, {2021, 1, 1}, {2020, 52}},
        {FirstWeek::FirstFullWeek, kSunday, {2023, 1, 1}, {2023, 1}},  // a week that starts on 1 January
        // Four days with Sunday first.
        {FirstWeek::FirstFourDayWeek, kSunday, {2025, 1, 5}, {2025, 2}},
        {FirstWeek::FirstFourDayWeek, kSunday, {2021, 1, 1}, {2020, 53}},
        {FirstWeek::FirstFourDayWeek, kSunday, {2021, 1, 3}, {2021, 1}},
        {FirstWeek::FirstFourDayWeek, kSunday, {2026, 12, 31}, {2026, 52}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::WeekOfYear(c.date, c.first, c.rule), c.week)
            << c.date << " with rule " << static_cast<int>(c.rule) << ", first day " << c.first;
}

// Whatever the rule and the first day: each row has one number, and rows
// count 1, 2, 3 ... up to 52, 53 or 54 before the next year's week 1.
TEST(WeekNumber, EveryRuleAndFirstDayNumbersTheRowsOneByOne)
{
    for (int rule = 0; rule <= 2; ++rule)
        for (rules::FirstDay first = 0; first < 7; ++first) {
            // 1 January 1990 was a Monday. With Monday first it begins a row; with another first
            // day it must still have the week of the day before, so the walk needs that week to
            // start from.
            YearWeek previous = rules::WeekOfYear({1989, 12, 31}, first, FirstWeek(rule));
            for (long long day = rules::DaysFromCivil({1990, 1, 1}); day <= rules::DaysFromCivil({2041, 1, 31}); ++day) {
                const CivilDate date = rules::CivilFromDays(day);
                const YearWeek week = rules::WeekOfYear(date, first, FirstWeek(rule));
                // The walk starts at day 7305, and 7305 + 3 is exactly 1044 weeks, which gives 0.
                // The formula relies on days that are not far before 1970, as % keeps a negative
                // sign.
                const int weekday = static_cast<int>((day + 3) % 7);  // 0 Monday: 1970-01-01 was a Thursday
                if (weekday != first) {
                    ASSERT_EQ(week, previous) << date << ", rule " << rule << ", first day " << first;
                } else {
                    const bool next = week.year == previous.year && week.week == previous.week + 1;
                    const bool newYear = week.year == previous.year + 1 && week.week == 1 && previous.week >= 52;
                    ASSERT_TRUE(next || newYear) << date << " is " << week << " after " << previous << ", rule "
                                                 << rule << ", first day " << first;
                    ASSERT_LE(week.week, rule == 0 ? 54 : 53);
                }
                previous = week;
            }
        }
}

// Both directions are held to fixed counts, since a round trip alone would hide an error made
// alike in both. The year 2100 has no 29 February, so 28 February and 1 March are neighbours,
// 47540 and 47541.
TEST(WeekNumber, DaysRoundTripAcrossCenturiesAndLeapDays)
{
    const struct {
        CivilDate date;
        long long days;
    } cases[] = {
        {{1970, 1, 1}, 0}, {{2000, 2, 29}, 11016}, {{2000, 3, 1}, 11017},
        {{1900, 3, 1}, -25508}, {{1601, 1, 1}, -134774}, {{2100, 2, 28}, 47540}, {{2100, 3, 1}, 47541},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::DaysFromCivil(c.date), c.days) << c.date;
        EXPECT_EQ(rules::CivilFromDays(c.days), c.date) << c.days;
    }
}

}  // namespace
