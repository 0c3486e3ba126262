#pragma once
#include <span>

namespace rules {

// The window is designed at 96 pixels per inch.
inline constexpr int kDesignDpi = 96;

// A design measure at the given DPI: measure × dpi / 96, rounded to the
// nearest pixel with halves away from zero, as MulDiv rounds (−11 at 144 → −17).
int ScaleToDpi(int measure, int dpi) noexcept;

// A rectangle in screen pixels; right and bottom lie just outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Where the window goes on its first start, on a primary screen of the given
// size: 408 × 201 design pixels, its left edge 405 and its top edge 240 design
// pixels from the screen's right and bottom edges (so it reaches 3 pixels past
// the right edge).
Rect FirstStartBounds(int screenWidth, int screenHeight, int dpi) noexcept;

// A window that has no part on any of the monitors' work areas is moved, with
// its size (cut down to that work area), fully into the work area nearest to
// it; one that is at least partly on a work area stays where it is. Without
// work areas nothing is known, and nothing moves.
Rect KeepOnScreen(const Rect& window, std::span<const Rect> workAreas) noexcept;

}  // namespace rules
