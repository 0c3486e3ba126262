/*
 * Checks two text steps for messages: closing one with a full stop where its last character calls
 * for it, and putting an argument into a pattern. The two tables share nothing; a row is an input
 * with its exact expected text.
 */
#include "rules/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The last character alone decides, by its code against 0x2E, the code of '.': the 'l' of "Disk
// full" is 0x6C and gets a stop, ')' is 0x29 and gets none. Empty text has no last character and
// stays empty.
TEST(ErrorReportText, AppendsFullStopOnlyAfterCharactersSortingAfterIt)
{
    const struct {
        std::wstring message;
        std::wstring shown;
    } cases[] = {
        {L"", L""},
        {L"Disk full", L"Disk full."},
        {L"Error 404", L"Error 404."},
        {L"Version 1.2 failed", L"Version 1.2 failed."},
        {L"See C:/", L"See C:/."},  // '/' follows '.'
        {L"Key:", L"Key:."},
        {L"Fehler \u00FC", L"Fehler \u00FC."},
        {L"Done.", L"Done."},
        {L"Wait...", L"Wait..."},
        {L"One, two,", L"One, two,"},
        {L"(code 5)", L"(code 5)"},
        {L"Dash-", L"Dash-"},  // '-' comes before '.'
        {L"Trailing blank ", L"Trailing blank "},
        {L"Line\n", L"Line\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::ErrorReportText(c.message), c.shown)
            << "message: " << testing::PrintToString(c.message);
    }
}

// A percent sign has no escape: "%%s" with x gives "%x", as the first '%' is kept and the "%s"
// behind it is replaced.
TEST(FormatMessageText, ReplacesEveryPercentSAndKeepsTheRest)
{
    const struct {
        std::wstring pattern;
        std::wstring arg;
        std::wstring text;
    } cases[] = {
        {L"Cannot open %s.", L"C:\\x.ini", L"Cannot open C:\\x.ini."},
        {L"%s", L"whole", L"whole"},
        {L"%s and %s", L"x", L"x and x"},
        {L"%s%s", L"ab", L"abab"},
        {L"Gone: [%s]", L"", L"Gone: []"},
        {L"No placeholder", L"x", L"No placeholder"},
        {L"", L"x", L""},
        // The argument is inserted as it is, never scanned again.
        {L"[%s]", L"%s", L"[%s]"},
        {L"<%s>", L"100%", L"<100%>"},
        // Other percent forms stay untouched.
        {L"100%", L"x", L"100%"},
        {L"%", L"x", L"%"},
        {L"%d %S % s", L"x", L"%d %S % s"},
        {L"%%s", L"x", L"%x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::FormatMessageText(c.pattern, c.arg), c.text)
            << "pattern: " << testing::PrintToString(c.pattern)
            << ", arg: " << testing::PrintToString(c.arg);
    }
}

}  // namespace
