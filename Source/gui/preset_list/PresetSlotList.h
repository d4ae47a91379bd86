#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <vector>

// The rows of the preset list, as one pass over a scanned root folder found them: either all 199
// slots in slot order, or only the slots whose preset file was found, in the folder's order.
// Each existing slot keeps the file that the scan listed for it, in the letter case found on
// disk: that file is the one loaded, written and renamed for the slot.
//
// A list is built on a worker thread from a copy of the root folder's own entries and then handed whole
// to the message thread; it is never changed after it has been built.
class PresetSlotList
{
public:
    static constexpr int numberOfSlots = 199;

    struct Entry
    {
        int presetNumber { 0 };
        bool presetExists { false };
        juce::String presetName;
        juce::File presetFile;          // the listed file; none for an empty slot
    };

    using NameReader = std::function<juce::String (const juce::File& presetFile)>;
    using StopCheck = std::function<bool ()>;

    // Before any pass: the 199 empty slots of no folder.
    PresetSlotList ();

    // Walks the children of 'rootFolder' (a "Folder" tree) in order: the preset files (type 2)
    // numbered 1 to 199 fill their slots, named by 'readName'; other preset files are passed over;
    // the first other file after a preset file ends the walk (the folder's entries are sorted, so
    // the preset files stand together). Entries that are not in the root folder itself, as in a
    // listing left from another folder, are passed over. Gives nothing once 'shouldStop' returns
    // true, which is asked before every preset file.
    static std::optional<PresetSlotList> build (juce::ValueTree rootFolder, bool showAll,
                                                const NameReader& readName, const StopCheck& shouldStop);

    const juce::File& getFolder () const noexcept { return folder; }
    bool showsAllSlots () const noexcept { return showAll; }

    int getNumRows () const noexcept { return (int) rows.size (); }
    // The entry shown in 'row', or null beyond the rows.
    const Entry* getEntryForRow (int row) const;
    // The first row that shows 'slot', or -1.
    int getRowForSlot (int slot) const;
    // The first row whose slot's file is 'file', or -1.
    int getRowForFile (const juce::File& file) const;
    // The existing entry of 'slot', or null when the slot is empty.
    const Entry* findExistingEntry (int slot) const;
    // The slot of the first preset file in the folder's order, or 0 when there is none.
    int getFirstPresetSlot () const noexcept { return firstPresetSlot; }

    // What a row shows: two blanks, the slot number, "-" and the preset's name ("(preset)" for an
    // empty slot).
    static juce::String getRowText (const Entry& entry);
    static juce::String getShownName (const Entry& entry);

    static inline const juce::String emptySlotName { "(preset)" };

private:
    juce::File folder;
    bool showAll { true };
    std::vector<Entry> rows;
    int firstPresetSlot { 0 };
};
