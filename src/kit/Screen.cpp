#include "kit/Screen.h"

namespace kit {

namespace {

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, RECT*, LPARAM areas) noexcept
{
    MONITORINFO mi{sizeof mi};
    if (!GetMonitorInfoW(monitor, &mi)) return TRUE;
    auto& list = *reinterpret_cast<std::vector<rules::Rect>*>(areas);
    const rules::Rect area{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    try {
        if (mi.dwFlags & MONITORINFOF_PRIMARY)
            list.insert(list.begin(), area);
        else
            list.push_back(area);
    } catch (...) {
        // Out of memory (no exception may cross user32): a list without all
        // the monitors would move windows off the ones missing from it.
        list.clear();
        list.shrink_to_fit();
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::vector<rules::Rect> Screen::WorkAreas()
{
    std::vector<rules::Rect> areas;
    areas.reserve(4);
    // Empty when they cannot all be listed: a window is then left where it is.
    EnumDisplayMonitors(nullptr, nullptr, &AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

}  // namespace kit
