#include "rules/SettingsPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

}  // namespace
