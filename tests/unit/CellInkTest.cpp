/*
 * Checks that EraseCellInk paints a number's pixels over with the background colour, reports both
 * colours and leaves separator lines alone. Each test draws a small letter picture into a pixel
 * buffer, erases in place, and then either turns the buffer back into letters to compare with the
 * picture or compares the raw pixels with a copy taken before.
 */
#include "rules/CellInk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rules::Box;
using rules::EraseCellInk;

// Colours fill the low 24 bits only; the top byte is left free for the alpha that the fixture may
// add.
constexpr std::uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kBlack = 0x000000, kBlue = 0x0000FF;

// A picture drawn in letters, one a pixel: '.' background, '#' the number's
// ink, '|' and '-' a line.
struct Fixture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::string> rows;

    // The first row sets the width, so a picture needs at least one row and all its rows must be
    // equally long.
    Fixture(std::vector<std::string> picture, std::uint32_t ink, std::uint32_t line, bool mixedAlpha)
        : width(static_cast<int>(picture[0].size())), height(static_cast<int>(picture.size())), rows(picture)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const char c = rows[y][x];
                const std::uint32_t rgb = c == '#' ? ink : c == '.' ? kWhite : line;
                // Themed drawing leaves the alpha byte as it likes.
                const std::uint32_t alpha = mixedAlpha && (x + y) % 3 == 0 ? 0xFF000000 : 0;
                // Row by row, so pixel (x, y) is at y * width + x. With mixed alpha, black ink at
                // (4, 5) becomes 0xFF000000, as 9 divides by 3, while its neighbour at (3, 5)
                // stays 0.
                pixels.push_back(alpha | rgb);
            }
    }
    // The picture as it is now, in the same letters ('#' for any other colour).
    std::vector<std::string> Now(std::uint32_t line) const
    {
        std::vector<std::string> now(height, std::string(width, '.'));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t rgb = pixels[y * width + x] & 0xFFFFFF;
                // A pixel in the line's colour takes its letter from the original picture, since
                // the colour alone cannot tell '|' from '-'.
                now[y][x] = rgb == kWhite ? '.' : rgb == line ? rows[y][x] : '#';
            }
        return now;
    }
    // Works on the fixture's own pixels, so Now must be called after it to see the result.
    rules::CellInk Erase() { return EraseCellInk(pixels.data(), width, height, {0, 0, width, height}); }
};

// Only the lines stay: the picture without its '#'.
std::vector<std::string> LinesOnly(std::vector<std::string> rows)
{
    for (auto& row : rows)
        for (char& c : row)
            if (c == '#') c = '.';
    return rows;
}

TEST(CellInk, TheNumberGoesUnderTheBackgroundAndTheLinesStay)
{
    const struct {
        const char* name;
        std::vector<std::string> picture;
        std::uint32_t ink, line;
        bool mixedAlpha;
    } cases[] = {
        {"pixels of one colour with different alpha",
         {"..........",
          "...##.....",
          "..#..#....",
          ".....#....",
          "....#.....",
          "...####...",
          ".........."},
         kBlack, kGrey, true},
        {"separator lines through the top-left corner",
         {"|---------",
          "|..##.....",
          "|.#..#....",
          "|....#....",
          "|...#.....",
          "|..####...",
          "|........."},
         kBlack, kGrey, false},
        {"a darker line across the cell, through the number",
         {"..........",
          "...##.....",
          "..#..#....",
          "----------",
          "....#.....",
          "...####...",
          ".........."},
         kBlue, kBlack, true},
    };
    for (const auto& c : cases) {
        Fixture f(c.picture, c.ink, c.line, c.mixedAlpha);
        const rules::CellInk found = f.Erase();
        EXPECT_TRUE(found.found) << c.name;
        EXPECT_EQ(found.back, kWhite) << c.name;
        // In the last case the line is black and the number blue, so taking the darkest colour as
        // the ink would fail here.
        EXPECT_EQ(found.ink, c.ink) << c.name << ": the number's colour, not a line's";
        EXPECT_EQ(f.Now(c.line), LinesOnly(c.picture)) << c.name;
    }
}

TEST(CellInk, ACellWithoutANumberIsLeftAsItIs)
{
    const std::vector<std::string> lines{"|.........", "|.........", "----------", "|........."};
    // The first round has grey lines and nothing else; the second has lines of 0xF0F0F0 and one
    // pixel of 0xF8F8F8, both close to white.
    for (const std::uint32_t faint : {kGrey, std::uint32_t{0xF0F0F0}}) {
        // Lines of any colour, and ink too faint to be a number.
        Fixture f(lines, kBlack, faint, true);
        // Column 4 of row 1 is background in the picture, so this pixel is a speck apart from the
        // lines.
        if (faint != kGrey) f.pixels[1 * f.width + 4] = 0xF8F8F8;
        // Copied whole, so the comparison below also catches a change to an alpha byte, which Now
        // would mask out.
        const std::vector<std::uint32_t> before = f.pixels;
        EXPECT_FALSE(f.Erase().found);
        EXPECT_EQ(f.pixels, before);
    }
}

}  // namespace
