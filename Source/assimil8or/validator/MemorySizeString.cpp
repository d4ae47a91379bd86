/*
 * Turns a byte count into a short text: picks the largest binary unit that fits, divides by it and
 * trims the two-decimal number.
 */
#include "MemorySizeString.h"

#include "assimil8or/preset/FormatDouble.h"

juce::String formatShortNumber (double value)
{
    auto text = formatDouble (value, 2, false);
    // Without a point the zeros are part of the number: 100 would shrink to 1. 48.00 becomes 48.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

juce::String getMemorySizeString (juce::uint64 bytes)
{
    constexpr juce::uint64 gigabyte = 1ull << 30;
    constexpr juce::uint64 megabyte = 1ull << 20;
    constexpr juce::uint64 kilobyte = 1ull << 10;

    // the value is worked out in single precision
    const auto [divisor, unit] = [bytes] () -> std::pair<float, const char*>
    {
        // Tested from the largest unit down: 1536 bytes fall through to "k" and give 1.5k.
        if (bytes >= gigabyte) return { (float) gigabyte, "GB" };
        if (bytes >= megabyte) return { (float) megabyte, "MB" };
        if (bytes >= kilobyte) return { (float) kilobyte, "k" };
        return { 1.0f, " bytes" };
    }();

    const auto value = (float) bytes / divisor;
    if (value == 0.0f)
        return juce::String ("0") + unit;
    return formatShortNumber ((double) value) + unit;
}
