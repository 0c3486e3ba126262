#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rules {

// One call of the system's WritePrivateProfileStringW. Section and key are
// plain names: not empty, no blank at either end, no '=', '[', ']', line
// break or NUL; the value holds no line break or NUL and ends in no blank.
struct ProfileWrite {
    std::wstring section;
    std::wstring key;
    std::wstring value;
};

// The text a settings file holds after the profile functions have written
// the values into it, one call after the other, as they do it: each call reads
// the file into sections and keys and, only when the value differs, writes
// the whole file anew in their own layout. That layout keeps every section and
// key in its order and drops what the reading dropped: blank lines, blanks at
// either end of a line and around the first '=', text after a section's last
// ']', an empty key name right after another one, anything after a NUL.
// Section headers with an empty name are left out. Names match without regard
// to ASCII case; the first matching section and key win; a new key goes to the
// end of its section, a new section to the end of the file.
//
// Returns false when no call changes anything: the file keeps its bytes then.
// Otherwise hands the new text to out in pieces that each end with a line.
bool WriteProfile(std::wstring_view text, std::span<const ProfileWrite> writes,
                  const std::function<void(std::wstring_view)>& out);

// The same, in one piece: nothing when no call changes anything.
std::optional<std::wstring> WriteProfileText(std::wstring_view text, std::span<const ProfileWrite> writes);

enum class ProfileEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct DetectedEncoding {
    ProfileEncoding encoding;
    std::size_t markBytes;  // the byte-order mark the text starts after
};

// How the profile functions tell a file's encoding: a UTF-8 byte-order mark,
// else a UTF-16 one (little or big endian), else the ANSI code page. A file
// is written back in the encoding it was read in.
DetectedEncoding DetectProfileEncoding(std::string_view bytes);

}  // namespace rules
