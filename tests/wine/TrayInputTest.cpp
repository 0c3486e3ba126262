// The tray icon reached with the mouse through Wine's own notification area,
// and with the keyboard as the shell reports keys to an icon in version 4
// (Wine's notification area takes no keyboard focus itself, so the test sends
// what the shell would).
#include "ProgramFixture.h"

#include <shellapi.h>

#include <functional>
#include <initializer_list>

using namespace drive;

namespace {

// Closes the open menu as the Escape key does, and waits until it is gone.
bool EscapeMenu(Program& program, HWND menu)
{
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    return WaitUntil([&] { return !program.FindVisible(L"#32768"); });
}

// Once everything the program had queued has run: is a menu open?
bool MenuOpenAfterAll(Program& program)
{
    program.Sync();
    program.Sync();
    return program.FindVisible(L"#32768") != nullptr;
}

// Within a few pixels of the rectangle?
bool Near(const RECT& r, POINT p)
{
    constexpr int slack = 2;
    return p.x >= r.left - slack && p.x <= r.right + slack && p.y >= r.top - slack && p.y <= r.bottom + slack;
}

POINT Mouse()
{
    POINT p{};
    GetCursorPos(&p);
    return p;
}

// A point in the other half of the screen, both ways, with room for a menu.
POINT FarFrom(POINT p)
{
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    return {p.x < w / 2 ? w * 2 / 3 : w / 6, p.y < h / 2 ? h * 2 / 3 : h / 6};
}

// The icon's own cell in the notification area, in screen coordinates: where
// the shell anchors the keyboard's events.
POINT IconAnchor()
{
    POINT p = TrayCellCenter(0);
    ClientToScreen(ShellTray(), &p);
    return p;
}

RECT MenuRect(HWND menu)
{
    RECT r{};
    GetWindowRect(menu, &r);
    return r;
}

std::string Describe(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

}  // namespace

TEST_F(ProgramTest, EachMouseActionOnTheRealTrayRunsOnce)
{
    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();
    ASSERT_TRUE(WaitUntil(TrayIconDrawn)) << "no icon in the notification area";

    // Version 4 follows a left release with NIN_SELECT and a right release
    // with WM_CONTEXTMENU: neither may make a second show or a second menu.
    const struct {
        const char* name;
        std::initializer_list<UINT> mouse;
        bool opensMenu;  // else it shows the window
    } actions[] = {
        {"left click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, false},
        {"left double click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, false},
        {"right double click", {WM_RBUTTONDBLCLK}, false},
        {"middle double click", {WM_MBUTTONDBLCLK}, false},
        {"right click", {WM_RBUTTONDOWN, WM_RBUTTONUP}, true},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        int shows = 0;
        int menus = 0;
        bool wasVisible = false;
        HWND lastMenu = nullptr;
        // Counts from outside what a user sees: the window appearing, menus opening.
        const auto watch = [&] {
            const bool visible = IsWindowVisible(window);
            shows += visible && !wasVisible;
            wasVisible = visible;
            const HWND menu = program.FindVisible(L"#32768");
            menus += menu && menu != lastMenu;
            lastMenu = menu;
        };
        MouseOnShellTray(TrayCellCenter(0), a.mouse);
        if (a.opensMenu) {
            ASSERT_TRUE(WaitUntil([&] { return watch(), menus > 0; })) << "no menu";
            ASSERT_TRUE(EscapeMenu(program, lastMenu));
            watch();
            EXPECT_FALSE(MenuOpenAfterAll(program)) << "a second menu opened for one click";
            watch();
            EXPECT_EQ(menus, 1);
            EXPECT_EQ(shows, 0);
            EXPECT_TRUE(InTray(window)) << "the menu alone must not show the window";
        } else {
            ASSERT_TRUE(WaitUntil([&] { return watch(), Shown(window) && GetForegroundWindow() == window; }))
                << "the window did not come back restored and in front";
            program.Sync();
            program.Sync();
            watch();
            EXPECT_EQ(shows, 1);
            EXPECT_EQ(menus, 0) << "a menu opened";
            PostMessageW(window, WM_CLOSE, 0, 0);
            ASSERT_TRUE(WaitUntil([&] { return InTray(window); }));
        }
    }
}

TEST_F(ProgramTest, TheIconAnswersTheKeyboardAndItsMenuOpensAtTheIcon)
{
    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();
    const std::wstring ini = folder + L"Ombrilune.ini";

    // Shift+F10 or the menu key: the menu opens at the anchor the shell gives,
    // not where the mouse happens to be.
    const POINT mouse = Mouse();
    const POINT anchor = FarFrom(mouse);
    program.TrayNotify(WM_CONTEXTMENU, anchor);
    HWND menu = program.WaitMenu();
    ASSERT_TRUE(menu) << "the menu key opened no menu";
    const RECT at = MenuRect(menu);
    EXPECT_TRUE(Near(at, anchor)) << "menu " << Describe(at) << ", anchor " << anchor.x << "," << anchor.y;
    EXPECT_FALSE(Near(at, mouse)) << "the menu opened at the mouse " << mouse.x << "," << mouse.y;

    // Escape closes it, and that is all.
    ASSERT_TRUE(EscapeMenu(program, menu)) << "Escape did not close the menu";
    EXPECT_FALSE(MenuOpenAfterAll(program)) << "a menu opened again";
    EXPECT_TRUE(InTray(window)) << "Escape showed the window";
    EXPECT_FALSE(FileExists(ini)) << "Escape ran a handler that saved the settings";
    EXPECT_FALSE(program.FindVisible(L"#32770")) << "no message expected";
    EXPECT_TRUE(program.Running());

    // The menu opened by key works by key: Home and Return choose "Öffnen".
    program.TrayNotify(WM_CONTEXTMENU, anchor);
    menu = program.WaitMenu();
    ASSERT_TRUE(menu) << "the menu did not open a second time";
    PostMessageW(menu, WM_KEYDOWN, VK_HOME, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitUntil([&] { return Shown(window) && GetForegroundWindow() == window; }))
        << "\"Öffnen\" chosen by key did not bring the window back";
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return InTray(window); }));

