#pragma once
#include <windows.h>

#include <string>

#include "kit/Handle.h"

namespace kit {

// Puts new bytes in place of a file in one step, keeping what the file had:
// the new bytes go to a file beside it, which takes the old one's attributes
// and access list and is then renamed over it. Where the path is a link, the
// file it leads to is replaced and the link stays. Saves of several processes
// take turns, each waiting about two seconds at most. The steps report failure
// with false (or an invalid handle) and leave the old file as it was; a new
// file that was not put in place is deleted.
class FileSwap {
public:
    // path: the file to replace, in long-path form; it need not exist yet.
    explicit FileSwap(std::wstring path) : path_(std::move(path)) {}
    ~FileSwap();
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    // Makes the new file (empty) and returns it for writing.
    HANDLE Create();
    // Flushes the new file to disk and moves it into the old one's place.
    bool Commit();

private:
    bool Resolve();

    std::wstring path_;    // as given
    std::wstring target_;  // the file the path leads to, links followed
    std::wstring next_;    // the new file beside it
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
