// The yardstick for Ombrilune's costs: the same job done with nothing but bare
// Win32 calls. One copy per session, a month calendar with week numbers in a
// sizeable window shown minimized, a tray icon, one read of the settings file.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

namespace {

HWND calendar;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        MoveWindow(calendar, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Its own name, so that it can run beside the program; released with the process.
    CreateMutexW(nullptr, TRUE, L"OmbriluneBaseline");
    if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES};
    InitCommonControlsEx(&icc);

    wchar_t ini[MAX_PATH + 16];
    const DWORD n = GetModuleFileNameW(nullptr, ini, MAX_PATH);
    DWORD folder = n;
    while (folder > 0 && ini[folder - 1] != L'\\') --folder;
    lstrcpyW(ini + folder, L"Baseline.ini");
    wchar_t left[32];
    GetPrivateProfileStringW(L"Window", L"Left", L"", left, 32, ini);

    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"Baseline";
    RegisterClassExW(&wc);
    const HWND window = CreateWindowExW(0, L"Baseline", L"Baseline", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                        CW_USEDEFAULT, CW_USEDEFAULT, 408, 201, nullptr, nullptr, instance, nullptr);
    // Sized after creation: the window's first WM_SIZE came before the calendar existed.
    calendar = CreateWindowExW(0, MONTHCAL_CLASSW, L"", WS_CHILD | WS_VISIBLE | MCS_WEEKNUMBERS, 0, 0, 0, 0,
                               window, nullptr, instance, nullptr);
    RECT client;
    GetClientRect(window, &client);
    MoveWindow(calendar, 0, 0, client.right, client.bottom, FALSE);

    NOTIFYICONDATAW tray{sizeof tray};
    tray.hWnd = window;
    tray.uID = 1;
    tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    tray.uCallbackMessage = WM_APP + 1;
    tray.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    lstrcpyW(tray.szTip, L"Baseline");
    Shell_NotifyIconW(NIM_ADD, &tray);

    ShowWindow(window, SW_SHOWMINNOACTIVE);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Shell_NotifyIconW(NIM_DELETE, &tray);
    return 0;
}
