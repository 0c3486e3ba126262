#pragma once
#include <windows.h>

#include <string>

#include "kit/Handle.h"

namespace kit {

// Puts new bytes in place of a file in one step, keeping what the file had:
// the new bytes go to a file beside it, which takes the old one's attributes
// and access list (as far as the file system lets it: the data count, these
// do not) and is then renamed over it. Where the path is a link, the file it
// leads to is replaced and the link stays; a link whose file does not exist
// yet gets it. A file with more than one name would lose its other names to a
// rename: it is written in place, under the same lock and with the same
// flush, and is not whole while that runs. Saves of several processes take
// turns, each waiting about two seconds at most. The steps report failure
// with false (or an invalid handle) and leave the old file as it was; a new
// file that was not put in place is deleted.
class FileSwap {
public:
    // path: the file to replace, a full path of any length; it need not exist yet.
    explicit FileSwap(std::wstring path) : path_(std::move(path)) {}
    ~FileSwap();
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    // Makes the new file (empty) and returns it for writing; for a file
    // written in place, the file itself, to be written from its start.
    HANDLE Create();
    // Flushes the new file to disk and moves it into the old one's place.
    bool Commit();

private:
    bool Resolve();
    HANDLE OpenInPlace();

    std::wstring path_;    // as given
    std::wstring target_;  // the file the path leads to, links followed
    std::wstring next_;    // the new file beside it
    bool inPlace_ = false;  // the file has more names than this one
    DWORD attributes_ = FILE_ATTRIBUTE_ARCHIVE;
    Unique<PSECURITY_DESCRIPTOR, ::LocalFree> security_;  // the old file's access list; none for a new file
    UniqueHandle file_;
    bool placed_ = false;
};

// Opens an existing file with CreateFileW, shared with everyone. A save in
// another process holds the file for a moment while it moves its new one in:
// then it tries again, for about two seconds.
HANDLE OpenWhenFree(const std::wstring& path, DWORD access);

}  // namespace kit
