// The program and the shell: the end of the Windows session, a restarted
// shell, and the icon leaving the notification area.
#include "ProgramFixture.h"

#include <functional>
#include <utility>
#include <vector>

using namespace drive;

namespace {

DWORD RunAndWait(std::wstring commandLine)
{
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 999;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 998;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM lParam)
{
    auto& found = *reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == found.first) found.second.push_back(hwnd);
    return TRUE;
}

// Ends the session for one process as Windows does: it asks each top-level
// window, then tells each one that the session ends. Unlike wineboot, nothing
// ends the process afterwards: the program must end by itself. True when no
// window vetoed.
bool EndSession(DWORD pid)
{
    std::pair<DWORD, std::vector<HWND>> windows{pid, {}};
    EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    bool agreed = true;
    for (const HWND w : windows.second) {
        DWORD_PTR answer = FALSE;
        agreed &= SendMessageTimeoutW(w, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) && answer;
    }
    for (const HWND w : windows.second) {
        DWORD_PTR ignored;
        SendMessageTimeoutW(w, WM_ENDSESSION, agreed, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    return agreed;
}

}  // namespace

TEST_F(ProgramTest, TheEndOfTheSessionIsNotBlockedAndEndsTheProgram)
{
    for (const wchar_t* arguments : {L"", L"a"}) {
        SCOPED_TRACE("started with: " + Narrow(arguments));
        Program program(exe, arguments);
        program.WaitReady();
        ASSERT_TRUE(WaitUntil(TrayIconDrawn)) << "no icon in the notification area";

        // Asks every window whether the session may end, then ends it.
        EXPECT_EQ(RunAndWait(L"wineboot.exe --end-session"), 0u) << "the program vetoed the end of the session";
        DWORD code = 99;
        ASSERT_TRUE(program.WaitForExit(code)) << "the program outlived the session";
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(program.FindVisible(L"#32770"));
    }
}

TEST_F(ProgramTest, AnUnwritableSettingsFileDoesNotHoldUpTheEndOfTheSession)
{
    ASSERT_TRUE(CreateDirectoryW((folder + L"Ombrilune.ini").c_str(), nullptr));  // every save fails
    Program program(exe);
    program.WaitReady();
    program.TrayClick();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(program.Window()) && !IsIconic(program.Window()); }));

    EXPECT_EQ(RunAndWait(L"wineboot.exe --end-session"), 0u) << "the session end was held up or vetoed";
    DWORD code = 99;
    ASSERT_TRUE(program.WaitForExit(code)) << "the program outlived the session";
    EXPECT_EQ(code, 0u);
}

TEST_F(ProgramTest, TheEndOfTheSessionEndsTheProgramWhateverModalLoopItIsIn)
{
    const std::wstring ini = folder + L"Ombrilune.ini";
    const struct {
        const char* name;
        bool unwritable;                        // every save fails and is reported
        std::function<void(Program&)> enter;    // opens the modal loop
        std::function<bool(Program&)> inLoop;   // true once it is open
    } cases[] = {
        {"the tray icon's menu is open", false, [](Program& p) { p.TrayMouse(WM_RBUTTONUP); },
         [](Program& p) { return p.FindVisible(L"#32768") != nullptr; }},
        {"an error message box is open", true, [](Program& p) { PostMessageW(p.Window(), WM_CLOSE, 0, 0); },
         [](Program& p) { return p.FindVisible(L"#32770") != nullptr; }},
        {"the user moves the window", false,
         [](Program& p) { PostMessageW(p.Window(), WM_SYSCOMMAND, SC_MOVE, 0); },
         [](Program& p) {
             GUITHREADINFO info{sizeof info};
             return GetGUIThreadInfo(GetWindowThreadProcessId(p.Window(), nullptr), &info) &&
                    (info.flags & GUI_INMOVESIZE);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveDirectoryW(ini.c_str());
        DeleteFileW(ini.c_str());
        if (c.unwritable) {
            ASSERT_TRUE(CreateDirectoryW(ini.c_str(), nullptr));
        }

        Program program(exe, L"a");
        program.WaitReady();
        program.OpenFromTray();  // shown: the query puts it away and saves
        ASSERT_TRUE(WaitUntil(TrayIconDrawn)) << "no icon in the notification area";
        c.enter(program);
        ASSERT_TRUE(WaitUntil([&] { return c.inLoop(program); })) << "the modal loop did not open";

        EXPECT_TRUE(EndSession(program.Pid())) << "the program vetoed the end of the session";
        DWORD code = 99;
        ASSERT_TRUE(program.WaitForExit(code)) << "the program outlived the session";
        EXPECT_EQ(code, 0u);
        EXPECT_TRUE(WaitUntil([] { return !TrayIconDrawn(); })) << "the icon stayed behind";
        if (!c.unwritable) {
            EXPECT_NE(ReadFileText(ini).find(L"[Window]"), std::wstring::npos) << "the settings were not saved";
        }
    }
}

TEST_F(ProgramTest, TheIconComesBackWhenTheShellAnnouncesItself)
{
    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();
    ASSERT_TRUE(WaitUntil(TrayIconDrawn)) << "no icon in the notification area";

    // What a shell restart does to the icon: it is gone.
    ASSERT_TRUE(program.RemoveTrayIcon());

    // The first time the icon is gone; after that the shell still has it.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(::testing::Message() << "announcement " << round + 1);
        DWORD_PTR result;
        SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG,
                            5000, &result);
        EXPECT_TRUE(WaitUntil(TrayIconDrawn)) << "the icon did not come back";
    }

    // The icon that came back is the program's: a click on it opens the window.
    ClickShellTray(TrayCellCenter(0));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window); })) << "the re-added icon does not answer";
    EXPECT_FALSE(program.FindVisible(L"#32770")) << "a refused re-add must not be reported";
}

TEST_F(ProgramTest, TheIconLeavesTheNotificationAreaWhenTheProgramEnds)
{
    Program program(exe, L"a");
    program.WaitReady();
    ASSERT_TRUE(WaitUntil(TrayIconDrawn));

    DWORD code = 99;
    ASSERT_TRUE(program.Quit(code));
    EXPECT_TRUE(WaitUntil([] { return !TrayIconDrawn(); })) << "the icon stayed behind";
}
