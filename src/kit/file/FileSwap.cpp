#include "kit/file/FileSwap.h"

#include <aclapi.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "kit/file/FileEntry.h"
#include "rules/SaveJournal.h"
#include "rules/SettingsPath.h"

namespace kit {

namespace {

// How long a file that another process holds for a moment is waited for
// where the program reads (a start must not hang on it)...
constexpr ULONGLONG kMomentMs = 2000;
// ...and where it saves: another session's save of a large file on a busy
// machine takes seconds, and giving up means an error box and lost values.
constexpr ULONGLONG kSaveWaitMs = 10000;

// Calls step until it succeeds, fails for good, or waitMs are over; a
// failure with an error in busy means that someone else holds the file.
template <class Step>
bool Retried(Step step, std::initializer_list<DWORD> busy, ULONGLONG waitMs)
{
    const ULONGLONG end = GetTickCount64() + waitMs;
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
        {ERROR_SHARING_VIOLATION}, kMomentMs);
    return h;
}

namespace {

// Takes the save turn on the file open as file, where no one has it.
bool TryTurn(HANDLE file)
{
    OVERLAPPED turn = Turn();
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &turn)) return true;
    SetLastError(ERROR_SHARING_VIOLATION);  // another save's turn: try again
    return false;
}

// Removes the new files that saves ended early left beside the file at path
// (the system deletes one only once it is marked so, a moment after it is
// made): plain files under a name saves make, with no other name, that no
// save of this system has open. Whatever else lies under such a name (a
// link, another file's second name, a folder) stays, and so does what it
// leads to.
void RemoveLeftovers(const std::wstring& path)
{
    const std::wstring folder = rules::DirectoryOf(path);
    const std::wstring_view name = std::wstring_view(path).substr(folder.size());
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(rules::FileCallName(path + L".????????.tmp").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT) ||
            !rules::IsNewFileName(found.cFileName, name))
            continue;
        // Shared with no deleter: a file a save holds open is its own.
        const HANDLE h = OpenOwnEntry(rules::FileCallName(folder + found.cFileName), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (h == INVALID_HANDLE_VALUE) continue;
        const UniqueHandle file(h);
        FILE_DISPOSITION_INFO dispose{TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

void FinishEndedSave(const std::wstring& path)
{
    const std::wstring name = rules::FileCallName(path);
    const HANDLE h = OpenWhenFree(name, GENERIC_READ | GENERIC_WRITE);
    if (h == INVALID_HANDLE_VALUE) return;  // none, or not ours to write: read as it is
    const UniqueHandle file(h);
    RemoveLeftovers(path);
    LARGE_INTEGER size{};
    // Only a file past a page, or one with a journal file beside it, can
    // have a journal: the common one is let be at once.
    const std::wstring journal = rules::JournalFileName(name);
    if (((GetFileSizeEx(h, &size) && size.QuadPart > LONGLONG(rules::kJournalAlign)) || JournalBeside(journal)) &&
        Retried([&] { return TryTurn(h); }, {ERROR_SHARING_VIOLATION}, kMomentMs))
        FinishEndedSave(h, journal);
}

FileSwap::~FileSwap()
{
    if (next_ && !pending_) {
        // A new file not put in place goes, deleted through its handle so
        // that only this very file goes.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;  // a read-only file could not go
        SetFileInformationByHandle(next_.get(), FileBasicInfo, &basic, sizeof basic);
        FILE_DISPOSITION_INFO dispose{TRUE};
        SetFileInformationByHandle(next_.get(), FileDispositionInfo, &dispose, sizeof dispose);
    }
}

HANDLE FileSwap::Open()
{
    // No file, or a link whose file does not exist yet: opened for writing,
    // as by any program, the link gets its file and stays. Asking for write
    // access as the profile functions do: a file they could not write is
    // reported before anything is done.
    const std::wstring name = rules::FileCallName(path_);
    HANDLE h = INVALID_HANDLE_VALUE;
    const auto open = [&](const std::wstring& what, DWORD disposition) {
        h = CreateFileW(what.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, disposition,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        file_.reset(h);
        return true;
    };
    if (!Retried([&] { return open(name, OPEN_ALWAYS); }, {ERROR_SHARING_VIOLATION}, kSaveWaitMs))
        return INVALID_HANDLE_VALUE;
    if (!FinalName(file_.get(), target_)) {
        const DWORD error = GetLastError();
        if (!NameOnDrive(file_.get(), path_, target_)) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
    // The turn, on the file that the name still leads to once it is taken:
    // a save before may have just put a new file in its place.
    const std::wstring targetName = rules::FileCallName(target_);
    const auto take = [&] {
        if (!file_ && !open(targetName, OPEN_EXISTING)) return false;
        if (!TryTurn(file_.get())) return false;
        if (Names(targetName, file_.get())) return true;
        file_.reset();
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    };
    if (!Retried(take, {ERROR_SHARING_VIOLATION}, kSaveWaitMs) ||
        !FinishEndedSave(file_.get(), rules::JournalFileName(rules::FileCallName(path_))))
        return INVALID_HANDLE_VALUE;
    RemoveLeftovers(target_);

    // What the old file has is carried over as far as it can be read.
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(file_.get(), FileStandardInfo, &standard, sizeof standard))
        return INVALID_HANDLE_VALUE;
    links_ = standard.NumberOfLinks;
    oldSize_ = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    FILE_BASIC_INFO info{};
    if (GetFileInformationByHandleEx(file_.get(), FileBasicInfo, &info, sizeof info))
        attributes_ = (info.FileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetSecurityInfo(file_.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                        &security) == ERROR_SUCCESS)
        security_.reset(security);
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN)) return INVALID_HANDLE_VALUE;
    return file_.get();
}

// A new file beside the old one, under a name that nothing has: whatever
// lies under another name (a link, another file's second name, a folder) is
// never opened. The system deletes it when it is closed, unless it is put in
// place first.
bool FileSwap::MakeNewFile()
{
    const DWORD seed = GetTickCount() ^ GetCurrentProcessId() * 2654435761u;
    for (DWORD i = 0; i < 8; ++i) {
        const HANDLE h = CreateFileW(rules::NewFileName(target_, seed + i).c_str(),
                                     GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            next_.reset(h);
            FILE_DISPOSITION_INFO dispose{TRUE};
            pending_ = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

HANDLE FileSwap::Create(std::uint64_t growth)
{
    if (!file_) return INVALID_HANDLE_VALUE;
    if (links_ == 1 && MakeNewFile()) return next_.get();
    // A rename would part the file from its other names, or the folder takes
    // no new file: the file is written in place.
    inPlace_ = true;
    return journal_.Begin(file_.get(), rules::JournalFileName(rules::FileCallName(path_)), oldSize_, growth);
}

bool FileSwap::Commit()
{
    if (inPlace_) return journal_.Commit();
    if (!next_) return false;
    // What the old file had is carried over where the file system takes it;
    // a refusal costs the user nothing but that.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes_;
    SetFileInformationByHandle(next_.get(), FileBasicInfo, &basic, sizeof basic);
    // A list of the old file's own is set on the new one. Where the two
    // lists are alike, both come from the folder, and the new file keeps
    // what it was given.
    PSECURITY_DESCRIPTOR fresh = nullptr;
    if (security_ && GetSecurityInfo(next_.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                     nullptr, nullptr, &fresh) == ERROR_SUCCESS) {
        const Unique<PSECURITY_DESCRIPTOR, ::LocalFree> freshOwner(fresh);
        const PSECURITY_DESCRIPTOR old = security_.get();
        if (Protected(old) != Protected(fresh) || !SameList(AccessList(old), AccessList(fresh))) {
            const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | (Protected(old)
                                                                               ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                               : UNPROTECTED_DACL_SECURITY_INFORMATION);
            SetSecurityInfo(next_.get(), SE_FILE_OBJECT, what, nullptr, nullptr, AccessList(old), nullptr);
        }
    }
    if (!FlushFileBuffers(next_.get())) return false;
    // The turn ends here: Windows renames over no file that is open.
    file_.reset();
    if (pending_) {
        FILE_DISPOSITION_INFO keep{FALSE};
        if (!SetFileInformationByHandle(next_.get(), FileDispositionInfo, &keep, sizeof keep)) return false;
        pending_ = false;
    }

    // Renamed through the handle; the rename waits while someone reads the
    // old file. (Wine's ReplaceFileW moves the old file away first, which
    // leaves a moment without any file.) The name is given in the system's
    // own form ("\\?\C:\x" as "\??\C:\x"), which needs no conversion.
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
            return SetFileInformationByHandle(next_.get(), FileRenameInfo, info, static_cast<DWORD>(rename.size()));
        },
        {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}, kSaveWaitMs);
    if (!renamed) return false;
    next_.reset();
    return true;
}

}  // namespace kit
