#pragma once
#include <string>
#include <string_view>

namespace rules {

// The directory part of a Windows path, with its trailing backslash
// ("C:\a b\x.exe" -> "C:\a b\"); empty when the path has no directory.
std::wstring DirectoryOf(std::wstring_view path);

// The settings file beside the executable: its directory + "Ombrilune.ini".
std::wstring SettingsFilePath(std::wstring_view exePath);

// A full path in the form the file functions take beyond MAX_PATH characters
// ("C:\x" -> "\\?\C:\x", "\\server\share" -> "\\?\UNC\server\share"); a path
// already in that form, or not a full one, is returned as it is.
std::wstring LongPathForm(std::wstring_view path);

}  // namespace rules
