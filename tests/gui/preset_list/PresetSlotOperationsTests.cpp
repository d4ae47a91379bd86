/*
 * Runs the slot menu's copy, paste, delete and move against real files and checks that the card,
 * the two presets in the editor and the save target still agree afterwards. A test starts the
 * fixture with a few presets, chooses menu entries by row, answers the boxes or the unsaved-edits
 * guard, and then reads the files back. The recent file stands for the loaded slot, since SAVE
 * writes there. Unless the list has been switched to existing presets only, slot n is in row n -
 * 1. Failure tests also compare the whole card listing, so a file that was lost or left behind
 * shows up.
 */
#include "PresetListFixture.h"
#include "HostileFiles.h"
#include "ScopedUnprivileged.h"
#include "utility/SafeFileWriter.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

using test::PresetListFixture;

namespace
{
    int getId (juce::ValueTree preset) { return PresetProperties (preset).getId (); }
    juce::String getName (juce::ValueTree preset) { return PresetProperties (preset).getName (); }

    // The number a preset file is written under ("Preset N :").
    int readNumber (const juce::File& file)
    {
        // Taken from the text, not from the file name. The two can differ, which is how the tests
        // tell a paste, which writes the new number, from a move, which does not.
        PresetFile reader;
        reader.parse (juce::StringArray::fromLines (file.loadFileAsString ()));
        return PresetProperties (reader.getPresetVT ()).getId ();
    }

    // slot 5 "Bass" (loaded first), 6 "Other", 7 "Seven", 10 "Ten"
    void startWithFourPresets (PresetListFixture& fixture)
    {
        fixture.writePreset (5, "Bass");
        fixture.writePreset (6, "Other");
        fixture.writePreset (7, "Seven");
        fixture.writePreset (10, "Ten");
        fixture.start ();
        // The tests that use this helper rely on slot 5 being the loaded one. A failure here
        // leaves the helper only, not the test that called it.
        ASSERT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
    }

    void expectBox (const test::RecordedBox& box, const juce::String& title, const juce::String& message)
    {
        EXPECT_EQ (box.options.getTitle (), title);
        EXPECT_EQ (box.options.getMessage (), message);
        EXPECT_EQ (box.options.getIconType (), juce::MessageBoxIconType::WarningIcon);
        ASSERT_EQ (box.options.getNumButtons (), 2);
        // The button's index is not its result: YES is button 0 but is answered with 1, and NO is
        // button 1 but is answered with 0.
        EXPECT_EQ (box.options.getButtonText (0), "YES");
        EXPECT_EQ (box.options.getButtonText (1), "NO");
    }
}

TEST (PresetSlotOperations, MenuEnabling)
{
    PresetListFixture fixture;
    fixture.writePreset (1, "One");
    fixture.writePreset (5, "Bass");
    fixture.writePreset (199, "Last");
    fixture.start ();

    struct Case
    {
        int row;
        const char* header;
        bool copy, remove, move, up, down;
    };
    // The outer rows have a neighbour on one side only, so slot 1 has no Up and slot 199 no Down.
    // Slot 7 is empty: its Move entry is off, yet the Up and Down entries inside still report
    // enabled.
    const Case cases[] = {
        { 0, "1 - One", true, true, true, false, true },
        { 4, "5 - Bass", true, true, true, true, true },
        { 6, "7 - (preset)", false, false, false, true, true },
        { 198, "199 - Last", true, true, true, true, false },
    };

    // Run once before and once after a copy. Paste is the one entry that depends on an earlier
    // copy and not on the row, so it has a single expected value for all cases.
    const auto check = [&] (bool pasteEnabled)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.header);
            const auto menu = fixture.list->createSlotMenu (c.row);
            // Without the second argument the iterator stays on the top level, so Up and Down do
            // not appear among the texts. findItem does go into the sub-menu.
            juce::PopupMenu::MenuItemIterator items (menu);
            ASSERT_TRUE (items.next ());
            EXPECT_TRUE (items.getItem ().isSectionHeader);
            EXPECT_EQ (items.getItem ().text, c.header);
            ASSERT_TRUE (items.next ());
            EXPECT_TRUE (items.getItem ().isSeparator);

            juce::StringArray texts;
            while (items.next ())
                texts.add (items.getItem ().text);
            EXPECT_EQ (texts, juce::StringArray ({ "Copy", "Paste", "Delete", "Move" }));
            EXPECT_EQ (PresetListFixture::findItem (menu, "Copy")->isEnabled, c.copy);
            EXPECT_EQ (PresetListFixture::findItem (menu, "Paste")->isEnabled, pasteEnabled);
            EXPECT_EQ (PresetListFixture::findItem (menu, "Delete")->isEnabled, c.remove);
            EXPECT_EQ (PresetListFixture::findItem (menu, "Move")->isEnabled, c.move);
            EXPECT_EQ (PresetListFixture::findItem (menu, "Up")->isEnabled, c.up);
            EXPECT_EQ (PresetListFixture::findItem (menu, "Down")->isEnabled, c.down);
        }
    };

    check (false);
    fixture.choose (4, "Copy");
    check (true);

    // a right click on another row leaves the selection on the loaded slot
    fixture.click (6, true);
    // click selected row 6 first, so finding row 0 means the list itself put the selection back.
    EXPECT_EQ (fixture.getSelectedRow (), 0);
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (1).getFullPathName ());
}

