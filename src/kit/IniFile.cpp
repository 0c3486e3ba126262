#include "kit/IniFile.h"

#include <windows.h>

#include "kit/Exception.h"
#include "rules/MessageText.h"
#include "rules/NumberText.h"

namespace kit {

IniFile::~IniFile()
{
    // Wine answers FALSE here even when all is well: the result tells nothing.
    if (written_) WritePrivateProfileStringW(nullptr, nullptr, nullptr, path_.c_str());
}

std::wstring IniFile::ReadString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) const
{
    wchar_t buffer[2048];
    const DWORD n = GetPrivateProfileStringW(section, key, defaultValue, buffer, 2048, path_.c_str());
    return std::wstring(buffer, n);
}

int IniFile::ReadInteger(const wchar_t* section, const wchar_t* key, int defaultValue) const
{
    return rules::ParseInteger(ReadString(section, key, L"")).value_or(defaultValue);
}

bool IniFile::ReadBool(const wchar_t* section, const wchar_t* key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const wchar_t* section, const wchar_t* key, const std::wstring& value)
{
    written_ = true;
    if (!WritePrivateProfileStringW(section, key, value.c_str(), path_.c_str()))
        throw Exception(rules::FormatMessageText(L"In %s kann nicht geschrieben werden", path_));
}

void IniFile::WriteInteger(const wchar_t* section, const wchar_t* key, int value)
{
    WriteString(section, key, rules::IntegerText(value));
}

void IniFile::WriteBool(const wchar_t* section, const wchar_t* key, bool value)
{
    WriteString(section, key, value ? L"1" : L"0");
}

}  // namespace kit
