#pragma once

#include <juce_core/juce_core.h>

// The characters the Assimil8or accepts in the name of a file or folder on its card: every
// printable ASCII character except " * / : < > ? \ ^ |. Control characters and anything outside
// ASCII are refused too.
inline const juce::String validCardNameCharacters {
    " !#$%&'()+,-.0123456789;=@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_`{}~abcdefghijklmnopqrstuvwxyz"
};

bool isValidCardNameCharacter (juce::juce_wchar character) noexcept;

// The characters of 'name' that the card refuses, in their order, repeats kept.
juce::String getInvalidCardNameCharacters (const juce::String& name);
