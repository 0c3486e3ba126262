#include "kit/IniFile.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "kit/Exception.h"
#include "kit/FileSwap.h"
#include "kit/Handle.h"
#include "rules/MessageText.h"
#include "rules/NumberText.h"
#include "rules/SettingsPath.h"

namespace kit {

namespace {

using rules::ProfileEncoding;

struct Failed {};  // any step of the update that did not work

HANDLE Checked(HANDLE h)
{
    if (h == INVALID_HANDLE_VALUE) throw Failed{};
    return h;
}

// The file's bytes, or none where there is no file yet.
std::string ReadAll(const std::wstring& path)
{
    // Asking for write access as the profile functions do: a file they could
    // not write is reported before anything is done.
    const HANDLE h = OpenWhenFree(path, GENERIC_READ | GENERIC_WRITE);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) return {};
    const UniqueHandle file(Checked(h));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) throw Failed{};
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    for (std::size_t at = 0; at < bytes.size();) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1u << 24));
        if (!ReadFile(file.get(), bytes.data() + at, want, &got, nullptr)) throw Failed{};
        if (got == 0) {  // shorter than it said: take what is there
            bytes.resize(at);
            break;
        }
        at += got;
    }
    return bytes;
}

UINT CodePage(ProfileEncoding encoding)
{
    return encoding == ProfileEncoding::Utf8 ? CP_UTF8 : CP_ACP;
}

std::wstring Decode(std::string_view bytes, ProfileEncoding encoding)
{
    std::wstring text;
    if (encoding == ProfileEncoding::Utf16Le || encoding == ProfileEncoding::Utf16Be) {
        // An odd last byte is no character.
        text.resize(bytes.size() / 2);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto lo = static_cast<unsigned char>(bytes[2 * i + (encoding == ProfileEncoding::Utf16Be)]);
            const auto hi = static_cast<unsigned char>(bytes[2 * i + (encoding == ProfileEncoding::Utf16Le)]);
            text[i] = static_cast<wchar_t>(lo | (hi << 8));
        }
        return text;
    }
    if (bytes.empty()) return text;
    const int n = MultiByteToWideChar(CodePage(encoding), 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    text.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CodePage(encoding), 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

// Writes text in the file's encoding, as the profile functions would.
class Encoder {
public:
    Encoder(HANDLE file, ProfileEncoding encoding) : file_(file), encoding_(encoding) {}

    void Mark()
    {
        switch (encoding_) {
        case ProfileEncoding::Ansi: break;
        case ProfileEncoding::Utf8: Put("\xEF\xBB\xBF"); break;
        case ProfileEncoding::Utf16Le: Put("\xFF\xFE"); break;
        case ProfileEncoding::Utf16Be: Put("\xFE\xFF"); break;
        }
    }

    void Text(std::wstring_view text)
    {
        bytes_.clear();
        if (encoding_ == ProfileEncoding::Utf16Le || encoding_ == ProfileEncoding::Utf16Be) {
            const bool big = encoding_ == ProfileEncoding::Utf16Be;
            for (const wchar_t c : text) {
                const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
                bytes_ += big ? hi : lo;
                bytes_ += big ? lo : hi;
            }
        } else if (!text.empty()) {
            const UINT cp = CodePage(encoding_);
            const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                              nullptr, nullptr);
            bytes_.resize(static_cast<std::size_t>(n));
            WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), bytes_.data(), n, nullptr, nullptr);
        }
        Put(bytes_);
    }

private:
    void Put(std::string_view bytes)
    {
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            throw Failed{};
    }

    HANDLE file_;
    ProfileEncoding encoding_;
    std::string bytes_;
};

}  // namespace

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
    writes_.push_back({section, key, value});
}

void IniFile::WriteInteger(const wchar_t* section, const wchar_t* key, int value)
{
    WriteString(section, key, rules::IntegerText(value));
}

void IniFile::WriteBool(const wchar_t* section, const wchar_t* key, bool value)
{
    WriteString(section, key, value ? L"1" : L"0");
}

void IniFile::UpdateFile()
{
    const std::vector<rules::ProfileWrite> writes = std::move(writes_);
    writes_.clear();
    const std::wstring path = rules::LongPathForm(path_);
    try {
        std::wstring text;
        rules::DetectedEncoding encoding{ProfileEncoding::Ansi, 0};
        {
            const std::string bytes = ReadAll(path);
            encoding = rules::DetectProfileEncoding(bytes);
            text = Decode(std::string_view(bytes).substr(encoding.markBytes), encoding.encoding);
        }

        // The new file is made only once there is something to write into it.
        FileSwap next(path);
        std::optional<Encoder> encoder;
        const auto write = [&](std::wstring_view piece) {
            if (!encoder) {
                encoder.emplace(Checked(next.Create()), encoding.encoding);
                encoder->Mark();
            }
            encoder->Text(piece);
        };
        if (!rules::WriteProfile(text, writes, write)) return;  // nothing differs: the file keeps its bytes
        if (!next.Commit()) throw Failed{};
    } catch (const Failed&) {
        throw Exception(rules::FormatMessageText(L"In %s kann nicht geschrieben werden", path_));
    }
}

}  // namespace kit
