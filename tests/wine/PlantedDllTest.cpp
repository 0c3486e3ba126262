// A DLL that a web page left beside the exe, named like a system DLL, must
// never be loaded into the program.
#include "ProgramFixture.h"

#include <string>

using namespace drive;

namespace {

// DLLs that Windows does not keep in its KnownDLLs list, and which the
// program, the common controls or the shell would load. Wine's own libraries
// load a few others before the program's first line; no program can stop
// those, so they are not planted here.
constexpr const wchar_t* kPlanted[] = {L"uxtheme", L"dwmapi", L"propsys", L"cryptbase", L"winmm",
                                       L"msimg32", L"comctl32", L"shell32"};

// Wine prefers its own copies of system DLLs. Told otherwise for the
// program, it searches the exe's folder first, as Windows does for every DLL
// outside KnownDLLs.
class PreferDllsBesideTheProgram {
public:
    PreferDllsBesideTheProgram()
    {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, (kKey + L"\\DllOverrides").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr);
        for (const wchar_t* name : kPlanted)
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"native,builtin"),
                           sizeof L"native,builtin");
        RegCloseKey(key);
    }
    ~PreferDllsBesideTheProgram() { RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str()); }

private:
    const std::wstring kKey = L"Software\\Wine\\AppDefaults\\Ombrilune.exe";
};

}  // namespace

TEST_F(ProgramTest, NoDllBesideTheExeIsLoaded)
{
    for (const wchar_t* name : kPlanted)
        ASSERT_TRUE(CopyFileW(BesideTests(L"planted.dll").c_str(), (folder + name + L".dll").c_str(), FALSE));
    const PreferDllsBesideTheProgram overrides;

    // A whole session: start, window shown, tray menu, "Beenden".
    Program program(exe);
    program.WaitReady();
    program.OpenFromTray();
    DWORD code = 99;
    EXPECT_TRUE(program.Quit(code)) << "the session did not run to its end";
    EXPECT_EQ(code, 0u);
    for (const wchar_t* name : kPlanted)
        EXPECT_FALSE(FileExists(folder + name + L".dll.loaded")) << Narrow(name) << ".dll beside the exe was loaded";
}
