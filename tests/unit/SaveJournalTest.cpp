#include "rules/SaveJournal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rules::kJournalAlign;
using rules::kJournalHeaderBytes;
using rules::kJournalUnfinished;

// The journal goes where copying the new content to the file's start can
// never reach it.
TEST(SaveJournal, GoesOnAPageBoundaryPastTheOldAndTheNewContent)
{
    for (const std::uint64_t old : {0ull, 1ull, 4095ull, 4096ull, 5000ull, 3ull << 20})
        for (const std::uint64_t growth : {0ull, 2ull, 600ull, 4096ull}) {
            const std::uint64_t at = rules::JournalOffset(old, growth);
            SCOPED_TRACE(testing::Message() << "old " << old << ", growth " << growth << ": at " << at);
            EXPECT_EQ(at % kJournalAlign, 0u);
            EXPECT_GT(at, old + growth);
            EXPECT_LE(at, old + growth + kJournalAlign);
        }
}

std::string Header(const rules::JournalHeader& h)
{
    const auto bytes = rules::EncodeJournalHeader(h);
    return std::string(bytes.data(), bytes.size());
}

// A file is cut or rewritten only on a header that is one whole, is of this
// very file and fits it: anything else in a user's file is left alone.
TEST(SaveJournal, AHeaderPastTheEndIsTakenOnlyWhereItIsWholeOfThisFileAndFits)
{
    constexpr std::uint64_t kFile = 0x1234'5678'9ABCull;
    const auto bytes = [](std::uint64_t old, std::uint64_t now) { return Header({kFile, old, 77, now, 88}); };
    const std::uint64_t at = 2 * kJournalAlign;
    std::string flipped = bytes(5000, 6000);
    flipped[20] ^= 1;  // one bit of the file's index
    // What an earlier format, or another program, could have left: the
    // mark and two lengths, no checksums.
    std::string marked = bytes(5000, kJournalUnfinished).substr(0, 16);
    for (const std::uint64_t v : {std::uint64_t{5000}, kJournalUnfinished})
        for (int i = 0; i < 8; ++i) marked += static_cast<char>(v >> (8 * i));
    marked.resize(kJournalHeaderBytes, '\0');
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t at, fileSize, file;
        bool taken;
    } cases[] = {
        {"finished", bytes(5000, 6000), at, at + kJournalHeaderBytes + 6000, kFile, true},
        {"unfinished, no content yet", bytes(5000, kJournalUnfinished), at, at + kJournalHeaderBytes, kFile, true},
        {"unfinished, some content", bytes(5000, kJournalUnfinished), at, at + 900, kFile, true},
        {"finished, the file longer", bytes(5000, 6000), at, at + kJournalHeaderBytes + 7000, kFile, false},
        {"finished, its content cut", bytes(5000, 6000), at, at + kJournalHeaderBytes + 5999, kFile, false},
        {"of another file", bytes(5000, 6000), at, at + kJournalHeaderBytes + 6000, kFile + 1, false},
        {"a bit changed", flipped, at, at + kJournalHeaderBytes + 6000, kFile, false},
        {"the mark and lengths alone", marked, at, 3 * at, kFile, false},
        {"new content reaching the journal", bytes(5000, at + 1), at, 2 * at + kJournalHeaderBytes + 1, kFile, false},
        {"old content past the journal", bytes(at + 1, kJournalUnfinished), at, 3 * at, kFile, false},
        {"not on a page boundary", bytes(5000, kJournalUnfinished), at + 1, 3 * at, kFile, false},
        {"past the file's end", bytes(5000, kJournalUnfinished), at, at + kJournalHeaderBytes - 1, kFile, false},
        {"a header cut short", bytes(5000, 6000).substr(0, kJournalHeaderBytes - 1), at, 3 * at, kFile, false},
        {"text", std::string(kJournalHeaderBytes, 'x'), at, 3 * at, kFile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = rules::DecodeJournalHeader(c.bytes, c.at, c.fileSize, c.file);
        ASSERT_EQ(header.has_value(), c.taken);
        if (header) {
            EXPECT_EQ(header->oldSize, 5000u);
            EXPECT_EQ(header->oldSum, 77u);
        }
    }
}

