#include "FormatDouble.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

juce::String formatDouble (double value, int decimals, bool addPlusSign)
{
    if (value == 0.0)
        value = 0.0;   // no "-0.00" for a negative zero

    const auto prefix = addPlusSign && ! std::isnan (value) && ! (value < 0.0) ? "+" : "";

    // std::to_chars is locale-independent and rounds the exact binary value (ties to even);
    // room for the 309 integer digits of the largest double, a sign, a point and the decimals
    std::vector<char> buffer (static_cast<size_t> (320 + std::max (decimals, 0)));
    const auto result = decimals > 0
                            ? std::to_chars (buffer.data (), buffer.data () + buffer.size (), value, std::chars_format::fixed, decimals)
                            : std::to_chars (buffer.data (), buffer.data () + buffer.size (), value, std::chars_format::general, 6);
    jassert (result.ec == std::errc ());
    if (result.ec != std::errc ())
        return {};

    return prefix + juce::String (buffer.data (), static_cast<size_t> (result.ptr - buffer.data ()));
}
