#include "SaveJournal.h"

#include <cstring>

namespace rules {

namespace {

// No text file holds these bytes: NULs and bytes that are no UTF-8.
constexpr char kMagic[16] = {'\0', '\xFF', '\xFE', 'O', 'm', 'b', 'r', 'i', 'l', 'u', 'n', 'e', '\xFF', 'J', '\0', '\x01'};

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

std::uint64_t JournalOffset(std::uint64_t oldSize, std::uint64_t growth)
{
    const std::uint64_t past = oldSize + growth + 1;
    return (past + kJournalAlign - 1) / kJournalAlign * kJournalAlign;
}

std::array<char, kJournalHeaderBytes> EncodeJournalHeader(const JournalHeader& header)
{
    std::array<char, kJournalHeaderBytes> bytes{};
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    Put(bytes.data() + 16, header.oldSize);
    Put(bytes.data() + 24, header.newSize);
    return bytes;
}

std::optional<JournalHeader> DecodeJournalHeader(std::string_view bytes, std::uint64_t at, std::uint64_t fileSize)
{
    if (bytes.size() < kJournalHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return {};
    const JournalHeader header{Get(bytes.data() + 16), Get(bytes.data() + 24)};
    if (at % kJournalAlign || at + kJournalHeaderBytes > fileSize || header.oldSize > at) return {};
    if (header.newSize != kJournalUnfinished &&
        (header.newSize > at || header.newSize > fileSize - at - kJournalHeaderBytes))
        return {};
    return header;
}

}  // namespace rules
