#include "kit/ui/Dpi.h"

namespace kit {

namespace {

// Typed here rather than taken from the headers: a build for an older
// Windows does not declare them, and the import table must never name them.
using GetDpiForSystemFn = UINT(WINAPI*)();
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <class F>
F User32(const char* name) noexcept
{
    // user32 is imported, so it is loaded; only the function may be missing.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Looked up as the program starts (microseconds): function-local statics
// would bring the runtime's thread-safe guards along, 4 KB in the exe.
const auto forSystem = User32<GetDpiForSystemFn>("GetDpiForSystem");
const auto forWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
const auto metricForDpi = User32<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
const auto adjustForDpi = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");

}  // namespace

UINT SystemDpi() noexcept
{
    if (forSystem) return forSystem();
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;  // Windows' own default
}

UINT WindowDpi(HWND hwnd) noexcept
{
    const UINT dpi = forWindow ? forWindow(hwnd) : 0;
    return dpi ? dpi : SystemDpi();
}

int SystemMetric(int index, UINT dpi) noexcept
{
    if (metricForDpi) return metricForDpi(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) noexcept
{
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace kit
