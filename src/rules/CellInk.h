#pragma once
#include <cstdint>

#include "rules/Box.h"

namespace rules {

// What a cell of a picture held before its number was taken out: the
// colours as 0x00RRGGBB.
struct CellInk {
    bool found = false;  // a number was there (and is gone now)
    std::uint32_t ink = 0;
    std::uint32_t back = 0;
};

// Takes a number out of cell, in a top-down picture of 32-bit pixels
// (0xAARRGGBB, the alpha byte ignored throughout: drawing into such a picture
// may leave it different on pixels of one colour). The cell's background is
// the commonest colour of its border (two pixels deep); lines that run through the whole cell
// across or down (the control's separators) stay. The number's ink, the
// pixel farthest from the background, is looked for first: where it is too
// faint to be a number, nothing is changed. Otherwise every other pixel
// takes the background's colour.
CellInk EraseCellInk(std::uint32_t* pixels, int width, int height, Box cell);

}  // namespace rules
