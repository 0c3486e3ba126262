#include "kit/IniFile.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "kit/Exception.h"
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
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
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

bool IsUtf16(ProfileEncoding encoding)
{
    return encoding == ProfileEncoding::Utf16Le || encoding == ProfileEncoding::Utf16Be;
}

// A UTF-16 file's text. An odd last byte is no character.
std::wstring Utf16Text(std::string_view bytes, ProfileEncoding encoding)
{
    std::wstring text(bytes.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i + (encoding == ProfileEncoding::Utf16Be)]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + (encoding == ProfileEncoding::Utf16Le)]);
        text[i] = static_cast<wchar_t>(lo | (hi << 8));
    }
    return text;
}

// A name or value in a file of 8-bit characters, as the profile functions
// would put it there.
std::string Narrow(std::wstring_view text, ProfileEncoding encoding)
{
    std::string bytes;
    if (text.empty()) return bytes;
    const UINT cp = CodePage(encoding);
    const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// Writes the file's byte-order mark, then its text: 8-bit text as it is,
// UTF-16 text in the file's byte order.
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
        const bool big = encoding_ == ProfileEncoding::Utf16Be;
        for (const wchar_t c : text) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
            bytes_ += big ? hi : lo;
            bytes_ += big ? lo : hi;
        }
        Put(bytes_);
    }

    void Put(std::string_view bytes)
    {
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            throw Failed{};
    }

private:
    HANDLE file_;
    ProfileEncoding encoding_;
    std::string bytes_;
};

// The file beside the settings that the new text is written to first. Its
// name is fixed: one left over by a process that was ended is overwritten.
class NewFile {
public:
    explicit NewFile(std::wstring path) : path_(std::move(path)) {}
    ~NewFile()
    {
        if (!placed_) DeleteFileW(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const std::wstring& Path() const { return path_; }
    void Placed() { placed_ = true; }

private:
    std::wstring path_;
    bool placed_ = false;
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
        const std::string bytes = ReadAll(path);
        const rules::DetectedEncoding encoding = rules::DetectProfileEncoding(bytes);
        const std::string_view text = std::string_view(bytes).substr(encoding.markBytes);

        // The new file is made only once there is something to write into it.
        NewFile next(path + L".tmp");
        UniqueHandle file;
        std::optional<Encoder> encoder;
        const auto output = [&]() -> Encoder& {
            if (!encoder) {
                DeleteFileW(next.Path().c_str());  // a leftover, whatever its attributes
                file = UniqueHandle(Checked(CreateFileW(next.Path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                        FILE_ATTRIBUTE_NORMAL, nullptr)));
                encoder.emplace(file.get(), encoding.encoding);
                encoder->Mark();
            }
            return *encoder;
        };
        // Untouched stretches are copied as they are, bytes that are no text included.
        if (IsUtf16(encoding.encoding)) {
            if (!rules::WriteProfile(Utf16Text(text, encoding.encoding), writes,
                                     [&](std::wstring_view piece) { output().Text(piece); }))
                return;  // nothing differs: the file keeps its bytes
            if (text.size() % 2) output().Put(text.substr(text.size() - 1));  // no character: it stays last
        } else {
            std::vector<rules::NarrowProfileWrite> narrow;
            for (const rules::ProfileWrite& w : writes)
                narrow.push_back({Narrow(w.section, encoding.encoding), Narrow(w.key, encoding.encoding),
                                  Narrow(w.value, encoding.encoding)});
            if (!rules::WriteProfile(text, narrow, [&](std::string_view piece) { output().Put(piece); })) return;
        }
        if (!FlushFileBuffers(file.get())) throw Failed{};
        file.reset();
        // Renaming within the folder replaces the old file in one step.
        // (Wine's ReplaceFileW moves the old file away first, which leaves a
        // moment without any settings file.)
        if (!MoveFileExW(next.Path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw Failed{};
        next.Placed();
    } catch (const Failed&) {
        throw Exception(rules::FormatMessageText(L"In %s kann nicht geschrieben werden", path_));
    }
}

}  // namespace kit