TEST (PresetSlotOperations, PasteOntoAnEmptyAndAnExistingSlot)
{
    PresetListFixture fixture;
    startWithFourPresets (fixture);
    fixture.choose (9, "Copy");   // "Ten"

    // an empty slot is written at once, numbered after the slot
    fixture.choose (7, "Paste");
    EXPECT_TRUE (fixture.boxes.empty ());
    EXPECT_EQ (fixture.readName (fixture.presetFile (8)), "Ten");
    EXPECT_EQ (readNumber (fixture.presetFile (8)), 8);
    // Slot 8 is not the loaded slot, so writing it must leave the editor alone.
    EXPECT_EQ (getName (fixture.getEdit ()), "Bass");

    // an existing slot asks first
    fixture.choose (6, "Paste");
    ASSERT_EQ (fixture.boxes.size (), 1u);
    expectBox (fixture.boxes[0], "OVERWRITE PRESET", "Are you sure you want to overwrite 'prst007'");
    fixture.answerBox (0);
    EXPECT_EQ (fixture.readName (fixture.presetFile (7)), "Seven");
    // The same copy is pasted again and again: neither a finished paste nor a refused one uses it
    // up.
    fixture.choose (6, "Paste");
    fixture.answerBox (1);
    EXPECT_EQ (fixture.readName (fixture.presetFile (7)), "Ten");
    EXPECT_EQ (readNumber (fixture.presetFile (7)), 7);
    EXPECT_EQ (getName (fixture.getEdit ()), "Bass");
    EXPECT_EQ (getName (fixture.getUnedited ()), "Bass");

    // the loaded slot: both presets show the pasted one under the slot's number
    fixture.choose (4, "Paste");
    fixture.answerBox (1);
    EXPECT_EQ (fixture.readName (fixture.presetFile (5)), "Ten");
    EXPECT_EQ (getName (fixture.getEdit ()), "Ten");
    // The preset was copied from slot 10, so an id of 5 shows that it was renumbered for the slot
    // it went into.
    EXPECT_EQ (getId (fixture.getEdit ()), 5);
    EXPECT_EQ (getId (fixture.getUnedited ()), 5);
    // Equal presets mean there is nothing unsaved, so the next load would not stop at the guard.
    EXPECT_TRUE (arePresetsEqual (fixture.getEdit (), fixture.getUnedited ()));
}

TEST (PresetSlotOperations, APasteAsksAboutTheFileItWrites)
{
    // the box names a file; a rescan before the answer must not redirect the write elsewhere
    PresetListFixture fixture;
    startWithFourPresets (fixture);
    fixture.choose (9, "Copy");
    fixture.choose (6, "Paste");
    ASSERT_EQ (fixture.boxes.size (), 1u);

    const auto firstCard = fixture.card.get ();
    test::TempFolder other;
    // The second folder also has a preset in slot 7, so a write that went to the wrong folder
    // would replace "Theirs" and be noticed.
    ASSERT_TRUE (CardGenerator::writePreset (other.get (), 7, "Theirs", {}));
    // Taken before the scan starts, so that the wait below ends with the list of the other folder
    // and not with the one already shown.
    const auto installed = fixture.list->getNumInstalledLists ();
    fixture.directoryData.setRootFolder (other.get ().getFullPathName ());
    fixture.directoryData.triggerStartScan ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return fixture.list->getNumInstalledLists () > installed; }, test::presetListTimeoutMs));

    // Row 6 now stands for the other folder's file. The answer must still act on the path the box
    // was opened for, not look the row up again.
    fixture.answerBox (1);
    EXPECT_EQ (fixture.readName (firstCard.getChildFile ("prst007.yml")), "Ten");
    EXPECT_EQ (fixture.readName (other.get ().getChildFile ("prst007.yml")), "Theirs");
}

