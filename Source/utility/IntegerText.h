#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>
#include <string_view>

// Reads the decimal integer at the start of 'text' the way the device's files are read:
// leading white space skipped, an optional '+' or '-', then digits up to the first other
// character. No digits gives 0; a number beyond the 32-bit range gives the nearest limit.
// (Neither atoi nor juce::String::getIntValue saturate, so every integer field goes through this.)
int parseSaturatedInt (juce::StringRef text) noexcept;

// The same reading into a 64-bit integer: a number beyond the 64-bit range gives the nearest limit.
juce::int64 parseSaturatedInt64 (juce::StringRef text) noexcept;

// parseSaturatedInt of a text that a character which is no digit (a blank, a line end or the
// terminating null) follows: the usual sign and digits are read here, in line, anything else
// (white space first, which may be a non-ASCII character) by parseSaturatedInt itself.
inline int parseSaturatedIntView (std::string_view text) noexcept
{
    const auto* p = text.data ();
    const auto* const end = p + text.size ();
    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    if (p == end || ! (isDigit (*p) || *p == '-' || *p == '+'))
        return parseSaturatedInt (juce::StringRef (juce::String::CharPointerType (text.empty () ? "" : p)));

    const auto negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    constexpr juce::uint64 limit = (juce::uint64) std::numeric_limits<int>::max () + 1;
    juce::uint64 magnitude = 0;
    for (; p < end && isDigit (*p); ++p)
        magnitude = std::min (magnitude * 10 + (juce::uint64) (*p - '0'), limit);
    if (negative)
        return magnitude == limit ? std::numeric_limits<int>::min () : -(int) magnitude;
    return (int) std::min (magnitude, limit - 1);
}
