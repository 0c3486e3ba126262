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

// A file is cut or rewritten only on a header that is one and fits the file:
// anything else in a user's file is left alone.
TEST(SaveJournal, AHeaderIsTakenOnlyWhereItFitsTheFile)
{
    const auto bytes = [](std::uint64_t old, std::uint64_t now) {
        const auto h = rules::EncodeJournalHeader({old, now});
        return std::string(h.data(), h.size());
    };
    const std::uint64_t at = 2 * kJournalAlign;
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t at, fileSize;
        bool taken;
    } cases[] = {
        {"finished", bytes(5000, 6000), at, at + kJournalHeaderBytes + 6000, true},
        {"finished, the file longer", bytes(5000, 6000), at, at + kJournalHeaderBytes + 7000, true},
        {"unfinished, no content yet", bytes(5000, kJournalUnfinished), at, at + kJournalHeaderBytes, true},
        {"finished, its content cut", bytes(5000, 6000), at, at + kJournalHeaderBytes + 5999, false},
        {"new content reaching the journal", bytes(5000, at + 1), at, 3 * at, false},
        {"old content past the journal", bytes(at + 1, kJournalUnfinished), at, 3 * at, false},
        {"not on a page boundary", bytes(5000, 6000), at + 1, 3 * at, false},
        {"past the file's end", bytes(5000, kJournalUnfinished), at, at + kJournalHeaderBytes - 1, false},
        {"a header cut short", bytes(5000, 6000).substr(0, kJournalHeaderBytes - 1), at, 3 * at, false},
        {"text", std::string(kJournalHeaderBytes, 'x'), at, 3 * at, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = rules::DecodeJournalHeader(c.bytes, c.at, c.fileSize);
        EXPECT_EQ(header.has_value(), c.taken);
        if (header) {
            EXPECT_EQ(header->oldSize, 5000u);
        }
    }
    const auto h = rules::DecodeJournalHeader(bytes(5000, 6000), at, 3 * at);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->newSize, 6000u);
}

}  // namespace
