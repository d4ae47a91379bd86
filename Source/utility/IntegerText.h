#pragma once

#include <juce_core/juce_core.h>

// Reads the decimal integer at the start of 'text' the way the device's files are read:
// leading white space skipped, an optional '+' or '-', then digits up to the first other
// character. No digits gives 0; a number beyond the 32-bit range gives the nearest limit.
// (Neither atoi nor juce::String::getIntValue saturate, so every integer field goes through this.)
int parseSaturatedInt (juce::StringRef text) noexcept;

// The same reading into a 64-bit integer: a number beyond the 64-bit range gives the nearest limit.
juce::int64 parseSaturatedInt64 (juce::StringRef text) noexcept;
