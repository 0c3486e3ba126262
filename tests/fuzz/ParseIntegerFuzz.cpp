// Compares rules::ParseInteger with a slow, straightforward reading of the
// same rule on short strings drawn from the characters that matter to it.
#include "rules/NumberText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr char kAlphabet[] = " +-$xX0123456789abcdefABCDEFg";
// The terminating NUL is left out, so the modulo in the fuzz entry can pick only the 29 listed
// characters.
constexpr std::size_t kAlphabetSize = sizeof kAlphabet - 1;
constexpr std::size_t kMaxLength = 16;

bool IsDecimal(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Gives -1 for anything but a hex digit, such as the 'g' in the alphabet.
int HexValue(wchar_t c)
{
    const std::wstring digits = L"0123456789abcdef";
    const std::wstring upper = L"0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        if (c == digits[static_cast<std::size_t>(i)] || c == upper[static_cast<std::size_t>(i)]) return i;
    }
    return -1;
}

std::optional<std::int32_t> Reference(std::wstring s)
{
    while (!s.empty() && s.front() == L' ') s.erase(0, 1);

    bool negative = false;
    if (!s.empty() && (s.front() == L'+' || s.front() == L'-')) {
        negative = s.front() == L'-';
        s.erase(0, 1);
    }

    bool hex = false;
    // The break lets at most one prefix go: "0x$1" keeps "$1" and then fails the digit check.
    // compare stops at the end of the text, so a short or empty text just does not match.
    for (const std::wstring prefix : {L"$", L"0x", L"0X", L"x", L"X"}) {
        if (s.compare(0, prefix.size(), prefix) == 0) {
            hex = true;
            s.erase(0, prefix.size());
            break;
        }
    }

    // Reached by an empty text, by spaces alone, and by a sign or prefix with no digit after it.
    if (s.empty()) return std::nullopt;
    for (const wchar_t c : s) {
        if (hex ? HexValue(c) < 0 : !IsDecimal(c)) return std::nullopt;
    }

    // Leading zeros carry no value; what is left must fit.
    while (s.size() > 1 && s.front() == L'0') s.erase(0, 1);

    if (hex) {
        if (s.size() > 8) return std::nullopt;
        std::int64_t pattern = 0;
        for (const wchar_t c : s) pattern = pattern * 16 + HexValue(c);
        // Eight digits are a 32-bit two's complement pattern: FFFFFFFF reads as -1, so
        // "-$FFFFFFFF" gives 1.
        std::int64_t value = pattern >= 0x80000000LL ? pattern - 0x100000000LL : pattern;
        if (negative) value = -value;
        if (value > 2147483647LL) value -= 0x100000000LL;  // only -INT32_MIN gets here
        return static_cast<std::int32_t>(value);
    }

    // Ten digits make at most 9999999999, which 64 bits hold, so the sum below cannot overflow
    // before the range check.
    if (s.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (const wchar_t c : s) value = value * 10 + (c - L'0');
    if (negative) value = -value;
    // Tested after the sign is applied: "-2147483648" passes, "2147483648" does not.
    if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::wstring text;
    for (std::size_t i = 0; i < size && i < kMaxLength; ++i) {
        text += static_cast<wchar_t>(kAlphabet[data[i] % kAlphabetSize]);
    }

    const std::optional<std::int32_t> actual = rules::ParseInteger(text);
    // Two empty optionals compare equal, so both readings must also agree on what they refuse.
    if (actual != Reference(text)) __builtin_trap();

    // Whatever parses must also survive the way back through IntegerText.
    if (actual && rules::ParseInteger(rules::IntegerText(*actual)) != actual) __builtin_trap();
    return 0;
}
