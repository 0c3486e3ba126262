#pragma once
#include <windows.h>

#include <string>

namespace kit {

// The name of the file open as h, links followed, as the system gives it
// ("\\?\C:\x\y"). False where it cannot (Wine 8 fails past MAX_PATH).
bool FinalName(HANDLE h, std::wstring& name);

// Opens the file that lies under path itself, a plain file of one name in
// the very folder the path names, for access (DELETE included, to delete it
// through the handle), shared as share says. Never what a link leads to,
// whether the system shows it as a link (a symbolic link, a junction, a
// mount point) or not (Wine shows a Unix link as the file it leads to),
// never a file with a second name or a folder: INVALID_HANDLE_VALUE then,
// and wherever that cannot be told.
HANDLE OpenOwnEntry(const std::wstring& path, DWORD access, DWORD share);

}  // namespace kit
