#include "rules/DayName.h"

#include <gtest/gtest.h>

namespace {

using rules::FirstWeek;

constexpr rules::WeekRule kGerman{0, FirstWeek::FirstFourDayWeek};        // Monday; ISO 8601
constexpr rules::WeekRule kUnitedStates{6, FirstWeek::HoldsFirstJanuary};  // Sunday; the week of 1 January

// The days where a wrong rule shows: the turn of the year, a week that
// counts in the year before or after its date, a month's end.
TEST(DayName, TheDateInFullThenTheWeekOfItsRowByTheLocalesRule)
{
    const struct {
        const wchar_t* date;
        rules::CivilDate day;
        rules::WeekRule rule;
        const wchar_t* name;
    } cases[] = {
        {L"Montag, 28. Dezember 2026", {2026, 12, 28}, kGerman, L"Montag, 28. Dezember 2026, Kalenderwoche 53"},
        {L"Freitag, 1. Januar 2027", {2027, 1, 1}, kGerman, L"Freitag, 1. Januar 2027, Kalenderwoche 53"},
        {L"Sonntag, 3. Januar 2027", {2027, 1, 3}, kGerman, L"Sonntag, 3. Januar 2027, Kalenderwoche 53"},
        {L"Montag, 4. Januar 2027", {2027, 1, 4}, kGerman, L"Montag, 4. Januar 2027, Kalenderwoche 1"},
        {L"Mittwoch, 31. Dezember 2025", {2025, 12, 31}, kGerman, L"Mittwoch, 31. Dezember 2025, Kalenderwoche 1"},
        {L"Sonntag, 31. Januar 2027", {2027, 1, 31}, kGerman, L"Sonntag, 31. Januar 2027, Kalenderwoche 4"},
        {L"Saturday, December 26, 2026", {2026, 12, 26}, kUnitedStates,
         L"Saturday, December 26, 2026, Kalenderwoche 52"},
        {L"Sunday, December 27, 2026", {2026, 12, 27}, kUnitedStates, L"Sunday, December 27, 2026, Kalenderwoche 1"},
        {L"Sunday, January 3, 2021", {2021, 1, 3}, kUnitedStates, L"Sunday, January 3, 2021, Kalenderwoche 2"},
        {L"Sunday, January 31, 2027", {2027, 1, 31}, kUnitedStates, L"Sunday, January 31, 2027, Kalenderwoche 6"},
        // The locale gave no date text: the week still.
        {L"", {2026, 12, 28}, kGerman, L"Kalenderwoche 53"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::DayName(c.date, rules::DaysFromCivil(c.day), c.rule), c.name)
            << c.day.year << "-" << c.day.month << "-" << c.day.day;
    }
}

}  // namespace
