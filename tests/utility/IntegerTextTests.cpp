/*
 * Checks, from tables of texts and expected values, that the 32-bit and 64-bit readers skip
 * leading blanks, take an optional sign, stop at the first character that is no digit, give 0 when
 * no digit was found and stop at the limits of their type instead of wrapping round.
 */
#include <gtest/gtest.h>

#include "utility/IntegerText.h"

#include <limits>

TEST (IntegerText, ReadsLikeTheDevice)
{
    // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int. "
    // - 5" gives 0: the blank after the sign ends the number before its first digit.
    const struct { const char* text; int expected; } cases[] = {
        { "0", 0 }, { "12", 12 }, { "  7", 7 }, { "\t-3", -3 }, { "+1", 1 }, { "01", 1 },
        { "12abc", 12 }, { "1.9", 1 }, { "abc", 0 }, { "", 0 }, { "-", 0 }, { "+", 0 }, { " - 5", 0 },
        { "2147483647", 2147483647 }, { "2147483648", 2147483647 }, { "3000000000", 2147483647 },
        { "-2147483648", -2147483647 - 1 }, { "-2147483649", -2147483647 - 1 },
        { "99999999999999999999999", 2147483647 }, { "-99999999999999999999999", -2147483647 - 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseSaturatedInt (c.text), c.expected) << "text: '" << c.text << "'";
}

TEST (IntegerText, ReadsSixtyFourBitsAndSaturates)
{
    // Values one beyond each limit stand beside the limits themselves, to catch a check that is
    // off by one.
    constexpr auto max = std::numeric_limits<juce::int64>::max ();
    constexpr auto min = std::numeric_limits<juce::int64>::min ();
    const struct { const char* text; juce::int64 expected; } cases[] = {
        { "0", 0 }, { "  -12x", -12 }, { "abc", 0 }, { "", 0 }, { "1.5abc", 1 },
        { "2147483648", 2147483648LL }, { "-3000000000", -3000000000LL },
        { "9223372036854775807", max }, { "9223372036854775808", max }, { "18446744073709551616", max },
        { "-9223372036854775808", min }, { "-9223372036854775809", min },
        { "99999999999999999999999999999", max }, { "-99999999999999999999999999999", min },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseSaturatedInt64 (c.text), c.expected) << "text: '" << c.text << "'";
}
