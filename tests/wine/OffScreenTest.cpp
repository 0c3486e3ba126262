// A window saved where no monitor is (one unplugged, a lower resolution, a
// file edited by hand) opens on the nearest work area; one that is at least
// partly on a monitor stays where it was saved. The file changes only with
// the next save.
#include "ProgramFixture.h"

#include <vector>

using namespace drive;

namespace {

// Writes all four keys that Value reads back, with CRLF line ends, so a case's rectangle and the
// saved one can be compared field by field.
std::string Stored(const Bounds& b)
{
    return "[Window]\r\nLeft=" + std::to_string(b.left) + "\r\nTop=" + std::to_string(b.top) +
           "\r\nWidth=" + std::to_string(b.width) + "\r\nHeight=" + std::to_string(b.height) + "\r\n";
}

// The API returns an unsigned number; the cast brings a negative Left or Top such as -200 back. A
// missing file or key gives -99999, which matches no expected rectangle, so an unsaved value fails
// the comparison.
int Value(const std::wstring& ini, const wchar_t* key)
{
    return static_cast<int>(GetPrivateProfileIntW(L"Window", key, -99999, ini.c_str()));
}

}  // namespace

TEST_F(ProgramTest, AWindowSavedOnNoMonitorOpensOnTheScreenAndOnlyThenIsSavedThere)
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The default place is counted from the edges of the whole screen, the corrected places from
    // the work area, which leaves out the taskbar. Hence both are needed.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A rectangle on no monitor is moved just far enough: "far right" keeps its top of 100 and
    // ends flush with the work area. Size changes only when it exceeds the work area. At -200,-50
    // a 408x201 window still shows 208x151 pixels, so it stays put. The default starts 405 from
    // the right and is 408 wide, hence the 3 pixels.
    const struct {
        const char* name;
        bool file;
        Bounds stored;
        Bounds shown;
    } cases[] = {
        {"far right", true, {5000, 100, 408, 201}, {work.right - 408, 100, 408, 201}},
        {"far below", true, {100, 5000, 450, 250}, {100, work.bottom - 250, 450, 250}},
        {"far to the left and above", true, {-3000, -2000, 450, 250}, {work.left, work.top, 450, 250}},
        {"larger than the screen, off it", true, {3000, 3000, 2000, 1500},
         {work.left, work.top, work.right - work.left, work.bottom - work.top}},
        {"partly visible, above and to the left", true, {-200, -50, 408, 201}, {-200, -50, 408, 201}},
        {"partly visible at the right", true, {900, 400, 408, 201}, {900, 400, 408, 201}},
        {"the default, 3 pixels past the right edge", false, {},
         {screenWidth - 405, screenHeight - 240, 408, 201}},
    };
    const std::wstring ini = folder + L"Ombrilune.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The put-away at the end of the previous case wrote this file; left in place, it would
        // give the default case a saved rectangle.
        DeleteFileW(ini.c_str());
        if (c.file) WriteFileText(ini, Stored(c.stored));
        const std::wstring before = c.file ? ReadFileText(ini) : L"";

        Program program(exe, L"a");
        program.WaitReady();
        const Bounds shown = BoundsOf(program.OpenFromTray());
        EXPECT_EQ(shown, c.shown);
        if (c.file)
            EXPECT_EQ(ReadFileText(ini), before) << "opening the window changed the file";
        else
            EXPECT_FALSE(FileExists(ini)) << "opening the window wrote the file";

        const HWND window = program.Window();
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); })) << "the window was not put away";
        // The window can be seen hidden before the program has finished handling the close, so the
        // file is read only after the sync.
        program.Sync();
        // Compared with the rectangle shown, not the stored one: for "far below" the file's Top
        // goes from 5000 to the work area's bottom - 250.
        EXPECT_EQ((Bounds{Value(ini, L"Left"), Value(ini, L"Top"), Value(ini, L"Width"), Value(ini, L"Height")}), shown)
            << "the put-away saves where the window was shown";
        DWORD code = 99;
        ASSERT_TRUE(program.Quit(code));
    }
}

namespace {

std::vector<RECT> WorkAreas()
{
    std::vector<RECT> areas;
    // The enumeration runs to its end before returning, so passing the address of the local vector
    // through the LPARAM is sound. Returning TRUE goes on to the next monitor.
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM list) WINAPI -> BOOL {
            // GetMonitorInfoW needs the structure's size filled in beforehand.
            MONITORINFO mi{sizeof mi};
            if (GetMonitorInfoW(monitor, &mi)) reinterpret_cast<std::vector<RECT>*>(list)->push_back(mi.rcWork);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

// Whether r lies wholly inside one monitor's work area; says where not.
::testing::AssertionResult InsideAWorkArea(const RECT& r)
{
    const std::vector<RECT> areas = WorkAreas();
    // One area must hold the whole rectangle, so a window spanning two monitors fails. Right and
    // bottom are exclusive, so touching an edge still counts as inside.
    for (const RECT& a : areas)
        if (r.left >= a.left && r.top >= a.top && r.right <= a.right && r.bottom <= a.bottom)
            return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "the window " << BoundsOf(r) << " lies outside the work areas:";
    for (const RECT& a : areas) failure << " " << BoundsOf(a);
    return failure;
}

RECT RestoredFromTheTaskbar(Program& program)
{
    const HWND window = program.Window();
    // What the taskbar's button sends a minimized window.
    PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    // Windows parks a minimized window at -32000, so both its state and its place must have
    // changed before the rectangle means anything. The wait's result is not checked: a window
    // still parked there fails the caller's InsideAWorkArea.
    WaitUntil([&] { return !IsIconic(window) && WindowRect(window).left != -32000; });
    program.Sync();
    return WindowRect(window);
}

}  // namespace

// After a normal start the window waits minimized on the taskbar, which may
// not even be there yet: wherever it is restored from, it comes up inside the
// work area, not under the taskbar.
TEST_F(ProgramTest, AWindowStoredOffEveryMonitorIsRestoredInsideTheWorkArea)
{
    // The virtual screen encloses all monitors, and its left and top are negative when one lies
    // left of or above the primary. Offsets from its edges therefore miss every monitor in any
    // layout.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN), bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const struct {
        const char* name;
        Bounds stored;
    } cases[] = {
        {"below", {100, bottom + 3976, 400, 200}},
        {"just below", {100, bottom + 10, 400, 200}},
        {"above", {100, top - 3000, 400, 200}},
        {"left", {left - 3000, 300, 400, 200}},
        {"right", {right + 3000, 300, 400, 200}},
    };
    const std::wstring ini = folder + L"Ombrilune.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(ini, Stored(c.stored));

        Program program(exe);
        program.WaitReady();
        const HWND window = program.Window();
        // A minimized window still counts as visible, so the two checks together tell one waiting
        // on the taskbar from a hidden one.
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && IsIconic(window); }))
            << "the window is not minimized on the taskbar";
        EXPECT_TRUE(InsideAWorkArea(program.OpenFromTray())) << "restored from the tray";

        // The same process goes on to be minimized and restored twice more, by each route, since a
        // correction made only at the first opening would not prove the later ones.
        PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(window); }));
        program.Sync();
        EXPECT_TRUE(InsideAWorkArea(RestoredFromTheTaskbar(program))) << "minimized, then restored from the taskbar";

        PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(window); }));
        program.Sync();
        EXPECT_TRUE(InsideAWorkArea(program.OpenFromTray())) << "minimized, then restored from the tray";

        DWORD code = 99;
        ASSERT_TRUE(program.Quit(code));
    }
}
