// Loaded into a program by MonthStep (see MonthStep.h): changes its calendar's
// month as a driver of the control would, and paints at once.
#include "MonthStep.h"

#include <commctrl.h>

namespace {

double NowMs()
{
    LARGE_INTEGER f, now;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Without a calendar child it returns with order.ms still at the -1 the sender put there, which
// the sender takes as a failed step.
void Run(HWND window, MonthStepOrder& order)
{
    const HWND calendar = FindWindowExW(window, nullptr, MONTHCAL_CLASSW, nullptr);
    if (!calendar) return;
    if (order.setFont) {
        // Made once, from the font that the other program's order left in the shared section just
        // before; later orders reuse it.
        static HFONT font = nullptr;  // the program's lives as long as it does
        if (!font) font = CreateFontIndirectW(&order.font);
        // Setting the font only when it differs keeps a new layout out of later steps.
        if (reinterpret_cast<HFONT>(SendMessageW(calendar, WM_GETFONT, 0, 0)) != font)
            SendMessageW(calendar, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    const double start = NowMs();
    if (order.repaint) {
        RedrawWindow(calendar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    } else {
        // The 15th exists in every month. Month index 24313 arrives as year 2026, month 2, and
        // selects 15 February 2026.
        SYSTEMTIME day{static_cast<WORD>(order.year), static_cast<WORD>(order.month), 0, 15};
        SendMessageW(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
        // No RDW_INVALIDATE here, unlike the repaint: only what the selection change made invalid
        // is painted.
        RedrawWindow(calendar, nullptr, nullptr, RDW_UPDATENOW);
    }
    order.ms = NowMs() - start;
    // Queried after the clock has stopped, so these calls don't count.
    order.calendars = static_cast<int>(SendMessageW(calendar, MCM_GETCALENDARCOUNT, 0, 0));
    RECT client{};
    GetClientRect(calendar, &client);
    order.size = {client.right, client.bottom};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(calendar, WM_GETFONT, 0, 0)), sizeof order.font, &order.font);
}

}  // namespace

// Runs in the program's own thread for each message sent to it, before the window procedure gets
// it.
extern "C" __declspec(dllexport) LRESULT CALLBACK MonthStepHook(int code, WPARAM wParam, LPARAM lParam)
{
    static const UINT message = RegisterWindowMessageW(kMonthStepMessage);
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == message) {
        if (const HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kMonthStepSection)) {
            if (void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(MonthStepOrder))) {
                Run(sent->hwnd, *static_cast<MonthStepOrder*>(view));
                UnmapViewOfFile(view);
            }
            CloseHandle(section);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
