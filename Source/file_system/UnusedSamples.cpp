/*
 * Finds the audio files of a folder that neither its preset files nor the given presets in memory
 * name. One listing of the folder serves two passes: the first collects the used sample names,
 * lower-cased, in a set, and the second reports each audio file whose lower-cased name is not in
 * it. The set has to be complete before the second pass, since a preset left out would make its
 * samples look unused.
 */
#include "UnusedSamples.h"

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"

#include <set>

namespace
{
    bool isUsablePresetFile (const juce::File& file)
    {
        const auto number = getPresetNumberFromName (file);
        return isPresetFile (file) && number >= minPresetNumber && number <= maxPresetNumber;
    }

    // Adds the lower-cased names of the folder's files that the preset's zones name.
    void addUsedSamples (const juce::File& folder, const juce::ValueTree& preset, std::set<juce::String>& usedNames)
    {
        PresetProperties (preset).forEachChannel ([&folder, &usedNames] (juce::ValueTree channel, int)
        {
            ChannelProperties (channel).forEachZone ([&folder, &usedNames] (juce::ValueTree zone, int)
            {
                const auto sample = ZoneProperties (zone, WrapMode::existingOnly).getSample ();
                if (sample.isEmpty ())
                    return true;
                // A sample text such as "../kick.wav" resolves to a file with another parent
                // folder, so it protects no file here.
                if (const auto file = folder.getChildFile (sample); file.getParentDirectory () == folder)
                    usedNames.insert (file.getFileName ().toLowerCase ());
                return true;
            });
            return true;
        });
    }
}

UnusedSamples::Survey UnusedSamples::survey (const juce::File& folder, const juce::Array<juce::ValueTree>& presetsInMemory)
{
    juce::Array<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        files.add (entry.getFile ());
    // Both passes follow this order, so messages and results come out sorted.
    files.sort ();

    Survey result;
    std::set<juce::String> usedNames;
    for (const auto& preset : presetsInMemory)
        if (preset.isValid ())
            addUsedSamples (folder, preset, usedNames);

    for (const auto& file : files)
    {
        if (! isUsablePresetFile (file))
            continue;

        // Lines that do not parse are skipped; what parses still counts.
        PresetFile presetFile;
        if (const auto read = presetFile.read (file); read.failed ())
        {
            // Samples that this preset alone names stay in the unused list, so whoever acts on
            // that list needs these messages too.
            result.unreadablePresets.add (read.getErrorMessage ());
            continue;
        }
        addUsedSamples (folder, presetFile.getPresetVT (), usedNames);
    }

    for (const auto& file : files)
        if (getFileType (file) == CardFileType::audio && usedNames.count (file.getFileName ().toLowerCase ()) == 0)
            result.unusedSamples.add (file);
    return result;
}