TEST (PresetSlotOperations, DeleteTheLoadedAndAnotherSlot)
{
    PresetListFixture fixture;
    startWithFourPresets (fixture);

    fixture.choose (9, "Delete");
    ASSERT_EQ (fixture.boxes.size (), 1u);
    expectBox (fixture.boxes[0], "DELETE PRESET", "Are you sure you want to delete 'prst010'");
    // Slot 10 is not loaded, so just its file goes and the editor keeps "Bass".
    fixture.answerBox (1);
    EXPECT_FALSE (fixture.presetFile (10).exists ());
    EXPECT_EQ (getName (fixture.getEdit ()), "Bass");

    fixture.choose (4, "Delete");
    fixture.answerBox (0);
    EXPECT_TRUE (fixture.presetFile (5).exists ());

    fixture.choose (4, "Delete");
    fixture.answerBox (1);
    EXPECT_FALSE (fixture.presetFile (5).exists ());
    for (const auto& preset : { fixture.getEdit (), fixture.getUnedited () })
    {
        // Deleting the loaded slot puts the default preset under that slot's number into both
        // presets. The default is copied first because setProperty would otherwise change the
        // shared tree.
        auto expected = PresetListFixture::getDefaultPreset ().createCopy ();
        expected.setProperty (PresetProperties::IdPropertyId, 5, nullptr);
        EXPECT_TRUE (arePresetsEqual (preset, expected));
        EXPECT_EQ (getId (preset), 5);
    }
    // SAVE still goes to the deleted slot's file
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
    EXPECT_EQ (fixture.listCard (), juce::StringArray ({ "prst006.yml", "prst007.yml" }));
}

TEST (PresetSlotOperations, MoveIntoAnEmptySlotAndExchange)
{
    PresetListFixture fixture;
    startWithFourPresets (fixture);

    // Slot 11 is empty, so slot 10's file simply takes the new name and no box is needed.
    fixture.choose (9, "Down");
    EXPECT_FALSE (fixture.presetFile (10).exists ());
    EXPECT_EQ (fixture.readName (fixture.presetFile (11)), "Ten");
    // a move renames only: the text keeps its number
    EXPECT_EQ (readNumber (fixture.presetFile (11)), 10);

    // Slots 6 and 7 are both in use, so their files change places: neither preset is overwritten,
    // which is why this does not ask either.
    fixture.choose (5, "Down");
    EXPECT_EQ (fixture.readName (fixture.presetFile (6)), "Seven");
    EXPECT_EQ (fixture.readName (fixture.presetFile (7)), "Other");
    EXPECT_EQ (fixture.listCard (), juce::StringArray ({ "prst005.yml", "prst006.yml", "prst007.yml", "prst011.yml" }));
    EXPECT_TRUE (fixture.boxes.empty ());

    // the loaded slot was not involved
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
    EXPECT_EQ (getId (fixture.getEdit ()), 5);

    // The row texts come from a scan of the card, so the list has to be rebuilt before the new
    // names can be checked.
    fixture.rescan ();
    EXPECT_EQ (PresetSlotList::getRowText (*fixture.list->getSlotList ().getEntryForRow (5)), "  6-Seven");
    EXPECT_EQ (PresetSlotList::getRowText (*fixture.list->getSlotList ().getEntryForRow (10)), "  11-Ten");

    // in the existing-only mode: Up on slot 5 with slot 4 empty moves it into slot 4
    const auto installed = fixture.list->getNumInstalledLists ();
    fixture.list->getShowAllButton ().triggerClick ();
    // triggerClick acts later, through the message loop, and the rows change when a new list is
    // installed. Choosing a row before that would use the old numbering.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return fixture.list->getNumInstalledLists () > installed; }, test::presetListTimeoutMs));
    // Row 0 is slot 5 now, as slots 1 to 4 have no files. Up still works, because a move goes by
    // slot number and not by the row above.
    fixture.choose (0, "Up");
    EXPECT_EQ (fixture.readName (fixture.presetFile (4)), "Bass");
    EXPECT_FALSE (fixture.presetFile (5).exists ());
}

