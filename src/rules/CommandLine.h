#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rules {

// Splits a Windows command line the way the C runtime builds argv: element 0
// is the program name, the rest are the arguments (quotes and backslashes
// follow the usual Windows rules).
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

// True when the first argument after the program name is exactly "a"
// (case-sensitive): the program then starts into the tray.
bool StartsIntoTray(std::wstring_view commandLine);

// The command line that starts the executable at exePath into the tray:
// the path in double quotes, one blank, and a.
std::wstring TrayStartCommand(std::wstring_view exePath);

}  // namespace rules
