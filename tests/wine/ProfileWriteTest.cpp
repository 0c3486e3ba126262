// The settings are written in one step by our own code, and must come out in
// the very bytes the system's profile functions write for the same five
// calls: each file is saved both ways, under two names, and compared.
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
#include "kit/Exception.h"
#include "kit/IniFile.h"

namespace {

// The five values of a save, in the order the program writes them.
struct Values {
    std::wstring left, top, width, height, windowstart;
};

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

// Saves the same starting bytes through WritePrivateProfileStringW and through
// kit::IniFile; returns what went differently, or nothing.
class Differential {
public:
    Differential() : folder_(drive::FreshFolder(L"ProfileWrite")) {}

    std::optional<std::string> Compare(const std::optional<std::string>& before, const Values& v)
    {
        // Wine keeps what it read of a file by its name: every case gets new ones.
        const std::wstring n = std::to_wstring(++count_);
        const std::wstring oracle = folder_ + L"profile " + n + L".ini";
        const std::wstring ours = folder_ + L"ours " + n + L".ini";
        if (before) {
            drive::WriteFileText(oracle, *before);
            drive::WriteFileText(ours, *before);
        }
        const struct {
            const wchar_t* section;
            const wchar_t* key;
            const std::wstring& value;
        } writes[] = {{L"Window", L"Left", v.left},
                      {L"Window", L"Top", v.top},
                      {L"Window", L"Width", v.width},
                      {L"Window", L"Height", v.height},
                      {L"Start", L"Windowstart", v.windowstart}};
        bool oracleWrote = true;
        for (const auto& w : writes)
            oracleWrote = WritePrivateProfileStringW(w.section, w.key, w.value.c_str(), oracle.c_str()) && oracleWrote;
        bool oursWrote = true;
        try {
            kit::IniFile ini(ours);
            for (const auto& w : writes) ini.WriteString(w.section, w.key, w.value);
            ini.UpdateFile();
        } catch (const kit::Exception&) {
            oursWrote = false;
        }

        const std::optional<std::string> expected = ReadBytes(oracle), actual = ReadBytes(ours);
        const bool leftover = drive::FileExists(ours + L".tmp");
        DeleteFileW(oracle.c_str());
        DeleteFileW(ours.c_str());
        if (expected == actual && oracleWrote == oursWrote && !leftover) return std::nullopt;
        return "before:   " + Escaped(before) + "\nprofile functions" + (oracleWrote ? "" : " (failed)") + ": " +
               Escaped(expected) + "\nours" + (oursWrote ? "" : " (failed)") + ": " + Escaped(actual) +
               (leftover ? "\nand the new file was left beside it" : "");
    }

private:
    std::wstring folder_;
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

TEST(ProfileWrite, TheFileComesOutAsTheProfileFunctionsWriteIt)
{
    const std::wstring others =
        L"; shared with other tools\r\n\r\n[Other Tool]\r\nPath=C:\\Programme\\Gr\u00FC\u00DFe\\x.exe\r\nEmpty=\r\n"
        L"Flag\r\n\r\n";
    const std::wstring own = L"[Window]\r\nLeft=60\r\nTop=70\r\nWidth=430\r\nHeight=240\r\n[Start]\r\nWindowstart=0\r\n";
    const struct {
        const char* name;
        std::optional<std::string> before;
        Values values;
    } cases[] = {
        {"no file", std::nullopt, kNew},
        {"an empty file", "", kNew},
        {"blank lines only", "\r\n  \r\n\t\r\n", kNew},
        {"ANSI with umlauts", Ansi(others + own), kNew},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + Utf8(others + own), kNew},
        {"UTF-8 without byte-order mark", Utf8(others + own), kNew},
        {"UTF-16 LE with byte-order mark", Utf16(others + own), kNew},
        {"UTF-16 BE with byte-order mark", Utf16(others + own, true), kNew},
        {"UTF-16 LE, only the mark", "\xFF\xFE", kNew},
        {"LF line ends", "[Other]\nKeep=this\n[Window]\nLeft=60\nTop=70\n", kNew},
        {"CR line ends", "[Other]\rKeep=this\r[Window]\rLeft=60\r", kNew},
        {"no final line end", "[Other]\r\nKeep=this\r\n[Window]\r\nLeft=60", kNew},
        {"lower-case sections and keys", "[window]\r\nleft=60\r\nTOP=70\r\n[start]\r\nwindowstart=0\r\n", kNew},
        {"blanks around =", "[Window]\r\n  Left   =   60  \r\nTop\t=\t70\r\n[ Start ]\r\n Windowstart = 0\r\n", kNew},
        {"duplicate sections and keys",
         "[Window]\r\nLeft=1\r\nLeft=2\r\n[Start]\r\n[Window]\r\nTop=3\r\n[WINDOW]\r\nWidth=4\r\n", kNew},
        {"keys before any section, comments, lines without =",
         "Loose=1\r\n;comment = with equals\r\n# hash\r\n[Window]\r\njust a line\r\nLeft=60\r\n", kNew},
        {"unchanged values leave every byte alone", "\xEF\xBB\xBF ; c\r\n\r\n[window]\n left = 80 \nTop=90\nWidth=450\n"
                                                    "Height=260\n\n[Start]\nWindowstart=1",
         kNew},
        {"one value changes: the whole file is rewritten", Ansi(others + own),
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

TEST(ProfileWrite, RandomFilesComeOutAsTheProfileFunctionsWriteThem)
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
    const std::wstring next = ini + L".tmp";
    const std::string before = "; other tool\r\n\r\n[Window]\r\nLeft = 60\r\n";
    HANDLE held = INVALID_HANDLE_VALUE;
    const struct {
        const char* name;
        std::function<void()> block, unblock;
        std::optional<std::string> left;  // the file as it must be afterwards
    } cases[] = {
        {"the settings file is a folder", [&] { CreateDirectoryW(ini.c_str(), nullptr); },
         [&] { RemoveDirectoryW(ini.c_str()); }, std::nullopt},
        {"the new file's name is taken by a folder",
         [&] {
             drive::WriteFileText(ini, before);
             CreateDirectoryW(next.c_str(), nullptr);
         },
         [&] { RemoveDirectoryW(next.c_str()); }, before},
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
        std::wstring message = L"(none)";
        try {
            kit::IniFile file(ini);
            file.WriteInteger(L"Window", L"Left", 80);
            file.WriteBool(L"Start", L"Windowstart", true);
            file.UpdateFile();
        } catch (const kit::Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, L"In " + ini + L" kann nicht geschrieben werden");
        c.unblock();
        EXPECT_EQ(Escaped(ReadBytes(ini)), Escaped(c.left)) << "the old file was touched";
        EXPECT_FALSE(drive::FileExists(next)) << "the new file was left beside it";
        DeleteFileW(ini.c_str());
    }
}
