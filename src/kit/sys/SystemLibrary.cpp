#include "kit/sys/SystemLibrary.h"

#include <string>

namespace kit {

namespace {

// A function of a system DLL, looked up once. The DLL stays loaded for the
// life of the process.
template <class F>
F* Bind(const wchar_t* dll, const char* name) noexcept
{
    const HMODULE module = LoadLibraryW(dll);
    if (!module) return nullptr;
    return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

void RestrictDllSearch() noexcept
{
    // Looked up: Windows 7 has it only with an update. Without it, the
    // current folder at least leaves the search.
    const auto setDefault = reinterpret_cast<decltype(SetDefaultDllDirectories)*>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");

    // The common controls draw with msimg32, which they load late through a
    // delayed import. Where such an import does not keep to the narrowed
    // search (seen with Wine's own libraries; and Windows 7 without the update
    // still searches the exe's folder first), a copy beside the exe would be
    // taken. Loaded now from the system folder, it is already there.
    LoadSystemLibrary(L"msimg32.dll");
}

HMODULE LoadSystemLibrary(const wchar_t* name) noexcept
{
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(system, n) + L"\\" + name).c_str());
}

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data) noexcept
{
    static decltype(Shell_NotifyIconW)* notify = nullptr;
    if (!notify) notify = Bind<decltype(Shell_NotifyIconW)>(L"shell32.dll", "Shell_NotifyIconW");
    return notify && notify(message, data);
}

BOOL InitCommonControls(const INITCOMMONCONTROLSEX* controls) noexcept
{
    // By name, not by path: the manifest then brings version 6 from the side-by-side store.
    const auto init = Bind<decltype(InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
    return init && init(controls);
}

}  // namespace kit
