// The program's icon is stored compressed. Windows must make of it exactly
// the pixels that the artwork script draws, at each of its sizes: the script
// writes the same artwork as plain bitmaps beside the tests to compare with.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "Driver.h"
#include "kit/ui/Icon.h"

using namespace drive;

namespace {

// The icon's colour image, top row first, as 32-bit BGRA.
std::vector<std::uint32_t> Pixels(HICON icon, int size)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    const HDC screen = GetDC(nullptr);
    const int rows =
        info.hbmColor ? GetDIBits(screen, info.hbmColor, 0, size, pixels.data(), &format, DIB_RGB_COLORS) : 0;
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (rows != size) pixels.clear();
    return pixels;
}

// One image of an .ico file, as CreateIconFromResourceEx takes it.
std::vector<BYTE> IcoImage(const std::vector<BYTE>& ico, int size)
{
    const auto word = [&](std::size_t at) { return ico[at] | ico[at + 1] << 8; };
    const auto dword = [&](std::size_t at) { return static_cast<std::size_t>(word(at) | word(at + 2) << 16); };
    for (std::size_t i = 0, count = ico.size() >= 6 ? word(4) : 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        if (entry + 16 > ico.size() || ico[entry] != size) continue;
        const std::size_t bytes = dword(entry + 8), offset = dword(entry + 12);
        if (offset + bytes <= ico.size()) return {ico.begin() + offset, ico.begin() + offset + bytes};
    }
    return {};
}

}  // namespace

TEST(Icon, EachImageComesBackPixelForPixel)
{
    std::ifstream file(BesideTests(L"ArtworkBitmaps.ico").c_str(), std::ios::binary);
    const std::vector<BYTE> drawn{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(drawn.empty()) << "the artwork script wrote no bitmaps beside the tests";
    const HMODULE program = LoadLibraryExW(BesideTests(L"Ombrilune.exe").c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(program) << "the program's resources cannot be read: " << GetLastError();

    for (const int size : {16, 24, 32, 48}) {
        SCOPED_TRACE(::testing::Message() << size << " pixels");
        std::vector<BYTE> image = IcoImage(drawn, size);
        ASSERT_FALSE(image.empty()) << "no image of this size in the artwork";
        const HICON fromBitmap = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE,
                                                          0x00030000, size, size, LR_DEFAULTCOLOR);
        const HICON fromProgram = kit::LoadIconAt(program, L"MAINICON", size);
        const std::vector<std::uint32_t> expected = Pixels(fromBitmap, size);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(size) * size) << "the bitmap was not read";
        EXPECT_EQ(Pixels(fromProgram, size), expected) << "the program's icon differs from the artwork";
        DestroyIcon(fromBitmap);
        DestroyIcon(fromProgram);
    }
    FreeLibrary(program);
}
