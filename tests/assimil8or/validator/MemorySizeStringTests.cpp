/*
 * Pins the text made from byte counts and from plain numbers: at most two decimals, with no
 * trailing zeros after the point.
 */
#include <gtest/gtest.h>

#include "assimil8or/validator/MemorySizeString.h"

TEST (MemorySizeString, Table)
{
    struct Case { juce::uint64 bytes; const char* text; };
    // 705600 / 1024 is 689.0625, shown as 689.06. 442499073 is one byte more than 422 * 1048576,
    // too little to show. 5 << 40 is 5 * 1024 GB and stays in GB.
    const Case cases[] {
        { 0, "0 bytes" },
        { 1, "1 bytes" },
        { 512, "512 bytes" },
        { 1023, "1023 bytes" },
        { 1024, "1k" },
        { 1536, "1.5k" },
        { 10240, "10k" },
        { 705600, "689.06k" },
        { 1048576, "1MB" },
        { 442499072, "422MB" },
        { 442499073, "422MB" },
        { 1ull << 30, "1GB" },
        { (1ull << 30) * 3 / 2, "1.5GB" },
        { 5ull << 40, "5120GB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getMemorySizeString (c.bytes), c.text) << c.bytes;
}

TEST (MemorySizeString, ShortNumbers)
{
    EXPECT_EQ (formatShortNumber (44.1), "44.1");
    EXPECT_EQ (formatShortNumber (48.0), "48");
    EXPECT_EQ (formatShortNumber (22.05), "22.05");
    EXPECT_EQ (formatShortNumber (192.0), "192");
    EXPECT_EQ (formatShortNumber (100.0), "100");   // zeros before the point stay
    EXPECT_EQ (formatShortNumber (0.0), "0");
    EXPECT_EQ (formatShortNumber (11.025), "11.03");
}
