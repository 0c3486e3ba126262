// The registry class of the component layer, in-process against Wine's registry.
#include <gtest/gtest.h>

#include "kit/sys/Registry.h"

namespace {

// Both tests clean up by deleting the parent of this key, so no empty parent stays in the user's
// registry.
const wchar_t kTestKey[] = L"Software\\Ombrilune Tests\\Registry";

}  // namespace

TEST(Registry, OpensOnlyExistingKeysAndTakesAbsolutePaths)
{
    // Clears what an interrupted run may have left, or the open without create would find a key.
    // The result is ignored, since a missing key is the usual case.
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
    kit::Registry reg;
    EXPECT_FALSE(reg.OpenKey(std::wstring(L"\\") + kTestKey, false)) << "a missing key was opened";
    HKEY probe;
    // Asks the system directly, because a false from OpenKey alone would not show that no key was
    // made.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &probe), ERROR_SUCCESS)
        << "opening without create created the key";

    ASSERT_TRUE(reg.OpenKey(std::wstring(L"\\") + kTestKey, true));
    EXPECT_TRUE(reg.WriteString(L"Name", L"Wert"));
    EXPECT_TRUE(reg.DeleteValue(L"Name"));
    EXPECT_FALSE(reg.DeleteValue(L"Name")) << "deleting a missing value reports nothing, but is no success";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Ombrilune Tests");
}

TEST(Registry, AFailedWriteGivesTheErrorNamingTheValue)
{
    kit::Registry reg;
    // No leading backslash here, unlike the test above: both forms of the path must open.
    ASSERT_TRUE(reg.OpenKey(kTestKey, true));
    // The key goes away under the open handle: the next write must fail.
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Ombrilune Tests"), ERROR_SUCCESS);
    const kit::Status written = reg.WriteString(L"Ombrilune", L"\"C:\\x.exe\" a");
    ASSERT_FALSE(written) << "the write to a deleted key succeeded";
    EXPECT_EQ(written.Message(), L"Fehler beim Setzen der Daten f\u00FCr 'Ombrilune'");
}
