#include "IntegerText.h"

#include <limits>

int parseSaturatedInt (juce::StringRef text) noexcept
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

    constexpr juce::int64 limit = static_cast<juce::int64> (std::numeric_limits<int>::max ()) + 1;
    juce::int64 magnitude = 0;
    while (p.isDigit ())
    {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
            magnitude = limit; // saturated; keep consuming digits
        ++p;
    }

    if (negative)
        return static_cast<int> (-magnitude);
    return static_cast<int> (juce::jmin (magnitude, limit - 1));
}
