#pragma once
#include <string>

namespace kit {

// The full path of the running executable as Windows reports it for the
// process (not argv[0]); any length. Empty in the unlikely case that the
// system cannot tell it (ExePathUnknown is the message for that).
inline constexpr const wchar_t* ExePathUnknown = L"Programmpfad kann nicht ermittelt werden";
std::wstring ExePath();

}  // namespace kit
