/*
 * Turns the scanned tree of one folder into the rows of the preset list and answers lookups on
 * them. A build either writes into a prefilled table, where slot n sits at index n - 1, or appends
 * to an empty one. Row and slot therefore agree in only one of the modes, and the lookups search
 * instead of computing an index. A stopped build hands back no list, not a partial one.
 */
#include "PresetSlotList.h"

#include "assimil8or/preset/CardFileNames.h"
#include "file_system/FileProperties.h"
#include "utility/ValueTreeHelpers.h"

PresetSlotList::PresetSlotList ()
{
    rows.resize (numberOfSlots);
    for (int index = 0; index < numberOfSlots; ++index)
        rows[(size_t) index].presetNumber = index + 1;
}

std::optional<PresetSlotList> PresetSlotList::build (juce::ValueTree rootFolder, bool showAll,
                                                     const NameReader& readName, const StopCheck& shouldStop)
{
    PresetSlotList list;
    list.folder = juce::File (rootFolder.getProperty (FileProperties::NamePropertyId).toString ());
    list.showAll = showAll;
    // Entries are appended in this mode, so the empty slots made by the constructor must go first.
    if (! showAll)
        list.rows.clear ();

    // Indexed by the slot number itself: slot 199 needs 200 elements, and index 0 stays unused.
    std::vector<bool> filled ((size_t) numberOfSlots + 1, false);
    auto stopped = false;
    auto inPresetSection = false;
    forEachChild (rootFolder, [&] (juce::ValueTree child)
    {
        if (! FileProperties::isFileTree (child))
            return true;

        const FileProperties fileProperties (child, WrapMode::existingOnly);
        const juce::File file (fileProperties.getName ());
        if (file.getParentDirectory () != list.folder)
            return true;

        if (fileProperties.getType () != CardFileType::preset)
            return ! inPresetSection;

        inPresetSection = true;
        const auto number = getPresetNumberFromName (file);
        if (number < 1 || number > numberOfSlots)
            return true;

        // Asked before the name is read, so a stopped pass does no further file reading.
        if (shouldStop ())
        {
            stopped = true;
            return false;
        }

        // A second file of the same slot (names that differ in letter case only) is listed in the
        // existing-only mode; in the all-slots mode the slot keeps the first.
        if (showAll && filled[(size_t) number])
            return true;
        filled[(size_t) number] = true;
        if (list.firstPresetSlot == 0)
            list.firstPresetSlot = number;

        // The slow step of the walk: each listed file goes through the name reader here.
        const Entry entry { number, true, readName (file), file };
        if (showAll)
            list.rows[(size_t) number - 1] = entry;
        else
            list.rows.push_back (entry);
        return true;
    });

    if (stopped)
        return std::nullopt;
    return list;
}

const PresetSlotList::Entry* PresetSlotList::getEntryForRow (int row) const
{
    return row >= 0 && row < getNumRows () ? &rows[(size_t) row] : nullptr;
}

int PresetSlotList::getRowForSlot (int slot) const
{
    for (int row = 0; row < getNumRows (); ++row)
        if (rows[(size_t) row].presetNumber == slot)
            return row;
    return -1;
}

// An empty slot has no file to compare, so a file belongs to it by folder and number. In the
// all-slots mode an absent file numbered 7 in this folder gives row 6.
int PresetSlotList::getRowForFile (const juce::File& file) const
{
    for (int row = 0; row < getNumRows (); ++row)
    {
        const auto& entry = rows[(size_t) row];
        if (entry.presetExists ? entry.presetFile == file
                               : file.getParentDirectory () == folder && getPresetNumberFromName (file) == entry.presetNumber)
            return row;
    }
    return -1;
}

const PresetSlotList::Entry* PresetSlotList::findExistingEntry (int slot) const
{
    for (const auto& entry : rows)
        if (entry.presetExists && entry.presetNumber == slot)
            return &entry;
    return nullptr;
}

juce::String PresetSlotList::getShownName (const Entry& entry)
{
    return entry.presetExists ? entry.presetName : emptySlotName;
}

juce::String PresetSlotList::getRowText (const Entry& entry)
{
    return "  " + juce::String (entry.presetNumber) + "-" + getShownName (entry);
}
