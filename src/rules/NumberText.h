#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// Reads a settings value as one 32-bit integer, or nothing when the whole
// text is not one: blanks (space only) may come before an optional sign;
// then decimal digits within the 32-bit range, or a hexadecimal prefix
// ("$", "0x", "0X", "x", "X") and at most eight significant hex digits,
// taken as a two's-complement pattern ("$FFFFFFFF" is -1). Anything else,
// a trailing blank included, is not a number.
std::optional<std::int32_t> ParseInteger(std::wstring_view text);

// Plain decimal text: "-" for negative values, no sign otherwise, no padding.
std::wstring IntegerText(std::int32_t value);

}  // namespace rules
