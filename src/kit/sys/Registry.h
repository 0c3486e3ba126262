#pragma once
#include <windows.h>

#include <string>

#include "kit/sys/Handle.h"
#include "kit/sys/Status.h"

namespace kit {

// Access to one registry key below a root. The key is closed when the object
// goes, without forcing the registry to disk.
class Registry {
public:
    HKEY RootKey = HKEY_CURRENT_USER;

    // Opens key (a path below RootKey; a leading backslash is dropped) with all
    // access rights. Without canCreate a missing key is not created. Returns
    // false when the key cannot be opened.
    bool OpenKey(const std::wstring& key, bool canCreate);

    // Writes a string value (REG_SZ); a failure's message names the value.
    Status WriteString(const std::wstring& name, const std::wstring& value);
    // Deletes a value; false when there was none or it could not be deleted.
    bool DeleteValue(const std::wstring& name);

private:
    UniqueHkey key_;
};

}  // namespace kit
