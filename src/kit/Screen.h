#pragma once
#include <windows.h>

namespace kit {

// The primary screen, in pixels.
struct Screen {
    static int Width() noexcept { return GetSystemMetrics(SM_CXSCREEN); }
    static int Height() noexcept { return GetSystemMetrics(SM_CYSCREEN); }
};

}  // namespace kit
