#pragma once

#include <juce_core/juce_core.h>

// Names the user types for one entry of one folder (a new folder, a rename). A name must stay a
// single entry of that folder on every system that may read the card: it is refused when it is
// empty, "." or "..", too long, holds a path separator, a control character or a character that
// the card's file system refuses, ends with a dot or a blank (which Windows drops, so the name
// would turn into another one), or is an absolute form.
namespace TypedNames
{
    // The longest name the card's file system stores (in UTF-16 code units).
    constexpr int maximumNameLength = 255;

    // The characters the card's file system refuses besides the separators and control characters.
    inline const juce::String refusedCharacters { "\"*:<>?|" };

    // Ok, or a failure whose message tells the user what is wrong with the name.
    juce::Result check (const juce::String& name);

    // The entry 'name' of 'folder'. Fails, leaving 'entry' as it was, when the name is refused or
    // does not resolve to a direct child of the folder.
    juce::Result resolve (const juce::File& folder, const juce::String& name, juce::File& entry);
}
