#pragma once
#include <string>

namespace kit {

// A settings file in the Windows profile layout, read and written through the
// system's profile-string functions. Values that are not numbers read as the
// default; a write that Windows refuses raises an error naming the file.
class IniFile {
public:
    explicit IniFile(std::wstring path) : path_(std::move(path)) {}
    ~IniFile();  // flushes the system's cache of the file after writes
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    std::wstring ReadString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) const;
    int ReadInteger(const wchar_t* section, const wchar_t* key, int defaultValue) const;
    bool ReadBool(const wchar_t* section, const wchar_t* key, bool defaultValue) const;

    void WriteString(const wchar_t* section, const wchar_t* key, const std::wstring& value);
    void WriteInteger(const wchar_t* section, const wchar_t* key, int value);
    void WriteBool(const wchar_t* section, const wchar_t* key, bool value);

private:
    std::wstring path_;
    bool written_ = false;
};

}  // namespace kit
