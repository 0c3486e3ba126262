// The program and the shell: the end of the Windows session, a restarted
// shell, and the icon leaving the notification area.
#include "ProgramFixture.h"

#include <shellapi.h>

#include "kit/TrayIcon.h"

using namespace drive;

namespace {

// Is anything drawn in the rightmost cell of the notification area? An empty
// cell is one flat colour.
bool TrayIconDrawn()
{
    const HWND tray = ShellTray();
    if (!tray) return false;
    const POINT center = TrayCellCenter(0);
    const int half = GetSystemMetrics(SM_CXSMICON) / 2;
    const HDC dc = GetDC(tray);
    const COLORREF background = GetPixel(dc, center.x - half - 3, 1);
    int differing = 0;
    for (int y = center.y - half; y < center.y + half; ++y)
        for (int x = center.x - half; x < center.x + half; ++x)
            differing += GetPixel(dc, x, y) != background;
    ReleaseDC(tray, dc);
    return differing > 10;
}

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

TEST_F(ProgramTest, TheIconComesBackWhenTheShellAnnouncesItself)
{
    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();
    ASSERT_TRUE(WaitUntil(TrayIconDrawn)) << "no icon in the notification area";

    // What a shell restart does to the icon: it is gone.
    NOTIFYICONDATAW icon{sizeof icon};
    icon.hWnd = program.TrayWindow();
    icon.uID = kit::TrayIcon::kIconId;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon));
    ASSERT_TRUE(WaitUntil([] { return !TrayIconDrawn(); }));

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
