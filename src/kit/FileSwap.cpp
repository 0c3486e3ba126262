#include "kit/FileSwap.h"

#include <aclapi.h>
#include <winternl.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace kit {

namespace {

// How long a file that another process holds for a moment is waited for.
constexpr ULONGLONG kWaitMs = 2000;

// Calls step until it succeeds, fails for good, or the wait is over; a
// failure with an error in busy means that someone else holds the file.
template <class Step>
bool Retried(Step step, std::initializer_list<DWORD> busy)
{
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    for (;;) {
        if (step()) return true;
        const DWORD error = GetLastError();
        bool held = false;
        for (const DWORD b : busy) held = held || error == b;
        if (!held || GetTickCount64() > end) {
            SetLastError(error);
            return false;
        }
        Sleep(10);
    }
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The byte whose lock gives a save its turn on the new file: far beyond its
// end, so that a lock held for a moment after the rename keeps no reader
// from the settings it has become.
OVERLAPPED Turn()
{
    OVERLAPPED at{};
    at.OffsetHigh = 0x40000000;
    return at;
}

// The number of the file open as h on its volume. GetFileInformationByHandle
// has it too, but asks the volume for its serial number as well, which takes
// a millisecond under Wine, twice per save.
bool FileIndex(HANDLE h, LONGLONG& index)
{
    using Query = LONG(WINAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    constexpr int kInternalInformation = 6;  // FILE_INTERNAL_INFORMATION: the index alone
    IO_STATUS_BLOCK status{};
    return query && query(h, &status, &index, sizeof index, kInternalInformation) >= 0;
}

// Whether path leads to the file open as h. Both were opened by one name in
// one folder, so they are on one volume, and the file's index tells.
bool Names(const std::wstring& path, HANDLE h)
{
    const HANDLE named = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    const UniqueHandle owner(named);
    LONGLONG a = 0, b = 0;
    return FileIndex(h, a) && FileIndex(named, b) && a == b;
}

// The attributes a new file takes over; read-only too, where the old file
// could be written all the same (an administrator can).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

PACL AccessList(PSECURITY_DESCRIPTOR security)
{
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    if (!GetSecurityDescriptorDacl(security, &present, &list, &defaulted) || !present) return nullptr;
    return list;
}

bool Protected(PSECURITY_DESCRIPTOR security)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    return GetSecurityDescriptorControl(security, &control, &revision) && (control & SE_DACL_PROTECTED);
}

bool SameList(PACL a, PACL b)
{
    if (!a || !b) return a == b;
    return a->AclSize == b->AclSize && std::memcmp(a, b, a->AclSize) == 0;
}

}  // namespace

HANDLE OpenWhenFree(const std::wstring& path, DWORD access)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    Retried(
        [&] {
            h = CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return h != INVALID_HANDLE_VALUE;
        },
        {ERROR_SHARING_VIOLATION});
    return h;
}

FileSwap::~FileSwap()
{
    if (file_ && !placed_) {
        // Deleted through the handle, so that a file another save made
        // under that name meanwhile stays.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;  // a read-only file could not go
        SetFileInformationByHandle(file_.get(), FileBasicInfo, &basic, sizeof basic);
        FILE_DISPOSITION_INFO dispose{TRUE};
        SetFileInformationByHandle(file_.get(), FileDispositionInfo, &dispose, sizeof dispose);
    }
}

// Finds the file that the path leads to, and what it has that the new one keeps.
bool FileSwap::Resolve()
{
    const HANDLE h = OpenWhenFree(path_, FILE_READ_ATTRIBUTES | READ_CONTROL);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
        target_ = path_;  // a new file
        return true;
    }
    const UniqueHandle old(h);
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(old.get(), name.data(), static_cast<DWORD>(name.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return false;
        if (n < name.size()) {
            target_.assign(name.data(), n);
            break;
        }
        name.resize(n);
    }
    FILE_BASIC_INFO info{};
    if (!GetFileInformationByHandleEx(old.get(), FileBasicInfo, &info, sizeof info)) return false;
    attributes_ = (info.FileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetSecurityInfo(old.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                        &security) != ERROR_SUCCESS)
        return false;
    security_.reset(security);
    return true;
}

