#pragma once
#include <string>

namespace kit {

// The full path of the running executable as Windows reports it for the
// process (not argv[0]); any length.
std::wstring ExePath();

}  // namespace kit
