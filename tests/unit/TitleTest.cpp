#include "rules/Title.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TitleCase {
    std::wstring exePath;
    std::wstring title;
};

TEST(ApplicationTitle, TakesFileNameUpToFirstDotWithOnlyFirstLetterKept)
{
    const TitleCase cases[] = {
        {L"C:\\Tools\\AbcDef.exe", L"Abcdef"},
        {L"Ombrilune.exe", L"Ombrilune"},
        {L"OMBRILUNE.EXE", L"Ombrilune"},
        {L"my.app.exe", L"my"},
        {L"7ZIP.exe", L"7zip"},
        {L"NoDot", L"Nodot"},
        {L"C:/Apps/Tool.exe", L"Tool"},
        {L"C:Tool.exe", L"Tool"},
        {L"\\\\server\\share\\Net.exe", L"Net"},
        {L"C:\\Dir.With.Dots\\APP.exe", L"App"},
        {L"C:\\Mixed/Seps\\Last.exe", L"Last"},
        {L".hidden", L""},
        {L"C:\\Tools\\", L""},
        {L"", L""},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(rules::ApplicationTitle(c.exePath), c.title)
            << "exe path: " << testing::PrintToString(c.exePath);
    }
}

TEST(ApplicationTitle, LowersLatin1CapitalsButNothingElse)
{
    const TitleCase cases[] = {
        // Umlauts after the first letter are lowered, the first is kept.
        {L"\u00C4RGER.exe", L"\u00C4rger"},
        {L"K\u00C4SE.exe", L"K\u00E4se"},
        // The whole Latin-1 capital range: A-grave .. Thorn.
        {L"X\u00C0\u00C9\u00D6\u00D8\u00DC\u00DE.exe", L"X\u00E0\u00E9\u00F6\u00F8\u00FC\u00FE"},
        // The multiplication sign and sharp s are not capitals.
        {L"A\u00D7B\u00DF.exe", L"A\u00D7b\u00DF"},
        // Outside Latin-1 nothing changes (Greek capitals, L with stroke).
        {L"A\u0391\u0392\u0141.exe", L"A\u0391\u0392\u0141"},
        // Already-small letters and punctuation stay as they are.
        {L"Ab-C_D 1.exe", L"Ab-c_d 1"},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(rules::ApplicationTitle(c.exePath), c.title)
            << "exe path: " << testing::PrintToString(c.exePath);
    }
}

}  // namespace
