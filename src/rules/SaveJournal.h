#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// A file that cannot be replaced by a new one (it has a second name, or its
// folder takes no new files) is written in place, through a journal that
// holds the new content whole on disk before the first old byte changes.
//
// Where the folder takes new files, the journal is a file of its own beside
// the settings (JournalFileName): a header, the new content, the old one. It
// stays only from the moment it is whole until the settings hold the new
// content, so that a save ended in between is finished by the next start;
// the settings file itself never holds a byte that is not text.
//
// Where it takes none, the journal goes past the file's end: a header at a
// page boundary past the old content and past the room the new content can
// take, then the new bytes. Only once they are on disk does the header say
// so; then they are copied to the start and the file is cut to their
// length. A save ended in between is finished from a finished journal, or
// undone (the file cut back to its old length) from an unfinished one.
//
// Either journal is acted on only while the file is as its save left it: the
// header names the file's index and the checksums of the old and the new
// content, and carries its own. Bytes that merely look like a journal, or a
// journal the file was written past since (another program's write), change
// nothing.
inline constexpr std::uint64_t kJournalAlign = 4096;
inline constexpr std::size_t kJournalHeaderBytes = 64;
inline constexpr std::uint64_t kJournalUnfinished = ~std::uint64_t{0};

struct JournalHeader {
    std::uint64_t file;     // the index of the file it belongs to on its volume
    std::uint64_t oldSize;  // the file's length before the save
    std::uint64_t oldSum;   // Checksum of those bytes
    std::uint64_t newSize;  // the new content's, or kJournalUnfinished until all of it is written
    std::uint64_t newSum;   // Checksum of the new content
};

// A checksum of bytes, to be carried on from one piece to the next through sum.
inline constexpr std::uint64_t kChecksumStart = 0xCBF29CE484222325ull;
std::uint64_t Checksum(std::string_view bytes, std::uint64_t sum = kChecksumStart);

// The journal file of the settings file at path.
std::wstring JournalFileName(std::wstring_view path);

// Where the journal's header goes for a file of oldSize bytes whose new
// content is at most growth bytes longer: the first page boundary past both,
// so that copying the new content to the start never writes over the journal.
std::uint64_t JournalOffset(std::uint64_t oldSize, std::uint64_t growth);

std::array<char, kJournalHeaderBytes> EncodeJournalHeader(const JournalHeader& header);

// The header in the bytes read at offset at of a file of fileSize bytes that
// is the file numbered file; none where they are not one whole, are of
// another file, or do not fit the file.
std::optional<JournalHeader> DecodeJournalHeader(std::string_view bytes, std::uint64_t at, std::uint64_t fileSize,
                                                 std::uint64_t file);

// What a journal file asks of the settings file numbered file, whose bytes
// are now.
enum class JournalVerdict {
    Foreign,  // not a whole journal of this program: left as it is
    Stale,    // the settings are no longer as its save left them (or are of another file), or it is
              // empty: it goes
    Done,     // they hold its new content: it goes
    Finish,   // they are part of the way from its old content to its new: finished, then it goes
};
struct JournalJudgement {
    JournalVerdict verdict;
    std::string_view newContent;  // for Finish: within journal
};
JournalJudgement JudgeJournalFile(std::string_view journal, std::uint64_t file, std::string_view now);

// Whether now is what writing newContent over oldContent from the start
// leaves at some point on the way: the new bytes up to some place, the old
// ones after it, at the old length, or the new bytes alone.
bool PartOfTheWay(std::string_view now, std::string_view oldContent, std::string_view newContent);

}  // namespace rules
