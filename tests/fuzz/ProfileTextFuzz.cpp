// Writes a handful of settings into random texts made of what matters to the
// profile layout, and checks what must hold
// whatever the text: all writes in one go give what one call after the other
// gives; the last write once more changes nothing; every line stays as it was
// except the written keys' lines, replaced or put in; and the text reads as
// before but for the written values.
#include "rules/ProfileText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

const wchar_t* const kPieces[] = {
    L"[", L"]", L"=", L" ", L"\t", L"\r", L"\n", L"\r\n", L"\x1a", L";", L"x", L"5", L"\u00E9",
    L"Window", L"WINDOW", L"window", L"Start", L"Left", L"left", L"Top", L"Width", L"Windowstart",
    L"[Window]", L"[Start]", L"[]", L"Left=1", L"Top = 2", L"=", L"\u00A0",
};
constexpr std::size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

const rules::ProfileWrite kWrites[] = {
    {L"Window", L"Left", L"5"}, {L"Window", L"Top", L"2"},   {L"Window", L"Width", L"408"},
    {L"window", L"LEFT", L"1"}, {L"Start", L"Windowstart", L"0"}, {L"Start", L"Windowstart", L"1"},
    {L"Other", L"x", L"  5"},
};
constexpr std::size_t kWriteCount = sizeof kWrites / sizeof kWrites[0];

void Check(bool holds)
{
    if (!holds) __builtin_trap();
}

bool IsBlank(wchar_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == 0x20;
}

std::wstring Trimmed(std::wstring s)
{
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && IsBlank(s[start])) ++start;
    return s.substr(start);
}

std::wstring CString(const std::wstring& s)
{
    return s.substr(0, s.find(L'\0'));
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

struct Line {
    std::wstring content, end;
};

std::vector<Line> Lines(const std::wstring& text)
{
    std::vector<Line> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
        std::size_t next = end < text.size() ? end + 1 : end;
        if (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n') ++next;
        lines.push_back({text.substr(at, end - at), text.substr(end, next - end)});
        at = next;
    }
    return lines;
}

// A plain model of how the profile functions read a text: sections in order,
// each with its keys in order (a key without '=' has no value).
struct Model {
    struct Key {
        std::wstring name;
        std::optional<std::wstring> value;
    };
    struct Section {
        std::wstring name;
        std::vector<Key> keys;
    };
    std::vector<Section> sections{Section{}};  // the keys before any header

    explicit Model(const std::wstring& text)
    {
        for (const Line& line : Lines(text)) {
            const std::wstring s = Trimmed(line.content);
            if (s.empty()) continue;
            const std::size_t close = s.rfind(L']');
            if (s[0] == L'[' && close != std::wstring::npos && close > 0) {
                sections.push_back({CString(Trimmed(s.substr(1, close - 1))), {}});
                continue;
            }
            const std::size_t equals = s.find(L'=');
            Key key{CString(Trimmed(s.substr(0, equals))), std::nullopt};
            if (equals != std::wstring::npos) key.value = CString(Trimmed(s.substr(equals + 1)));
            std::vector<Key>& keys = sections.back().keys;
            // An empty name right after another empty name is not kept.
            if (key.name.empty() && !keys.empty() && keys.back().name.empty()) continue;
            keys.push_back(key);
        }
    }

    const Section* Find(const std::wstring& name) const
    {
        for (const Section& s : sections)
            if (SameName(s.name, name)) return &s;
        return nullptr;
    }

    std::optional<std::wstring> Value(const std::wstring& section, const std::wstring& key) const
    {
        if (const Section* s = Find(section))
            for (const Key& k : s->keys)
                if (SameName(k.name, key)) return k.value ? k.value : std::wstring();
        return std::nullopt;
    }
};

void CheckWrite(const std::wstring& text, const std::vector<rules::ProfileWrite>& writes)
{
    const std::optional<std::wstring> together = rules::WriteProfileText(text, writes);

    std::optional<std::wstring> oneByOne;
    for (const auto& w : writes) {
        const std::wstring& current = oneByOne ? *oneByOne : text;
        if (auto next = rules::WriteProfileText(current, {&w, 1})) oneByOne = std::move(next);
    }
    Check(together == oneByOne);
    if (!together) return;
    Check(!rules::WriteProfileText(*together, {&writes.back(), 1}));
    Check(together->size() <= text.size() + rules::ProfileGrowthLimit(writes));

    const auto written = [&](const std::wstring& section, const std::wstring& key) {
        for (const auto& w : writes)
            if (SameName(section, w.section) && (key.empty() || SameName(key, w.key))) return true;
        return false;
    };
    const auto writtenLine = [&](const std::wstring& content) {
        for (const auto& w : writes) {
            if (content == L'[' + w.section + L']') return 2;
            const std::size_t equals = content.find(L'=');
            if (equals != std::wstring::npos && SameName(content.substr(0, equals), w.key) &&
                content.substr(equals + 1) == Trimmed(w.value))
                return 1;
        }
        return 0;
    };

    // Only the written keys' lines are replaced or put in, and a last line
    // without an end may get one: can[i][j] says whether the lines of before
    // from i on become those of after from j on that way.
    const std::vector<Line> b = Lines(text), a = Lines(*together);
    std::vector<std::vector<char>> can(b.size() + 1, std::vector<char>(a.size() + 1, 0));
    can[b.size()][a.size()] = 1;
    for (std::size_t i = b.size() + 1; i-- > 0;) {
        for (std::size_t j = a.size() + 1; j-- > 0;) {
            if (i == b.size() && j == a.size()) continue;
            const int kind = j < a.size() ? writtenLine(a[j].content) : 0;
            bool ok = kind != 0 && can[i][j + 1];
            if (!ok && i < b.size() && j < a.size() && (b[i].end == a[j].end || (i + 1 == b.size() && b[i].end.empty()))) {
                const std::wstring name = CString(Trimmed(b[i].content.substr(0, b[i].content.find(L'='))));
                bool ownKey = false;
                for (const auto& w : writes) ownKey = ownKey || SameName(name, w.key);
                ok = (b[i].content == a[j].content || (ownKey && kind == 1)) && can[i + 1][j + 1];
            }
            can[i][j] = ok;
        }
    }
    Check(can[0][0]);

    // It reads as before, but for the written values.
    const Model before(text), after(*together);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        bool later = false;
        for (std::size_t j = i + 1; j < writes.size(); ++j)
            later = later || (SameName(writes[i].section, writes[j].section) && SameName(writes[i].key, writes[j].key));
        if (!later) Check(after.Value(writes[i].section, writes[i].key) == Trimmed(writes[i].value));
    }
    const auto view = [&](const Model& model) {
        std::vector<std::wstring> seen;
        for (const auto& section : model.sections) {
            if (!written(section.name, std::wstring())) seen.push_back(L'[' + section.name + L']');
            for (const auto& key : model.Find(section.name)->keys)
                if (!written(section.name, key.name)) seen.push_back(section.name + L'/' + key.name + L'=' + key.value.value_or(std::wstring()));
        }
        return seen;
    };
    Check(view(before) == view(after));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    std::vector<rules::ProfileWrite> writes;
    const std::size_t count = 1 + data[0] % 5;
    std::size_t at = 1;
    for (; at < size && writes.size() < count; ++at) writes.push_back(kWrites[data[at] % kWriteCount]);

    std::wstring text;
    for (; at < size; ++at) {
        if (data[at] == 0xFF) text += L'\0';  // rare: a NUL ends names and values
        else text += kPieces[data[at] % kPieceCount];
    }

    CheckWrite(text, writes);
    return 0;
}
