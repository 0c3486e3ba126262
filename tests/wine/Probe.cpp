// Loaded into the program by a test: reads what only the program's own
// process can (see Probe.h).
#include "Probe.h"

#include <commctrl.h>

namespace {

HANDLE Ask(HWND hwnd, UINT message, WPARAM wParam)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(hwnd, message, wParam, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    return reinterpret_cast<HANDLE>(answer);
}

int IconEdge(HANDLE icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(static_cast<HICON>(icon), &info)) return 0;
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

void ReadFigures(ProbeFigures& f)
{
    const HWND calendar = FindWindowExW(f.form, nullptr, MONTHCAL_CLASSW, nullptr);
    LOGFONTW font{};
    if (const HANDLE h = Ask(calendar, WM_GETFONT, 0); h && GetObjectW(h, sizeof font, &font))
        f.calendarFont = font.lfHeight;
    f.smallIcon = IconEdge(Ask(f.form, WM_GETICON, ICON_SMALL));
    f.bigIcon = IconEdge(Ask(f.form, WM_GETICON, ICON_BIG));
    f.trayIcon = IconEdge(Ask(f.tray, WM_GETICON, ICON_SMALL));
    f.read = true;
}

}  // namespace

// A hook on the window's thread rather than a thread of our own in the
// program: Wine cannot start a thread in another process that qemu runs.
extern "C" LRESULT CALLBACK ProbeHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == RegisterWindowMessageW(kProbeMessage)) {
        if (const HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kProbeSection)) {
            if (void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeFigures))) {
                ReadFigures(*static_cast<ProbeFigures*>(view));
                UnmapViewOfFile(view);
            }
            CloseHandle(section);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
