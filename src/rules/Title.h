#pragma once
#include <string>
#include <string_view>

namespace rules {

// The application's default title: the executable's file name without its
// directory, cut at the first dot, every character after the first in lower
// case ("C:\Tools\AbcDef.exe" -> "Abcdef").
std::wstring ApplicationTitle(std::wstring_view exePath);

}  // namespace rules