TEST (PresetSlotOperations, MovingTheLoadedPresetMovesTheSaveTarget)
{
    struct Case
    {
        int row;
        const char* direction;
        int newSlot;        // where the loaded preset "Bass" ends up
        int otherSlot;      // the other preset's slot afterwards (0: none)
    };
    const Case cases[] = {
        { 4, "Down", 6, 5 },    // exchange with slot 6
        { 5, "Up", 6, 5 },      // slot 6 exchanges with the loaded slot 5
        { 4, "Up", 4, 0 },      // into the empty slot 4
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.row) + c.direction);
        PresetListFixture fixture;
        startWithFourPresets (fixture);
        // Leaves an unsaved edit in the editor. The fixture's guard would hold back a move that
        // asked it, so the checks below also show that moving the loaded preset does not ask.
        PresetProperties (fixture.getEdit ()).setName ("Bass edited");

        fixture.choose (c.row, c.direction);
        // In the first case "Bass" goes from slot 5 to 6 and "Other" from 6 to 5, so the recent
        // file must become prst006.yml. If it stayed at prst005.yml, the next SAVE would overwrite
        // "Other".
        EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (c.newSlot).getFullPathName ());
        EXPECT_EQ (getId (fixture.getEdit ()), c.newSlot);
        EXPECT_EQ (getId (fixture.getUnedited ()), c.newSlot);
        EXPECT_EQ (fixture.list->getLoadedSlot (), c.newSlot);
        EXPECT_EQ (fixture.getSelectedRow (), c.newSlot - 1);
        // The edit has to survive: the move changes the number and the save target but does not
        // read the preset from the file again.
        EXPECT_EQ (getName (fixture.getEdit ()), "Bass edited");

        // SAVE, as the editor does it: "edit" into the recent file
        PresetFile writer;
        // Saving for real shows that the edited text lands in the moved file and that the other
        // preset is still whole.
        ASSERT_TRUE (writer.write (juce::File (fixture.getRecentFile ()), fixture.getEdit ()));
        EXPECT_EQ (fixture.readName (fixture.presetFile (c.newSlot)), "Bass edited");
        if (c.otherSlot != 0)
            EXPECT_EQ (fixture.readName (fixture.presetFile (c.otherSlot)), "Other");
        else
            EXPECT_FALSE (fixture.presetFile (5).exists ());
        EXPECT_EQ (fixture.readName (fixture.presetFile (7)), "Seven");
    }
}

TEST (PresetSlotOperations, AFailedMoveIsShownAndChangesNothing)
{
    PresetListFixture fixture;
    startWithFourPresets (fixture);

    // slot 6's file went away after the list was built
    ASSERT_TRUE (fixture.presetFile (6).deleteFile ());
    // The list was built before the file was deleted, so the entry is still enabled and the
    // missing file is noticed during the move itself.
    fixture.choose (5, "Down");
    ASSERT_EQ (fixture.boxes.size (), 1u);
    EXPECT_EQ (fixture.boxes[0].options.getTitle (), "Move Failed");
    EXPECT_EQ (fixture.boxes[0].options.getMessage (), "'prst006.yml' does not exist any more.");
    // Slot 7 was to be the other half of the exchange. It must keep its name and content when the
    // first half is missing.
    EXPECT_EQ (fixture.readName (fixture.presetFile (7)), "Seven");
    EXPECT_EQ (fixture.listCard (), juce::StringArray ({ "prst005.yml", "prst007.yml", "prst010.yml" }));
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
}

