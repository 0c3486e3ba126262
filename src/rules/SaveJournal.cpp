#include "SaveJournal.h"

#include <algorithm>
#include <cstring>

namespace rules {

namespace {

// No text file holds these bytes: NULs and bytes that are no UTF-8.
constexpr char kMagic[16] = {'\0', '\xFF', '\xFE', 'O', 'm', 'b', 'r', 'i', 'l', 'u', 'n', 'e', '\xFF', 'J', '\0', '\x01'};
constexpr std::size_t kSummed = kJournalHeaderBytes - 8;  // the header's own checksum comes last

void Put(char* at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

std::uint64_t Get(const char* at)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

}  // namespace

std::uint64_t Checksum(std::string_view bytes, std::uint64_t sum)
{
    // Eight bytes at a step, each step mixing all bits: a few megabytes take
    // a millisecond or two.
    const auto mix = [&](std::uint64_t word) {
        sum = (sum ^ word) * 0x100000001B3ull;
        sum ^= sum >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) mix(Get(bytes.data() + i));
    for (; i < bytes.size(); ++i) mix(0x100u | static_cast<unsigned char>(bytes[i]));
    return sum;
}

std::wstring JournalFileName(std::wstring_view path)
{
    std::wstring name(path);
    name += L".journal";
    return name;
}

std::uint64_t JournalOffset(std::uint64_t oldSize, std::uint64_t growth)
{
    const std::uint64_t past = oldSize + growth + 1;
    return (past + kJournalAlign - 1) / kJournalAlign * kJournalAlign;
}

std::array<char, kJournalHeaderBytes> EncodeJournalHeader(const JournalHeader& header)
{
    std::array<char, kJournalHeaderBytes> bytes{};
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    Put(bytes.data() + 16, header.file);
    Put(bytes.data() + 24, header.oldSize);
    Put(bytes.data() + 32, header.oldSum);
    Put(bytes.data() + 40, header.newSize);
    Put(bytes.data() + 48, header.newSum);
    Put(bytes.data() + kSummed, Checksum({bytes.data(), kSummed}));
    return bytes;
}

namespace {

// The header at the start of bytes, where it is one whole.
std::optional<JournalHeader> Whole(std::string_view bytes)
{
    if (bytes.size() < kJournalHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        Get(bytes.data() + kSummed) != Checksum(bytes.substr(0, kSummed)))
        return {};
    return JournalHeader{Get(bytes.data() + 16), Get(bytes.data() + 24), Get(bytes.data() + 32),
                         Get(bytes.data() + 40), Get(bytes.data() + 48)};
}

}  // namespace

std::optional<JournalHeader> DecodeJournalHeader(std::string_view bytes, std::uint64_t at, std::uint64_t fileSize,
                                                 std::uint64_t file)
{
    const auto header = Whole(bytes);
    if (!header || header->file != file) return {};
    if (at % kJournalAlign || at + kJournalHeaderBytes > fileSize || header->oldSize > at) return {};
    if (header->newSize != kJournalUnfinished &&
        (header->newSize > at || header->newSize != fileSize - at - kJournalHeaderBytes))
        return {};
    return header;
}

bool PartOfTheWay(std::string_view now, std::string_view oldContent, std::string_view newContent)
{
    if (now == newContent) return true;
    // Past the old length only while the new content is written past it.
    if (now.size() > oldContent.size())
        return now.size() <= newContent.size() && now == newContent.substr(0, now.size());
    if (now.size() != oldContent.size()) return false;
    const std::size_t common =
        std::mismatch(now.begin(), now.end(), newContent.begin(), newContent.end()).first - now.begin();
    return now.substr(common) == oldContent.substr(common);
}

JournalJudgement JudgeJournalFile(std::string_view journal, std::uint64_t file, std::string_view now)
{
    // Empty: its save was ended the very moment it made it, before it could
    // mark it for the system to delete. It holds nothing to lose.
    if (journal.empty()) return {JournalVerdict::Stale, {}};
    const auto header = Whole(journal);
    if (!header || header->newSize == kJournalUnfinished ||
        journal.size() - kJournalHeaderBytes != header->newSize + header->oldSize)
        return {JournalVerdict::Foreign, {}};
    const std::string_view newContent = journal.substr(kJournalHeaderBytes, header->newSize);
    const std::string_view oldContent = journal.substr(kJournalHeaderBytes + header->newSize);
    if (Checksum(newContent) != header->newSum || Checksum(oldContent) != header->oldSum)
        return {JournalVerdict::Foreign, {}};
    if (header->file != file || !PartOfTheWay(now, oldContent, newContent)) return {JournalVerdict::Stale, {}};
    if (now == newContent) return {JournalVerdict::Done, {}};
    return {JournalVerdict::Finish, newContent};
}

}  // namespace rules
