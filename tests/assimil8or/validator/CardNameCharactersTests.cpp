/*
 * Checks which characters a card name may hold, one character at a time and as the list of refused
 * ones taken from a whole name.
 */
#include <gtest/gtest.h>

#include "assimil8or/validator/CardNameCharacters.h"

TEST (CardNameCharacters, ExactlyPrintableAsciiLessTen)
{
    // 0x20 to 0x7e is 95 characters, and the ten refused below leave 85. Running up to 0x2ff also
    // covers control characters, DEL and letters past ASCII.
    EXPECT_EQ (validCardNameCharacters.length (), 85);
    for (juce::juce_wchar character = 0; character < 0x300; ++character)
    {
        const auto refused = juce::String ("\"*/:<>?\\^|").containsChar (character);
        const auto expected = character >= 0x20 && character < 0x7f && ! refused;
        EXPECT_EQ (isValidCardNameCharacter (character), expected) << "character " << (int) character;
    }
}

TEST (CardNameCharacters, InvalidCharactersInOrderWithRepeats)
{
    struct Case { juce::String name; juce::String invalid; };
    const Case cases[] {
        { "Kick 01 (soft) #2.wav", "" },
        { "a*b?c", "*?" },
        { "a?b?c", "??" },
        { "tab\there", "\t" },
        { juce::String::fromUTF8 ("caf\xc3\xa9.wav"), juce::String::fromUTF8 ("\xc3\xa9") },
        { "pipe|caret^", "|^" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getInvalidCardNameCharacters (c.name), c.invalid) << c.name;
}
