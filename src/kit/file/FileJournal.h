#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "kit/sys/Handle.h"

namespace kit {

// Writes new content into a file in place so that it is never left cut or
// mixed for good: the content goes first whole to disk into a journal, a
// file of its own beside it where the folder takes one, or else past the
// file's end (see rules/SaveJournal.h). Whoever writes holds the file's save
// turn.
class Journal {
public:
    Journal() = default;
    ~Journal();  // a journal not committed is undone: the file keeps its old bytes
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Starts the journal of the file open as file (for reading and writing),
    // oldSize bytes long, for new content at most growth bytes longer;
    // journalName: its journal file's. Returns where the content goes, from
    // its pointer on.
    HANDLE Begin(HANDLE file, const std::wstring& journalName, std::uint64_t oldSize, std::uint64_t growth);
    // Marks the content written whole and puts it in the old bytes' place.
    bool Commit();

private:
    bool CommitBeside();

    HANDLE file_ = nullptr;  // not owned
    UniqueHandle beside_;    // the journal file, deleted when closed until committed
    std::uint64_t index_ = 0;
    std::uint64_t at_ = 0;
    std::uint64_t oldSize_ = 0;
};

// The number of the file open as h on its volume.
bool FileIndex(HANDLE h, LONGLONG& index);

// Finishes, or undoes, what a save ended early left of its journal, where
// the file open as file (whose save turn is held) is still as that save
// left it. False where that cannot be done now.
bool FinishEndedSave(HANDLE file, const std::wstring& journalName);

// Whether a journal file lies under journalName: the file then needs its
// save turn and FinishEndedSave.
bool JournalBeside(const std::wstring& journalName);

}  // namespace kit
