// The short decimal conversions against the standard ones they stand for, over doubles and texts
// that reach every branch: exact ties, values a hair off a half, carries into a new digit, the
// edges of the fixed-point range of the general form, digits beyond an exact double, and values
// no short path takes.
#include <gtest/gtest.h>

#include "utility/DecimalText.h"

#include <juce_core/juce_core.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
    std::string standardFixed (double value, int decimals)
    {
        char buffer[400];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
        return result.ec == std::errc () ? std::string (buffer, result.ptr) : "error";
    }

    std::string shortFixed (double value, int decimals)
    {
        char buffer[400];
        const auto result = DecimalText::toFixedChars (buffer, buffer + sizeof (buffer), value, decimals);
        return result.ec == std::errc () ? std::string (buffer, result.ptr) : "error";
    }

    std::string standardGeneral (double value)
    {
        char buffer[64];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 6);
        return result.ec == std::errc () ? std::string (buffer, result.ptr) : "error";
    }

    std::string shortGeneral (double value)
    {
        char buffer[64];
        const auto result = DecimalText::toGeneralChars (buffer, buffer + sizeof (buffer), value);
        return result.ec == std::errc () ? std::string (buffer, result.ptr) : "error";
    }

    // Doubles of every sort the files and the editors meet, and some they never do.
    std::vector<double> makeDoubles ()
    {
        std::vector<double> values {
            0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.125, 0.375, -0.125, 0.05, 0.15, 0.25, 0.35, 1.0005, 999999.5, 999999.4,
            99999.95, 99999.949999, 9.999995, 9.9999949, 0.000099999996, 0.0000999994, 0.0001, 0.00001, 1e-5, 1e-4,
            123456.5, 1234567.0, 1e6, 1e15, 1099511627776.0, 1099511627775.5, 5e-324, 1e308,
            std::numeric_limits<double>::max (), std::numeric_limits<double>::min (),
            std::numeric_limits<double>::infinity (), -std::numeric_limits<double>::infinity (),
            std::numeric_limits<double>::quiet_NaN ()
        };

        std::mt19937_64 random (20261227);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        for (auto index = 0; index < 60000; ++index)
        {
            const auto sign = (random () & 1) != 0 ? -1.0 : 1.0;
            switch (index % 6)
            {
                case 0:
                {
                    // any bit pattern
                    const auto bits = random ();
                    double value;
                    std::memcpy (&value, &bits, sizeof (value));
                    values.push_back (value);
                    break;
                }
                case 1: values.push_back (sign * std::pow (10.0, unit (random) * 14.0 - 7.0)); break;
                case 2: values.push_back (sign * static_cast<double> (random () % 2000001) / std::pow (10.0, (double) (random () % 8))); break;
                case 3:
                    // exact halves and their neighbours at some decimal place
                {
                    const auto half = (static_cast<double> (random () % 100000) + 0.5) / std::pow (10.0, (double) (random () % 7));
                    const auto step = (random () % 3) - 1.0;
                    values.push_back (sign * std::nextafter (half, half + step * half));
                    break;
                }
                case 4: values.push_back (sign * (unit (random) - 0.5) * 2.0); break;
                default: values.push_back (static_cast<double> (static_cast<float> (sign * unit (random) * 2.0))); break;
            }
        }
        return values;
    }

    std::string describe (double value)
    {
        char buffer[64];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::scientific, 17);
        return std::string (buffer, result.ptr);
    }
}

TEST (DecimalText, FixedPointIsTheStandardText)
{
    for (const auto value : makeDoubles ())
        for (auto decimals = 0; decimals <= 10; ++decimals)
            ASSERT_EQ (shortFixed (value, decimals), standardFixed (value, decimals)) << describe (value) << " with " << decimals << " decimals";
}

TEST (DecimalText, GeneralFormIsTheStandardText)
{
    for (const auto value : makeDoubles ())
        ASSERT_EQ (shortGeneral (value), standardGeneral (value)) << describe (value);
}

TEST (DecimalText, AShortBufferGetsTheStandardError)
{
    char buffer[4];
    EXPECT_EQ (DecimalText::toFixedChars (buffer, buffer + sizeof (buffer), 12345.5, 2).ec, std::errc::value_too_large);
    EXPECT_EQ (DecimalText::toGeneralChars (buffer, buffer + sizeof (buffer), 12345.5).ec, std::errc::value_too_large);
}

