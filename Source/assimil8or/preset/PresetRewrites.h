#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <vector>

// Rewrites of preset files that follow a change of the card made by the program: a sample renamed
// or replaced by a file of another name, a preset file given another number. Only the lines
// concerned change (the "Sample" lines that name the sample, the "Preset N :" header); every other
// line stays as it was. A text is rewritten only when reading the new text gives exactly the
// preset that reading the old one gave, but for the change; any other text is left alone and
// reported as one that cannot be rewritten.
namespace PresetRewrites
{
    // Whether a preset's sample name names a given entry of the preset's folder.
    using SampleMatch = std::function<bool (const juce::String& sampleName)>;

    // The sample names that name the entry 'entryName' of 'folder' on the card: that name, and
    // the same name in other letter case when no entry of the folder has exactly the sample name
    // (the card's file system ignores letter case).
    SampleMatch matchEntry (const juce::File& folder, const juce::String& entryName);

    // Gives every zone of the preset tree whose sample matches the name 'newName'; the zones'
    // other values are left as they are. Returns the number of zones changed.
    int renameSamples (juce::ValueTree presetTree, const SampleMatch& matches, const juce::String& newName);

    // A new text of a preset file in which the zones that named a matching sample name
    // 'newName'. No value when no zone names one; 'unsafe' is set (and no value returned) when
    // the text cannot be rewritten so that it reads as the same preset but for those names.
    std::optional<juce::String> renameSamplesInText (const juce::String& text, const SampleMatch& matches, const juce::String& newName,
                                                     bool& unsafe);

    // A new text of a preset file whose "Preset N :" header gives the number 'number'. No value
    // when the text has no such header or gives that number already; 'unsafe' as above.
    std::optional<juce::String> renumberText (const juce::String& text, int number, bool& unsafe);

    // One preset file's text before and after a rewrite.
    struct Rewrite
    {
        juce::File presetFile;
        juce::String before, after;
    };

    // The rewrites that make the preset files of 'folder' that name the entry 'oldName' name
    // 'newName' instead. Fails, naming the preset, when a preset file of the folder cannot be
    // read (it might name the sample) or cannot be rewritten; 'rewrites' is then empty.
    juce::Result prepareSampleRename (const juce::File& folder, const juce::String& oldName, const juce::String& newName,
                                      std::vector<Rewrite>& rewrites);

    // Writes each rewrite's new text through a temporary file beside its preset. When one cannot
    // be written, the presets written before it get their old texts back, and the result names
    // the preset.
    juce::Result apply (const std::vector<Rewrite>& rewrites);

    // Puts the old texts back (after a change that the rewrites followed has failed).
    void undo (const std::vector<Rewrite>& rewrites);
}
