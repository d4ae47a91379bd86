/*
 * Carries a sample's new name into the preset files of its folder and into the buffers of the
 * loaded preset. Both public functions take the same path: rewrites are prepared for the folder's
 * presets, applied to the files, and followed in the buffers. The buffers come last because
 * nothing here can take their change back, so each failure returns before they are touched. A
 * renamed preset file takes a branch of its own, where its header is renumbered after the rename.
 */
#include "CardRepairs.h"

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/PresetFile.h"
#include "file_system/EntryOperations.h"
#include "utility/SafeFileWriter.h"

namespace
{
    juce::String quoted (const juce::String& name)
    {
        return "'" + name + "'";
    }

    // A default File stands for no loaded preset and matches no folder. Just the direct parent is
    // compared, so a preset in a subfolder of 'folder' does not follow.
    bool isLoadedFrom (const CardRepairs::LoadedPreset& loaded, const juce::File& folder)
    {
        return loaded.presetFile != juce::File () && EntryOperations::isSameEntry (loaded.presetFile.getParentDirectory (), folder);
    }

    void followInBuffers (const CardRepairs::LoadedPreset& loaded, const juce::File& folder, const PresetRewrites::SampleMatch& matches,
                          const juce::String& newName)
    {
        if (! isLoadedFrom (loaded, folder))
            return;
        // A ValueTree is a handle to shared data, so changing it through this const reference
        // changes the caller's trees.
        for (const auto& buffer : loaded.buffers)
            PresetRewrites::renameSamples (buffer, matches, newName);
    }

    // A preset file that gets another preset number: its header gives the new one.
    juce::Result renumberPreset (const juce::File& renamedPreset, int number)
    {
        juce::String text;
        if (PresetFile::readText (renamedPreset, text).failed ())
            return juce::Result::ok ();   // nothing that reads as a preset to renumber
        auto unsafe = false;
        const auto renumbered = PresetRewrites::renumberText (text, number, unsafe);
        // A text that cannot be renumbered is left as it is and counts as success, so the rename
        // stands.
        if (! renumbered.has_value ())
            return juce::Result::ok ();
        if (const auto written = SafeFileWriter::replaceWithText (renamedPreset, *renumbered); written.failed ())
            return juce::Result::fail ("The preset " + quoted (renamedPreset.getFileName ()) + " could not be rewritten with its new number: "
                                       + written.getErrorMessage ());
        return juce::Result::ok ();
    }
}

juce::Result CardRepairs::renameEntry (const juce::File& entry, const juce::String& newName, const LoadedPreset& loaded)
{
    const auto folder = entry.getParentDirectory ();
    const auto oldName = entry.getFileName ();
    // Asked before the rename: 'entry' keeps the old path, where nothing may be left to ask
    // afterwards.
    const auto isFolder = entry.isDirectory ();
    const auto isPreset = ! isFolder && isPresetFile (entry);

    // samples are files; a folder's name is named by no preset
    std::vector<PresetRewrites::Rewrite> rewrites;
    const auto followsSample = ! isFolder && ! isPreset && oldName != newName;
    const auto matches = PresetRewrites::matchEntry (folder, oldName);
    if (followsSample)
        if (const auto prepared = PresetRewrites::prepareSampleRename (folder, oldName, newName, rewrites); prepared.failed ())
            return juce::Result::fail (quoted (oldName) + " keeps its name. " + prepared.getErrorMessage ());

    // For folders and presets 'rewrites' is empty here. Presets are rewritten before the file is
    // renamed, so one that cannot be written stops the change while the sample still has its old
    // name.
    if (const auto applied = PresetRewrites::apply (rewrites); applied.failed ())
        return juce::Result::fail (quoted (oldName) + " keeps its name. " + applied.getErrorMessage ());

    if (const auto renamed = EntryOperations::rename (entry, newName); renamed.failed ())
    {
        // The presets already name the new file at this point, but the entry has kept its old
        // name, so their rewrites are taken back.
        PresetRewrites::undo (rewrites);
        return renamed;
    }

    if (isPreset)
    {
        const auto newFile = folder.getChildFile (newName);
        const auto oldNumber = getPresetNumberOfPresetName (oldName);
        const auto newNumber = getPresetNumberOfPresetName (newName);
        // Going from preset 3 to preset 7 puts 7 in the header. An unchanged number, one out of
        // range or a new name that is no preset file's leaves the text alone.
        if (isPresetFile (newFile) && newNumber != oldNumber && newNumber >= minPresetNumber && newNumber <= maxPresetNumber)
            if (const auto renumbered = renumberPreset (newFile, newNumber); renumbered.failed ())
            {
                EntryOperations::rename (newFile, oldName);
                return juce::Result::fail (quoted (oldName) + " keeps its name. " + renumbered.getErrorMessage ());
            }
    }

    if (followsSample)
        followInBuffers (loaded, folder, matches, newName);
    return juce::Result::ok ();
}

// Uses just the names of the two files and never moves or deletes either. The folder comes from
// 'oldFile' alone, so 'newFile' has to lie beside it.
juce::Result CardRepairs::followReplacedSample (const juce::File& oldFile, const juce::File& newFile, const LoadedPreset& loaded)
{
    const auto folder = oldFile.getParentDirectory ();
    const auto oldName = oldFile.getFileName ();
    const auto newName = newFile.getFileName ();
    // A file converted in place, kick.wav into kick.wav say, is already named correctly by its
    // presets.
    if (oldName == newName)
        return juce::Result::ok ();

    std::vector<PresetRewrites::Rewrite> rewrites;
    if (const auto prepared = PresetRewrites::prepareSampleRename (folder, oldName, newName, rewrites); prepared.failed ())
        return prepared;
    if (const auto applied = PresetRewrites::apply (rewrites); applied.failed ())
        return applied;

    // No step after the apply can fail, so unlike renameEntry this needs no undo.
    followInBuffers (loaded, folder, PresetRewrites::matchEntry (folder, oldName), newName);
    return juce::Result::ok ();
}
