#pragma once

#include <juce_core/juce_core.h>

// The WAV files of a folder that no preset of that folder uses.
//
// Only the folder's own entries count: the preset files prst001.yml to prst199.yml in it are
// read, and each zone's sample protects the WAV file of the folder that it names, whatever the
// letter case (the card's file system ignores it). A sample named through another folder
// protects nothing here, and nothing in a subfolder is ever looked at.
namespace UnusedSamples
{
    struct Survey
    {
        juce::Array<juce::File> unusedSamples;   // in the order of their names
        juce::StringArray unreadablePresets;     // one message per preset file that could not be read
    };

    // Lists the folder as it is on disk now and reads its presets.
    Survey survey (const juce::File& folder);
}
