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
    // (on the stack for the usual few decimals)
    constexpr size_t stackSize = 400;
    const auto size = static_cast<size_t> (320 + std::max (decimals, 0));
    char stackBuffer[stackSize];
    std::vector<char> heapBuffer (size > stackSize ? size : 0);
    auto* const buffer = size > stackSize ? heapBuffer.data () : stackBuffer;

    const auto result = decimals > 0
                            ? std::to_chars (buffer, buffer + size, value, std::chars_format::fixed, decimals)
                            : std::to_chars (buffer, buffer + size, value, std::chars_format::general, 6);
    jassert (result.ec == std::errc ());
    if (result.ec != std::errc ())
        return {};

    const juce::String text (juce::CharPointer_UTF8 (buffer), juce::CharPointer_UTF8 (result.ptr));
    return *prefix != 0 ? prefix + text : text;
}