TEST (PresetSlotOperations, FailuresAreShownAndChangeNothing)
{
   #if JUCE_WINDOWS
    GTEST_SKIP () << "needs POSIX permissions";
   #else
    PresetListFixture fixture;
    startWithFourPresets (fixture);
    // Copied while the files are still readable, so that the paste further down fails at writing
    // and not at reading.
    fixture.choose (9, "Copy");   // "Ten"
    ASSERT_EQ (::chmod (fixture.presetFile (7).getFullPathName ().toRawUTF8 (), 0), 0);

    test::ScopedUnprivileged unprivileged;
    // Some users, such as root, are not held back by permission bits. The test then has nothing to
    // check, so it is skipped rather than failed.
    if (test::ScopedUnprivileged::canWriteInto (fixture.card.get ()) || test::ScopedUnprivileged::canRead (fixture.presetFile (7)))
        GTEST_SKIP () << "permissions do not stop this user";

    // Looks at the newest box only, because the boxes of earlier steps stay in the vector. It
    // gives an empty title when there is none.
    const auto lastTitle = [&fixture] { return fixture.boxes.empty () ? juce::String () : fixture.boxes.back ().options.getTitle (); };

    // a file that cannot be read is not loaded: the editor keeps its preset and SAVE its file
    fixture.click (6);
    EXPECT_EQ (lastTitle (), "Load Failed");
    EXPECT_EQ (getName (fixture.getEdit ()), "Bass");
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
    // The click had already selected row 6, so the failed load must bring the selection back to
    // the loaded slot 5.
    EXPECT_EQ (fixture.getSelectedRow (), 4);

    // a paste onto the loaded slot that cannot be written leaves the presets as they were
    fixture.choose (4, "Paste");
    fixture.answerBox (1);
    // There were two boxes: the overwrite question, which answerBox removed, and then the failure,
    // which its callback added and which is now the newest.
    EXPECT_EQ (lastTitle (), "Paste Failed");
    EXPECT_EQ (getName (fixture.getEdit ()), "Bass");
    EXPECT_EQ (getName (fixture.getUnedited ()), "Bass");
    EXPECT_EQ (fixture.readName (fixture.presetFile (5)), "Bass");

    fixture.choose (4, "Delete");
    fixture.answerBox (1);
    EXPECT_EQ (lastTitle (), "Delete Failed");
    EXPECT_TRUE (fixture.presetFile (5).existsAsFile ());
    EXPECT_EQ (getName (fixture.getEdit ()), "Bass");

    fixture.choose (4, "Down");
    // Slot 6 is in use, so this would have been an exchange. Both names are checked because
    // stopping halfway could lose either file.
    EXPECT_EQ (lastTitle (), "Move Failed");
    EXPECT_EQ (fixture.readName (fixture.presetFile (5)), "Bass");
    EXPECT_EQ (fixture.readName (fixture.presetFile (6)), "Other");
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
    // An exact listing also rules out a temporary file left behind by the failed steps.
    EXPECT_EQ (fixture.listCard (), juce::StringArray ({ "prst005.yml", "prst006.yml", "prst007.yml", "prst010.yml" }));
   #endif
}

TEST (PresetSlotOperations, APasteOnANearlyFullCardIsShownAndChangesNothing)
{
    PresetListFixture fixture;
    startWithFourPresets (fixture);
    fixture.choose (9, "Copy");   // "Ten"
    // The whole text is kept, not just the name, so that a file cut short or partly replaced is
    // found as well.
    const auto before = fixture.presetFile (5).loadFileAsString ();

    // the card stores only the first bytes of the new file
    SafeFileWriter::TestFileSystem fileSystem (fixture.card.get ());
    // Far less than a preset needs, so the write begins and then runs out of room instead of
    // failing at the start.
    fileSystem.freeBytes = 16;
    fixture.choose (4, "Paste");
    fixture.answerBox (1);
    ASSERT_FALSE (fixture.boxes.empty ());
    EXPECT_EQ (fixture.boxes.back ().options.getTitle (), "Paste Failed");
    EXPECT_TRUE (fixture.boxes.back ().options.getMessage ().contains (fixture.presetFile (5).getFullPathName ()));
    EXPECT_EQ (fixture.presetFile (5).loadFileAsString (), before);
    EXPECT_EQ (getName (fixture.getEdit ()), "Bass");
    EXPECT_EQ (getName (fixture.getUnedited ()), "Bass");

    // an empty slot gets no file at all
    fixture.choose (7, "Paste");
    EXPECT_EQ (fixture.boxes.back ().options.getTitle (), "Paste Failed");
    // Neither a short prst008.yml nor a temporary file may remain, or the next scan could list a
    // broken preset in slot 8.
    EXPECT_EQ (fixture.listCard (), juce::StringArray ({ "prst005.yml", "prst006.yml", "prst007.yml", "prst010.yml" }));
}

