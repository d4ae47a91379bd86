#pragma once

#include "assimil8or/preset/PresetRewrites.h"

#include <juce_data_structures/juce_data_structures.h>

// The changes that the validator's fixes make to the card, with what must follow them so that the
// card still works afterwards: when a sample gets another name (a rename, or a conversion into a
// file of another name), every preset of its folder that names it is rewritten to name the new
// file, and so are the buffers of the preset loaded into the editor when it lives in that folder
// ("edit" and "unedited" alike, so unsaved edits stay unsaved and the change is no edit). When a
// preset that names the sample cannot be rewritten, nothing changes and the failure names it.
namespace CardRepairs
{
    // The preset loaded into the editor: its file and the preset trees that follow its samples.
    struct LoadedPreset
    {
        juce::File presetFile;
        juce::Array<juce::ValueTree> buffers;
    };

    // Gives the file or folder 'entry' the name 'newName' in its own folder (as
    // EntryOperations::rename does), the presets naming it following. A preset file renamed to
    // another preset number gets that number in its "Preset N :" header. On a failure the card
    // and the buffers are as they were.
    juce::Result renameEntry (const juce::File& entry, const juce::String& newName, const LoadedPreset& loaded);

    // Makes the presets of the folder that name 'oldFile' name 'newFile' (a file of the same
    // folder that now takes its place, such as its conversion), and the loaded preset's buffers
    // with them. On a failure nothing has changed.
    juce::Result followReplacedSample (const juce::File& oldFile, const juce::File& newFile, const LoadedPreset& loaded);
}
