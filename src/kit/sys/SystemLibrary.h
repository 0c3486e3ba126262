#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

namespace kit {

// Windows looks for a DLL that is not one of its KnownDLLs in the exe's own
// folder first, and a portable exe often lives in the Downloads folder, where
// any web page can leave a file. So the exe imports only KnownDLLs, narrows
// the search to the system folder before anything else happens, and binds
// the rest here, at run time.

// The first thing the program does: later loads look in the system folder only.
void RestrictDllSearch() noexcept;

// A DLL of the system folder, by its full path there; nullptr when it cannot
// be loaded. It stays loaded for the life of the process.
HMODULE LoadSystemLibrary(const wchar_t* name) noexcept;

// Shell_NotifyIconW of shell32; FALSE when it is not to be had.
BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data) noexcept;
// InitCommonControlsEx of the common controls the manifest asks for (version 6).
BOOL InitCommonControls(const INITCOMMONCONTROLSEX* controls) noexcept;

}  // namespace kit