TEST (PresetSlotOperations, MovingAPresetIntoTheLoadedEmptySlotLoadsIt)
{
    PresetListFixture fixture;
    startWithFourPresets (fixture);
    // The sample of the first zone in the first channel. The name alone would not show that the
    // rest of the preset was loaded too.
    const auto sampleOf = [] (juce::ValueTree preset)
    {
        const ChannelProperties channel (PresetProperties (preset).getChannelVT (0), WrapMode::existingOnly, ChangeCallbacks::off);
        return ZoneProperties (channel.getZoneVT (0), WrapMode::existingOnly).getSample ();
    };

    // the empty slot 4 is loaded and edited, unsaved
    fixture.click (3);
    // A slot without a file can be loaded as well: it becomes the save target although prst004.yml
    // does not exist yet.
    ASSERT_EQ (fixture.getRecentFile (), fixture.presetFile (4).getFullPathName ());
    // Makes "edit" differ from "unedited", so the fixture's guard stores the question instead of
    // continuing at once.
    PresetProperties (fixture.getEdit ()).setName ("Draft");

    // "Up" on slot 5 moves "Bass" into the loaded slot: the unsaved draft is asked about first
    fixture.choose (4, "Up");
    ASSERT_TRUE (fixture.pendingGuard.continueAction != nullptr);
    EXPECT_TRUE (fixture.presetFile (5).exists ()) << "nothing moves before the answer";
    // Both the move and the loading of the moved preset happen inside this call.
    fixture.pendingGuard.continueAction ();

    EXPECT_FALSE (fixture.presetFile (5).exists ());
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (4).getFullPathName ());
    for (auto preset : { fixture.getEdit (), fixture.getUnedited () })
    {
        EXPECT_EQ (getName (preset), "Bass");
        // The file was written as preset 5 and a move leaves its text alone, so the number 4 must
        // come from the slot and not from the file.
        EXPECT_EQ (getId (preset), 4);
        EXPECT_EQ (sampleOf (preset), "kick.wav");
    }
    EXPECT_TRUE (arePresetsEqual (fixture.getEdit (), fixture.getUnedited ())) << "nothing counts as edited";

    // an edit and SAVE, as the editor does it, keep the moved preset
    PresetProperties (fixture.getEdit ()).setName ("Bass edited");
    PresetFile writer;
    ASSERT_TRUE (writer.write (juce::File (fixture.getRecentFile ()), fixture.getEdit ()));
    // Read back through the parser rather than from the tree, to show that what SAVE wrote is the
    // moved preset with its sample and not the draft.
    PresetFile saved;
    saved.parse (juce::StringArray::fromLines (fixture.presetFile (4).loadFileAsString ()));
    EXPECT_EQ (getName (saved.getPresetVT ()), "Bass edited");
    EXPECT_EQ (sampleOf (saved.getPresetVT ()), "kick.wav");
    EXPECT_EQ (fixture.listCard (), juce::StringArray ({ "prst004.yml", "prst006.yml", "prst007.yml", "prst010.yml" }));
}

TEST (PresetSlotOperations, MovingIntoTheLoadedEmptySlotCanBeCancelled)
{
    PresetListFixture fixture;
    startWithFourPresets (fixture);
    fixture.click (3);
    PresetProperties (fixture.getEdit ()).setName ("Draft");

    fixture.choose (4, "Up");
    ASSERT_TRUE (fixture.pendingGuard.cancelAction != nullptr);
    // Cancelling must leave everything as it was: the file in slot 5, the empty slot 4 and the
    // unsaved draft.
    fixture.pendingGuard.cancelAction ();
    EXPECT_EQ (fixture.readName (fixture.presetFile (5)), "Bass");
    EXPECT_FALSE (fixture.presetFile (4).exists ());
    EXPECT_EQ (getName (fixture.getEdit ()), "Draft");
}