// The states writing new content over old from the start passes through,
// and some it never does.
TEST(SaveJournal, PartOfTheWayIsNewBytesThenOldOnes)
{
    const struct {
        const char* now;
        const char* old;
        const char* fresh;
        bool part;
    } cases[] = {
        {"abcdef", "abcdef", "ABCD", true},     // not begun
        {"ABcdef", "abcdef", "ABCD", true},     // begun
        {"ABCDef", "abcdef", "ABCD", true},     // written, not yet cut
        {"ABCD", "abcdef", "ABCD", true},       // done
        {"ABCdefgh", "abcdefgh", "ABCDEFGHIJ", true},
        {"ABCDEFGHI", "abcdefgh", "ABCDEFGHIJ", true},  // written past the old end
        {"ABCDEFGHIJ", "abcdefgh", "ABCDEFGHIJ", true},
        {"AbCdef", "abcdef", "ABCD", false},    // new bytes after old ones
        {"ABCD\r\nx=1", "abcdef", "ABCD", false},  // someone else's write
        {"ABcde", "abcdef", "ABCD", false},     // cut
        {"abcdef!", "abcdef", "ABCD", false},   // grown
        {"ABCDEFGHX", "abcdefgh", "ABCDEFGHIJ", false},
        {"", "abc", "xyz", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << " on the way from " << c.old << " to " << c.fresh);
        EXPECT_EQ(rules::PartOfTheWay(c.now, c.old, c.fresh), c.part);
    }
}

// A journal file beside the settings is acted on only where it is one
// whole, of this file, and the file is still on the way it began.
TEST(SaveJournal, AJournalFileIsFinishedOnlyWhileTheFileIsAsItsSaveLeftIt)
{
    constexpr std::uint64_t kFile = 42;
    const std::string old = "[Tool]\r\nA=1\r\n[Window]\r\nLeft=600\r\n", fresh = "[Tool]\r\nA=1\r\n[Window]\r\nLeft=80\r\n";
    const auto journal = [&](std::uint64_t file, std::uint64_t newSum) {
        return Header({file, old.size(), rules::Checksum(old), fresh.size(), newSum}) + fresh + old;
    };
    const std::string whole = journal(kFile, rules::Checksum(fresh));
    using V = rules::JournalVerdict;
    const struct {
        const char* name;
        std::string journal;
        std::uint64_t file;
        std::string now;
        V verdict;
    } cases[] = {
        {"the old file", whole, kFile, old, V::Finish},
        {"written part of the way", whole, kFile, fresh.substr(0, 26) + old.substr(26), V::Finish},
        {"the new file", whole, kFile, fresh, V::Done},
        {"another program wrote since", whole, kFile, old + "[Fremd]\r\nB=2\r\n", V::Stale},
        {"another file now under the name", whole, kFile + 1, old, V::Stale},
        {"its new content changed", journal(kFile, rules::Checksum(fresh) + 1), kFile, old, V::Foreign},
        {"cut short", whole.substr(0, whole.size() - 1), kFile, old, V::Foreign},
        {"unfinished", Header({kFile, old.size(), rules::Checksum(old), kJournalUnfinished, 0}) + old, kFile, old,
         V::Foreign},
        {"a user's file", "[Notiz]\r\nText=Hallo\r\n", kFile, old, V::Foreign},
        {"a header's worth of NULs", std::string(kJournalHeaderBytes, '\0'), kFile, old, V::Foreign},
        {"empty, as a save ended the moment it made it leaves it", "", kFile, old, V::Stale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rules::JournalJudgement judged = rules::JudgeJournalFile(c.journal, c.file, c.now);
        EXPECT_EQ(judged.verdict, c.verdict);
        if (judged.verdict == V::Finish) {
            EXPECT_EQ(judged.newContent, fresh);
        }
    }
}

// Checksums carried over pieces of eight bytes' multiples are the whole's.
TEST(SaveJournal, AChecksumCarriedOverPiecesIsTheWholes)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
    EXPECT_EQ(rules::Checksum(bytes.substr(64), rules::Checksum(bytes.substr(0, 64))), rules::Checksum(bytes));
    std::string changed = bytes;
    changed[500] ^= 1;
    EXPECT_NE(rules::Checksum(changed), rules::Checksum(bytes));
    EXPECT_NE(rules::Checksum(bytes + '\0'), rules::Checksum(bytes));
}

}  // namespace
