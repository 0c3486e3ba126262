// The settings are written in one step by our own code, which must do what
// the system's profile functions do on Windows for the same five calls: change
// or put in only the lines of the keys written and keep every other byte.
// Wine's functions are the judge of what a file reads as; for a file already
// in their own layout (which they write every file they change in), of the
// very bytes too.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Driver.h"
#include "kit/file/IniFile.h"

namespace {

// The five values of a save, in the order the program writes them.
struct Values {
    std::wstring left, top, width, height, windowstart;
};

struct Write {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value;
};

std::vector<Write> Writes(const Values& v)
{
    return {{L"Window", L"Left", v.left},
            {L"Window", L"Top", v.top},
            {L"Window", L"Width", v.width},
            {L"Window", L"Height", v.height},
            {L"Start", L"Windowstart", v.windowstart}};
}

std::optional<std::string> ReadBytes(const std::wstring& path)
{
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    bytes.resize(got);
    return bytes;
}

std::string Escaped(const std::optional<std::string>& bytes)
{
    if (!bytes) return "(no file)";
    std::string out = "\"";
    for (const char ch : *bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n\"\n \"";
        else if (c == '\\' || c == '"') out += std::string("\\") + ch;
        else if (c >= 0x20 && c < 0x7f) out += ch;
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

std::string Escaped(const std::vector<std::wstring>& lines)
{
    std::string out;
    for (const std::wstring& line : lines) {
        std::string bytes;
        for (const wchar_t c : line) bytes += c < 0x80 ? static_cast<char>(c) : '?';
        out += "\n    " + Escaped(bytes);
    }
    return out;
}

// Names compare as the profile functions compare them: ASCII letters in either case.
bool SameName(std::wstring_view a, std::wstring_view b)
{
    const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

std::vector<std::wstring> Listed(const wchar_t* section, const std::wstring& path)
{
    std::vector<wchar_t> buffer(1 << 16);
    const DWORD n = GetPrivateProfileStringW(section, nullptr, L"", buffer.data(), static_cast<DWORD>(buffer.size()),
                                             path.c_str());
    std::vector<std::wstring> names;
    for (const wchar_t* p = buffer.data(); p < buffer.data() + n && *p; p += names.back().size() + 1)
        names.emplace_back(p);
    return names;
}

// Everything the profile functions read from the file: its sections, and for
// each its keys and their values, leaving out what the save writes.
std::vector<std::wstring> ReadBack(const std::wstring& path, const std::vector<Write>& writes)
{
    std::vector<std::wstring> seen;
    std::vector<std::wstring> sections = Listed(nullptr, path);
    sections.insert(sections.begin(), L"");  // the keys before any header
    for (const std::wstring& section : sections) {
        const auto written = [&](const std::wstring& key) {
            for (const Write& w : writes)
                if (SameName(section, w.section) && (key.empty() || SameName(key, w.key))) return true;
            return false;
        };
        if (!written(L"")) seen.push_back(L"[" + section + L"]");
        for (const std::wstring& key : Listed(section.c_str(), path)) {
            if (written(key)) continue;
            wchar_t value[4096];
            GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", value, 4096, path.c_str());
            seen.push_back(section + L"/" + key + L"=" + value);
        }
    }
    return seen;
}

// A file's text as its code units (bytes, or the 16-bit units of UTF-16),
// byte-order mark apart, cut into lines with their line ends.
struct Lines {
    std::string mark;
    struct Line {
        std::wstring content, end;
    };
    std::vector<Line> lines;
};

Lines Split(const std::optional<std::string>& bytes)
{
    Lines split;
    if (!bytes) return split;
    std::wstring units;
    const bool wide = bytes->starts_with("\xFF\xFE") || bytes->starts_with("\xFE\xFF");
    if (wide) {
        split.mark = bytes->substr(0, 2);
        const bool big = (*bytes)[0] == '\xFE';
        for (std::size_t i = 2; i + 1 < bytes->size(); i += 2)
            units += static_cast<wchar_t>(static_cast<unsigned char>((*bytes)[i + big]) |
                                          static_cast<unsigned char>((*bytes)[i + !big]) << 8);
    } else {
        split.mark = bytes->starts_with("\xEF\xBB\xBF") ? bytes->substr(0, 3) : "";
        for (std::size_t i = split.mark.size(); i < bytes->size(); ++i)
            units += static_cast<wchar_t>(static_cast<unsigned char>((*bytes)[i]));
    }
    for (std::size_t at = 0; at < units.size();) {
        const std::size_t end = std::min(units.find_first_of(L"\r\n", at), units.size());
        const std::size_t next = units.compare(end, 2, L"\r\n") == 0 ? end + 2 : std::min(end + 1, units.size());
        split.lines.push_back({units.substr(at, end - at), units.substr(end, next - end)});
        at = next;
    }
    return split;
}

bool IsBlank(wchar_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == 0x20;
}

// The key name a line holds as the profile functions read it.
std::wstring KeyName(const std::wstring& content)
{
    std::wstring name = content.substr(0, content.find(L'='));
    while (!name.empty() && IsBlank(name.back())) name.pop_back();
    name.erase(0, std::min(name.find_first_not_of(L"\t\n\v\f\r\x1a "), name.size()));
    return name.substr(0, name.find(L'\0'));
}

enum class Kind { Other, KeyLine, Header };

// A line a save writes: one of its keys with the new value (the name spelt
// in either case), or the header of one of its sections.
Kind Written(const std::wstring& content, const std::vector<Write>& writes)
{
    for (const Write& w : writes) {
        if (content == L"[" + std::wstring(w.section) + L"]") return Kind::Header;
        const std::size_t equals = content.find(L'=');
        if (equals != std::wstring::npos && SameName(content.substr(0, equals), w.key) &&
            content.substr(equals + 1) == w.value)
            return Kind::KeyLine;
    }
    return Kind::Other;
}

// Whether after comes from before by nothing but the edits a save may make:
// lines of the written keys replaced, written lines put in, and a line end
// after a last line that had none. Every other line stays, byte for byte.
bool OnlyOwnLinesChanged(const Lines& before, const Lines& after, const std::vector<Write>& writes)
{
    const auto& b = before.lines;
    const auto& a = after.lines;
    // can[i][j]: the lines of before from i on become those of after from j on.
    std::vector<std::vector<char>> can(b.size() + 1, std::vector<char>(a.size() + 1, 0));
    can[b.size()][a.size()] = 1;
    for (std::size_t i = b.size() + 1; i-- > 0;) {
        for (std::size_t j = a.size() + 1; j-- > 0;) {
            if (i == b.size() && j == a.size()) continue;
            const Kind written = j < a.size() ? Written(a[j].content, writes) : Kind::Other;
            bool ok = written != Kind::Other && can[i][j + 1];
            if (!ok && i < b.size() && j < a.size() &&
                (b[i].end == a[j].end || (i + 1 == b.size() && b[i].end.empty()))) {
                bool ownKey = false;
                for (const Write& w : writes) ownKey = ownKey || SameName(KeyName(b[i].content), w.key);
                ok = (b[i].content == a[j].content || (ownKey && written == Kind::KeyLine)) && can[i + 1][j + 1];
            }
            can[i][j] = ok;
        }
    }
    return can[0][0];
}

// Saves the same starting bytes through kit::IniFile and, to compare, through
// WritePrivateProfileStringW; returns what went wrong, or nothing.
class Differential {
public:
    Differential() : folder_(drive::FreshFolder(L"ProfileWrite"))
    {
        // Past MAX_PATH the program reads by the functions' rules itself.
        deep_ = folder_ + std::wstring(150, L'd') + L"\\" + std::wstring(150, L'e') + L"\\";
        CreateDirectoryW((L"\\\\?\\" + folder_ + std::wstring(150, L'd')).c_str(), nullptr);
        CreateDirectoryW((L"\\\\?\\" + deep_).c_str(), nullptr);
    }

    std::optional<std::string> Compare(const std::optional<std::string>& before, const Values& v)
    {
        // Wine keeps what it read of a file by its name: every case gets new ones.
        const std::wstring n = std::to_wstring(++count_);
        const std::wstring kept = folder_ + L"before " + n + L".ini";
        const std::wstring oracle = folder_ + L"profile " + n + L".ini";
        const std::wstring layout = folder_ + L"layout " + n + L".ini";
        const std::wstring ours = folder_ + L"ours " + n + L".ini";
        const std::wstring deep = deep_ + L"deep " + n + L".ini";
        if (before)
            for (const std::wstring& path : {kept, oracle, layout, ours, L"\\\\?\\" + deep})
                drive::WriteFileText(path, *before);
        // The own reader, where the path is too long for the functions, reads
        // what they read.
        std::string misread;
        {
            const kit::IniFile deepFile(deep);
            for (const Write& w : Writes(v)) {
                wchar_t value[2048];
                const DWORD length = GetPrivateProfileStringW(w.section, w.key, L"(missing)", value, 2048, kept.c_str());
                const std::wstring own = deepFile.ReadString(w.section, w.key, L"(missing)");
                if (own != std::wstring(value, length))
                    misread += "\n  " + Escaped(std::vector<std::wstring>{w.key, own, std::wstring(value, length)});
            }
        }
        DeleteFileW((L"\\\\?\\" + deep).c_str());
        const std::vector<Write> writes = Writes(v);

        bool oracleWrote = true;
        for (const Write& w : writes)
            oracleWrote = WritePrivateProfileStringW(w.section, w.key, w.value.c_str(), oracle.c_str()) && oracleWrote;
        kit::IniFile oursFile(ours);
        for (const Write& w : writes) oursFile.WriteString(w.section, w.key, w.value);
        const bool oursWrote = oursFile.UpdateFile().Ok();
        // The functions write every file they change anew in their layout: one
        // that comes out of a change and its undoing as it was is in it.
        bool inTheirLayout = !before;
        if (before) {
            WritePrivateProfileStringW(L"Layout Probe", L"Key", L"1", layout.c_str());
            WritePrivateProfileStringW(L"Layout Probe", nullptr, nullptr, layout.c_str());
            inTheirLayout = ReadBytes(layout) == before;
        }

        const std::optional<std::string> expected = ReadBytes(oracle), actual = ReadBytes(ours);
        std::string faults;
        if (oracleWrote != oursWrote) faults += std::string("\nthe save ") + (oursWrote ? "worked" : "failed");
        if (drive::FileExists(ours + L".tmp")) faults += "\nthe new file was left beside it";
        if (!misread.empty()) faults += "\npast MAX_PATH a key reads otherwise (key, own reader, functions):" + misread;
        const Lines was = Split(before), is = Split(actual);
        if (is.mark != was.mark) faults += "\nthe byte-order mark changed";
        if (!OnlyOwnLinesChanged(was, is, writes)) faults += "\nlines other than the five keys' changed";
        for (const Write& w : writes) {
            wchar_t value[256];
            GetPrivateProfileStringW(w.section, w.key, L"(missing)", value, 256, ours.c_str());
            if (value != w.value) faults += "\na written value reads back otherwise";
        }
        const std::vector<std::wstring> others = ReadBack(kept, writes), othersAfter = ReadBack(ours, writes);
        if (othersAfter != others)
            faults += "\nthe other sections and keys read back otherwise:\n  before:" + Escaped(others) +
                      "\n  after:" + Escaped(othersAfter);
        if (inTheirLayout && expected != actual) faults += "\nthe bytes differ from the profile functions'";

        for (const std::wstring& path : {kept, oracle, layout, ours}) DeleteFileW(path.c_str());
        if (faults.empty()) return std::nullopt;
        return faults.substr(1) + "\nbefore:   " + Escaped(before) + "\nours" + (oursWrote ? "" : " (failed)") +
               ": " + Escaped(actual) + "\nprofile functions" + (oracleWrote ? "" : " (failed)") +
               (inTheirLayout ? "" : ", a file not in their layout") + ": " + Escaped(expected);
    }

private:
    std::wstring folder_;
    std::wstring deep_;  // a folder whose files' paths are past MAX_PATH
    int count_ = 0;
};

std::string Ansi(const std::wstring& text, UINT codePage = CP_ACP)
{
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::string Utf8(const std::wstring& text)
{
    return Ansi(text, CP_UTF8);
}

std::string Utf16(const std::wstring& text, bool bigEndian = false)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const wchar_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

template <std::size_t N>
std::string WithNuls(const char (&text)[N])
{
    return std::string(text, N - 1);
}

const Values kNew{L"80", L"90", L"450", L"260", L"1"};

}  // namespace

TEST(ProfileWrite, OnlyTheFiveKeysLinesChangeAndTheFileReadsAsBefore)
{
    const std::wstring others =
        L"; shared with other tools\r\n\r\n[Other Tool]\r\nPath=C:\\Programme\\Gr\u00FC\u00DFe\\x.exe\r\nEmpty=\r\n"
        L"Flag\r\n\r\n";
    const std::wstring own = L"[Window]\r\nLeft=60\r\nTop=70\r\nWidth=430\r\nHeight=240\r\n[Start]\r\nWindowstart=0\r\n";
    // In the profile functions' own layout, one key missing: the bytes must equal theirs.
    const std::wstring tight =
        L"; shared with other tools\r\n[Other Tool]\r\nPath=C:\\Programme\\Gr\u00FC\u00DFe\\x.exe\r\nEmpty=\r\nFlag\r\n"
        L"[Window]\r\nLeft=60\r\nTop=70\r\nWidth=430\r\n[Start]\r\nWindowstart=0\r\n";
    const struct {
        const char* name;
        std::optional<std::string> before;
        Values values;
    } cases[] = {
        {"no file", std::nullopt, kNew},
        {"an empty file", "", kNew},
        {"blank lines only", "\r\n  \r\n\t\r\n", kNew},
        {"ANSI with umlauts", Ansi(tight), kNew},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + Utf8(tight), kNew},
        {"UTF-8 without byte-order mark", Utf8(tight), kNew},
        {"UTF-16 LE with byte-order mark", Utf16(tight), kNew},
        {"UTF-16 BE with byte-order mark", Utf16(tight, true), kNew},
        {"UTF-16 BE, blank lines and comments", Utf16(others + own, true), kNew},
        {"UTF-16 LE, only the mark", "\xFF\xFE", kNew},
        {"LF line ends", "[Other]\nKeep=this\n[Window]\nLeft=60\nTop=70\n", kNew},
        {"CR line ends", "[Other]\rKeep=this\r[Window]\rLeft=60\r", kNew},
        {"no final line end", "[Other]\r\nKeep=this\r\n[Window]\r\nLeft=60", kNew},
        {"lower-case sections and keys", "[window]\r\nleft=60\r\nTOP=70\r\n[start]\r\nwindowstart=0\r\n", kNew},
        {"blanks around =", "[Window]\r\n  Left   =   60  \r\nTop\t=\t70\r\n[ Start ]\r\n Windowstart = 0\r\n", kNew},
        {"duplicate sections and keys",
         "[Window]\r\nLeft=1\r\nLeft=2\r\n[Start]\r\n[Window]\r\nTop=3\r\n[WINDOW]\r\nWidth=4\r\n", kNew},
        {"a blank line between sections stays between them",
         "[Window]\r\nLeft=60\r\n\r\n[Start]\r\nWindowstart=0\r\n\r\n", kNew},
        {"comment after a header, indented keys", "[Window] ; placement\r\n    Left = 60\r\n\r\n[Other]\r\n  x = 1\r\n",
         kNew},
        {"keys before any section, comments, lines without =",
         "Loose=1\r\n;comment = with equals\r\n# hash\r\n[Window]\r\njust a line\r\nLeft=60\r\n", kNew},
        {"unchanged values leave every byte alone", "\xEF\xBB\xBF ; c\r\n\r\n[window]\n left = 80 \nTop=90\nWidth=450\n"
                                                    "Height=260\n\n[Start]\nWindowstart=1",
         kNew},
        {"one value changes: only its line", Ansi(others + own),
         {L"60", L"70", L"430", L"240", L"1"}},
        {"empty section names", "x=1\r\n[]\r\n=a\r\n[ ]\r\n=b\r\n[]\r\n=c\r\n[Window]\r\nLeft=1\r\n", kNew},
        {"NUL bytes", WithNuls("[Window]\r\nLeft=6\0 0\r\nT\0op=7\r\n\0\r\n[Sta\0rt]\r\n"), kNew},
        {"^Z at the end, as DOS left it", "[Window]\r\nLeft=60\r\n\x1a", kNew},
        {"negative place", Ansi(own), {L"-20", L"-5", L"408", L"201", L"0"}},
    };
    Differential differential;
    for (const auto& c : cases) {
        if (const auto difference = differential.Compare(c.before, c.values)) ADD_FAILURE() << c.name << "\n" << *difference;
    }
}

namespace {

// Random settings files from the pieces that matter to the layout, in every
// encoding, with now and then a raw byte that is not text in it.
class RandomFile {
public:
    explicit RandomFile(unsigned seed) : random_(seed) {}

    std::optional<std::string> Bytes()
    {
        if (Pick(40) == 0) return std::nullopt;
        static const wchar_t* const pieces[] = {
            L"[", L"]", L"=", L" ", L" ", L"\t", L"\r\n", L"\r\n", L"\r\n", L"\n", L"\r", L";", L"x", L"7",
            L"\u00E4", L"\u00C4", L"\u00DF", L"\u20AC", L"\x1a", L"\u00A0",
            L"Window", L"WINDOW", L"window", L"Start", L"start", L"Left", L"left", L"LEFT", L"Top", L"Width",
            L"Height", L"Windowstart", L"WindowStart", L"Other",
            L"[Window]\r\n", L"[Start]\r\n", L"[window]\n", L"[Other]\r\n", L"Left=60\r\n", L"Top = 70\r\n",
            L"Width=80", L"Windowstart=1\r\n", L"Height=\r\n", L"=\r\n", L"[]\r\n",
        };
        std::wstring text;
        const int count = static_cast<int>(Pick(60));
        for (int i = 0; i < count; ++i) text += pieces[Pick(std::size(pieces))];

        std::string bytes;
        switch (Pick(5)) {
        case 0: bytes = Ansi(text); break;
        case 1: bytes = "\xEF\xBB\xBF" + Utf8(text); break;
        case 2: bytes = Utf8(text); break;
        case 3: bytes = Utf16(text); break;
        default: bytes = Utf16(text, true); break;
        }
        // A byte that is no character of the encoding, or a NUL; two at a time
        // in UTF-16, whose files have an even length.
        if (Pick(8) == 0 && bytes.size() > 2) {
            static const char raw[] = {'\xE9', '\x81', '\0', '\xC3', '\xFF'};
            const std::size_t at = 2 + Pick(bytes.size() - 2);
            const bool wide = bytes[0] == '\xFF' || bytes[0] == '\xFE';
            bytes.insert(wide ? at & ~std::size_t(1) : at, wide ? 2 : 1, raw[Pick(std::size(raw))]);
        }
        return bytes;
    }

    Values SomeValues()
    {
        static const wchar_t* const numbers[] = {L"60", L"70", L"80", L"7", L"-5", L"0", L"1"};
        const auto any = [&] { return std::wstring(numbers[Pick(std::size(numbers))]); };
        return {any(), any(), any(), any(), Pick(2) ? L"1" : L"0"};
    }

private:
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::mt19937 random_;
};

}  // namespace

TEST(ProfileWrite, RandomFilesKeepTheirOtherLinesAndReadAsBefore)
{
    // A new seed every run, printed, so that a failure can be repeated:
    // OMBRILUNE_SEED=<seed> starts with that file again, and OMBRILUNE_FILES=<n>
    // tries more files than the two hundred that take a few seconds.
    const auto given = [](const char* name) -> std::optional<unsigned long> {
        char text[32] = "";
        if (!GetEnvironmentVariableA(name, text, sizeof text)) return std::nullopt;
        return std::strtoul(text, nullptr, 10);
    };
    const auto seed = static_cast<unsigned>(
        given("OMBRILUNE_SEED").value_or(std::chrono::steady_clock::now().time_since_epoch().count()));
    const auto kFiles = static_cast<int>(given("OMBRILUNE_FILES").value_or(200));
    std::printf("seed %u, %d files\n", seed, kFiles);
    Differential differential;
    int failures = 0;
    for (int i = 0; i < kFiles && failures < 3; ++i) {
        RandomFile file(seed + static_cast<unsigned>(i));
        const std::optional<std::string> before = file.Bytes();
        if (const auto difference = differential.Compare(before, file.SomeValues())) {
            ++failures;
            ADD_FAILURE() << "repeat with OMBRILUNE_SEED=" << seed + static_cast<unsigned>(i) << "\n" << *difference;
        }
    }
}

TEST(ProfileWrite, ASaveThatCannotBeFinishedLeavesTheFileAsItWasAndNamesIt)
{
    const std::wstring folder = drive::FreshFolder(L"ProfileWriteFailure");
    const std::wstring ini = folder + L"Ombrilune.ini";
    const std::string before = "; other tool\r\n\r\n[Window]\r\nLeft = 60\r\n";
    HANDLE held = INVALID_HANDLE_VALUE;
    const struct {
        const char* name;
        std::function<void()> block, unblock;
        std::optional<std::string> left;  // the file as it must be afterwards
    } cases[] = {
        {"the settings file is a folder", [&] { CreateDirectoryW(ini.c_str(), nullptr); },
         [&] { RemoveDirectoryW(ini.c_str()); }, std::nullopt},
        {"another program holds the file and shares it with no one",
         [&] {
             drive::WriteFileText(ini, before);
             held = CreateFileW(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         [&] { CloseHandle(held); }, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.block();
        kit::IniFile file(ini);
        file.WriteInteger(L"Window", L"Left", 80);
        file.WriteBool(L"Start", L"Windowstart", true);
        const kit::Status saved = file.UpdateFile();
        const std::wstring message = saved ? L"(none)" : saved.Message();
        EXPECT_EQ(message, L"In " + ini + L" kann nicht geschrieben werden");
        c.unblock();
        EXPECT_EQ(Escaped(ReadBytes(ini)), Escaped(c.left)) << "the old file was touched";
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((ini + L".*.tmp").c_str(), &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a new file was left beside it: " << ::testing::PrintToString(std::wstring(found.cFileName));
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
        DeleteFileW(ini.c_str());
    }
}
