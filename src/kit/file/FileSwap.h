#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "kit/file/FileJournal.h"
#include "kit/sys/Handle.h"

namespace kit {

// Puts new content in place of a file, so that the file is at every moment
// the old one or the new one, whole. Saves of several processes take turns
// on the file itself, each for the whole of its read, build and write, and
// waiting about ten seconds at most for its turn.
//
// The new content goes to a new file beside the old one, made under a name
// no file has yet, which takes the old one's attributes and access list (as
// far as the file system lets it: the data count, these do not) and is then
// renamed over it. Should the program end before, the system deletes it, or
// the next start or save does (from the moment it is made until it is marked
// for the system).
// Where the path is a link, the file it leads to is replaced and the link
// stays; a link whose file does not exist yet gets it. A file with more than
// one name, which a rename would part from its other names, and one whose
// folder takes no new files are written in place through a journal (see
// FileJournal.h). The steps report failure with false (or an invalid handle)
// and leave the old file as it was.
class FileSwap {
public:
    // path: the file to replace, a full path of any length; it need not exist yet.
    explicit FileSwap(std::wstring path) : path_(std::move(path)) {}
    ~FileSwap();
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    // Opens the file (made empty where there is none), waits for this save's
    // turn on it, finishes what an ended save left in it, and returns it for
    // reading from its start.
    HANDLE Open();
    // Where the new content goes, written in order from the handle's
    // pointer; growth: how many bytes longer than the old it can be.
    HANDLE Create(std::uint64_t growth);
    // Flushes the new content to disk and puts it in the old one's place.
    bool Commit();

private:
    bool MakeNewFile();

    std::wstring path_;    // as given
    std::wstring target_;  // the file the path leads to, links followed
    UniqueHandle file_;    // the old file, while this save has its turn on it
    UniqueHandle next_;    // the new file beside it
    bool pending_ = false;  // the new file goes when closed
    bool inPlace_ = false;
    Journal journal_;
    DWORD links_ = 1;
    std::uint64_t oldSize_ = 0;
    DWORD attributes_ = FILE_ATTRIBUTE_ARCHIVE;
    Unique<PSECURITY_DESCRIPTOR, ::LocalFree> security_;  // the old file's access list
};

// Opens an existing file with CreateFileW, shared with everyone. A save in
// another process holds the file for a moment while it moves its new one in:
// then it tries again, for about two seconds (a read must not hang).
HANDLE OpenWhenFree(const std::wstring& path, DWORD access);

// Finishes what a save ended early left in the file at path, once it is
// this process's turn (waited for about two seconds); for the settings'
// first read.
void FinishEndedSave(const std::wstring& path);

}  // namespace kit
