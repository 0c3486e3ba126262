#include "kit/ui/Screen.h"

namespace kit {

namespace {

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, RECT*, LPARAM areas) noexcept
{
    MONITORINFO mi{sizeof mi};
    if (!GetMonitorInfoW(monitor, &mi)) return TRUE;
    auto& list = *reinterpret_cast<std::vector<rules::Rect>*>(areas);
    const rules::Rect area{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    if (mi.dwFlags & MONITORINFOF_PRIMARY)
        list.insert(list.begin(), area);
    else
        list.push_back(area);
    return TRUE;
}

}  // namespace

std::vector<rules::Rect> Screen::WorkAreas()
{
    std::vector<rules::Rect> areas;
    areas.reserve(4);
    // Empty when none can be listed: a window is then left where it is.
    EnumDisplayMonitors(nullptr, nullptr, &AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

}  // namespace kit
