// Writes a handful of settings into random texts made of what matters to the
// profile layout, and checks what must hold whatever the text: all writes in
// one go give what one call after the other gives, the last write once more
// changes nothing (where no NUL cuts names short), and the result is whole CRLF lines.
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

    const std::optional<std::wstring> together = rules::WriteProfileText(text, writes);

    std::optional<std::wstring> oneByOne;
    for (const rules::ProfileWrite& w : writes) {
        const std::wstring& current = oneByOne ? *oneByOne : text;
        if (auto next = rules::WriteProfileText(current, {&w, 1})) oneByOne = std::move(next);
    }
    if (together != oneByOne) __builtin_trap();
    if (!together) return 0;

    // A NUL cuts a name short, and what is left may read back as another
    // name; without one the file reads back as written.
    const bool nul = text.find(L'\0') != std::wstring::npos;
    if (!nul && rules::WriteProfileText(*together, {&writes.back(), 1})) __builtin_trap();
    if (together->find(L'\0') != std::wstring::npos) __builtin_trap();
    if (together->size() < 2 || together->substr(together->size() - 2) != L"\r\n") __builtin_trap();
    return 0;
}
