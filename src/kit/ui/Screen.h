#pragma once
#include <windows.h>

#include <vector>

#include "rules/Placement.h"

namespace kit {

// The primary screen, in pixels, and the monitors.
struct Screen {
    static int Width() noexcept { return GetSystemMetrics(SM_CXSCREEN); }
    static int Height() noexcept { return GetSystemMetrics(SM_CYSCREEN); }
    // The work area of every monitor (without the taskbar), in screen
    // pixels; the primary monitor's comes first. Empty where they cannot all
    // be listed.
    static std::vector<rules::Rect> WorkAreas();
};

}  // namespace kit
