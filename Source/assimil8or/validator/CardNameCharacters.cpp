#include "CardNameCharacters.h"

bool isValidCardNameCharacter (juce::juce_wchar character) noexcept
{
    return character != 0 && validCardNameCharacters.containsChar (character);
}

juce::String getInvalidCardNameCharacters (const juce::String& name)
{
    juce::String invalid;
    for (auto pointer = name.getCharPointer (); ! pointer.isEmpty ();)
        if (const auto character = pointer.getAndAdvance (); ! isValidCardNameCharacter (character))
            invalid += juce::String::charToString (character);
    return invalid;
}
