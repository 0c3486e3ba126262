#include "kit/file/FileJournal.h"

#include <winternl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/file/FileEntry.h"
#include "rules/SaveJournal.h"

namespace kit {

namespace {

constexpr DWORD kChunk = 1u << 16;  // a multiple of 8: checksums carried over chunks stay one
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

bool WriteAt(HANDLE file, std::uint64_t offset, const void* bytes, DWORD size)
{
    OVERLAPPED at = At(offset);
    DWORD written = 0;
    return WriteFile(file, bytes, size, &written, &at) && written == size;
}

bool ReadAt(HANDLE file, std::uint64_t offset, void* bytes, DWORD size)
{
    OVERLAPPED at = At(offset);
    DWORD read = 0;
    return ReadFile(file, bytes, size, &read, &at) && read == size;
}

// size bytes of the file from offset on, or false.
bool ReadSpan(HANDLE file, std::uint64_t offset, std::uint64_t size, std::string& bytes)
{
    if (size > 0x7FFFFFFF) return false;
    bytes.resize(static_cast<std::size_t>(size));
    for (std::size_t done = 0; done < bytes.size(); done += kChunk) {
        const DWORD n = static_cast<DWORD>(std::min<std::size_t>(kChunk, bytes.size() - done));
        if (!ReadAt(file, offset + done, bytes.data() + done, n)) return false;
    }
    return true;
}

std::uint64_t SizeOf(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// The checksum of size bytes of the file from offset on.
bool SumOf(HANDLE file, std::uint64_t offset, std::uint64_t size, std::uint64_t& sum)
{
    std::string buffer(kChunk, '\0');
    sum = rules::kChecksumStart;
    for (std::uint64_t done = 0; done < size; done += kChunk) {
        const DWORD n = static_cast<DWORD>(std::min<std::uint64_t>(kChunk, size - done));
        if (!ReadAt(file, offset + done, buffer.data(), n)) return false;
        sum = rules::Checksum({buffer.data(), n}, sum);
    }
    return true;
}

bool EndAt(HANDLE file, std::uint64_t size)
{
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) && SetEndOfFile(file) && FlushFileBuffers(file);
}

bool WriteHeader(HANDLE file, std::uint64_t at, const rules::JournalHeader& header)
{
    const auto bytes = rules::EncodeJournalHeader(header);
    return WriteAt(file, at, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool MarkGone(HANDLE file, BOOLEAN gone)
{
    FILE_DISPOSITION_INFO dispose{gone};
    return SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
}

// Writes to over the file's bytes now, from its start, only where they
// differ, and cuts the file after it: the fewer bytes change, the shorter
// the moment in which a reader can meet old and new ones together.
bool WriteOver(HANDLE file, std::string_view now, std::string_view to)
{
    for (std::size_t at = 0; at < to.size(); at += kChunk) {
        const std::string_view piece = to.substr(at, kChunk);
        if (at < now.size() && now.substr(at, piece.size()) == piece) continue;
        if (!WriteAt(file, at, piece.data(), static_cast<DWORD>(piece.size()))) return false;
    }
    return EndAt(file, to.size());
}

// Copies the journal past the end to the file's start and cuts the file after it.
bool PutInPlace(HANDLE file, std::uint64_t at, std::uint64_t size)
{
    std::vector<char> buffer(kChunk);
    for (std::uint64_t done = 0; done < size;) {
        const DWORD n = static_cast<DWORD>(std::min<std::uint64_t>(kChunk, size - done));
        if (!ReadAt(file, at + rules::kJournalHeaderBytes + done, buffer.data(), n) ||
            !WriteAt(file, done, buffer.data(), n))
            return false;
        done += n;
    }
    return EndAt(file, size);
}

// A journal file's handle, where a plain file of one name lies under the
// name itself: what a link leads to, another file's second name, is never
// read nor deleted.
HANDLE OpenBeside(const std::wstring& journalName)
{
    return OpenOwnEntry(journalName, GENERIC_READ | DELETE, kShareAll);
}

// What a journal file beside the file asks: finished, dropped, or let be.
bool FinishBeside(HANDLE file, std::uint64_t index, const std::wstring& journalName)
{
    const HANDLE h = OpenBeside(journalName);
    if (h == INVALID_HANDLE_VALUE) return true;
    const UniqueHandle journalFile(h);
    std::string journal, now;
    if (!ReadSpan(h, 0, SizeOf(h), journal) || !ReadSpan(file, 0, SizeOf(file), now)) return false;
    const rules::JournalJudgement judged = rules::JudgeJournalFile(journal, index, now);
    switch (judged.verdict) {
    case rules::JournalVerdict::Foreign: return true;  // not ours: let be
    case rules::JournalVerdict::Finish:
        if (!WriteOver(file, now, judged.newContent)) return false;
        break;
    case rules::JournalVerdict::Stale:
    case rules::JournalVerdict::Done: break;
    }
    MarkGone(h, TRUE);
    return true;
}

}  // namespace

bool FileIndex(HANDLE h, LONGLONG& index)
{
    // GetFileInformationByHandle has it too, but asks the volume for its
    // serial number as well, which takes a millisecond under Wine.
    using Query = LONG(WINAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    constexpr int kInternalInformation = 6;  // FILE_INTERNAL_INFORMATION: the index alone
    IO_STATUS_BLOCK status{};
    return query && query(h, &status, &index, sizeof index, kInternalInformation) >= 0;
}

bool JournalBeside(const std::wstring& journalName)
{
    return GetFileAttributesW(journalName.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Journal::~Journal()
{
    // A journal file still marked goes when closed; one past the end is cut off.
    if (file_ && !beside_) EndAt(file_, oldSize_);
}

HANDLE Journal::Begin(HANDLE file, const std::wstring& journalName, std::uint64_t oldSize, std::uint64_t growth)
{
    LONGLONG index = 0;
    if (!FileIndex(file, index)) return INVALID_HANDLE_VALUE;
    index_ = static_cast<std::uint64_t>(index);
    oldSize_ = oldSize;
    LARGE_INTEGER content{};
    content.QuadPart = LONGLONG(rules::kJournalHeaderBytes);
    const HANDLE h = CreateFileW(journalName.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        beside_.reset(h);
        // Marked at once: until its save has put it whole to disk, the
        // system deletes it should the program end.
        if (!MarkGone(h, TRUE) || !SetFilePointerEx(h, content, nullptr, FILE_BEGIN)) return INVALID_HANDLE_VALUE;
        file_ = file;
        return h;
    }
    // The folder takes no new file (or something else lies under the name):
    // past the file's end.
    std::uint64_t oldSum = 0;
    if (!SumOf(file, 0, oldSize, oldSum)) return INVALID_HANDLE_VALUE;
    at_ = rules::JournalOffset(oldSize, growth);
    file_ = file;  // from here on, a failure cuts the file back
    content.QuadPart = static_cast<LONGLONG>(at_ + rules::kJournalHeaderBytes);
    if (!WriteHeader(file, at_, {index_, oldSize, oldSum, rules::kJournalUnfinished, 0}) ||
        !SetFilePointerEx(file, content, nullptr, FILE_BEGIN))
        return INVALID_HANDLE_VALUE;
    return file;
}

bool Journal::CommitBeside()
{
    const HANDLE journal = beside_.get();
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(journal, end, &end, FILE_CURRENT)) return false;
    const std::uint64_t size = static_cast<std::uint64_t>(end.QuadPart) - rules::kJournalHeaderBytes;
    std::string fresh, old;
    if (!ReadSpan(journal, rules::kJournalHeaderBytes, size, fresh) || !ReadSpan(file_, 0, oldSize_, old)) return false;
    // Whole on disk, old content too, before it stays: a save ended from now
    // on is finished by the next start.
    for (std::size_t at = 0; at < old.size(); at += kChunk) {
        const std::string_view piece = std::string_view(old).substr(at, kChunk);
        if (!WriteAt(journal, rules::kJournalHeaderBytes + size + at, piece.data(), static_cast<DWORD>(piece.size())))
            return false;
    }
    if (!WriteHeader(journal, 0, {index_, oldSize_, rules::Checksum(old), size, rules::Checksum(fresh)}) ||
        !FlushFileBuffers(journal) || !MarkGone(journal, FALSE))
        return false;
    if (!WriteOver(file_, old, fresh)) {
        // No room for the longer content: the old one back, the journal gone.
        if (WriteOver(file_, fresh.substr(0, std::min(fresh.size(), old.size())), old)) MarkGone(journal, TRUE);
        return false;
    }
    MarkGone(journal, TRUE);
    beside_.reset();
    return true;
}

bool Journal::Commit()
{
    if (!file_) return false;
    if (beside_) {
        const bool done = CommitBeside();
        file_ = nullptr;
        return done;
    }
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file_, end, &end, FILE_CURRENT)) return false;
    const std::uint64_t size = static_cast<std::uint64_t>(end.QuadPart) - at_ - rules::kJournalHeaderBytes;
    if (size > at_) return false;
    // Where the new content is the longer, the room it takes at the start is
    // taken now: a full disk must show before the old bytes change.
    const std::vector<char> zeros(kChunk);
    for (std::uint64_t at = oldSize_; at < size;) {
        const DWORD n = static_cast<DWORD>(std::min<std::uint64_t>(kChunk, size - at));
        if (!WriteAt(file_, at, zeros.data(), n)) return false;
        at += n;
    }
    std::uint64_t newSum = 0;
    if (!FlushFileBuffers(file_) || !SumOf(file_, at_ + rules::kJournalHeaderBytes, size, newSum)) return false;
    // The old content's checksum is left as it was: the zeros above are no
    // part of it, and the old bytes before them are as they were.
    std::string header(rules::kJournalHeaderBytes, '\0');
    if (!ReadAt(file_, at_, header.data(), static_cast<DWORD>(header.size()))) return false;
    const auto begun = rules::DecodeJournalHeader(header, at_, at_ + rules::kJournalHeaderBytes + size, index_);
    if (!begun || !WriteHeader(file_, at_, {index_, oldSize_, begun->oldSum, size, newSum}) ||
        !FlushFileBuffers(file_))
        return false;
    const HANDLE file = std::exchange(file_, nullptr);  // finished: from now on only ever forward
    return PutInPlace(file, at_, size);
}

bool FinishEndedSave(HANDLE file, const std::wstring& journalName)
{
    LONGLONG signedIndex = 0;
    if (!FileIndex(file, signedIndex)) return false;
    const auto index = static_cast<std::uint64_t>(signedIndex);
    if (!FinishBeside(file, index, journalName)) return false;
    const std::uint64_t fileSize = SizeOf(file);
    if (fileSize < rules::kJournalAlign + rules::kJournalHeaderBytes) return true;
    // A journal's content is never longer than the part before its header,
    // so the header lies in the file's second half: the first is not read.
    char bytes[rules::kJournalHeaderBytes];
    for (std::uint64_t at = (fileSize - rules::kJournalHeaderBytes) / rules::kJournalAlign * rules::kJournalAlign;
         at >= rules::kJournalAlign && 2 * at + rules::kJournalHeaderBytes >= fileSize; at -= rules::kJournalAlign) {
        if (!ReadAt(file, at, bytes, sizeof bytes)) return false;
        const auto header = rules::DecodeJournalHeader({bytes, sizeof bytes}, at, fileSize, index);
        if (!header) continue;
        // Only while the file is as its save left it: the old bytes before
        // an unfinished journal, the whole new content in a finished one.
        std::uint64_t sum = 0;
        if (header->newSize == rules::kJournalUnfinished)
            return !SumOf(file, 0, header->oldSize, sum) || sum != header->oldSum || EndAt(file, header->oldSize);
        return !SumOf(file, at + rules::kJournalHeaderBytes, header->newSize, sum) || sum != header->newSum ||
               PutInPlace(file, at, header->newSize);
    }
    return true;
}

}  // namespace kit
