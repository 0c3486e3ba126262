// A stand-in for a system DLL, as a web page could leave one beside the exe:
// loaded, it leaves a mark "<its own path>.loaded" and does nothing else.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[4096];
    const DWORD n = GetModuleFileNameW(self, path, 4000);
    if (n == 0 || n >= 4000) return TRUE;
    lstrcpyW(path + n, L".loaded");
    const HANDLE mark = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
    return TRUE;
}
