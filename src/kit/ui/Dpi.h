#pragma once
#include <windows.h>

namespace kit {

// Pixels per inch. The functions that know a window's own DPI are newer than
// Windows 7: they are looked up at run time, and where they are missing the
// system's DPI stands in for every window.

// The DPI of the system (of the primary monitor at log-on).
UINT SystemDpi() noexcept;
// The DPI of the monitor the window is on, as far as the window knows it.
UINT WindowDpi(HWND hwnd) noexcept;
// A system metric (icon sizes, frame widths) at the given DPI.
int SystemMetric(int index, UINT dpi) noexcept;
// The window rectangle around a client rectangle, with the frame at the given DPI.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) noexcept;

}  // namespace kit