    // Enter or Space on the icon, which Windows may report twice: the window
    // comes back as a click brings it, and no menu opens.
    program.TrayNotify(NIN_KEYSELECT, IconAnchor());
    program.TrayNotify(NIN_KEYSELECT, IconAnchor());
    EXPECT_TRUE(WaitUntil([&] { return Shown(window) && GetForegroundWindow() == window; }))
        << "Enter on the icon did not bring the window back";
    EXPECT_FALSE(MenuOpenAfterAll(program)) << "Enter opened a menu";
}

TEST_F(ProgramTest, AnIconAddedAgainAfterTheShellRestartedStillAnswersTheKeyboard)
{
    Program program(exe, L"a");
    program.WaitReady();
    ASSERT_TRUE(WaitUntil(TrayIconDrawn)) << "no icon in the notification area";

    // What a shell restart does to the icon: it is gone; then the shell announces itself.
    ASSERT_TRUE(program.RemoveTrayIcon());
    DWORD_PTR result;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                        &result);
    ASSERT_TRUE(WaitUntil(TrayIconDrawn)) << "the icon did not come back";

    // The program reads the shell's messages as version 4 ...
    const POINT anchor = FarFrom(Mouse());
    program.TrayNotify(WM_CONTEXTMENU, anchor);
    HWND menu = program.WaitMenu();
    ASSERT_TRUE(menu) << "the menu key opened no menu";
    EXPECT_TRUE(Near(MenuRect(menu), anchor)) << "the menu did not open at the icon's anchor";
    ASSERT_TRUE(EscapeMenu(program, menu));

    // ... and the shell sends them so: a right click on the icon, which the
    // shell relays, opens the menu, once.
    MouseOnShellTray(TrayCellCenter(0), {WM_RBUTTONDOWN, WM_RBUTTONUP});
    menu = program.WaitMenu();
    ASSERT_TRUE(menu) << "the shell and the program do not speak the same version";
    ASSERT_TRUE(EscapeMenu(program, menu));
    EXPECT_FALSE(MenuOpenAfterAll(program)) << "a second menu opened for one click";
}
