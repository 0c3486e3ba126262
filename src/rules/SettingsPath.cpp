#include "SettingsPath.h"

namespace rules {

std::wstring DirectoryOf(std::wstring_view path)
{
    const std::size_t last = path.find_last_of(L"\\/");
    if (last == std::wstring_view::npos) return {};
    return std::wstring(path.substr(0, last + 1));
}

std::wstring SettingsFilePath(std::wstring_view exePath)
{
    return DirectoryOf(exePath) + L"Ombrilune.ini";
}

}  // namespace rules
