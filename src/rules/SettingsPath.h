#pragma once
#include <cstddef>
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

// The names a save of the settings file at path works with: the file itself,
// and the new file beside it (its name + ".tmp"), each as FileCallName forms
// it. The new file's name is the longer: it may need the long form where the
// file's own does not.
struct SaveNames {
    std::wstring file;
    std::wstring next;
};
SaveNames SaveFileNames(std::wstring_view path);

}  // namespace rules