#if ! JUCE_WINDOWS
// A FIFO named "prst003.yml" and a 300 MB "prst002.yml": the list is built all the same, shows
// both unnamed, and loading or copying either fails at once with a box, changing nothing.
TEST (PresetSlotOperations, AFifoOrAHugeFileInASlotIsRefused)
{
    PresetListFixture fixture;
    // Slot 1 holds a normal preset, so the list has something to load at the start and the checks
    // below have a loaded preset that must not change.
    fixture.writePreset (1, "One");
    test::ScopedFifo fifo (fixture.presetFile (3));
    ASSERT_TRUE (fifo.isValid ());
    ASSERT_TRUE (test::makeSparseFile (fixture.presetFile (2), test::hugeFileSize));
    fixture.start ();
    EXPECT_FALSE (fifo.wasReleased ()) << "the list's pass waited on the FIFO";

    const auto& slots = fixture.list->getSlotList ();
    // An ASSERT, because the entries are dereferenced next and findExistingEntry returns null for
    // a slot without a file.
    ASSERT_NE (slots.findExistingEntry (2), nullptr);
    ASSERT_NE (slots.findExistingEntry (3), nullptr);
    EXPECT_EQ (slots.findExistingEntry (2)->presetName, "");
    EXPECT_EQ (slots.findExistingEntry (3)->presetName, "");
    ASSERT_EQ (getName (fixture.getEdit ()), "One");

    for (const int slot : { 2, 3 })
    {
        SCOPED_TRACE (slot);
        // Emptied before each step, so a size of 1 means exactly one box from that step.
        fixture.boxes.clear ();
        fixture.click (slot - 1);
        ASSERT_EQ (fixture.boxes.size (), 1u);
        EXPECT_EQ (fixture.boxes[0].options.getTitle (), "Load Failed");
        EXPECT_TRUE (fixture.boxes[0].options.getMessage ().contains (fixture.presetFile (slot).getFullPathName ()));
        EXPECT_EQ (getName (fixture.getEdit ()), "One");
        EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (1).getFullPathName ());

        fixture.boxes.clear ();
        fixture.choose (slot - 1, "Copy");
        ASSERT_EQ (fixture.boxes.size (), 1u);
        EXPECT_EQ (fixture.boxes[0].options.getTitle (), "Copy Failed");
        // Paste is looked up on slot 1, but it is enabled for all rows or for none, so this shows
        // that the failed copy left nothing to paste.
        EXPECT_FALSE (PresetListFixture::findItem (fixture.list->createSlotMenu (0), "Paste")->isEnabled) << "nothing was copied";
    }
    EXPECT_FALSE (fifo.wasReleased ());
    EXPECT_EQ (fixture.presetFile (2).getSize (), test::hugeFileSize);
}
#endif

// What the loaded slot's file holds is recorded whenever the list loads it or writes or removes
// it, so that SAVE asks only about another program's changes, never about the list's own.
TEST (PresetSlotOperations, TheLoadedSlotsFileIsRecordedForSavesCheck)
{
    PresetListFixture fixture;
    startWithFourPresets (fixture);
    // The recent file is read at each call, so the check follows the loaded preset when it moves
    // to another slot.
    const auto unchanged = [&fixture]
    {
        return PresetManagerProperties (fixture.runtimeRoot.getValueTree (), WrapMode::existingOnly)
            .isLoadedFileUnchanged (juce::File (fixture.getRecentFile ()));
    };
    EXPECT_TRUE (unchanged ()) << "as loaded";
    // Written past the list, as another program would do it, so the record no longer fits the
    // file.
    ASSERT_TRUE (fixture.presetFile (5).replaceWithText ("Preset 5 :\r\n  Name : Changed\r\n"));
    EXPECT_FALSE (unchanged ()) << "another program changed it";

    // a paste into the loaded slot
    fixture.choose (9, "Copy");
    fixture.choose (4, "Paste");
    fixture.answerBox (1);
    // The paste wrote the file itself and recorded it again, which also replaces the record that
    // the outside change had made stale.
    EXPECT_TRUE (unchanged ()) << "pasted";

    // the loaded preset moves with its file (an exchange with slot 6)
    fixture.choose (4, "Down");
    ASSERT_EQ (fixture.getRecentFile (), fixture.presetFile (6).getFullPathName ());
    EXPECT_TRUE (unchanged ()) << "moved";

    // slot 5 now holds "Other" and is loaded by a move onto the loaded slot's old place
    fixture.choose (5, "Up");
    EXPECT_TRUE (unchanged ()) << "moved back";

    // deleted: no file is what it holds now, until another program makes one
    fixture.rescan ();
    // Turns the loaded slot into its row, which holds while all slots are shown.
    fixture.choose (fixture.list->getLoadedSlot () - 1, "Delete");
    fixture.answerBox (1);
    EXPECT_FALSE (juce::File (fixture.getRecentFile ()).exists ());
    // A missing file is a recorded state of its own, so a SAVE right after the delete finds what
    // the list left there.
    EXPECT_TRUE (unchanged ()) << "deleted";
    ASSERT_TRUE (juce::File (fixture.getRecentFile ()).replaceWithText ("Preset 5 :"));
    // Any file that turns up where none was recorded counts as a change, so SAVE would not replace
    // it without asking.
    EXPECT_FALSE (unchanged ()) << "made by another program";
}
