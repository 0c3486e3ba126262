#pragma once
#include <cstddef>
#include <span>

namespace rules {

// Which of an icon's square images to draw at a size: the smallest that is at
// least that large, scaled down (a smaller one would have to be stretched up
// and turn blurry); where none is large enough, the largest. Equal sizes: the
// first. Returns the index into sizes; 0 for no sizes.
std::size_t IconImageFor(std::span<const int> sizes, int wanted) noexcept;

}  // namespace rules
