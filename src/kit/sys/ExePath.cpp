#include "kit/sys/ExePath.h"

#include <windows.h>


namespace kit {

std::wstring ExePath()
{
    // GetModuleFileNameW truncates silently: grow until the path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace kit