HANDLE FileSwap::Create()
{
    if (!Resolve()) return INVALID_HANDLE_VALUE;
    next_ = target_ + L".tmp";
    // One name for the new file, so that one left over by a save that was
    // ended is found and replaced by the next. Saves of several processes
    // (log-on sessions sharing one copy) take turns on it by a lock, held
    // until the new file is in place. Opening it destroys nothing, and its
    // contents go only once the lock is held and the name still leads to
    // the file: the save before may have just renamed it into place.
    bool cleared = false;
    const auto take = [&] {
        const auto open = [&] {
            return CreateFileW(next_.c_str(), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, kShareAll, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        };
        HANDLE h = open();
        if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED && !cleared) {
            cleared = true;  // a read-only leftover has to lose that first
            if (SetFileAttributesW(next_.c_str(), FILE_ATTRIBUTE_NORMAL)) h = open();
            else SetLastError(ERROR_ACCESS_DENIED);
        }
        if (h == INVALID_HANDLE_VALUE) return false;
        UniqueHandle file(h);
        OVERLAPPED turn = Turn();
        if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &turn) ||
            !Names(next_, h)) {
            SetLastError(ERROR_SHARING_VIOLATION);  // another save's turn: try again
            return false;
        }
        if (!SetEndOfFile(h)) return false;  // what a leftover held goes
        file_ = std::move(file);
        return true;
    };
    if (!Retried(take, {ERROR_SHARING_VIOLATION})) return INVALID_HANDLE_VALUE;
    return file_.get();
}

bool FileSwap::Commit()
{
    if (!file_) return false;
    // The attributes go on through the handle: a leftover overwritten in
    // place may still carry its own.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes_;
    if (!SetFileInformationByHandle(file_.get(), FileBasicInfo, &basic, sizeof basic)) return false;
    // A list of the old file's own is set on the new one. Where the two
    // lists are alike, both come from the folder, and the new file keeps
    // what it was given.
    if (security_) {
        PSECURITY_DESCRIPTOR fresh = nullptr;
        if (GetSecurityInfo(file_.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                            nullptr, &fresh) != ERROR_SUCCESS)
            return false;
        const Unique<PSECURITY_DESCRIPTOR, ::LocalFree> freshOwner(fresh);
        const PSECURITY_DESCRIPTOR old = security_.get();
        if (Protected(old) != Protected(fresh) || !SameList(AccessList(old), AccessList(fresh))) {
            const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | (Protected(old)
                                                                               ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                               : UNPROTECTED_DACL_SECURITY_INFORMATION);
            if (SetSecurityInfo(file_.get(), SE_FILE_OBJECT, what, nullptr, nullptr, AccessList(old), nullptr) !=
                ERROR_SUCCESS)
                return false;
        }
    }
    if (!FlushFileBuffers(file_.get())) return false;

    // Renamed through the handle while this save still has its turn; the
    // rename waits while someone reads the old file. (Wine's ReplaceFileW
    // moves the old file away first, which leaves a moment without any
    // file.) The name is given in the system's own form ("\\?\C:\x" as
    // "\??\C:\x"), which needs no conversion.
    std::wstring name = target_;
    if (name.rfind(L"\\\\?\\", 0) == 0) name[1] = L'?';
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> rename(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(rename.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, name.c_str(), nameBytes + sizeof(wchar_t));  // with its terminating NUL
    const bool renamed = Retried(
        [&] {
            return SetFileInformationByHandle(file_.get(), FileRenameInfo, info, static_cast<DWORD>(rename.size()));
        },
        {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION});
    if (!renamed) return false;
    placed_ = true;
    file_.reset();
    return true;
}

}  // namespace kit
