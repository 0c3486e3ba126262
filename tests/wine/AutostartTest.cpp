// "Mit Windows starten": the value in the user's Run key, against Wine's real
// registry, and the settings file that follows it.
#include "ProgramFixture.h"

using namespace drive;

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// After a failed query only exists can be relied on: bytes has by then been loaded with the buffer
// size.
struct RunValue {
    bool exists = false;
    DWORD type = 0;
    DWORD bytes = 0;
    std::wstring data;
};

RunValue ReadRunValue()
{
    RunValue v;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return v;
    // The zero fill leaves data empty when the query finds nothing. The size goes in as bytes,
    // 8192 here, and a successful query replaces it with the stored size.
    wchar_t buffer[4096] = L"";
    v.bytes = sizeof buffer;
    v.exists = RegQueryValueExW(key, L"Ombrilune", nullptr, &v.type, reinterpret_cast<BYTE*>(buffer), &v.bytes) ==
               ERROR_SUCCESS;
    v.data = buffer;
    RegCloseKey(key);
    return v;
}

// The result is ignored on purpose: SetUp and TearDown call this whether or not a value is there.
void DeleteRunValue()
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Ombrilune");
}

bool RunKeyExists()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::wstring Windowstart(const std::wstring& ini)
{
    wchar_t buffer[64] = L"";
    // The default "<missing>" tells an absent file or entry apart from a stored 0 or 1, so a poll
    // cannot take the one for the other.
    GetPrivateProfileStringW(L"Start", L"Windowstart", L"<missing>", buffer, 64, ini.c_str());
    return buffer;
}

class AutostartTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        RestoreRunKey();
        ini = folder + L"Ombrilune.ini";
    }
    void TearDown() override { RestoreRunKey(); }

    // Leaves the key present and the value absent, whatever ran before. RegCreateKeyExW opens an
    // existing key as it is and makes a missing one, which repairs the registry after the test
    // that deletes the whole key.
    static void RestoreRunKey()
    {
        DeleteRunValue();
        HKEY key;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr) ==
            ERROR_SUCCESS)
            RegCloseKey(key);
    }

    // Chooses "Mit Windows starten" in the tray menu.
    static void ClickAutostart(Program& program)
    {
        // Home and Down reach the second entry, and ChooseMenuItem adds the Return. A failed
        // assertion leaves only this function; the calling test goes on.
        ASSERT_TRUE(program.ChooseMenuItem({VK_HOME, VK_DOWN})) << "no menu";
    }

    std::wstring ini;
};

}  // namespace

TEST_F(AutostartTest, CheckingRegistersATrayStartAndUncheckingRemovesIt)
{
    {
        Program program(exe, L"a");
        program.WaitReady();
        ClickAutostart(program);
        // The menu keys are posted, so the click returns before the program has acted on them;
        // hence the polling here and below.
        ASSERT_TRUE(WaitUntil([] { return ReadRunValue().exists; })) << "checking wrote no Run value";
        const RunValue v = ReadRunValue();
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(v.data, L"\"" + exe + L"\" a");
        // REG_SZ sizes are in bytes: a text of 10 characters must be stored as 22.
        EXPECT_EQ(v.bytes, (v.data.size() + 1) * sizeof(wchar_t)) << "the stored size counts the terminating null";
        EXPECT_TRUE(WaitUntil([&] { return Windowstart(ini) == L"1"; }));
        DWORD code = 99;
        ASSERT_TRUE(program.Quit(code));
    }
    {
        // What Windows does at log-on: run the value's command line as it stands.
        Program atLogOn(CommandLine{ReadRunValue().data});
        atLogOn.WaitReady();
        EXPECT_TRUE(atLogOn.Running());
        EXPECT_FALSE(IsWindowVisible(atLogOn.Window())) << "the log-on start must go straight into the tray";
        EXPECT_TRUE(atLogOn.TrayWindow());

        ClickAutostart(atLogOn);  // unchecks: the mark was stored checked
        EXPECT_TRUE(WaitUntil([] { return !ReadRunValue().exists; })) << "unchecking left the Run value";
        EXPECT_TRUE(WaitUntil([&] { return Windowstart(ini) == L"0"; }));

        // Checks the entry again, so that there is a value to take away behind the program's back.
        ClickAutostart(atLogOn);
        ASSERT_TRUE(WaitUntil([] { return ReadRunValue().exists; }));
        DeleteRunValue();  // another tool removed it meanwhile
        ClickAutostart(atLogOn);
        atLogOn.Sync();
        EXPECT_TRUE(WaitUntil([&] { return Windowstart(ini) == L"0"; }));
        EXPECT_FALSE(atLogOn.FindVisible(L"#32770")) << "deleting a missing value must not be reported";
        EXPECT_FALSE(ReadRunValue().exists);
        DWORD code = 99;
        ASSERT_TRUE(atLogOn.Quit(code));
    }
}

TEST_F(AutostartTest, WithoutTheRunKeyNothingIsWrittenAndTheCheckMarkIsSaved)
{
    // RegDeleteKeyW refuses a key that still has subkeys, so the tree is emptied first. The
    // assertion then looks at the outcome instead of the two results.
    RegDeleteTreeW(HKEY_CURRENT_USER, kRunKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kRunKey);
    ASSERT_FALSE(RunKeyExists());

    Program program(exe, L"a");
    program.WaitReady();
    ClickAutostart(program);
    // This wait comes before the two negative checks, which would prove nothing while the posted
    // keys were still unhandled.
    EXPECT_TRUE(WaitUntil([&] { return Windowstart(ini) == L"1"; })) << "the check mark was not saved";
    EXPECT_FALSE(program.FindVisible(L"#32770")) << "a missing Run key must not be reported";
    EXPECT_FALSE(RunKeyExists()) << "the Run key must never be created";
    DWORD code = 99;
    ASSERT_TRUE(program.Quit(code));
}

TEST_F(AutostartTest, StartingUpNeverTouchesTheRegistry)
{
    WriteFileText(ini, "[Start]\r\nWindowstart=1\r\n");  // checked, yet no value there
    Program program(exe, L"a");
    program.WaitReady();
    EXPECT_FALSE(ReadRunValue().exists) << "the stored check mark was pushed into the registry at start-up";
    DWORD code = 99;
    ASSERT_TRUE(program.Quit(code));
    // Asked again after the exit, since a write could also come while the program shuts down.
    EXPECT_FALSE(ReadRunValue().exists);
}
