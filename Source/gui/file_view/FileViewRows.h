#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

// What the folder and file view shows for one entry of the current folder: the kind of row, its
// text, colour and tooltip, and whether the "Show All" filter lets it through. An entry is a
// "Folder" or "File" tree of the scanned root folder.
namespace FileViewRows
{
    enum class Kind
    {
        parentFolder,
        folder,
        wavFile,
        otherFile
    };

    inline const juce::Colour folderColour { 0xFFF5F5F5 };
    inline const juce::Colour wavFileColour { 0xFF228B22 };
    inline const juce::Colour loadingWavFileColour { 0xFF7DBA7D };   // the WAV colour brighter by 0.7
    inline const juce::Colour otherFileColour { 0xFFAFAFAF };        // the folder colour darker by 0.4
    inline const juce::Colour separatorColour { 0xFF2F4F4F };

    Kind getKind (const juce::ValueTree& entry);

    // The last part of the entry's path.
    juce::String getEntryName (const juce::ValueTree& entry);

    // " >  ..", " > name", " -  name" (" -  Loading name" while the file is being loaded) and
    // "    name".
    juce::String getText (Kind kind, const juce::String& name, bool loading);
    juce::Colour getColour (Kind kind, bool loading);

    // The entry's name; a WAV file's adds its audio format, one line each, each line started by
    // a carriage return: an "Error: " line when the scan could not read it, then "DataType: ",
    // "BitDepth: ", "Channels: ", "SampleRate: " and "Length: " (seconds, two decimals; "n/a"
    // while the sample rate is not known).
    juce::String getToolTip (const juce::ValueTree& entry);

    // Folders and WAV files always; other files only with "Show All".
    bool isShown (const juce::ValueTree& entry, bool showAllFiles);
}
