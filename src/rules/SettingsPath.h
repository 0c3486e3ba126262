#pragma once
#include <string>
#include <string_view>

namespace rules {

// The directory part of a Windows path, with its trailing backslash
// ("C:\a b\x.exe" -> "C:\a b\"); empty when the path has no directory.
std::wstring DirectoryOf(std::wstring_view path);

// The settings file beside the executable: its directory + "Ombrilune.ini".
std::wstring SettingsFilePath(std::wstring_view exePath);

}  // namespace rules
