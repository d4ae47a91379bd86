/*
 * Turns one scanned entry tree into what its row displays, keeping no state between calls. The
 * kind is worked out first, from the entry's tree type and then its type property, and the tooltip
 * and the filter branch on it. Text and colour take the kind as an argument instead, because the
 * parent-folder row has no entry to derive it from and its caller must pass that kind itself.
 */
#include "FileViewRows.h"

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/FormatDouble.h"
#include "file_system/FileProperties.h"
#include "file_system/FolderProperties.h"

FileViewRows::Kind FileViewRows::getKind (const juce::ValueTree& entry)
{
    if (FolderProperties::isFolderTree (entry))
        return Kind::folder;
    return (int) entry.getProperty (FileProperties::TypePropertyId) == CardFileType::audio ? Kind::wavFile : Kind::otherFile;
}

juce::String FileViewRows::getEntryName (const juce::ValueTree& entry)
{
    return juce::File (entry.getProperty (FileProperties::NamePropertyId).toString ()).getFileName ();
}

juce::String FileViewRows::getText (Kind kind, const juce::String& name, bool loading)
{
    switch (kind)
    {
        case Kind::parentFolder: return " >  ..";
        case Kind::folder: return " > " + name;
        case Kind::wavFile: return " -  " + juce::String (loading ? "Loading " : "") + name;
        // There is no default label, so a compiler can warn when a new Kind is left out; the
        // return below serves this case.
        case Kind::otherFile: break;
    }
    return "    " + name;
}

juce::Colour FileViewRows::getColour (Kind kind, bool loading)
{
    switch (kind)
    {
        case Kind::parentFolder:
        case Kind::folder: return folderColour;
        case Kind::wavFile: return loading ? loadingWavFileColour : wavFileColour;
        case Kind::otherFile: break;
    }
    return otherFileColour;
}

juce::String FileViewRows::getToolTip (const juce::ValueTree& entry)
{
    auto toolTip = getEntryName (entry);
    if (getKind (entry) != Kind::wavFile)
        return toolTip;

    // Folders and other files have returned by now, so only a WAV entry's tree is wrapped here.
    const FileProperties file (entry, WrapMode::existingOnly);
    if (const auto error = file.getError (); error.isNotEmpty ())
        toolTip += "\rError: " + error;

    const auto sampleRate = file.getSampleRate ();
    // The rate test prevents a division by zero, and the casts keep the fraction: 66150 samples at
    // 44100 Hz give 1.5 seconds, not 1.
    const auto length = sampleRate > 0 ? formatDouble ((double) file.getLengthSamples () / (double) sampleRate, 2, false)
                                       : juce::String ("n/a");

    toolTip += "\rDataType: " + file.getDataType ();
    toolTip += "\rBitDepth: " + juce::String (file.getBitDepth ());
    toolTip += "\rChannels: " + juce::String (file.getNumChannels ());
    toolTip += "\rSampleRate: " + juce::String (sampleRate);
    toolTip += "\rLength: " + length;
    return toolTip;
}

bool FileViewRows::isShown (const juce::ValueTree& entry, bool showAllFiles)
{
    return showAllFiles || getKind (entry) != Kind::otherFile;
}