namespace
{
    // "-" and at most 17 digits with at most one point among them, not followed by an exponent.
    bool isPlainNegativeDecimal (const std::string& text)
    {
        if (text.size () < 2 || text[0] != '-' || ! std::isdigit ((unsigned char) text[1]))
            return false;
        size_t end = 1;
        auto digits = 0, points = 0;
        for (; end < text.size (); ++end)
        {
            if (std::isdigit ((unsigned char) text[end]))
                ++digits;
            else if (text[end] == '.' && points == 0)
                ++points;
            else
                break;
        }
        return digits <= 17 && ! (end < text.size () && (text[end] == 'e' || text[end] == 'E'));
    }
}

// The preset files' numbers are read as juce::String::getDoubleValue reads them, whatever follows
// the number; only a zero written with a minus sign ("-0", "-0.00") keeps its sign, as strtod
// reads it.
TEST (DecimalText, ReadsDoublesAsTheFramework)
{
    std::vector<std::string> texts { "", "-", "5,5", "abc", "1e400", "-1e400", "nan", "-NaN", "+Inf", "  12.5", "+3", "0x10",
                                     "12.5e", "12.5e+", "1.5e-3x", ".5", "-.5", "007", "-0", "0.30000000000000004",
                                     "123456789012345678", "9007199254740993", "0.1234567890123456789", "1..2" };
    std::mt19937_64 random (1228);
    const std::string alphabet = "0123456789.-+eE x";
    for (auto index = 0; index < 40000; ++index)
    {
        std::string text;
        if (index % 2 == 0)
        {
            const auto length = random () % 22;
            for (size_t position = 0; position < length; ++position)
                text += alphabet[random () % alphabet.size ()];
        }
        else
        {
            // a plain decimal of up to 22 digits, sometimes with something after it
            if ((random () & 1) != 0)
                text += '-';
            const auto digits = 1 + random () % 22;
            const auto point = random () % (digits + 1);
            for (size_t position = 0; position < digits; ++position)
            {
                if (position == point && position > 0)
                    text += '.';
                text += static_cast<char> ('0' + random () % 10);
            }
            if (random () % 4 == 0)
                text += alphabet[random () % alphabet.size ()];
        }
        // (the framework's reader overflows an int on an exponent of many digits)
        for (size_t position = 0, exponentDigits = 0, inExponent = 0; position < text.size (); ++position)
        {
            if (text[position] == 'e' || text[position] == 'E')
                inExponent = 1, exponentDigits = 0;
            else if (inExponent != 0 && std::isdigit ((unsigned char) text[position]) && ++exponentDigits > 3)
                text[position] = 'x';
            else if (! std::isdigit ((unsigned char) text[position]) && text[position] != '+' && text[position] != '-')
                inExponent = 0;
        }
        texts.push_back (text);
    }

    for (const auto& text : texts)
    {
        auto expected = juce::String (text).getDoubleValue ();
        const auto actual = DecimalText::readDouble (text);
        if (expected == 0.0 && isPlainNegativeDecimal (text))
            expected = -0.0;
        ASSERT_EQ (std::memcmp (&actual, &expected, sizeof (double)), 0) << "'" << text << "': " << describe (actual) << " against " << describe (expected);
    }
}

// The framework's reader adds an exponent's digits up in an int: an exponent of more than nine
// digits is read here as too large or too small, without the overflow.
TEST (DecimalText, ExponentsOfManyDigitsReadAsTooLargeOrTooSmall)
{
    constexpr auto inf = std::numeric_limits<double>::infinity ();
    const std::vector<std::pair<std::string, double>> cases {
        { "1e99999999999", inf },
        { "-1E+123456789012345", -inf },
        { "2.5e-12345678901", 0.0 },
        { "-2.5e-0000000000012345678901", -0.0 },
        { "3.5E+00000000000000000002", 350.0 },   // leading zeros are no digits of the exponent
        { "7e1234567890 1", inf },
    };
    for (const auto& [text, expected] : cases)
    {
        const auto actual = DecimalText::readDouble (text);
        EXPECT_EQ (std::memcmp (&actual, &expected, sizeof (double)), 0) << "'" << text << "': " << describe (actual);
    }
}
