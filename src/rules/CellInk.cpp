#include "rules/CellInk.h"

namespace rules {

namespace {

constexpr std::uint32_t kRgb = 0xFFFFFF;
constexpr int kFaintest = 48;  // the least distance of a number's ink from its background

int Distance(std::uint32_t a, std::uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int diff = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        d += diff < 0 ? -diff : diff;
    }
    return d;
}

// The commonest colour of the cell's border, two pixels deep: a line along
// an edge, or two through a corner, fill little of it. A few colours are
// enough: the rest is background but where the number's edge reaches it.
std::uint32_t Background(const std::uint32_t* pixels, int width, Box c)
{
    constexpr int kColours = 8;
    std::uint32_t colour[kColours];
    int count[kColours] = {};
    int colours = 0;
    const auto tally = [&](int x, int y) {
        const std::uint32_t rgb = pixels[y * width + x] & kRgb;
        for (int i = 0; i < colours; ++i)
            if (colour[i] == rgb) return void(++count[i]);
        if (colours < kColours) colour[colours] = rgb, count[colours++] = 1;
    };
    for (int ring = 0; ring < 2 && !c.Empty(); ++ring) {
        for (int x = c.left; x < c.right; ++x) tally(x, c.top), tally(x, c.bottom - 1);
        for (int y = c.top + 1; y < c.bottom - 1; ++y) tally(c.left, y), tally(c.right - 1, y);
        c = {c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
    }
    int most = 0;
    for (int i = 1; i < colours; ++i)
        if (count[i] > count[most]) most = i;
    return colour[most];
}

}  // namespace

CellInk EraseCellInk(std::uint32_t* pixels, int width, int height, Box c)
{
    if (c.left < 0) c.left = 0;
    if (c.top < 0) c.top = 0;
    if (c.right > width) c.right = width;
    if (c.bottom > height) c.bottom = height;
    CellInk result;
    if (c.Empty()) return result;
    const auto at = [&](int x, int y) -> std::uint32_t& { return pixels[y * width + x]; };
    result.back = Background(pixels, width, c);
    const auto line = [&](int x0, int y0, int dx, int dy, int n) {
        for (int i = 0; i < n; ++i)
            if ((at(x0 + i * dx, y0 + i * dy) & kRgb) == result.back) return false;
        return true;
    };
    // Which columns and rows are lines, worked out once; a cell larger than
    // any calendar draws is taken to have none.
    constexpr int kMaxEdge = 256;
    bool column[kMaxEdge] = {}, row[kMaxEdge] = {};
    if (c.right - c.left > kMaxEdge || c.bottom - c.top > kMaxEdge) return result;
    for (int x = c.left; x < c.right; ++x) column[x - c.left] = line(x, c.top, 0, 1, c.bottom - c.top);
    for (int y = c.top; y < c.bottom; ++y) row[y - c.top] = line(c.left, y, 1, 0, c.right - c.left);
    const auto inLine = [&](int x, int y) { return column[x - c.left] || row[y - c.top]; };
    // The ink first: nothing is erased from a cell that holds no number.
    result.ink = result.back;
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) {
            const std::uint32_t p = at(x, y) & kRgb;
            if (p != result.back && Distance(p, result.back) > Distance(result.ink, result.back) && !inLine(x, y))
                result.ink = p;
        }
    if (Distance(result.ink, result.back) < kFaintest) return result;
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            if ((at(x, y) & kRgb) != result.back && !inLine(x, y)) at(x, y) = (at(x, y) & ~kRgb) | result.back;
    result.found = true;
    return result;
}

}  // namespace rules
