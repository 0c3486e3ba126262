/*
 * A single pass tracks both the smallest sufficient image and the largest one as fallback.
 */
#include "rules/IconImage.h"

namespace rules {

std::size_t IconImageFor(std::span<const int> sizes, int wanted) noexcept
{
    std::size_t fitting = sizes.size();  // none yet
    std::size_t largest = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Strict comparison keeps the first of equals: 16, 32, 32 for 20 gives 1.
        if (sizes[i] >= wanted && (fitting == sizes.size() || sizes[i] < sizes[fitting])) fitting = i;
        if (sizes[i] > sizes[largest]) largest = i;
    }
    return fitting < sizes.size() ? fitting : largest;
}

}  // namespace rules
