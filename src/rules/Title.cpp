#include "Title.h"

namespace rules {

namespace {

bool IsPathSeparator(wchar_t c)
{
    // ':' ends a drive prefix such as "C:Tool.exe".
    return c == L'\\' || c == L'/' || c == L':';
}

// Only ASCII and the Latin-1 capitals are folded, so the result never
// depends on the locale; U+00D7 (multiplication sign) sits among the
// capitals but is not a letter.
wchar_t ToLower(wchar_t c)
{
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + (L'a' - L'A'));
    if (c >= L'\u00C0' && c <= L'\u00DE' && c != L'\u00D7') return static_cast<wchar_t>(c + 0x20);
    return c;
}

}  // namespace

std::wstring ApplicationTitle(std::wstring_view exePath)
{
    std::wstring_view name = exePath;
    for (std::size_t i = exePath.size(); i > 0; --i) {
        if (IsPathSeparator(exePath[i - 1])) {
            name = exePath.substr(i);
            break;
        }
    }
    name = name.substr(0, name.find(L'.'));

    std::wstring title(name);
    for (std::size_t i = 1; i < title.size(); ++i) title[i] = ToLower(title[i]);
    return title;
}

}  // namespace rules
