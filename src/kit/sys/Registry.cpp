/*
 * Opens one key under RootKey and writes or deletes values through the handle it keeps. Until
 * OpenKey has succeeded once, WriteString and DeleteValue fail without calling the registry.
 */
#include "kit/sys/Registry.h"

#include "rules/MessageText.h"

namespace kit {

bool Registry::OpenKey(const std::wstring& key, bool canCreate)
{
    const std::wstring path = !key.empty() && key.front() == L'\\' ? key.substr(1) : key;
    HKEY opened = nullptr;
    const LSTATUS status =
        canCreate ? RegCreateKeyExW(RootKey, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                    nullptr, &opened, nullptr)
                  : RegOpenKeyExW(RootKey, path.c_str(), 0, KEY_ALL_ACCESS, &opened);
    if (status != ERROR_SUCCESS) return false;
    // Closes a key opened earlier. A failed open returns before this, so the earlier key stays
    // open and later writes still go to it.
    key_.reset(opened);
    return true;
}

Status Registry::WriteString(const std::wstring& name, const std::wstring& value)
{
    // The stored size counts the terminating null.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    // For the value "abc", bytes is (3 + 1) * 2 = 8.
    if (!key_ || RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                bytes) != ERROR_SUCCESS)
        return Status::Failed(rules::FormatMessageText(L"Fehler beim Setzen der Daten f\u00FCr '%s'", name));
    return {};
}

bool Registry::DeleteValue(const std::wstring& name)
{
    return key_ && RegDeleteValueW(key_.get(), name.c_str()) == ERROR_SUCCESS;
}

}  // namespace kit
