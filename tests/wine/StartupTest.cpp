// Start-up: one copy per session, the first argument, the first show.
#include "ProgramFixture.h"

#include <commctrl.h>

using namespace drive;

namespace {

// The shell's rule for a button: visible, no tool window, and either marked WS_EX_APPWINDOW or
// without an owner. A minimized window still counts as visible.
bool HasTaskbarButton(HWND hwnd)
{
    const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    return IsWindowVisible(hwnd) && !(ex & WS_EX_TOOLWINDOW) && ((ex & WS_EX_APPWINDOW) || !GetWindow(hwnd, GW_OWNER));
}

}  // namespace

TEST_F(ProgramTest, NormalStartShowsTheCalendarMinimizedOnTheTaskbar)
{
    Program program(exe);
    program.WaitReady();
    const HWND window = program.Window();
    ASSERT_TRUE(window);
    // Both halves are needed: a window in the tray is not visible, and a restored one is not
    // iconic.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && IsIconic(window); })) << "not shown minimized";
    EXPECT_TRUE(HasTaskbarButton(window));
    EXPECT_NE(GetForegroundWindow(), window) << "a minimized start must not take the focus";

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_SYSMENU);
    // Fails if either bit is set. The window can still be minimized through its system command,
    // without a button for it.
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

    const HWND calendar = FindWindowExW(window, nullptr, MONTHCAL_CLASSW, nullptr);
    ASSERT_TRUE(calendar) << "no month calendar in the window";
    EXPECT_TRUE(GetWindowLongW(calendar, GWL_STYLE) & MCS_WEEKNUMBERS);
    SYSTEMTIME today;
    GetLocalTime(&today);
    EXPECT_TRUE(SameDay(CalendarDate(program), today)) << "the calendar is not on today's date";
    EXPECT_TRUE(program.TrayWindow()) << "no tray icon";
}

TEST_F(ProgramTest, OnlyAnExactFirstArgumentAStartsIntoTheTray)
{
    // Quotes are gone once the command line is split, so "a" in quotes matches. Later arguments do
    // not count (a b), but position (b a), case (A) and the whole length (ab) do.
    const struct {
        const wchar_t* arguments;
        bool intoTray;
    } cases[] = {
        {L"a", true},  {L"\"a\"", true}, {L"a b", true},  {L"A", false},
        {L"/a", false}, {L"-a", false},  {L"b a", false}, {L"ab", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("arguments: " + Narrow(c.arguments));
        Program program(exe, c.arguments);
        program.WaitReady();
        const HWND window = program.Window();
        ASSERT_TRUE(window);
        if (c.intoTray) {
            EXPECT_FALSE(IsWindowVisible(window)) << "a tray start shows no window";
            EXPECT_TRUE(program.TrayWindow());
        } else {
            EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && IsIconic(window); }))
                << "a normal start shows the window minimized";
        }
        // The next case must find the session free. A copy that is still ending would make the new
        // one quit at once, and the case would fail for the wrong reason.
        program.Kill();
        ASSERT_TRUE(WaitUntil([] { return !AnyCopyRunning(); }));
    }
}

TEST_F(ProgramTest, ASecondCopyEndsSilentlyAndLeavesTheFirstAlone)
{
    Program first(exe);
    first.WaitReady();
    const HWND window = first.Window();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && IsIconic(window); }));

    // The argument makes no difference to a second copy: neither form may restore, hide or
    // activate the first copy's window.
    for (const wchar_t* arguments : {L"", L"a"}) {
        SCOPED_TRACE("second copy's arguments: " + Narrow(arguments));
        Program second(exe, arguments);
        DWORD code = 99;
        // A message box would hold the second copy open until someone answered it, so ending by
        // itself already speaks for silence.
        ASSERT_TRUE(second.WaitForExit(code)) << "the second copy keeps running";
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(second.FindVisible(L"#32770")) << "the second copy must not say anything";
    }
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsWindowVisible(window) && IsIconic(window)) << "the running copy's window changed";
    EXPECT_FALSE(first.FindVisible(L"#32770"));
}

TEST_F(ProgramTest, ANewStartSucceedsAfterTheFirstCopyEnded)
{
    // A killed copy runs no cleanup of its own, so whatever marks the session as taken must vanish
    // with the process; the other round covers the orderly end.
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "first copy killed" : "first copy ended by Beenden");
        {
            Program first(exe, L"a");
            first.WaitReady();
            if (killed) {
                first.Kill();
            } else {
                DWORD code = 99;
                ASSERT_TRUE(first.Quit(code));
            }
        }
        // Started without the argument, so that a visible window, if only minimized, proves a full
        // start and not just a process that has yet to end.
        Program next(exe);
        next.WaitReady();
        EXPECT_TRUE(next.Running()) << "the next start ended at once";
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(next.Window()); }));
        next.Kill();
        // The second round starts its own first copy and needs the session free again.
        ASSERT_TRUE(WaitUntil([] { return !AnyCopyRunning(); }));
    }
}
