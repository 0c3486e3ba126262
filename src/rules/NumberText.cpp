#include "NumberText.h"

namespace rules {

namespace {

int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of text, 0 when there is none.
std::size_t HexPrefixLength(std::wstring_view text)
{
    if (text.empty()) return 0;
    if (text[0] == L'$' || text[0] == L'x' || text[0] == L'X') return 1;
    if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) return 2;
    return 0;
}

std::optional<std::int32_t> ParseHex(std::wstring_view digits, bool negative)
{
    if (digits.empty()) return std::nullopt;
    std::uint32_t pattern = 0;
    int significant = 0;
    for (const wchar_t c : digits) {
        const int value = HexDigitValue(c);
        if (value < 0) return std::nullopt;
        if (significant > 0 || value != 0) ++significant;
        if (significant > 8) return std::nullopt;
        pattern = (pattern << 4) | static_cast<std::uint32_t>(value);
    }
    // Unsigned negation wraps, so "-$80000000" stays INT32_MIN.
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> ParseDecimal(std::wstring_view digits, bool negative)
{
    constexpr std::uint64_t negativeLimit = 2147483648u;  // |INT32_MIN|
    constexpr std::uint64_t positiveLimit = 2147483647u;

    if (digits.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - L'0');
        // Stopping early keeps a long run of digits from overflowing.
        if (magnitude > negativeLimit) return std::nullopt;
    }
    if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    if (magnitude > positiveLimit) return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
}

}  // namespace

// Parsed by hand: the library conversions follow the locale, skip every kind
// of white space and accept forms (octal, trailing junk) that must fail here.
std::optional<std::int32_t> ParseInteger(std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == L' ') ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }

    const std::wstring_view rest = text.substr(i);
    const std::size_t prefix = HexPrefixLength(rest);
    if (prefix > 0) return ParseHex(rest.substr(prefix), negative);
    return ParseDecimal(rest, negative);
}

std::wstring IntegerText(std::int32_t value)
{
    // Work on the magnitude as unsigned so INT32_MIN needs no special case.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) magnitude = 0u - magnitude;

    wchar_t buffer[12];
    wchar_t* end = buffer + sizeof buffer / sizeof buffer[0];
    wchar_t* start = end;
    do {
        *--start = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--start = L'-';
    return std::wstring(start, end);
}

}  // namespace rules
