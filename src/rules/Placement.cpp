#include "rules/Placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace rules {

namespace {

bool Overlap(const Rect& a, const Rect& b) noexcept
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The gap between two rectangles, squared (0 where they touch or overlap).
std::int64_t DistanceSquared(const Rect& a, const Rect& b) noexcept
{
    const std::int64_t dx = std::max<std::int64_t>({0, std::int64_t{b.left} - a.right, std::int64_t{a.left} - b.right});
    const std::int64_t dy = std::max<std::int64_t>({0, std::int64_t{b.top} - a.bottom, std::int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

// Where a span of the given length starts so that it lies within [low, high),
// moved as little as possible from start.
int Within(int start, int length, int low, int high) noexcept
{
    return std::clamp(start, low, std::max(low, high - length));
}

}  // namespace

int ScaleToDpi(int measure, int dpi) noexcept
{
    const std::int64_t product = std::int64_t{measure} * dpi;
    const std::int64_t half = kDesignDpi / 2;
    return static_cast<int>((product < 0 ? product - half : product + half) / kDesignDpi);
}

Rect FirstStartBounds(int screenWidth, int screenHeight, int dpi) noexcept
{
    const int left = screenWidth - ScaleToDpi(405, dpi);
    const int top = screenHeight - ScaleToDpi(240, dpi);
    return {left, top, left + ScaleToDpi(408, dpi), top + ScaleToDpi(201, dpi)};
}

Rect KeepOnScreen(const Rect& window, std::span<const Rect> workAreas) noexcept
{
    const Rect* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const Rect& area : workAreas) {
        if (Overlap(window, area)) return window;
        const std::int64_t d = DistanceSquared(window, area);
        if (d < best) {  // the first of equally near ones: the primary comes first
            best = d;
            nearest = &area;
        }
    }
    if (!nearest) return window;
    const int width = std::min(window.Width(), nearest->Width());
    const int height = std::min(window.Height(), nearest->Height());
    const int left = Within(window.left, width, nearest->left, nearest->right);
    const int top = Within(window.top, height, nearest->top, nearest->bottom);
    return {left, top, left + width, top + height};
}

}  // namespace rules
