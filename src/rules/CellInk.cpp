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
    // A cell larger than any calendar draws is taken to hold no number.
    constexpr int kMaxEdge = 256;
    const int w = c.right - c.left, h = c.bottom - c.top;
    if (w <= 0 || h <= 0 || w > kMaxEdge || h > kMaxEdge) return result;
    result.back = Background(pixels, width, c);
    // How many pixels of each column and row differ from the background: all
    // of a line's do.
    short down[kMaxEdge] = {}, across[kMaxEdge] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixels[(c.top + y) * width + c.left + x] & kRgb) != result.back) ++down[x], ++across[y];
    // The ink first: nothing is erased from a cell that holds no number.
    for (int pass = 0; pass < 2; ++pass) {
        int farthest = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t& p = pixels[(c.top + y) * width + c.left + x];
                if ((p & kRgb) == result.back || down[x] == h || across[y] == w) continue;
                if (pass == 1) {
                    p = (p & ~kRgb) | result.back;
                } else if (Distance(p, result.back) > farthest) {
                    farthest = Distance(p, result.back);
                    result.ink = p & kRgb;
                }
            }
        if (pass == 0 && farthest < kFaintest) return result;
    }
    result.found = true;
    return result;
}

}  // namespace rules
