// The window and the tray icon: what every close request does, and how the
// tray icon and its menu bring the window back or end the program.
#include "ProgramFixture.h"

#include <commctrl.h>

using namespace drive;

namespace {

// SendInput feeds the system input queue and takes no window handle, so the target must be in the
// foreground first or the key goes elsewhere. The posted messages in the tests name their window
// and skip this route.
void PressEscape(HWND target)
{
    // Like the user: the window in front, the key to whatever has the focus.
    SetForegroundWindow(target);
    // Zeroing leaves dwFlags at 0, which means a press. Only the second entry gets
    // KEYEVENTF_KEYUP, so the pair is one full keystroke.
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

}  // namespace

TEST_F(ProgramTest, EveryCloseRequestPutsTheWindowIntoTheTray)
{
    Program program(exe);
    program.WaitReady();
    const HWND window = program.Window();
    const HWND calendar = GetWindow(window, GW_CHILD);

    const struct {
        const char* name;
        std::function<void()> request;
    } requests[] = {
        {"close button", [&] { PostMessageW(window, WM_CLOSE, 0, 0); }},
        {"system menu Close / Alt+F4", [&] { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Escape typed", [&] { PressEscape(window); }},
        {"Escape on the calendar", [&] { PostMessageW(calendar, WM_KEYUP, VK_ESCAPE, 0xC0010001); }},
        {"Shift+Escape", [&] {
             // Both messages go to the same window's queue, so the program meets Shift before the
             // Escape release.
             PostMessageW(calendar, WM_KEYDOWN, VK_SHIFT, 0x002A0001);
             PostMessageW(calendar, WM_KEYUP, VK_ESCAPE, 0xC0010001);
         }},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        program.TrayClick();
        ASSERT_TRUE(WaitUntil([&] { return Shown(window); })) << "the tray click did not bring the window back";
        // Being visible is not enough: the typed Escape goes to whichever window is in front, so
        // the request waits until this one is.
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
        r.request();
        EXPECT_TRUE(WaitUntil([&] { return InTray(window); })) << "the window did not go into the tray";
        // The two checks below look once and do not poll, so the sync has to come before them.
        program.Sync();
        EXPECT_TRUE(program.Running()) << "a close request ended the program";
        // #32770 is the window class of standard dialogs, message boxes included.
        EXPECT_FALSE(program.FindVisible(L"#32770")) << "no message expected";
    }
}

TEST_F(ProgramTest, TrayClicksAndOeffnenBringTheWindowBackInFront)
{
    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();
    // Each way must start from the tray, or the check after it would pass without the click doing
    // anything. The close at the end of each pass restores this state.
    ASSERT_TRUE(InTray(window));

    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"left click", [&] { program.TrayClick(); }},
        {"left double click", [&] { program.TrayDoubleClick(); }},
        {"right double click", [&] { program.TrayMouse(WM_RBUTTONDBLCLK); }},
        {"middle double click", [&] { program.TrayMouse(WM_MBUTTONDBLCLK); }},
        {"Öffnen", [&] { ASSERT_TRUE(program.ChooseMenuItem({VK_HOME})) << "no menu"; }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        // A failed ASSERT inside the "Öffnen" lambda leaves only the lambda, so the pass still
        // runs the checks below.
        w.open();
        EXPECT_TRUE(WaitUntil([&] { return Shown(window) && GetForegroundWindow() == window; }))
            << "the window did not come back restored and in front";
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return InTray(window); }));
    }

    // A release without a press on the icon is no click.
    program.TrayMouse(WM_LBUTTONUP);
    // The expected result is no change. Waiting for InTray would succeed at once, before the
    // release had been handled.
    program.Sync();
    EXPECT_TRUE(InTray(window)) << "a lone button release opened the window";
}

TEST_F(ProgramTest, ATrayClickKeepsAShownWindowAndRestoresAMinimizedOne)
{
    Program program(exe);
    program.WaitReady();
    const HWND window = program.Window();
    // Started without an argument, the program comes up minimized, unlike the "a" start, which
    // goes to the tray.
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(window); }));

    program.TrayClick();  // minimized on the taskbar: restored
    ASSERT_TRUE(WaitUntil([&] { return Shown(window) && GetForegroundWindow() == window; }));

    // Takes the foreground away from the window. Otherwise the wait below would already be true
    // from the previous step.
    SetForegroundWindow(GetDesktopWindow());
    program.TrayClick();  // shown: stays shown, comes forward
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
    program.Sync();
    EXPECT_TRUE(Shown(window)) << "clicking the icon must never hide the window";
}

TEST_F(ProgramTest, BeendenEndsTheProgramFromTheTrayWithoutShowingTheWindow)
{
    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();

    bool everShown = false;
    ASSERT_TRUE(program.ChooseMenuItem({VK_END})) << "the right button did not open the menu";
    // A nonzero start value, so the 0 expected below has to come from WaitForExit.
    DWORD code = 99;
    ASSERT_TRUE(WaitUntil([&] {
        // Sampled on every poll before the exit check, and the || keeps an earlier true. The 0ms
        // timeout makes WaitForExit a mere query, so the sampling goes on.
        everShown = everShown || IsWindowVisible(window);
        return program.WaitForExit(code, 0ms);
    })) << "Beenden did not end the program";
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(everShown) << "the window was shown on the way out";
}

TEST_F(ProgramTest, TheCalendarFillsTheWindowWhichKeepsAtLeastOneMonth)
{
    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();
    const HWND calendar = GetWindow(window, GW_CHILD);
    program.OpenFromTray();

    for (const SIZE size : {SIZE{520, 330}, SIZE{60, 40}}) {
        SCOPED_TRACE(::testing::Message() << "sized to " << size.cx << "x" << size.cy);
        // This sets the outer size, frame included, so the checks compare client areas and not 520
        // or 60 directly. The zero position is ignored because of SWP_NOMOVE.
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        program.Sync();
        RECT client, cal;
        // Client rectangles start at 0,0, so right and bottom are the width and height.
        GetClientRect(window, &client);
        GetClientRect(calendar, &cal);
        EXPECT_EQ(cal.right, client.right) << "the calendar does not follow the window's width";
        EXPECT_EQ(cal.bottom, client.bottom) << "the calendar does not follow the window's height";
        const SIZE needed = CalendarMinimum(program);
        // With a minimum of zero, the comparisons below would hold for any window size.
        ASSERT_GT(needed.cx, 0);
        EXPECT_GE(client.right, needed.cx) << "narrower than one month";
        EXPECT_GE(client.bottom, needed.cy) << "lower than one month";
        // The room of one month leaves the "today" line's width out.
        EXPECT_GE(client.right, SendMessageW(calendar, MCM_GETMAXTODAYWIDTH, 0, 0)) << "the today line is cut";
    }
}
