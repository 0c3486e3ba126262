// The profile functions' way of writing into a settings file, as Windows
// does it: only the written keys' lines change or come in, every other byte
// stays.
#include "rules/ProfileText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using rules::ProfileWrite;

std::string Shown(const std::optional<std::wstring>& text)
{
    // Kept apart from an empty text, which gives an empty string: "leave the file alone" and
    // "write an empty file" are different answers.
    if (!text) return "(unchanged)";
    std::string out;
    for (const wchar_t ch : *text) {
        // Unsigned, so that the range tests and the printed number work the same whether wchar_t
        // is signed or not.
        const auto c = static_cast<unsigned long>(ch);
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
        else out += "\\u{" + std::to_string(c) + "}";
    }
    return out;
}

// A changed line is rebuilt as key=value: it keeps the key's case from the file but loses the
// blanks around key and value, so "  LEFT = 3 " becomes "LEFT=5". A missing key joins the first
// section of that name, and a missing section goes to the end of the text.
TEST(ProfileText, ChangesOnlyTheLinesOfTheKeysItWrites)
{
    // Rows with a NUL pass their length, 38 and 69 characters, because a wstring made from the
    // bare literal would end at the first NUL. The literal split before "3\r\n" keeps the 3 from
    // being read as a further hex digit of \x0c. Keep both when editing these rows.
    const struct {
        const char* name;
        // CRLF, LF and a lone CR each end a line, and one text may mix them. A new line copies the
        // end of the line it follows; if that has none, the first line end in the text is used,
        // and CRLF where the text is empty.
        std::wstring before;
        // Applied in order, each on the result of those before. " Left = 1" written as 2 and then
        // as 1 ends as "Left=1", without its blanks, so the text counts as changed although the
        // value is the same again.
        std::vector<ProfileWrite> writes;
        // Nothing is expected where every write finds its value already there. The comparison
        // leaves out blanks around the value on both sides, so "  left = 5  " is not tidied up
        // when 5 is written.
        std::optional<std::wstring> after;  // nothing: the file keeps its bytes
    } cases[] = {
        {"no file", L"", {{L"Window", L"Left", L"5"}, {L"Start", L"Windowstart", L"1"}},
         L"[Window]\r\nLeft=5\r\n[Start]\r\nWindowstart=1\r\n"},
        {"blank lines, blanks, comments and case stay",
         L"; tools\r\n\r\n[Other]\r\n  Keep =  this one  \r\n\r\n[window]\r\n  LEFT = 3 \r\nColour=blue\r\n\r\n",
         {{L"Window", L"Left", L"5"}, {L"Window", L"Top", L"6"}},
         L"; tools\r\n\r\n[Other]\r\n  Keep =  this one  \r\n\r\n[window]\r\nLEFT=5\r\nColour=blue\r\nTop=6\r\n\r\n"},
        {"a missing key goes after the last line of its section that is not blank",
         L"[Window]\r\nLeft=1\r\n\r\n\t\r\n[Start]\r\nWindowstart=0\r\n", {{L"Window", L"Top", L"2"}},
         L"[Window]\r\nLeft=1\r\nTop=2\r\n\r\n\t\r\n[Start]\r\nWindowstart=0\r\n"},
        {"into an empty section right after its header, text after ] stays", L"[Window] ; c\r\n\r\n[Start]\r\n",
         {{L"Window", L"Left", L"5"}}, L"[Window] ; c\r\nLeft=5\r\n\r\n[Start]\r\n"},
        {"LF line ends", L"a=1\n[Window]\nLeft=3\n",
         {{L"Window", L"Left", L"5"}, {L"Window", L"Top", L"6"}, {L"Start", L"Windowstart", L"1"}},
         L"a=1\n[Window]\nLeft=5\nTop=6\n[Start]\nWindowstart=1\n"},
        {"new lines end like the line they follow, other line ends stay",
         L"a=1\n[Window]\r\nLeft=3\r\n[Start]\rWindowstart=1\r\n\n",
         {{L"Window", L"Top", L"6"}, {L"Start", L"Windowstart", L"0"}, {L"Other", L"x", L"1"}},
         L"a=1\n[Window]\r\nLeft=3\r\nTop=6\r\n[Start]\rWindowstart=0\r\n\n[Other]\nx=1\n"},
        {"a CR line end of a new line never pairs with an LF after it", L"a=1\r[Window]\r\n\n",
         {{L"Window", L"Top", L"6"}}, L"a=1\r[Window]\r\nTop=6\r\n\n"},
        {"after a last line without an end: the file's first line end", L"a=1\r[Window]\r\nLeft=3",
         {{L"Window", L"Top", L"6"}, {L"Start", L"Windowstart", L"1"}},
         L"a=1\r[Window]\r\nLeft=3\rTop=6\r[Start]\rWindowstart=1\r"},
        {"no final line end: one comes before a new section", L"[Other]\r\nKeep=this",
         {{L"Window", L"Left", L"5"}}, L"[Other]\r\nKeep=this\r\n[Window]\r\nLeft=5\r\n"},
        {"no final line end: a changed last line still has none", L"[Window]\r\nLeft=60", {{L"Window", L"Left", L"5"}},
         L"[Window]\r\nLeft=5"},
        {"no final line end: one line end before a new key and a new section", L"[Window]\r\nLeft=1",
         {{L"Window", L"Top", L"2"}, {L"Start", L"Windowstart", L"1"}},
         L"[Window]\r\nLeft=1\r\nTop=2\r\n[Start]\r\nWindowstart=1\r\n"},
        {"a blank last line without line end", L"[Window]\r\nLeft=1\r\n  ",
         {{L"Window", L"Top", L"2"}, {L"Start", L"Windowstart", L"1"}},
         L"[Window]\r\nLeft=1\r\nTop=2\r\n  \r\n[Start]\r\nWindowstart=1\r\n"},
        {"blank lines only", L"\r\n  \r\n", {{L"Window", L"Left", L"5"}}, L"\r\n  \r\n[Window]\r\nLeft=5\r\n"},
        {"blanks inside the brackets", L"[ Window ]\r\nLeft=1\r\n", {{L"Window", L"Left", L"5"}},
         L"[ Window ]\r\nLeft=5\r\n"},
        {"only ASCII letters match in either case", L"[\u00C9]\r\nLeft=1\r\n", {{L"\u00E9", L"Left", L"5"}},
         L"[\u00C9]\r\nLeft=1\r\n[\u00E9]\r\nLeft=5\r\n"},
        {"^Z, VT and FF are blanks, NBSP is not",
         L"[A]\x1a\r\n\x0bk = 1 \x1a\r\n\x0c\r\n[Window]\x1a\r\n\x0bLeft\x1a=\x0c" L"3\r\n\u00A0Top=1\r\n",
         {{L"Window", L"Left", L"5"}, {L"Window", L"Top", L"6"}},
         L"[A]\x1a\r\n\x0bk = 1 \x1a\r\n\x0c\r\n[Window]\x1a\r\nLeft=5\r\n\u00A0Top=1\r\nTop=6\r\n"},
        {"the first of duplicate sections and keys", L"[Window]\r\nTop=1\r\nTop=2\r\n[WINDOW]\r\nLeft=1\r\n",
         {{L"Window", L"Left", L"5"}, {L"Window", L"Top", L"3"}},
         L"[Window]\r\nTop=3\r\nTop=2\r\nLeft=5\r\n[WINDOW]\r\nLeft=1\r\n"},
        {"a line without = is a key without value, a [ without ] no header",
         L"[Window]\r\n;comment\r\nLeft\r\n[Window\r\n", {{L"Window", L"Left", L"5"}},
         L"[Window]\r\n;comment\r\nLeft=5\r\n[Window\r\n"},
        {"keys before the first header belong to no section", L"Left=1\r\n[Window]\r\n", {{L"Window", L"Left", L"5"}},
         L"Left=1\r\n[Window]\r\nLeft=5\r\n"},
        {"a header with an empty name ends a section and matches nothing",
         L"x=1\r\n[]\r\n=a\r\n[Window]\r\nLeft=1\r\n[ ]\r\nTop=2\r\n",
         {{L"Window", L"Left", L"5"}, {L"Window", L"Top", L"6"}},
         L"x=1\r\n[]\r\n=a\r\n[Window]\r\nLeft=5\r\nTop=6\r\n[ ]\r\nTop=2\r\n"},
        {"a NUL ends a name or value, and what follows it stays",
         std::wstring(L"[Window]\r\nLeft=1\0x\r\nT\0op=2\r\n[Sta\0rt]\r\n", 38),
         {{L"Window", L"Left", L"1"}, {L"Window", L"Top", L"7"}, {L"Start", L"Windowstart", L"1"}},
         std::wstring(L"[Window]\r\nLeft=1\0x\r\nT\0op=2\r\nTop=7\r\n[Sta\0rt]\r\n[Start]\r\nWindowstart=1\r\n", 69)},
        // As the bytes of a file that are no valid text, one to a character.
        {"characters that are no blanks stay as they are", L"; \u00E9\u00FF\u0081\r\n[Window]\r\nLeft=1\r\n",
         {{L"Window", L"Left", L"5"}}, L"; \u00E9\u00FF\u0081\r\n[Window]\r\nLeft=5\r\n"},
        {"unchanged values leave the file alone", L"[window]\r\n  left = 5  \r\n\r\n", {{L"Window", L"Left", L"5"}},
         std::nullopt},
        {"a value's leading blanks go", L"[Window]\r\nLeft=5\r\n", {{L"Window", L"Left", L"  5"}}, std::nullopt},
        {"changed and changed back is still written", L"[Window]\r\n\r\n Left = 1\r\n",
         {{L"Window", L"Left", L"2"}, {L"Window", L"Left", L"1"}}, L"[Window]\r\n\r\nLeft=1\r\n"},
    };
    // The same rows serve two checks: the exact new text, and the bound on how much it may grow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides go through Shown, so an unexpected "no change" shows up as a plain difference
        // between strings.
        EXPECT_EQ(Shown(rules::WriteProfileText(c.before, c.writes)), Shown(c.after));
        // A save in place keeps this much room for the new text.
        if (c.after) {
            // The limit is worked out from the writes alone, without the text, so it has to cover
            // the worst case: a line end for an unfinished last line, a new header and the key's
            // line. Adding Left=5 in a new [Window] after "Keep=this" takes 2 + 10 + 8 = 20
            // characters.
            EXPECT_LE(c.after->size(), c.before.size() + rules::ProfileGrowthLimit(c.writes));
        }
    }
}

