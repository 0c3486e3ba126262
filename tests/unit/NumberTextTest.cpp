/*
 * Checks reading a 32-bit integer from text and writing one as decimal. The ParseInteger tests
 * hand tables to CheckTable, where an empty optional marks text that is refused as a whole. The
 * IntegerText tests compare exact digits, then feed the written text to ParseInteger, so a failure
 * in the last test can come from either function.
 */
#include "rules/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Converts to the empty optional in a ParseCase, which keeps refused text apart from text that
// reads as 0.
constexpr std::nullopt_t kNotANumber = std::nullopt;

struct ParseCase {
    std::wstring text;
    std::optional<std::int32_t> value;
};

// A failure is reported at the line in this loop, not at the table row, so the message carries the
// text to find the row by.
void CheckTable(std::initializer_list<ParseCase> cases)
{
    for (const ParseCase& c : cases) {
        EXPECT_EQ(rules::ParseInteger(c.text), c.value)
            << "text: " << testing::PrintToString(c.text);
    }
}

// 4294967295 and 4294967296 are 2^32 - 1 and 2^32. Arithmetic wrapping at 32 bits would turn them
// into -1 and 0, so these rows show that the range is checked. Leading zeros neither count towards
// a limit nor make the number octal.
TEST(ParseInteger, DecimalWithinThe32BitRange)
{
    CheckTable({
        {L"0", 0},
        {L"7", 7},
        {L"42", 42},
        {L"-42", -42},
        {L"+42", 42},
        {L"-0", 0},
        {L"+0", 0},
        {L"007", 7},
        {L"-007", -7},
        {L"0000000000000000000042", 42},
        {L"2147483647", kMax},
        {L"+2147483647", kMax},
        {L"-2147483648", kMin},
        {L"02147483647", kMax},
        {L"2147483648", kNotANumber},
        {L"-2147483649", kNotANumber},
        {L"4294967295", kNotANumber},
        {L"4294967296", kNotANumber},
        {L"99999999999999999999999", kNotANumber},
    });
}

// Up to eight significant digits form a 32-bit pattern that is then taken as signed: $FFFFFFFF is
// -1, so a minus before it gives 1. Negating $80000000 wraps back to kMin, as 2147483648 does not
// fit.
TEST(ParseInteger, HexPrefixesTakeATwosComplementPattern)
{
    CheckTable({
        {L"$1A0", 416},
        {L"$1a0", 416},
        {L"0x1A0", 416},
        {L"0X1A0", 416},
        {L"x1A0", 416},
        {L"X1A0", 416},
        {L"$0", 0},
        {L"$7FFFFFFF", kMax},
        {L"$80000000", kMin},
        {L"$FFFFFFFF", -1},
        {L"0xffffffff", -1},
        {L"$FFFFFFFE", -2},
        // Leading zeros are not significant digits.
        {L"$000000001", 1},
        {L"0x0000000000FFFFFFFF", -1},
        {L"$00000000000", 0},
        // Nine significant digits do not fit.
        {L"$100000000", kNotANumber},
        {L"$FFFFFFFFF", kNotANumber},
        // A sign comes before the prefix and negates the pattern.
        {L"-$1", -1},
        {L"+$1", 1},
        {L"-0x10", -16},
        {L"-$FFFFFFFF", 1},
        {L"-$80000000", kMin},
        {L"-$7FFFFFFF", -kMax},
        {L"-$0", 0},
    });
}

// The order is spaces, sign, prefix, digits. A space after the sign, after the prefix or at the
// end refuses the whole text.
TEST(ParseInteger, OnlySpacesMayPrecedeTheNumber)
{
    CheckTable({
        {L" 1", 1},
        {L"   -12", -12},
        {L"  $1A0", 416},
        {L"  +0x10", 16},
        {L"1 ", kNotANumber},
        {L" 1 ", kNotANumber},
        {L"$1 ", kNotANumber},
        {L"\t1", kNotANumber},
        {L"\n1", kNotANumber},
        {L"- 1", kNotANumber},
        {L"$ 1", kNotANumber},
        {L"0x 1", kNotANumber},
    });
}

TEST(ParseInteger, RejectsEverythingElse)
{
    CheckTable({
        {L"", kNotANumber},
        {L" ", kNotANumber},
        {L"+", kNotANumber},
        {L"-", kNotANumber},
        {L"$", kNotANumber},
        {L"0x", kNotANumber},
        {L"X", kNotANumber},
        {L"-$", kNotANumber},
        {L"--1", kNotANumber},
        {L"+-1", kNotANumber},
        {L"-+1", kNotANumber},
        {L"12a", kNotANumber},
        {L"1 2", kNotANumber},
        {L"1.0", kNotANumber},
        {L"1e3", kNotANumber},
        {L"0x1g", kNotANumber},
        {L"$$1", kNotANumber},
        {L"0x0x1", kNotANumber},
        {L"00x1", kNotANumber},
        {L"1x1", kNotANumber},
        {L"0b101", kNotANumber},
        {L"#FF", kNotANumber},
        {L"h10", kNotANumber},
        {L"10h", kNotANumber},
        {L"FF", kNotANumber},
        {L"abc", kNotANumber},
        {L"True", kNotANumber},
        {L"1,000", kNotANumber},
        // Digits from other scripts are not decimal digits here.
        {L"\u0661\u0662", kNotANumber},
        {L"\uFF11", kNotANumber},
    });
}

// kMin has no positive counterpart in 32 bits, so its row fails for code that simply negates the
// value before writing digits.
TEST(IntegerText, PlainDecimal)
{
    const struct {
        std::int32_t value;
        std::wstring text;
    } cases[] = {
        {0, L"0"},
        {7, L"7"},
        {-7, L"-7"},
        {10, L"10"},
        {416, L"416"},
        {-1000000, L"-1000000"},
        {kMax, L"2147483647"},
        {kMin, L"-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::IntegerText(c.value), c.text) << "value: " << c.value;

    }
}

TEST(IntegerText, IsReadBackAsTheSameValue)
{
    // The 64-bit counter can step past kMax without overflow, which ends the loop. Steps of
    // 8323199 stop 196611 short of kMax, so the second loop adds the upper end and the values
    // around 0.
    for (std::int64_t v = kMin; v <= kMax; v += 65537 * 127) {
        const auto value = static_cast<std::int32_t>(v);
        EXPECT_EQ(rules::ParseInteger(rules::IntegerText(value)), value) << "value: " << value;

    }
    for (const std::int32_t value : {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax}) {
        EXPECT_EQ(rules::ParseInteger(rules::IntegerText(value)), value) << "value: " << value;

    }
}

}  // namespace
