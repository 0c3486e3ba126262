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

// The text a settings file holds after the profile functions have written the
// values into it, one call after the other, as Windows does it: a call whose
// value differs from the one in the file changes only that key's line, or
// inserts one, and keeps every other line byte for byte (blank lines,
// indentation, blanks around '=', comments, line ends).
//
// - Sections and keys are found as the profile functions read them: a line is
//   a header where, blanks stripped, it starts with '[' and has a ']' later
//   on; the name is what lies between the '[' and the last ']', blanks
//   stripped, up to a NUL; a key's name is what comes before the first '=',
//   blanks stripped, up to a NUL. Names match without regard to ASCII case;
//   the first matching section and its first matching key win.
// - A key found: its line becomes <name as in the file>=<value>; its line end
//   stays.
// - A key missing: its line goes right after the last line of its section
//   that is not blank, so blank lines between sections stay between them.
// - A section missing: its header and keys go at the end of the file.
// - New lines end like the line they follow. A last line without a line end
//   gets the file's first one (CR LF in a file without any) before anything
//   goes after it, and so do the new lines then.
//
// The text is taken as code units: the 16-bit units of a UTF-16 file, or the
// bytes of a file in UTF-8 or the ANSI code page one to a character (names and
// values then likewise in the file's encoding), so that untouched stretches
// keep their bytes whether or not they are valid text.
//
// Returns false when no call changes anything: the file keeps its bytes then.
// Otherwise hands the new text to out in pieces, most of them stretches of
// the old text.
bool WriteProfile(std::wstring_view text, std::span<const ProfileWrite> writes,
                  const std::function<void(std::wstring_view)>& out);

// The most code units by which WriteProfile's text can be longer than the
// text it was given, for these writes.
std::size_t ProfileGrowthLimit(std::span<const ProfileWrite> writes);

// The same, in one piece: nothing when no call changes anything.
std::optional<std::wstring> WriteProfileText(std::wstring_view text, std::span<const ProfileWrite> writes);

// What GetPrivateProfileStringW puts into a buffer of bufferSize characters
// (at least 1) for the key of the section in the text, found by the rules
// above; nothing where the key is missing or has no '=' (the caller's default
// then). The value is taken without the blanks at either end; matching quotes
// around it (" or ') go. Where it does not fit, its first bufferSize - 1
// characters are taken, and a closing quote goes only where the whole value
// fitted, as the functions do it.
std::optional<std::wstring> ReadProfileString(std::wstring_view text, std::wstring_view section,
                                              std::wstring_view key, std::size_t bufferSize);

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
