#include "kit/file/FileEntry.h"

#include <string_view>
#include <vector>

#include "kit/sys/Handle.h"
#include "rules/SettingsPath.h"

namespace kit {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether name is folder's entry leaf.
bool IsEntryName(std::wstring_view name, std::wstring_view folder, std::wstring_view leaf)
{
    if (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
    return name.size() == folder.size() + 1 + leaf.size() && name.starts_with(folder) &&
           name[folder.size()] == L'\\' && name.ends_with(leaf);
}

// Whether the file open as file is the entry leaf of the folder open as
// folder, by the names the system gives both: a handle that a link led
// elsewhere names the file it leads to. Where the system cannot name them
// (Wine 8 past MAX_PATH), that cannot be told.
bool IsEntryOf(HANDLE file, HANDLE folder, std::wstring_view leaf)
{
    std::wstring fileName, folderName;
    return FinalName(file, fileName) && FinalName(folder, folderName) && IsEntryName(fileName, folderName, leaf);
}

}  // namespace

bool FinalName(HANDLE h, std::wstring& name)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return false;
        if (n < buffer.size()) {
            name.assign(buffer.data(), n);
            return true;
        }
        buffer.resize(n);
    }
}

HANDLE OpenOwnEntry(const std::wstring& path, DWORD access, DWORD share)
{
    const std::wstring folderPath = rules::DirectoryOf(path);
    const std::wstring_view leaf = std::wstring_view(path).substr(folderPath.size());
    if (folderPath.empty() || leaf.empty()) return INVALID_HANDLE_VALUE;
    // On Windows the flag opens a link itself, which the checks below turn
    // away; under Wine a Unix link still opens the file it leads to, which
    // only its name tells.
    const HANDLE h = CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    UniqueHandle file(h);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) ||
        tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY) ||
        !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) ||
        standard.NumberOfLinks != 1 || standard.Directory)
        return INVALID_HANDLE_VALUE;
    const HANDLE folder = CreateFileW(folderPath.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
    const UniqueHandle folderOwner(folder);
    if (!IsEntryOf(h, folder, leaf)) return INVALID_HANDLE_VALUE;
    return file.release();
}

}  // namespace kit
