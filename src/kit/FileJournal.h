#pragma once
#include <windows.h>

#include <cstdint>

namespace kit {

// Writes new content into a file in place so that it is never left cut or
// mixed: the content goes first into a journal past the file's end, and
// only once that is whole on disk over the old bytes (see
// rules/SaveJournal.h). Whoever writes holds the file's save turn.
class Journal {
public:
    Journal() = default;
    ~Journal();  // a journal not committed is undone: the file keeps its old bytes
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Starts the journal of the file open as file (for reading and writing),
    // oldSize bytes long, for new content at most growth bytes longer; the
    // content then goes to file from its pointer on.
    bool Begin(HANDLE file, std::uint64_t oldSize, std::uint64_t growth);
    // Marks the content written whole and puts it in the old bytes' place.
    bool Commit();

private:
    HANDLE file_ = nullptr;  // not owned
    std::uint64_t at_ = 0;
    std::uint64_t oldSize_ = 0;
};

// Finishes, or undoes, a journal that a save ended early left in the file
// open as file, whose save turn is held. True where the file is whole now.
bool FinishEndedSave(HANDLE file);

}  // namespace kit
