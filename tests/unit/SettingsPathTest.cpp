/*
 * Checks how the exe's path becomes the names a save works with. The directory is cut from it and
 * the settings name joined on; that path, or the numbered name of a new file beside it, then gets
 * the form Windows accepts for its length. The last test goes the other way and recognises such a
 * numbered name. Only strings are compared, so the paths need not exist.
 */
#include "rules/SettingsPath.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The cut comes after the last separator, backslash or slash, and keeps it, so a file name can be
// appended as it is. Without a separator the directory is empty, and "x.exe" leads to plain
// "Ombrilune.ini".
TEST(SettingsPath, DirectoryKeepsTrailingSeparator)
{
    const struct {
        std::wstring exePath;
        std::wstring directory;
    } cases[] = {
        {L"C:\\a b\\x.exe", L"C:\\a b\\"},
        {L"C:\\x.exe", L"C:\\"},
        {L"C:\\Program Files\\Ombrilune\\Ombrilune.exe", L"C:\\Program Files\\Ombrilune\\"},
        {L"\\\\server\\share\\x.exe", L"\\\\server\\share\\"},
        {L"C:/apps/x.exe", L"C:/apps/"},
        {L"C:\\apps/sub\\x.exe", L"C:\\apps/sub\\"},
        {L"C:\\dir.d\\x", L"C:\\dir.d\\"},
        {L"C:\\dir\\", L"C:\\dir\\"},
        {L"x.exe", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "exe path: " << testing::PrintToString(c.exePath));
        EXPECT_EQ(rules::DirectoryOf(c.exePath), c.directory);
        EXPECT_EQ(rules::SettingsFilePath(c.exePath), c.directory + L"Ombrilune.ini");
    }
}

TEST(SettingsPath, SettingsFileSitsBesideTheExeWhateverItsName)
{
    EXPECT_EQ(rules::SettingsFilePath(L"C:\\Program Files\\Ombrilune\\Ombrilune.exe"),
              L"C:\\Program Files\\Ombrilune\\Ombrilune.ini");
    EXPECT_EQ(rules::SettingsFilePath(L"D:\\Tools\\Renamed.exe"), L"D:\\Tools\\Ombrilune.ini");
    EXPECT_EQ(rules::SettingsFilePath(L"Ombrilune.exe"), L"Ombrilune.ini");
}

TEST(SettingsPath, LongPathFormReachesBeyondMaxPath)
{
    const struct {
        std::wstring path;
        std::wstring longForm;
    } cases[] = {
        {L"C:\\a b\\Ombrilune.ini", L"\\\\?\\C:\\a b\\Ombrilune.ini"},
        {L"\\\\server\\share\\Ombrilune.ini", L"\\\\?\\UNC\\server\\share\\Ombrilune.ini"},
        {L"\\\\?\\C:\\x.ini", L"\\\\?\\C:\\x.ini"},
        {L"C:/apps\\x.ini", L"\\\\?\\C:\\apps\\x.ini"},
        {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
        {L"Ombrilune.ini", L"Ombrilune.ini"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        EXPECT_EQ(rules::LongPathForm(c.path), c.longForm);
    }
}

// Windows takes a plain name only up to 259 characters (without its long-path
// switch): every name the save works with beyond that takes the long form.
TEST(SettingsPath, EveryNameOfTheSavePastTheLimitTakesTheLongForm)
{
    const std::wstring ini = L"Ombrilune.ini";
    const struct {
        std::wstring root;
        std::wstring longRoot;
    } roots[] = {{L"C:\\", L"\\\\?\\C:\\"}, {L"\\\\server\\share\\", L"\\\\?\\UNC\\server\\share\\"}};
    for (const auto& r : roots) {
        // The path's own name crosses the limit between 259 and 260. The new file's name is 13
        // longer, 263 characters even at the start, so it takes the long form at each length here.
        for (std::size_t length = 250; length <= 270; ++length) {
            const std::wstring path = r.root + std::wstring(length - r.root.size() - ini.size() - 1, L'x') + L"\\" + ini;
            ASSERT_EQ(path.size(), length);
            SCOPED_TRACE(testing::Message() << "a settings path of " << length << " characters under "
                                            << testing::PrintToString(r.root));
            const std::wstring next = path + L".0000a17f.tmp";
            for (const auto& [name, plain] :
                 {std::pair{rules::FileCallName(path), path}, std::pair{rules::NewFileName(path, 0xa17f), next}}) {
                if (plain.size() <= 259) {
                    EXPECT_EQ(name, plain) << "a name within the limit changed";
                } else {
                    // The root is swapped, not just prefixed, because a share's long form changes
                    // the beginning of the root too.
                    EXPECT_EQ(name, r.longRoot + plain.substr(r.root.size()))
                        << "a name of " << plain.size() << " characters";
                }
            }
        }
    }
    // A settings path of 250 characters: its own name is plain, the new
    // file's (13 longer) is not.
    const std::wstring edge = L"C:\\" + std::wstring(250 - 3 - ini.size() - 1, L'y') + L"\\" + ini;
    ASSERT_EQ(edge.size(), 250u);
    EXPECT_EQ(rules::FileCallName(edge), edge);
    EXPECT_EQ(rules::NewFileName(edge, 0xFEDCBA98), L"\\\\?\\" + edge + L".fedcba98.tmp");
    EXPECT_EQ(rules::FileCallName(L"\\\\?\\C:\\x.ini"), L"\\\\?\\C:\\x.ini");
}

// A save ended early is cleaned up after by name: only names it makes count.
TEST(SettingsPath, OnlyTheNamesOfNewFilesAreTakenForThem)
{
    const std::wstring ini = L"Ombrilune.ini";
    EXPECT_TRUE(rules::IsNewFileName(L"Ombrilune.ini.0123abcd.tmp", ini));
    EXPECT_TRUE(rules::IsNewFileName(rules::NewFileName(ini, 0xFFFFFFFF), ini));
    // Near misses: no number, seven or nine digits, capitals, a g, another ending, another file's
    // name. The last is the settings file itself, which must not pass for a leftover.
    for (const wchar_t* other : {L"Ombrilune.ini.tmp", L"Ombrilune.ini.0123abc.tmp", L"Ombrilune.ini.0123abcde.tmp",
                                 L"Ombrilune.ini.0123ABCD.tmp", L"Ombrilune.ini.0123abcg.tmp",
                                 L"Ombrilune.ini.0123abcd.txt", L"Andere.ini.0123abcd.tmp", L"Ombrilune.ini"}) {
        EXPECT_FALSE(rules::IsNewFileName(other, ini)) << testing::PrintToString(std::wstring(other));
    }
}

}  // namespace
