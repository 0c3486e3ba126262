/*
 * Checks that IconImageFor gives the position in the list, not the size, of the image to use for a
 * wanted size.
 */
#include "rules/IconImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(IconImage, TakesTheSmallestImageAtLeastAsLargeElseTheLargest)
{
    const std::vector<int> program = {16, 24, 32, 48};  // the program's icon
    const struct {
        std::vector<int> sizes;
        int wanted;
        // In {48, 16, 32} both 48 and 32 are large enough for 20; 32 is the smaller, so index 2 is
        // expected. An empty list gives 0, which is then no valid index.
        std::size_t index;
    } cases[] = {
        {program, 16, 0},  {program, 20, 1},  {program, 24, 1},  {program, 28, 2},
        {program, 32, 2},  {program, 40, 3},  {program, 48, 3},  {program, 64, 3},
        {program, 8, 0},
        {{48, 16, 32}, 20, 2},     // in any order
        {{32, 16, 32}, 20, 0},     // equal sizes: the first
        {{16, 256, 48}, 100, 1},
        {{16}, 32, 0},
        {{}, 16, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::IconImageFor(c.sizes, c.wanted), c.index)
            << testing::PrintToString(c.sizes) << " at " << c.wanted;
}

}  // namespace
