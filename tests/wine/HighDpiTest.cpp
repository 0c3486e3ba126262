// The window at the display's DPI: its first-start place and size, its font,
// its icons and the room of one month scale with the DPI. Run in the test
// session (96 dpi) and, by at-dpi.sh, in a session of its own at 120, 144
// and 192 dpi.
#include <cstdlib>
#include <iostream>

#include "ProgramFixture.h"

using namespace drive;

namespace {

SIZE ClientSize(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}

int DisplayDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// What a user sees at each DPI: the design (96 dpi) scaled by DPI/96.
struct AtDpi {
    int dpi;
    int width, height;          // of the window on its first start
    int fromRight, fromBottom;  // its left and top edge from the screen's edges
    LONG font;                  // the calendar's font height
    int smallIcon, bigIcon;
};
constexpr AtDpi kFigures[] = {
    {96, 408, 201, 405, 240, -11, 16, 32},
    {120, 510, 251, 506, 300, -14, 20, 40},
    {144, 612, 302, 608, 360, -17, 24, 48},
    {192, 816, 402, 810, 480, -22, 32, 64},
};

// The figures for the display's DPI; the session may name the DPI it set up.
const AtDpi* FiguresForThisDisplay()
{
    const int dpi = DisplayDpi();
    if (const char* expected = std::getenv("OMBRILUNE_EXPECTED_DPI")) {
        EXPECT_EQ(dpi, std::atoi(expected)) << "the Wine session did not take the DPI it was set up with";
    }
    for (const AtDpi& f : kFigures)
        if (f.dpi == dpi) return &f;
    ADD_FAILURE() << "no figures for " << dpi << " dpi";
    return nullptr;
}

}  // namespace

TEST_F(ProgramTest, TheWindowItsFontAndIconsScaleWithTheDisplay)
{
    const AtDpi* at = FiguresForThisDisplay();
    ASSERT_TRUE(at);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const std::wstring ini = folder + L"Ombrilune.ini";
    {
        SCOPED_TRACE("first start");
        Program program(exe, L"a");
        program.WaitReady();
        const HWND window = program.Window();
        const RECT shown = program.OpenFromTray();
        EXPECT_EQ(BoundsOf(shown),
                  (Bounds{screenWidth - at->fromRight, screenHeight - at->fromBottom, at->width, at->height}));

        const ProbeFigures figures = ReadFigures(program);
        EXPECT_EQ(figures.calendarFont, at->font) << "the calendar's font";
        EXPECT_EQ(figures.smallIcon, at->smallIcon) << "the window's small icon";
        EXPECT_EQ(figures.bigIcon, at->bigIcon) << "the window's icon";
        EXPECT_EQ(figures.trayIcon, at->smallIcon) << "the tray icon";

        const SIZE client = ClientSize(window), needed = CalendarMinimum(program);
        std::cout << "At " << at->dpi << " dpi: window " << shown.right - shown.left << "x" << shown.bottom - shown.top
                  << ", client " << client.cx << "x" << client.cy << ", calendar font " << figures.calendarFont
                  << ", calendar needs " << needed.cx << "x" << needed.cy << ", icons " << figures.smallIcon << "/"
                  << figures.bigIcon << ", tray icon " << figures.trayIcon << "\n";
        EXPECT_GE(client.cx, needed.cx) << "one month does not fit";
        EXPECT_GE(client.cy, needed.cy) << "one month does not fit";

        // The smallest the window can be made still holds one month.
        SetWindowPos(window, nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        program.Sync();
        const SIZE smallest = ClientSize(window);
        EXPECT_GE(smallest.cx, needed.cx) << "sized smaller than one month";
        EXPECT_GE(smallest.cy, needed.cy) << "sized smaller than one month";
        DWORD code = 99;
        ASSERT_TRUE(program.Quit(code));
    }
    {
        SCOPED_TRACE("a saved place and size");
        WriteFileText(ini, "[Window]\r\nLeft=40\r\nTop=30\r\nWidth=700\r\nHeight=420\r\n");
        Program program(exe, L"a");
        program.WaitReady();
        EXPECT_EQ(BoundsOf(program.OpenFromTray()), (Bounds{40, 30, 700, 420}))
            << "a saved rectangle is never rescaled";
    }
}

TEST_F(ProgramTest, MovedToAMonitorOfAnotherDpiTheWindowTakesTheSuggestedPlaceAndANewFont)
{
    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();
    program.OpenFromTray();

    const struct {
        WORD dpi;
        RECT suggested;
        LONG font;
        int smallIcon;
    } moves[] = {
        {192, {30, 20, 30 + 816, 20 + 402}, -22, 32},
        {120, {60, 50, 60 + 510, 50 + 251}, -14, 20},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(::testing::Message() << "to " << m.dpi << " dpi");
        // Windows sends it when the window reaches a monitor of another DPI; Wine never does.
        SendWithData(program, window, WM_DPICHANGED, MAKEWPARAM(m.dpi, m.dpi), &m.suggested, sizeof m.suggested);
        program.Sync();
        EXPECT_EQ(BoundsOf(WindowRect(window)), BoundsOf(m.suggested)) << "the suggested rectangle was not taken";

        const ProbeFigures figures = ReadFigures(program);
        EXPECT_EQ(figures.calendarFont, m.font) << "the calendar's font";
        EXPECT_EQ(figures.smallIcon, m.smallIcon) << "the window's small icon";
        const SIZE needed = CalendarMinimum(program);
        EXPECT_GE(ClientSize(window).cx, needed.cx) << "one month does not fit";
        EXPECT_GE(ClientSize(window).cy, needed.cy) << "one month does not fit";

        SetWindowPos(window, nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        program.Sync();
        EXPECT_GE(ClientSize(window).cx, needed.cx) << "the minimum size did not follow the new font";
        EXPECT_GE(ClientSize(window).cy, needed.cy) << "the minimum size did not follow the new font";
    }
}
