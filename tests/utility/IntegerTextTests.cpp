#include <gtest/gtest.h>

#include "utility/IntegerText.h"

TEST (IntegerText, ReadsLikeTheDevice)
{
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
