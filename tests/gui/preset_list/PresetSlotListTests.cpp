/*
 * Checks how a folder tree is turned into the rows of the preset list, without a window, a scanner
 * or real files. Each test builds a tree by hand and passes it to PresetSlotList::build with a
 * mode flag, a function that supplies preset names and one that can stop the pass. The flag
 * chooses between a row for each of the 199 slots and a row for each preset file found, so the
 * same slot can have different rows in the two modes. The results are then looked up by row, slot
 * and file.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/CardFileNames.h"
#include "file_system/FileProperties.h"
#include "file_system/FolderProperties.h"
#include "gui/preset_list/PresetSlotList.h"

namespace
{
    // Used as a path only. No test here creates the folder, as the tree entries and nameOf take
    // the place of its files.
    const juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("card") };

    // A root "Folder" tree as the scanner sorts it, with one entry out of order at the end.
    juce::ValueTree makeRootFolder (const juce::File& folder = root)
    {
        auto tree = FolderProperties::create (folder.getFullPathName (), 0, 0);
        tree.appendChild (FolderProperties::create (folder.getChildFile ("samples").getFullPathName (), 0, 0), nullptr);
        for (const auto* name : { "midi1.yml", "prst000.yml", "prst005.yml", "prst010.yml", "prst200.yml", "kick.wav", "prst020.yml" })
        {
            const auto file = folder.getChildFile (name);
            tree.appendChild (FileProperties::create (file.getFullPathName (), getFileType (file), 0, 0), nullptr);
        }
        return tree;
    }

    juce::String nameOf (const juce::File& file)
    {
        return file.getFileName () == "prst005.yml" ? "Bass" : "";
    }

    bool neverStop () { return false; }

    // Goes by rows, not slots, so a slot that has two rows is returned twice.
    std::vector<int> existingSlots (const PresetSlotList& list)
    {
        std::vector<int> slots;
        for (int row = 0; row < list.getNumRows (); ++row)
            if (list.getEntryForRow (row)->presetExists)
                slots.push_back (list.getEntryForRow (row)->presetNumber);
        return slots;
    }
}

TEST (PresetSlotList, BothModesOverOneFolder)
{
    const auto allSlots = PresetSlotList::build (makeRootFolder (), true, nameOf, neverStop);
    ASSERT_TRUE (allSlots.has_value ());
    EXPECT_EQ (allSlots->getNumRows (), 199);
    EXPECT_EQ (allSlots->getFolder (), root);
    // prst000 and prst200 are out of range; prst020 stands behind the WAV file, which ends the walk
    EXPECT_EQ (existingSlots (*allSlots), (std::vector<int> { 5, 10 }));
    for (int row = 0; row < 199; ++row)
        EXPECT_EQ (allSlots->getEntryForRow (row)->presetNumber, row + 1);
    EXPECT_EQ (allSlots->getEntryForRow (4)->presetFile, root.getChildFile ("prst005.yml"));
    // With all slots shown the row is the slot less one, so slot 10 is row 9. Below, where just
    // slots 5 and 10 have rows, it is row 1.
    EXPECT_EQ (allSlots->getRowForSlot (10), 9);
    EXPECT_EQ (allSlots->getEntryForRow (199), nullptr);
    EXPECT_EQ (allSlots->getFirstPresetSlot (), 5);

    const auto existingOnly = PresetSlotList::build (makeRootFolder (), false, nameOf, neverStop);
    ASSERT_TRUE (existingOnly.has_value ());
    EXPECT_EQ (existingOnly->getNumRows (), 2);
    EXPECT_EQ (existingSlots (*existingOnly), (std::vector<int> { 5, 10 }));
    EXPECT_EQ (existingOnly->getRowForSlot (10), 1);
    EXPECT_EQ (existingOnly->getRowForSlot (7), -1);
    EXPECT_EQ (existingOnly->getEntryForRow (2), nullptr);
    EXPECT_EQ (existingOnly->getFirstPresetSlot (), 5);

    for (const auto* list : { &*allSlots, &*existingOnly })
    {
        EXPECT_EQ (list->getRowForFile (root.getChildFile ("prst010.yml")), list->getRowForSlot (10));
        EXPECT_EQ (list->findExistingEntry (5)->presetName, "Bass");
        EXPECT_EQ (list->findExistingEntry (20), nullptr);
        // 0 is below the first slot and must give null, not the entry of a neighbouring row.
        EXPECT_EQ (list->findExistingEntry (0), nullptr);
    }
    // an empty slot's file is found by its number, in the list's folder only
    EXPECT_EQ (allSlots->getRowForFile (root.getChildFile ("prst007.yml")), 6);
    EXPECT_EQ (allSlots->getRowForFile (root.getSiblingFile ("other").getChildFile ("prst007.yml")), -1);
    EXPECT_EQ (existingOnly->getRowForFile (root.getChildFile ("prst007.yml")), -1);
}

TEST (PresetSlotList, RowTexts)
{
    const auto list = PresetSlotList::build (makeRootFolder (), true, [] (const juce::File&) { return juce::String ("Bass Drum"); }, neverStop);
    // Two blanks stand before the number whatever its width: 5 gives "  5-" and 199 gives "
    // 199-", so the numbers are not aligned on the right.
    EXPECT_EQ (PresetSlotList::getRowText (*list->getEntryForRow (4)), "  5-Bass Drum");
    EXPECT_EQ (PresetSlotList::getRowText (*list->getEntryForRow (6)), "  7-(preset)");
    EXPECT_EQ (PresetSlotList::getRowText (*list->getEntryForRow (198)), "  199-(preset)");

    // a preset without a "Name" line still counts as existing, with an empty name
    const auto unnamed = PresetSlotList::build (makeRootFolder (), true, [] (const juce::File&) { return juce::String (); }, neverStop);
    // presetExists, not an empty name, tells an unnamed preset from an empty slot. The first reads
    // "  5-", the second would read "  5-(preset)".
    EXPECT_TRUE (unnamed->getEntryForRow (4)->presetExists);
    EXPECT_EQ (PresetSlotList::getRowText (*unnamed->getEntryForRow (4)), "  5-");

    // before any pass: the 199 empty slots of no folder
    const PresetSlotList empty;
    EXPECT_EQ (empty.getNumRows (), 199);
    EXPECT_EQ (PresetSlotList::getRowText (*empty.getEntryForRow (0)), "  1-(preset)");
    EXPECT_EQ (empty.getFolder (), juce::File ());
}

TEST (PresetSlotList, ListedFilesAndStrayEntries)
{
    auto tree = FolderProperties::create (root.getFullPathName (), 0, 0);
    // Appends in call order without sorting, so the test decides which of two files for one slot
    // comes first.
    const auto add = [&tree] (const juce::File& file)
    {
        tree.appendChild (FileProperties::create (file.getFullPathName (), getFileType (file), 0, 0), nullptr);
    };
    // a file left from another folder's listing, then two files of slot 5 differing in case
    add (root.getSiblingFile ("old").getChildFile ("prst003.yml"));
    add (root.getChildFile ("PRST005.YML"));
    add (root.getChildFile ("prst005.yml"));

    const auto allSlots = PresetSlotList::build (tree, true, nameOf, neverStop);
    // Slot 3 is missing because its file lies in another folder. Slot 5 has a single row here, and
    // the first of its two files, "PRST005.YML", gets it.
    EXPECT_EQ (existingSlots (*allSlots), (std::vector<int> { 5 }));
    EXPECT_EQ (allSlots->findExistingEntry (5)->presetFile.getFileName (), "PRST005.YML");

    const auto existingOnly = PresetSlotList::build (tree, false, nameOf, neverStop);
    // This mode keeps a row for each file, so slot 5 appears twice and the lower-case name is
    // found in the second row.
    EXPECT_EQ (existingSlots (*existingOnly), (std::vector<int> { 5, 5 }));
    EXPECT_EQ (existingOnly->getRowForFile (root.getChildFile ("prst005.yml")), 1);
}

TEST (PresetSlotList, AStoppedPassGivesNothing)
{
    int asked = 0;
    // Answers true at the second question. The count of exactly 2 shows that the pass asks no more
    // after that, and the missing value shows that rows gathered so far are not handed out as a
    // short list.
    const auto list = PresetSlotList::build (makeRootFolder (), true, nameOf, [&asked] { return ++asked == 2; });
    EXPECT_FALSE (list.has_value ());
    EXPECT_EQ (asked, 2);
}