// A mark counts only when it is complete: EF BB without BF, or FF alone, falls back to Ansi. The
// mark is enough by itself, so FF FE with no text after it is still Utf16Le.
TEST(ProfileText, TellsTheEncodingByTheByteOrderMark)
{
    using rules::ProfileEncoding;
    const struct {
        // The UTF-16 rows with text hold a NUL byte and therefore pass their length of 4; without
        // it the string would stop short of that byte.
        std::string bytes;
        ProfileEncoding encoding;
        // How many bytes at the start belong to the mark and not to the text: for EF BB BF [W] it
        // is 3, so the text begins at the bracket. Without a mark it is 0.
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
        // Prints the bytes with escapes, as several of these rows are not readable text.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const rules::DetectedEncoding d = rules::DetectProfileEncoding(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.markBytes, c.markBytes);
    }
}

// What GetPrivateProfileStringW gives for a key: the program's own reader
// for files the functions cannot open must give the same.
TEST(ProfileText, ReadsAKeyAsTheProfileFunctionsDo)
{
    // A key that is not found gives nothing, while "Left=" gives an empty text. The search ends at
    // the first key of the name: a "Left" without '=' is missing even if "Left=2" follows.
    const std::optional<std::wstring> missing;
    const struct {
        const char* name;
        // Only the first section of a name is searched, which fits the writing side: it puts a
        // missing key into that first section, where this reader then finds it.
        std::wstring text;
        std::wstring section, key;
        // Counted in characters with room for a closing NUL, so 4 leaves three: 123456 reads as
        // 123. In quotes, 123456 also gives 123, but 123 gives 12, one less than would fit. That
        // uneven result is expected here and has to survive changes to the quote handling.
        std::size_t buffer;
        std::optional<std::wstring> value;
    } cases[] = {
        {"a plain value", L"[Window]\r\nLeft=12\r\n", L"Window", L"Left", 2048, L"12"},
        {"no file", L"", L"Window", L"Left", 2048, missing},
        {"names in another case, blanks around", L" [ wINDOW ] x\r\n\t LEFT  =  12  \r\n", L"Window", L"Left", 2048,
         L"12"},
        {"LF and lone CR line ends", L"a=1\r[Window]\nTop=3\rLeft=4", L"Window", L"Left", 2048, L"4"},
        {"the key in another section", L"[Start]\r\nLeft=1\r\n[Window]\r\nTop=2\r\n", L"Window", L"Left", 2048,
         missing},
        {"the first key of that name wins", L"[Window]\r\nLeft=1\r\nleft=2\r\n", L"Window", L"Left", 2048, L"1"},
        {"only the first section of that name counts",
         L"[Window]\r\nTop=1\r\n[Other]\r\n[window]\r\nLeft=2\r\n", L"Window", L"Left", 2048, missing},
        {"a key without '=' has no value", L"[Window]\r\nLeft\r\nLeft=2\r\n", L"Window", L"Left", 2048, missing},
        {"an empty value", L"[Window]\r\nLeft=\r\n", L"Window", L"Left", 2048, L""},
        {"a value up to a NUL", std::wstring(L"[Window]\r\nLeft=12\0 3\r\n", 22), L"Window", L"Left", 2048, L"12"},
        {"matching double quotes go", L"[Window]\r\nLeft=\" 8 \"\r\n", L"Window", L"Left", 2048, L" 8 "},
        {"matching single quotes go", L"[Window]\r\nLeft='8'\r\n", L"Window", L"Left", 2048, L"8"},
        {"an unmatched quote stays", L"[Window]\r\nLeft=\"abc\r\n", L"Window", L"Left", 2048, L"\"abc"},
        {"a quote alone stays", L"[Window]\r\nLeft=\"\r\n", L"Window", L"Left", 2048, L"\""},
        {"two quotes read as nothing", L"[Window]\r\nLeft=\"\"\r\n", L"Window", L"Left", 2048, L""},
        {"a value cut to the buffer", L"[Window]\r\nLeft=123456\r\n", L"Window", L"Left", 4, L"123"},
        {"a quoted value cut to the buffer keeps what fitted", L"[Window]\r\nLeft=\"123456\"\r\n", L"Window",
         L"Left", 4, L"123"},
        {"a quoted value that just fits", L"[Window]\r\nLeft=\"123\"\r\n", L"Window", L"Left", 4, L"12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives an absent value its own word, as Shown would call it "(unchanged)", which makes no
        // sense for a read.
        const auto shown = [](const std::optional<std::wstring>& value) { return value ? Shown(value) : "(missing)"; };
        EXPECT_EQ(shown(rules::ReadProfileString(c.text, c.section, c.key, c.buffer)), shown(c.value));
    }
}

}  // namespace
