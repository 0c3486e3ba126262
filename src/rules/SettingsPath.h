#pragma once
#include <cstddef>
#include <cstdint>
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

// The longest name the file functions take as it is, without the system's
// long-path switch: MAX_PATH less its terminating NUL.
inline constexpr std::size_t kPlainNameLimit = 259;

// A name as it goes to the file functions: one longer than kPlainNameLimit in
// the long-path form, which Windows takes with or without its long-path
// switch; a shorter one as it is.
std::wstring FileCallName(std::wstring_view path);

// The name of a new file a save of the file at path writes first, beside it:
// its name + "." + tag in 8 hex digits + ".tmp", as FileCallName forms it
// (it may need the long form where the file's own name does not).
std::wstring NewFileName(std::wstring_view path, std::uint32_t tag);

// Whether name (without a folder) is one NewFileName gives for a file
// named fileName.
bool IsNewFileName(std::wstring_view name, std::wstring_view fileName);

}  // namespace rules
