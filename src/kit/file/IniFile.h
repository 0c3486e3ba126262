#pragma once
#include <optional>
#include <string>
#include <vector>

#include "kit/sys/Status.h"
#include "rules/ProfileText.h"

namespace kit {

// A settings file in the Windows profile layout. Reading goes through the
// system's profile-string functions, or where they cannot take the path (past
// MAX_PATH characters) by their rules here; values that are not numbers read
// as the default, and so does every value where there is no path. Writes are
// only noted; UpdateFile puts all of them into the file in one step, changing
// only the written keys' lines as the profile functions do on Windows, so
// that at every moment the file is either the old one or the new one, whole.
class IniFile {
public:
    explicit IniFile(std::wstring path) : path_(std::move(path)) {}
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    std::wstring ReadString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) const;
    int ReadInteger(const wchar_t* section, const wchar_t* key, int defaultValue) const;
    bool ReadBool(const wchar_t* section, const wchar_t* key, bool defaultValue) const;

    void WriteString(const wchar_t* section, const wchar_t* key, const std::wstring& value);
    void WriteInteger(const wchar_t* section, const wchar_t* key, int value);
    void WriteBool(const wchar_t* section, const wchar_t* key, bool value);

    // Writes the noted values: reads the file, and where a value differs
    // puts the new text in its place (see FileSwap.h).
    // Fails with "In <path> kann nicht geschrieben werden" when it cannot;
    // the file is then as it was.
    Status UpdateFile();

private:
    std::wstring path_;
    mutable std::optional<std::wstring> text_;  // the file, once read here
    mutable bool finished_ = false;              // what an ended save left is dealt with
    std::vector<rules::ProfileWrite> writes_;
};

}  // namespace kit
