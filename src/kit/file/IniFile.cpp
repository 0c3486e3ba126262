#include "kit/file/IniFile.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "kit/file/FileSwap.h"
#include "kit/sys/Handle.h"
#include "rules/MessageText.h"
#include "rules/NumberText.h"
#include "rules/SettingsPath.h"

namespace kit {

namespace {

using rules::ProfileEncoding;

// The bytes of the file open as file, from its pointer on; none when it
// cannot be read.
std::optional<std::string> ReadAll(HANDLE file)
{
    LARGE_INTEGER size{};
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size) || size.QuadPart > 0x7FFFFFFF) return {};
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    for (std::size_t at = 0; at < bytes.size();) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1u << 24));
        if (!ReadFile(file, bytes.data() + at, want, &got, nullptr)) return {};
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

// The file's text as the rule takes it: 16-bit units of a UTF-16 file, the
// bytes of any other one to a character each, so that every byte comes back
// as it was. (An odd last byte of a UTF-16 file is no character.)
std::wstring Units(std::string_view bytes, ProfileEncoding encoding)
{
    const auto byte = [&](std::size_t i) { return static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])); };
    if (!IsUtf16(encoding)) {
        std::wstring text(bytes.size(), L'\0');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = byte(i);
        return text;
    }
    const bool big = encoding == ProfileEncoding::Utf16Be;
    std::wstring text(bytes.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(byte(2 * i + big) | byte(2 * i + !big) << 8);
    return text;
}

// A name or value in the file's encoding, as the rule takes it.
std::wstring Units(const std::wstring& text, ProfileEncoding encoding)
{
    if (IsUtf16(encoding) || text.empty()) return text;
    const UINT cp = CodePage(encoding);
    const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return Units(bytes, encoding);
}

// The file's text as the profile functions read it: UTF-16 as it is, UTF-8
// and the ANSI code page decoded.
std::wstring Text(std::string_view bytes, ProfileEncoding encoding)
{
    if (IsUtf16(encoding)) return Units(bytes, encoding);
    if (bytes.empty()) return {};
    const UINT cp = CodePage(encoding);
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFF));
    const int n = MultiByteToWideChar(cp, 0, bytes.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, bytes.data(), size, text.data(), n);
    return text;
}

// Writes the file's byte-order mark, then its text, as Units took it. The
// first write that fails stops every later one, as a stream's error state
// does: Failed tells at the end.
class Encoder {
public:
    // A file that could not be made takes no write.
    Encoder(HANDLE file, ProfileEncoding encoding)
        : file_(file), encoding_(encoding), failed_(file == INVALID_HANDLE_VALUE) {}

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
        if (!IsUtf16(encoding_)) {
            bytes_.resize(text.size());
            for (std::size_t i = 0; i < text.size(); ++i) bytes_[i] = static_cast<char>(text[i]);
        } else {
            const bool big = encoding_ == ProfileEncoding::Utf16Be;
            bytes_.resize(2 * text.size());
            for (std::size_t i = 0; i < text.size(); ++i) {
                bytes_[2 * i + big] = static_cast<char>(text[i] & 0xFF);
                bytes_[2 * i + !big] = static_cast<char>(text[i] >> 8);
            }
        }
        Put(bytes_);
    }

    void Put(std::string_view bytes)
    {
        DWORD written = 0;
        if (!failed_ && (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                         written != bytes.size()))
            failed_ = true;
    }

    bool Failed() const noexcept { return failed_; }

private:
    HANDLE file_;
    ProfileEncoding encoding_;
    bool failed_;
    std::string bytes_;
};

}  // namespace

std::wstring IniFile::ReadString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) const
{
    constexpr DWORD kBuffer = 2048;
    if (path_.empty()) return defaultValue;  // no file to read
    if (!finished_) {
        finished_ = true;
        FinishEndedSave(path_);
    }
    if (path_.size() <= rules::kPlainNameLimit) {
        wchar_t buffer[kBuffer];
        const DWORD n = GetPrivateProfileStringW(section, key, defaultValue, buffer, kBuffer, path_.c_str());
        return std::wstring(buffer, n);
    }
    // The profile functions take no longer name: the file is read here, by
    // their rules. A file that cannot be read reads as none, as with them.
    if (!text_) {
        text_.emplace();
        const HANDLE file = OpenWhenFree(rules::FileCallName(path_), GENERIC_READ);
        if (const std::optional<std::string> bytes = ReadAll(file)) {
            const rules::DetectedEncoding encoding = rules::DetectProfileEncoding(*bytes);
            *text_ = Text(std::string_view(*bytes).substr(encoding.markBytes), encoding.encoding);
        }
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    const std::optional<std::wstring> value = rules::ReadProfileString(*text_, section, key, kBuffer);
    return value ? *value : std::wstring(defaultValue);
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

Status IniFile::UpdateFile()
{
    const std::vector<rules::ProfileWrite> writes = std::move(writes_);
    writes_.clear();
    const auto failed = [&] {
        return Status::Failed(rules::FormatMessageText(L"In %s kann nicht geschrieben werden", path_));
    };
    // Read, built and written in one turn on the file: a save of another
    // process can neither slip in between nor be read half done.
    FileSwap save(path_);
    const std::optional<std::string> read = ReadAll(save.Open());
    if (!read) return failed();
    const std::string& bytes = *read;
    const rules::DetectedEncoding encoding = rules::DetectProfileEncoding(bytes);
    const std::wstring text = Units(std::string_view(bytes).substr(encoding.markBytes), encoding.encoding);
    std::string oddByte;
    if (IsUtf16(encoding.encoding) && (bytes.size() - encoding.markBytes) % 2) oddByte = bytes.back();
    std::vector<rules::ProfileWrite> units;
    for (const rules::ProfileWrite& w : writes)
        units.push_back({Units(w.section, encoding.encoding), Units(w.key, encoding.encoding),
                         Units(w.value, encoding.encoding)});

    // The new file is made only once there is something to write into it.
    std::optional<Encoder> encoder;
    const auto output = [&]() -> Encoder& {
        if (!encoder) {
            encoder.emplace(save.Create(2 * rules::ProfileGrowthLimit(units)), encoding.encoding);
            encoder->Mark();
        }
        return *encoder;
    };
    if (!rules::WriteProfile(text, units, [&](std::wstring_view piece) { output().Text(piece); }))
        return {};  // nothing differs: the file keeps its bytes
    if (!oddByte.empty()) output().Put(oddByte);  // no character: it stays last
    if (output().Failed() || !save.Commit()) return failed();
    return {};
}

}  // namespace kit
