#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rules {

// A file that cannot be replaced by a new one (it has a second name, or its
// folder takes no new files) is written in place. So that no moment leaves it
// cut or mixed, the save first appends the whole new content to the file as
// a journal: a header at a page boundary past the old content and past the
// room the new content can take, then the new bytes. Only once they are on
// disk does the header say so; then they are copied to the start and the
// file is cut to their length. A save that was ended in between is finished
// from a finished journal, or undone (the file cut back to its old length)
// from an unfinished one.
inline constexpr std::uint64_t kJournalAlign = 4096;
inline constexpr std::size_t kJournalHeaderBytes = 32;
inline constexpr std::uint64_t kJournalUnfinished = ~std::uint64_t{0};

struct JournalHeader {
    std::uint64_t oldSize;  // the file's length before the save
    std::uint64_t newSize;  // the new content's, or kJournalUnfinished until all of it is written
};

// Where the journal's header goes for a file of oldSize bytes whose new
// content is at most growth bytes longer: the first page boundary past both,
// so that copying the new content to the start never writes over the journal.
std::uint64_t JournalOffset(std::uint64_t oldSize, std::uint64_t growth);

std::array<char, kJournalHeaderBytes> EncodeJournalHeader(const JournalHeader& header);

// The header in the bytes read at offset at of a file of fileSize bytes;
// none where they are not one, or one that does not fit the file.
std::optional<JournalHeader> DecodeJournalHeader(std::string_view bytes, std::uint64_t at, std::uint64_t fileSize);

}  // namespace rules
