#include "rules/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::wstring>;

struct SplitCase {
    std::wstring commandLine;
    Args args;
};

TEST(SplitCommandLine, FollowsTheWindowsArgvRules)
{
    const SplitCase cases[] = {
        {L"", {}},
        {L"O.exe", {L"O.exe"}},
        {L"O.exe a", {L"O.exe", L"a"}},
        {L"O.exe\ta", {L"O.exe", L"a"}},
        {L"O.exe  a \t b  ", {L"O.exe", L"a", L"b"}},
        // Quoted program name: up to the next quote, backslashes untouched.
        {L"\"C:\\x y\\O.exe\" a", {L"C:\\x y\\O.exe", L"a"}},
        {L"\"C:\\dir\\\" a", {L"C:\\dir\\", L"a"}},
        {L"\"C:\\x y\\O.exe", {L"C:\\x y\\O.exe"}},
        {L"\"O.exe\"a", {L"O.exe", L"a"}},
        // Unquoted program name keeps any quotes inside it.
        {L"O\"x.exe a", {L"O\"x.exe", L"a"}},
        // Quotes group blanks and can start or stop mid-argument.
        {L"O.exe \"a b\" c", {L"O.exe", L"a b", L"c"}},
        {L"O.exe a\"b c\"d", {L"O.exe", L"ab cd"}},
        {L"O.exe \"a b", {L"O.exe", L"a b"}},
        {L"O.exe \"\"", {L"O.exe", L""}},
        {L"O.exe \"\" \"\"", {L"O.exe", L"", L""}},
        // Backslashes only matter in front of a quote.
        {L"O.exe a\\b\\\\c\\", {L"O.exe", L"a\\b\\\\c\\"}},
        {L"O.exe a\\\"b", {L"O.exe", L"a\"b"}},
        {L"O.exe a\\\\\"b c\"", {L"O.exe", L"a\\b c"}},
        {L"O.exe a\\\\\\\"b", {L"O.exe", L"a\\\"b"}},
        {L"O.exe \"C:\\dir\\\\\" x", {L"O.exe", L"C:\\dir\\", L"x"}},
        // A doubled quote inside quotes is one literal quote; quoting goes on.
        {L"O.exe \"a\"\"b c\"", {L"O.exe", L"a\"b c"}},
        // Outside quotes a doubled quote opens and closes an empty group.
        {L"O.exe a\"\"b", {L"O.exe", L"ab"}},
        // A leading blank makes the program name empty.
        {L" a", {L"", L"a"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(rules::SplitCommandLine(c.commandLine), c.args)
            << "command line: " << testing::PrintToString(c.commandLine);
    }
}

TEST(StartsIntoTray, OnlyWhenTheFirstArgumentIsExactlySmallA)
{
    const struct {
        std::wstring commandLine;
        bool intoTray;
    } cases[] = {
        {L"\"C:\\x y\\O.exe\" a", true},
        {L"O.exe a", true},
        {L"O.exe \"a\"", true},
        {L"O.exe  a  ", true},
        {L"O.exe a b", true},
        {L"O.exe A", false},
        {L"O.exe /a", false},
        {L"O.exe -a", false},
        {L"O.exe b a", false},
        {L"O.exe ab", false},
        {L"O.exe \"a \"", false},
        {L"O.exe \"\"", false},
        {L"O.exe", false},
        {L"", false},
        // "a" as part of the quoted program name is not an argument.
        {L"\"O.exe a\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::StartsIntoTray(c.commandLine), c.intoTray)
            << "command line: " << testing::PrintToString(c.commandLine);
    }
}

TEST(TrayStartCommand, QuotesThePathAndAddsA)
{
    EXPECT_EQ(rules::TrayStartCommand(L"C:\\Program Files\\O.exe"),
              L"\"C:\\Program Files\\O.exe\" a");
}

TEST(TrayStartCommand, IsReadBackAsStartingIntoTray)
{
    const std::wstring paths[] = {
        L"C:\\Program Files\\Ombrilune\\Ombrilune.exe",
        L"C:\\O.exe",
        L"\\\\server\\share with blanks\\dir\\O.exe",
        L"D:\\a\tb\\O.exe",
    };
    for (const std::wstring& path : paths) {
        const std::wstring command = rules::TrayStartCommand(path);
        SCOPED_TRACE(testing::Message() << "exe path: " << testing::PrintToString(path));
        EXPECT_EQ(rules::SplitCommandLine(command), (Args{path, L"a"}));
        EXPECT_TRUE(rules::StartsIntoTray(command));
    }
}

}  // namespace
