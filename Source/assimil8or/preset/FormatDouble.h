#pragma once

#include <juce_core/juce_core.h>

// The text of a parameter value in every editor's value box: "+" first when addPlusSign is set
// and the value is not below zero; then, with decimals > 0, fixed point with exactly that many
// decimals (the nearest such decimal to the stored double, an exact tie going to the even
// digit: 0.125 gives "0.12"), with decimals <= 0, six significant digits in general notation
// without trailing zeros (150, 100.5, 1.23457e+06). The decimal point is "." whatever the
// locale, there is no digit grouping, and negative zero prints as zero.
juce::String formatDouble (double value, int decimals, bool addPlusSign);
