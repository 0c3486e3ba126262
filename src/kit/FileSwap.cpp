#include "kit/FileSwap.h"

#include <aclapi.h>
#include <winternl.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "rules/SettingsPath.h"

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

// The name of the file open as h, links followed, from the system.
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

// The same, where the system cannot give it (Wine 8 answers ERROR_MORE_DATA
// past MAX_PATH characters, whatever the buffer): the file's name on its
// volume, put on the drive of the path it was opened by. Taken only where it
// leads to the very file: a link to another drive finds nothing.
bool NameOnDrive(HANDLE h, const std::wstring& path, std::wstring& name)
{
    const std::wstring plain = path.rfind(L"\\\\?\\", 0) == 0 ? path.substr(4) : path;
    if (plain.size() < 2 || plain[1] != L':') return false;
    std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandleEx(h, FileNameInfo, info, static_cast<DWORD>(buffer.size() - sizeof(wchar_t))))
        return false;
    const std::wstring candidate = rules::LongPathForm(
        plain.substr(0, 2) + std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t)));
    if (!Names(candidate, h)) return false;
    name = candidate;
    return true;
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
    if (file_ && !placed_ && !inPlace_) {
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
    const std::wstring name = rules::FileCallName(path_);
    HANDLE h = OpenWhenFree(name, FILE_READ_ATTRIBUTES | READ_CONTROL);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
        // No file, or a link whose file does not exist yet: opened for
        // writing, as by any program, the link gets its file and stays.
        h = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
    }
    const UniqueHandle old(h);
    if (!FinalName(old.get(), target_)) {
        const DWORD error = GetLastError();
        if (!NameOnDrive(old.get(), path_, target_)) {
            SetLastError(error);
            return false;
        }
    }
    FILE_STANDARD_INFO standard{};
    inPlace_ = GetFileInformationByHandleEx(old.get(), FileStandardInfo, &standard, sizeof standard) &&
               standard.NumberOfLinks > 1;
    // What the old file has is carried over as far as it can be read.
    FILE_BASIC_INFO info{};
    if (GetFileInformationByHandleEx(old.get(), FileBasicInfo, &info, sizeof info))
        attributes_ = (info.FileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetSecurityInfo(old.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                        &security) == ERROR_SUCCESS)
        security_.reset(security);
    return true;
}

// The file itself, once it is this save's turn, positioned at its start.
HANDLE FileSwap::OpenInPlace()
{
    const std::wstring name = rules::FileCallName(target_);
    const auto take = [&] {
        const HANDLE h = OpenWhenFree(name, GENERIC_READ | GENERIC_WRITE);
        if (h == INVALID_HANDLE_VALUE) return false;
        UniqueHandle file(h);
        OVERLAPPED turn = Turn();
        if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &turn)) {
            SetLastError(ERROR_SHARING_VIOLATION);  // another save's turn: try again
            return false;
        }
        file_ = std::move(file);
        return true;
    };
    if (!Retried(take, {ERROR_SHARING_VIOLATION})) return INVALID_HANDLE_VALUE;
    return file_.get();
}

HANDLE FileSwap::Create()
{
    if (!Resolve()) return INVALID_HANDLE_VALUE;
    if (inPlace_) return OpenInPlace();
    next_ = rules::SaveFileNames(target_).next;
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
    if (inPlace_) {
        // What the old bytes had beyond the new ones goes.
        if (!SetEndOfFile(file_.get()) || !FlushFileBuffers(file_.get())) return false;
        placed_ = true;
        file_.reset();
        return true;
    }
    // What the old file had is carried over where the file system takes it;
    // a refusal costs the user nothing but that. The attributes go on
    // through the handle: a leftover overwritten in place may still carry
    // its own.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes_;
    SetFileInformationByHandle(file_.get(), FileBasicInfo, &basic, sizeof basic);
    // A list of the old file's own is set on the new one. Where the two
    // lists are alike, both come from the folder, and the new file keeps
    // what it was given.
    PSECURITY_DESCRIPTOR fresh = nullptr;
    if (security_ && GetSecurityInfo(file_.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                     nullptr, nullptr, &fresh) == ERROR_SUCCESS) {
        const Unique<PSECURITY_DESCRIPTOR, ::LocalFree> freshOwner(fresh);
        const PSECURITY_DESCRIPTOR old = security_.get();
        if (Protected(old) != Protected(fresh) || !SameList(AccessList(old), AccessList(fresh))) {
            const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | (Protected(old)
                                                                               ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                               : UNPROTECTED_DACL_SECURITY_INFORMATION);
            SetSecurityInfo(file_.get(), SE_FILE_OBJECT, what, nullptr, nullptr, AccessList(old), nullptr);
        }
    }
    if (!FlushFileBuffers(file_.get())) return false;

    // Renamed through the handle while this save still has its turn; the
    // rename waits while someone reads the old file. (Wine's ReplaceFileW
    // moves the old file away first, which leaves a moment without any
    // file.) The name is given in the system's own form ("\\?\C:\x" as
    // "\??\C:\x"), which needs no conversion.
    std::wstring name = rules::LongPathForm(target_);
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
