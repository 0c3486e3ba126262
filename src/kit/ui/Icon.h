#pragma once
#include <windows.h>

namespace kit {

// An icon of the module's resources drawn at size × size pixels, made from
// its image that is the next in size at or above it (scaled down, never
// stretched up where a larger one exists). The caller owns it (DestroyIcon);
// nullptr where the icon is missing.
HICON LoadIconAt(HINSTANCE module, const wchar_t* name, int size);

}  // namespace kit
