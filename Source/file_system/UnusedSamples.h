#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The WAV files of a folder that no preset of that folder uses.
//
// Only the folder's own entries count: the preset files prst001.yml to prst199.yml in it are
// read, and each zone's sample protects the WAV file of the folder that it names, whatever the
// letter case (the card's file system ignores it). A sample named through another folder
// protects nothing here, and nothing in a subfolder is ever looked at. Presets held in memory
// (the edited one, with samples assigned but not yet saved) protect their samples as well.
namespace UnusedSamples
{
    struct Survey
    {
        juce::Array<juce::File> unusedSamples;   // in the order of their names
        juce::StringArray unreadablePresets;     // one message per preset file that could not be read
    };

    // Lists the folder as it is on disk now and reads its presets; the samples of 'presetsInMemory'
    // (preset trees; invalid ones are passed over) count as used too.
    Survey survey (const juce::File& folder, const juce::Array<juce::ValueTree>& presetsInMemory = {});
}
