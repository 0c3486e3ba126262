#include "kit/FileJournal.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "rules/SaveJournal.h"

namespace kit {

namespace {

constexpr DWORD kChunk = 1u << 16;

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

// Copies the journal's content to the file's start and cuts the file after it.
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

}  // namespace

Journal::~Journal()
{
    if (file_) EndAt(file_, oldSize_);
}

bool Journal::Begin(HANDLE file, std::uint64_t oldSize, std::uint64_t growth)
{
    at_ = rules::JournalOffset(oldSize, growth);
    oldSize_ = oldSize;
    file_ = file;  // from here on, a failure cuts the file back
    LARGE_INTEGER content{};
    content.QuadPart = static_cast<LONGLONG>(at_ + rules::kJournalHeaderBytes);
    return WriteHeader(file, at_, {oldSize, rules::kJournalUnfinished}) &&
           SetFilePointerEx(file, content, nullptr, FILE_BEGIN);
}

bool Journal::Commit()
{
    LARGE_INTEGER end{};
    if (!file_ || !SetFilePointerEx(file_, end, &end, FILE_CURRENT)) return false;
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
    if (!FlushFileBuffers(file_) || !WriteHeader(file_, at_, {oldSize_, size}) || !FlushFileBuffers(file_))
        return false;
    const HANDLE file = std::exchange(file_, nullptr);  // finished: from now on only ever forward
    return PutInPlace(file, at_, size);
}

bool FinishEndedSave(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return false;
    const auto fileSize = static_cast<std::uint64_t>(size.QuadPart);
    if (fileSize < rules::kJournalAlign + rules::kJournalHeaderBytes) return true;
    // A journal's content is never longer than the part before its header,
    // so the header lies in the file's second half: the first is not read.
    char bytes[rules::kJournalHeaderBytes];
    for (std::uint64_t at = (fileSize - rules::kJournalHeaderBytes) / rules::kJournalAlign * rules::kJournalAlign;
         at >= rules::kJournalAlign && 2 * at + rules::kJournalHeaderBytes >= fileSize; at -= rules::kJournalAlign) {
        if (!ReadAt(file, at, bytes, sizeof bytes)) return false;
        const auto header = rules::DecodeJournalHeader({bytes, sizeof bytes}, at, fileSize);
        if (!header) continue;
        if (header->newSize == rules::kJournalUnfinished) return EndAt(file, header->oldSize);
        return PutInPlace(file, at, header->newSize);
    }
    return true;
}

}  // namespace kit
