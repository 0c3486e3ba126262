/*
 * Works on the text of paths alone and asks the file system nothing. NewFileName and IsNewFileName
 * are a pair: the pattern one builds is the one the other tests, so a change to either needs the
 * same change in both.
 */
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

std::wstring LongPathForm(std::wstring_view path)
{
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // That form takes no '/' for a separator.
    const auto backslashed = [&](std::wstring_view rest) {
        std::wstring out(rest);
        for (wchar_t& c : out)
            if (c == L'/') c = L'\\';
        return out;
    };
    if (path.starts_with(L"\\\\?\\")) return std::wstring(path);
    // "C:x" without the separator is relative to the drive's current directory, so it falls
    // through unchanged.
    if (path.size() >= 3 && path[1] == L':' && separator(path[2])) return L"\\\\?\\" + backslashed(path);
    // Device names such as "\\.\name" are kept out, as they name no server.
    if (path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]) && path[2] != L'?' &&
        path[2] != L'.')
        return L"\\\\?\\UNC\\" + backslashed(path.substr(2));
    return std::wstring(path);
}

std::wstring FileCallName(std::wstring_view path)
{
    if (path.size() <= kPlainNameLimit) return std::wstring(path);
    return LongPathForm(path);
}

std::wstring NewFileName(std::wstring_view path, std::uint32_t tag)
{
    std::wstring name(path);
    name += L'.';
    for (int shift = 28; shift >= 0; shift -= 4) name += L"0123456789abcdef"[tag >> shift & 0xF];
    // Measured with the suffix on: a path of 250 characters becomes 263, past the limit of 259.
    return FileCallName(name + L".tmp");
}

bool IsNewFileName(std::wstring_view name, std::wstring_view fileName)
{
    const std::size_t n = fileName.size();
    // 13 is the dot, 8 digits and ".tmp"; testing the size first keeps name[n] in range.
    if (name.size() != n + 13 || !name.starts_with(fileName) || name[n] != L'.' || !name.ends_with(L".tmp"))
        return false;
    for (const wchar_t c : name.substr(n + 1, 8))
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    return true;
}

}  // namespace rules
