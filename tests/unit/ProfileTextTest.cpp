// The profile functions' way of writing a settings file. Every expected text
// here is what Wine 8's WritePrivateProfileStringW wrote for the same calls.
#include "rules/ProfileText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using rules::ProfileWrite;

std::string Shown(const std::optional<std::wstring>& text)
{
    if (!text) return "(unchanged)";
    std::string out;
    for (const wchar_t c : *text) {
        if (c == L'\r') out += "\\r";
        else if (c == L'\n') out += "\\n";
        else if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
        else out += "\\u{" + std::to_string(static_cast<unsigned>(c)) + "}";
    }
    return out;
}

TEST(ProfileText, WritesAsTheProfileFunctionsDo)
{
    const struct {
        const char* name;
        std::wstring before;
        std::vector<ProfileWrite> writes;
        std::optional<std::wstring> after;  // nothing: the file keeps its bytes
    } cases[] = {
        {"no file", L"", {{L"Window", L"Left", L"5"}, {L"Start", L"Windowstart", L"1"}},
         L"[Window]\r\nLeft=5\r\n[Start]\r\nWindowstart=1\r\n"},
        {"blank lines, blanks and case go, other sections stay",
         L"; tools\r\n\r\n[Other]\r\n  Keep =  this one  \r\n\r\n[window]\r\nLEFT = 3\r\nColour=blue\r\n",
         {{L"Window", L"Left", L"5"}, {L"Window", L"Top", L"6"}},
         L"; tools\r\n[Other]\r\nKeep=this one\r\n[window]\r\nLEFT=5\r\nColour=blue\r\nTop=6\r\n"},
        {"a lone CR ends a line too, LF alone is written CRLF", L"a=1\rb=2\n[Window]\nLeft=3",
         {{L"Window", L"Left", L"5"}}, L"a=1\r\nb=2\r\n[Window]\r\nLeft=5\r\n"},
        {"blanks inside the brackets", L"[ Window ]\r\nLeft=1\r\n", {{L"Window", L"Left", L"5"}},
         L"[Window]\r\nLeft=5\r\n"},
        {"only ASCII letters match in either case", L"[\u00C9]\r\nLeft=1\r\n", {{L"\u00E9", L"Left", L"5"}},
         L"[\u00C9]\r\nLeft=1\r\n[\u00E9]\r\nLeft=5\r\n"},
        {"^Z, VT and FF are blanks, NBSP is not", L"[A]\x1a\r\n\x0bk = 1 \x1a\r\n\x0c\r\nn=1\u00A0",
         {{L"Window", L"Left", L"5"}}, L"[A]\r\nk=1\r\nn=1\u00A0\r\n[Window]\r\nLeft=5\r\n"},
        {"text after the last ] of a header", L"[Window] ; c\r\nLeft=1\r\n", {{L"Window", L"Top", L"2"}},
         L"[Window]\r\nLeft=1\r\nTop=2\r\n"},
        {"the first of duplicate sections and keys", L"[Window]\r\nTop=1\r\nTop=2\r\n[WINDOW]\r\nLeft=1\r\n",
         {{L"Window", L"Left", L"5"}, {L"Window", L"Top", L"3"}},
         L"[Window]\r\nTop=3\r\nTop=2\r\nLeft=5\r\n[WINDOW]\r\nLeft=1\r\n"},
        {"a line without = is a key without value", L"[Window]\r\n;comment\r\nLeft\r\n[Window\r\n",
         {{L"Window", L"Left", L"5"}}, L"[Window]\r\n;comment\r\nLeft=5\r\n[Window\r\n"},
        {"unchanged values leave the file alone", L"[window]\r\n  left = 5  \r\n\r\n", {{L"Window", L"Left", L"5"}},
         std::nullopt},
        {"a value's leading blanks go", L"[Window]\r\nLeft=5\r\n", {{L"Window", L"Left", L"  5"}}, std::nullopt},
        {"changed and changed back is still written", L"[Window]\r\n\r\nLeft=1\r\n",
         {{L"Window", L"Left", L"2"}, {L"Window", L"Left", L"1"}}, L"[Window]\r\nLeft=1\r\n"},
        // Each call reads back what the one before wrote: the header-less keys
        // of an empty-named section join the section before, and there the
        // second of two empty names is no longer kept.
        {"empty section names, written once and twice", L"x=1\r\n[]\r\n=a\r\n[ ]\r\n=b\r\n=c\r\n[Window]\r\nLeft=1\r\n",
         {{L"Window", L"Left", L"5"}}, L"x=1\r\n=a\r\n=b\r\n[Window]\r\nLeft=5\r\n"},
        {"empty section names, two writes", L"x=1\r\n[]\r\n=a\r\n[]\r\n=b\r\n[Window]\r\nLeft=1\r\n",
         {{L"Window", L"Left", L"5"}, {L"Window", L"Top", L"6"}}, L"x=1\r\n=a\r\n[Window]\r\nLeft=5\r\nTop=6\r\n"},
        {"a NUL ends a name or value", std::wstring(L"[Window]\r\nLeft=1\0x\r\nT\0op=2\r\n", 26),
         {{L"Window", L"Left", L"1"}, {L"Window", L"Top", L"7"}}, L"[Window]\r\nLeft=1\r\nT=2\r\nTop=7\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(rules::WriteProfileText(c.before, c.writes)), Shown(c.after));
    }
}

TEST(ProfileText, TellsTheEncodingByTheByteOrderMark)
{
    using rules::ProfileEncoding;
    const struct {
        std::string bytes;
        ProfileEncoding encoding;
        std::size_t markBytes;
    } cases[] = {
        {"", ProfileEncoding::Ansi, 0},
        {"[Window]", ProfileEncoding::Ansi, 0},
        {"\xEF\xBB\xBF[W]", ProfileEncoding::Utf8, 3},
        {"\xEF\xBB", ProfileEncoding::Ansi, 0},
        {"\xFF\xFE", ProfileEncoding::Utf16Le, 2},
        {std::string("\xFF\xFE[\0", 4), ProfileEncoding::Utf16Le, 2},
        {std::string("\xFE\xFF\0[", 4), ProfileEncoding::Utf16Be, 2},
        {"\xFF", ProfileEncoding::Ansi, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const rules::DetectedEncoding d = rules::DetectProfileEncoding(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.markBytes, c.markBytes);
    }
}

}  // namespace
