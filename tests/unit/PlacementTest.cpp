/*
 * Checks the arithmetic of the window's place: scaling design measures to a dpi, the bounds at a
 * first start, and bringing back a window that lies on no work area. Rect holds four edges while
 * the tables think in position and size, so At builds both the inputs and the expected results.
 */
#include "rules/Placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace rules {

// Lets GoogleTest print the edges when two Rects differ; without it the failure would show raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

}  // namespace rules

namespace {

using rules::Rect;

// The right and bottom edges lie just past the window: At(1515, 800, 408, 201) is {1515, 800,
// 1923, 1001}.
Rect At(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

// The result is measure * dpi / 96, rounded to the nearest whole number: -11 at 144 is -16.5 and
// gives -17.
TEST(Placement, ScalesADesignMeasureAsMulDivRounds)
{
    const struct {
        int measure, dpi, scaled;
    } cases[] = {
        {392, 96, 392},  {162, 96, 162},   {-11, 96, -11},
        {392, 144, 588}, {162, 144, 243},  {-11, 144, -17},  // the window and its font at 150 %
        {162, 120, 203}, {-11, 120, -14},  {-11, 192, -22},
        {201, 144, 302}, {405, 144, 608},  // halves go away from zero
        {1, 48, 1},      {-1, 48, -1},     {-1, 144, -2},
        {0, 144, 0},     {16, 120, 20},    {16, 168, 28},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::ScaleToDpi(c.measure, c.dpi), c.scaled) << c.measure << " at " << c.dpi << " dpi";
}

// Left and top are the screen size less the scaled 405 and 240, each measure being rounded on its
// own. At 144 dpi 405 gives 607.5, so 608, and the width 408 gives 612: the window reaches 4
// pixels past the right edge.
TEST(Placement, FirstStartPlacesTheScaledDefaultIntoTheBottomRightCorner)
{
    const struct {
        int screenWidth, screenHeight, dpi;
        Rect bounds;
    } cases[] = {
        {1024, 768, 96, At(1024 - 405, 768 - 240, 408, 201)},
        {1024, 768, 120, At(1024 - 506, 768 - 300, 510, 251)},
        {1024, 768, 144, At(1024 - 608, 768 - 360, 612, 302)},
        {1024, 768, 192, At(1024 - 810, 768 - 480, 816, 402)},
        {3840, 2160, 192, At(3840 - 810, 2160 - 480, 816, 402)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::FirstStartBounds(c.screenWidth, c.screenHeight, c.dpi), c.bounds)
            << c.screenWidth << "x" << c.screenHeight << " at " << c.dpi << " dpi";
}

// An overlap with one area is enough to stay, but touching an edge is none: at left 1920 the
// window shares no pixel with the primary area and moves to 1920 - 408 = 1512. The size is kept
// unless it exceeds the area, as where 2500 by 1500 becomes 1920 by 1040.
TEST(Placement, AWindowOnNoWorkAreaMovesFullyIntoTheNearestOne)
{
    // The primary monitor with a taskbar at its foot, one to its left (lower,
    // its top in line) and one above it.
    const std::vector<Rect> areas = {{0, 0, 1920, 1040}, {-1280, 0, 0, 984}, {0, -1080, 1920, 0}};
    const struct {
        const char* name;
        Rect window;
        Rect placed;
    } cases[] = {
        {"the default, 3 pixels past the right edge", At(1515, 800, 408, 201), At(1515, 800, 408, 201)},
        {"mostly off the right edge", At(1900, 300, 408, 201), At(1900, 300, 408, 201)},
        {"on the monitor to the left", At(-900, 100, 408, 201), At(-900, 100, 408, 201)},
        {"on the monitor above", At(50, -700, 408, 201), At(50, -700, 408, 201)},
        {"across two monitors", At(-200, 500, 408, 201), At(-200, 500, 408, 201)},
        {"far right", At(5000, 300, 408, 201), At(1920 - 408, 300, 408, 201)},
        {"just touching the right edge", At(1920, 300, 408, 201), At(1920 - 408, 300, 408, 201)},
        {"far below", At(700, 4000, 408, 201), At(700, 1040 - 201, 408, 201)},
        {"only on the taskbar", At(700, 1045, 408, 30), At(700, 1040 - 30, 408, 30)},
        {"below the left monitor", At(-1000, 990, 408, 201), At(-1000, 984 - 201, 408, 201)},
        {"far left", At(-9000, 200, 408, 201), At(-1280, 200, 408, 201)},
        {"far left and above", At(-9000, -9000, 408, 201), At(-1280, 0, 408, 201)},
        {"far above", At(300, -5000, 408, 201), At(300, -1080, 408, 201)},
        {"larger than its work area", At(3000, 200, 2500, 1500), At(0, 0, 1920, 1040)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::KeepOnScreen(c.window, areas), c.placed) << c.name;
}

// With no area to move to, even a far-off window comes back as it was given.
TEST(Placement, WithoutWorkAreasNothingMoves)
{
    const Rect window = At(50000, 50000, 408, 201);
    EXPECT_EQ(rules::KeepOnScreen(window, {}), window);
}

}  // namespace
