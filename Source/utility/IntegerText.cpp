/*
 * Parses a decimal integer in one template for both widths, gathering the magnitude unsigned and
 * clamping it before the sign is applied.
 */
#include "IntegerText.h"

#include <limits>

namespace
{
    template <typename Integer>
    Integer parseSaturated (juce::StringRef text) noexcept
    {
        auto p = text.text;
        while (! p.isEmpty () && p.isWhitespace ())
            ++p;

        auto negative = false;
        if (*p == '+' || *p == '-')
        {
            negative = *p == '-';
            ++p;
        }

        // the magnitude is gathered as an unsigned number that holds the lowest value's magnitude
        using Magnitude = std::make_unsigned_t<juce::int64>;
        constexpr auto limit = static_cast<Magnitude> (std::numeric_limits<Integer>::max ()) + 1;
        Magnitude magnitude = 0;
        while (p.isDigit ())
        {
            const auto digit = static_cast<Magnitude> (*p - '0');
            // For int the limit is 2147483648. At magnitude 214748364 a digit 8 still fits and
            // gives exactly the limit, while a 9 compares with 214748363 and saturates.
            if (magnitude > (limit - digit) / 10)
                magnitude = limit; // saturated; keep consuming digits
            else
                magnitude = magnitude * 10 + digit;
            ++p;
        }

        // The limit itself has no positive counterpart in Integer, so it maps straight to the
        // lowest value instead of being negated.
        if (negative)
            return magnitude == limit ? std::numeric_limits<Integer>::min ()
                                      : static_cast<Integer> (-static_cast<Integer> (magnitude));
        return static_cast<Integer> (juce::jmin (magnitude, limit - 1));
    }
}

int parseSaturatedInt (juce::StringRef text) noexcept
{
    return parseSaturated<int> (text);
}

juce::int64 parseSaturatedInt64 (juce::StringRef text) noexcept
{
    return parseSaturated<juce::int64> (text);
}
