#pragma once

#include <juce_core/juce_core.h>

// A memory size as the validator shows it: "512 bytes", "1.5k", "689.06k", "422MB", "1GB". The
// units are binary (1k = 1024 bytes); the value has at most two decimals, trailing zeros dropped.
juce::String getMemorySizeString (juce::uint64 bytes);

// 'value' with two decimals, trailing zeros of the fraction and then a bare point dropped:
// 44.1, 48, 22.05.
juce::String formatShortNumber (double value);
