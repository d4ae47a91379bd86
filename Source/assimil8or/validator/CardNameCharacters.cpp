/*
 * Finds the characters of a name that a card name may not contain, using a lookup table built from
 * validCardNameCharacters.
 */
#include "CardNameCharacters.h"

#include <array>

namespace
{
    // validCardNameCharacters as a table of the ASCII codes; nothing outside ASCII is valid
    const std::array<bool, 128>& getValidAsciiTable ()
    {
        // Filled on the first call and only read afterwards; the language guarantees one
        // initialisation even when threads race here.
        static const auto table = []
        {
            std::array<bool, 128> valid {};
            for (auto pointer = validCardNameCharacters.getCharPointer (); ! pointer.isEmpty ();)
                if (const auto character = pointer.getAndAdvance (); character > 0 && character < 128)
                    valid[(size_t) character] = true;
            return valid;
        }();
        return table;
    }
}

bool isValidCardNameCharacter (juce::juce_wchar character) noexcept
{
    // The range tests must come first, as they keep the index inside the table: 233 is rejected
    // unread.
    return character > 0 && character < 128 && getValidAsciiTable ()[(size_t) character];
}

juce::String getInvalidCardNameCharacters (const juce::String& name)
{
    // Keeps order and repeats; stays empty for an empty name.
    juce::String invalid;
    for (auto pointer = name.getCharPointer (); ! pointer.isEmpty ();)
        if (const auto character = pointer.getAndAdvance (); ! isValidCardNameCharacter (character))
            invalid += juce::String::charToString (character);
    return invalid;
}
