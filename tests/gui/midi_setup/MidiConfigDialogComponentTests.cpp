/*
 * Drives a window that edits nine MIDI setups, kept in midi1.yml to midi9.yml, and checks what it
 * shows, asks and leaves on disk. A test first writes the files it wants loaded, then opens the
 * window by setting a property in the shared trees, which fills an edited and an unedited list. It
 * edits the first list, lets a timer tick compare the two, then saves or cancels. Questions are
 * normally recorded with their answer callbacks, so a test can look at the folder before it
 * answers. Setups are indexed from 0 and files from 1: setup 2 is midi3.yml.
 */
#include <gtest/gtest.h>

#include "gui/midi_setup/MidiSetupTestHelpers.h"

#include "app/AppProperties.h"
#include "app/GuiControlProperties.h"
#include "app/PersistentRootProperties.h"
#include "app/RootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/midi_setup/MidiSetupFile.h"
#include "gui/midi_setup/MidiConfigComponent.h"
#include "gui/midi_setup/MidiSetupItemList.h"
#include "gui/widgets/AlertBox.h"
#include "app/ApplicationTestHelpers.h"
#include "utility/SafeFileWriter.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <unistd.h>
#endif

namespace
{
    using P = MidiSetupProperties;

    // The MIDI configuration window on the trees start-up makes, its root folder a fresh temp
    // folder; message boxes are recorded instead of shown.
    struct MidiWindowRig
    {
        // Members are destroyed in reverse order, so the window goes first, while the trees it was
        // given still exist, and the folder goes last. Keep the folder at the top and the window
        // below the trees.
        test::TempFolder card;
        RootProperties root;
        PersistentRootProperties persistentRoot;
        RuntimeRootProperties runtimeRoot;
        AppProperties appProperties;
        GuiControlProperties guiControl;   // as the preset editor's menu holds it
        MidiConfigComponent window;

        // One message box as the dialog asked for it. Nothing is answered until a test calls the
        // callback, so the state between question and answer can be checked.
        struct Box
        {
            juce::String title;
            juce::String message;
            juce::StringArray buttons;
            // Takes the number of the chosen button: 1 is the first button and 0 the last. With
            // "Continue (lose changes)|Cancel", 1 loses the edits and 0 goes back.
            std::function<void (int)> answer;
        };
        // In the order they were asked for, across repeated openings too. A test that wants to
        // count only later boxes has to clear this first; otherwise the next question is found at
        // index 1.
        std::vector<Box> boxes;

        // The order matters: each wrapper needs its parent's tree, and the window is initialised
        // from the root only when the persistent and runtime branches are there.
        MidiWindowRig ()
        {
            persistentRoot.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            appProperties.wrap (persistentRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            // Set before any opening, because the window takes its folder from here at the moment
            // it opens.
            appProperties.setMostRecentFolder (card.get ().getFullPathName ());
            runtimeRoot.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            // Wraps the same runtime branch that the window finds through the root, so a property
            // set here reaches the window, and one the window sets can be read here.
            guiControl.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);

            window.init (root.getValueTree ());
            // The dialog's expected position is worked out from this width, so the layout and
            // click tests depend on these numbers.
            window.setSize (1111, 543);
            // The recorder returns at once without answering, so the dialog's calling code runs to
            // its end first. It captures the rig's address, so a rig must stay where it was built.
            dialog ().showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> answer)
            {
                Box box { options.getTitle (), options.getMessage (), {}, std::move (answer) };
                for (auto i = 0; i < options.getNumButtons (); ++i)
                    box.buttons.add (options.getButtonText (i));
                boxes.push_back (std::move (box));
            };
            // Both kinds of box go to the same vector. A test tells them apart by title, not by
            // the hook that was called.
            dialog ().showQuestionBox = dialog ().showMessageBox;
        }

        MidiConfigDialogComponent& dialog () { return window.getDialog (); }
        // The window acts inside this call: tests look at its visibility, timer and boxes right
        // after it, with no message loop in between.
        void open () { guiControl.setShowMidiConfigWindow (true); }
        bool isOpen () const { return guiControl.getShowMidiConfigWindow (); }

        // The wrapper is new at each call but refers to the tree in the edited list, so a value
        // set through it is an edit in the window. Loading may be checked the same way. The index
        // counts from 0.
        std::unique_ptr<MidiSetupProperties> setup (int index)
        {
            return std::make_unique<MidiSetupProperties> (dialog ().getEditedList ().getChild (index), WrapMode::existingOnly);
        }

        juce::StringArray tabNames ()
        {
            return dialog ().getTabs ().getTabNames ();
        }

        // The number counts from 1, so the file of setup (index) is file (index + 1).
        juce::File file (int number) const { return card / ("midi" + juce::String (number) + ".yml"); }

        // One tick of the window's edit check, as the running timer makes it.
        void tick () { dialog ().timerCallback (); }
    };

    // What the tabs read when no setup differs from its unedited copy; an edited one gets a star,
    // as in "5*".
    const juce::String allUnmarked = "1|2|3|4|5|6|7|8|9";

    // Starts from the default values, applies the edit and runs the program's own writer. Tests
    // that compare a file with this therefore check the values that were saved, and follow the
    // file format if it changes.
    juce::String setupText (const std::function<void (MidiSetupProperties&)>& edit)
    {
        MidiSetupProperties setup;
        edit (setup);
        return MidiSetupFile::toText (setup.getValueTree ());
    }
}

TEST (MidiConfigDialogComponent, ConstructionAndLayoutAtFullSize)
{
    MidiWindowRig rig;
    auto& dialog = rig.dialog ();

    EXPECT_EQ (rig.tabNames ().joinIntoString ("|"), allUnmarked);
    EXPECT_EQ (dialog.getTabs ().getOrientation (), juce::TabbedButtonBar::TabsAtTop);
    for (auto i = 0; i < 9; ++i)
    {
        EXPECT_EQ (dialog.getTabs ().getTabContentComponent (i), &dialog.getEditor (i));
        EXPECT_EQ (dialog.getTabs ().getTabBackgroundColour (i), juce::Colour (0xff555555));
    }
    EXPECT_EQ (dialog.getSaveButton ().getButtonText (), "SAVE");
    EXPECT_EQ (dialog.getCancelButton ().getButtonText (), "CANCEL");
    // Nothing has been loaded or edited yet, so there is nothing to save, while CANCEL has to work
    // at all times.
    EXPECT_FALSE (dialog.getSaveButton ().isEnabled ());
    EXPECT_TRUE (dialog.getCancelButton ().isEnabled ());
    EXPECT_TRUE (dialog.isOpaque ());

    // the overlay over the panes of a 1117 x 609 main window
    EXPECT_FALSE (rig.window.isVisible ());
    // Integer division gives 1111 / 2 = 555, so the left edge is 555 - 200 = 355. The expected
    // bounds below are relative to the dialog: SAVE starts at 400 - 5 - 60 = 335, CANCEL another
    // 65 to the left at 270, and both at 459 - 5 - 20 = 434. The tabs end 5 above that, at 429.
    EXPECT_EQ (dialog.getBounds (), juce::Rectangle<int> (1111 / 2 - 200, 13, 400, 459));
    EXPECT_EQ (dialog.getTabs ().getBounds (), juce::Rectangle<int> (5, 5, 390, 424));
    EXPECT_EQ (dialog.getSaveButton ().getBounds (), juce::Rectangle<int> (335, 434, 60, 20));
    EXPECT_EQ (dialog.getCancelButton ().getBounds (), juce::Rectangle<int> (270, 434, 60, 20));

    // each setup's editor fits its tab: all twelve rows and TOOLS inside
    const auto& editor = dialog.getEditor (0);
    // Lower limits, not exact sizes, since the tab bar takes a part of the tabs' 424 pixels that
    // is not fixed here.
    EXPECT_GE (editor.getHeight (), 385);
    EXPECT_GE (editor.getWidth (), 305);

    // a dialog smaller than its buttons' row gives the tabs no negative height
    dialog.setSize (400, 20);
    // The tabs get the dialog's height less 35 (459 gives 424), so a height of 20 would come to
    // -15 without the limit at 0.
    EXPECT_EQ (dialog.getTabs ().getHeight (), 0);
}

TEST (MidiConfigDialogComponent, OpeningLoadsTheFilesIntoBothLists)
{
    MidiWindowRig rig;
    // Only midi3.yml exists, which makes this test cover both a file that is read and eight that
    // are missing.
    ASSERT_TRUE (rig.file (3).replaceWithText (setupText ([] (MidiSetupProperties& s)
    {
        s.setMode (2, false);
        s.setAssign (12, false);
        s.setBasicChannel (5, false);
        s.setColACC (100, false);
        s.setVelocityDepth (77, false);
        s.setIndexBaseKey (36, false);
    })));

    rig.open ();
    EXPECT_TRUE (rig.window.isVisible ());
    EXPECT_TRUE (rig.dialog ().isTimerRunning ());
    EXPECT_EQ (rig.dialog ().getTimerInterval (), 250);
    test::deliverPostedMessages ();

    auto& editor = rig.dialog ().getEditor (2);
    EXPECT_EQ (editor.getComboBox (P::ModePropertyId)->getText (), "Multi");
    EXPECT_EQ (editor.getComboBox (P::AssignPropertyId)->getText (), "Multi KZ");
    // The list shows channels counted from 1, so the stored 5 reads "6". Other lists show words
    // for some values, such as 100 for a column below.
    EXPECT_EQ (editor.getComboBox (P::BasicChannelPropertyId)->getText (), "6");
    EXPECT_EQ (editor.getComboBox (P::ColACCPropertyId)->getText (), "<= Pressure");
    EXPECT_EQ (editor.getVelocityDepthTextEditor ().getText (), "77");
    EXPECT_EQ (editor.getComboBox (P::IndexBaseKeyPropertyId)->getText (), "36 (C1)");

    for (auto i = 0; i < 9; ++i)
    {
        const auto edited = rig.dialog ().getEditedList ().getChild (i);
        // The two lists must start out equal, since a setup counts as edited when they differ.
        // This holds for the loaded setup as well as for the missing ones.
        EXPECT_TRUE (MidiConfigDialogComponent::areMidiSetupsEqual (edited, rig.dialog ().getUneditedList ().getChild (i))) << i;
        // A missing file is no error: its setup equals a newly made one, and no box is shown for
        // it.
        if (i != 2)
            EXPECT_TRUE (edited.isEquivalentTo (MidiSetupProperties ().getValueTree ())) << i;
    }

    // Filling the editors must not itself change a value, for instance by a combo box writing back
    // what it was given. The first tick after opening would then mark a tab.
    rig.tick ();
    EXPECT_EQ (rig.tabNames ().joinIntoString ("|"), allUnmarked);
    EXPECT_FALSE (rig.dialog ().getSaveButton ().isEnabled ());
    EXPECT_TRUE (rig.boxes.empty ());
    EXPECT_EQ (test::listFolder (rig.card.get ()), "midi3.yml");   // opening writes nothing
}

TEST (MidiConfigDialogComponent, TabNamesAndSaveFollowTheEdits)
{
    MidiWindowRig rig;
    rig.open ();
    rig.tick ();

    // The synchronous notification runs the editor's change callback before the call returns, so
    // the tick that follows already finds the new value in the tree.
    rig.dialog ().getEditor (4).getComboBox (P::NotificationsPropertyId)->setSelectedId (1, juce::sendNotificationSync);
    rig.tick ();
    EXPECT_EQ (rig.tabNames ().joinIntoString ("|"), "1|2|3|4|5*|6|7|8|9");
    EXPECT_TRUE (rig.dialog ().getSaveButton ().isEnabled ());

    // Id 2 is the choice that was loaded. Going back to it takes the star away and disables SAVE
    // again, because the check compares values and does not remember that something was touched.
    rig.dialog ().getEditor (4).getComboBox (P::NotificationsPropertyId)->setSelectedId (2, juce::sendNotificationSync);
    rig.tick ();
    EXPECT_EQ (rig.tabNames ().joinIntoString ("|"), allUnmarked);
    EXPECT_FALSE (rig.dialog ().getSaveButton ().isEnabled ());

    // the running timer does it by itself
    rig.setup (8)->setPitchWheelSemi (3, false);
    // The timer needs a running message loop and fires every 250 ms, so the test waits for the
    // mark and does not look for it at once.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return rig.tabNames ()[8] == "9*"; }));
    EXPECT_TRUE (rig.dialog ().getSaveButton ().isEnabled ());
}

TEST (MidiConfigDialogComponent, SaveWritesAllNineFilesAndCloses)
{
    MidiWindowRig rig;
    // Only two settings, and not laid out by the program's writer, so a rewrite of this file can
    // be seen.
    ASSERT_TRUE (rig.file (2).replaceWithText ("# MIDI Setup\r\nmode : 0\r\nassign : 4"));
    rig.open ();
    rig.setup (6)->setColBCC (7, false);
    rig.tick ();
    ASSERT_TRUE (rig.dialog ().getSaveButton ().isEnabled ());

    // triggerClick posts the click, so nothing has happened when it returns. Tests that call
    // saveMidiSetups directly can check the result on the next line.
    rig.dialog ().getSaveButton ().triggerClick ();
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return ! rig.isOpen (); }));
    EXPECT_FALSE (rig.window.isVisible ());
    EXPECT_FALSE (rig.dialog ().isTimerRunning ());
    EXPECT_TRUE (rig.boxes.empty ());

    // all nine, the missing ones with the defaults, and nothing else (no temporary file left)
    EXPECT_EQ (test::listFolder (rig.card.get ()), "midi1.yml,midi2.yml,midi3.yml,midi4.yml,midi5.yml,midi6.yml,midi7.yml,midi8.yml,midi9.yml");
    for (auto number = 1; number <= 9; ++number)
    {
        // File 2 was not edited, yet it has to come out as the writer's text of the values it
        // held. File 7 carries the one edit, made through setup 6.
        const auto expected = setupText ([number] (MidiSetupProperties& s)
        {
            if (number == 2)
            {
                s.setMode (0, false);
                s.setAssign (4, false);
            }
            if (number == 7)
                s.setColBCC (7, false);
        });
        EXPECT_EQ (rig.file (number).loadFileAsString (), expected) << number;
    }
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
TEST (MidiConfigDialogComponent, SaveReplacesTheFileThroughATemporaryFile)
{
    // A file written in place would change every other name of the same file too; a file
    // renamed over the target leaves them alone.
    MidiWindowRig rig;
    const auto otherName = rig.card / "elsewhere.txt";
    ASSERT_TRUE (otherName.replaceWithText ("keep me"));
    // A hard link gives the same data two names, and link returns 0 when it succeeds. It comes
    // from unistd.h, hence the platform condition around this test.
    ASSERT_EQ (::link (otherName.getFullPathName ().toRawUTF8 (), rig.file (1).getFullPathName ().toRawUTF8 ()), 0);

    rig.open ();
    // "keep me" holds no setting: it is named, and reads as the defaults
    ASSERT_EQ (rig.boxes.size (), 1u);
    EXPECT_TRUE (rig.boxes[0].message.contains (rig.file (1).getFullPathName () + "\" holds no MIDI setup.")) << rig.boxes[0].message;
    // Setup 1 needs an edit of its own here: a file that held no setting is left alone by SAVE
    // while its setup is unedited.
    rig.setup (0)->setRcvProgramChange (2, false);
    rig.dialog ().saveMidiSetups ();

    EXPECT_FALSE (rig.isOpen ());
    // The old data survives under its other name, which shows that midi1.yml was given new data
    // and was not overwritten in place.
    EXPECT_EQ (otherName.loadFileAsString (), "keep me");
    EXPECT_EQ (rig.file (1).loadFileAsString (), setupText ([] (MidiSetupProperties& s) { s.setRcvProgramChange (2, false); }));
}
#endif

TEST (MidiConfigDialogComponent, FailedWriteIsReportedAndTheWindowStaysOpenWithTheEdits)
{
    MidiWindowRig rig;
    ASSERT_TRUE ((rig.card / "midi4.yml").createDirectory ());   // a folder of that name cannot be replaced
    rig.open ();
    ASSERT_EQ (rig.boxes.size (), 1u);   // it cannot be read either
    // Removes the box about reading, so that the count after saving covers the failed write alone.
    rig.boxes.clear ();

    // One edit that cannot be written and one that can, to see that a failure for one file does
    // not hold back the others.
    rig.setup (3)->setBasicChannel (2, false);
    rig.setup (0)->setBasicChannel (3, false);
    rig.dialog ().saveMidiSetups ();
    test::deliverPostedMessages ();

    EXPECT_TRUE (rig.isOpen ());
    EXPECT_TRUE (rig.window.isVisible ());
    ASSERT_EQ (rig.boxes.size (), 1u);
    EXPECT_EQ (rig.boxes[0].title, "Midi Setups Not Saved");
    EXPECT_TRUE (rig.boxes[0].message.contains ("midi4.yml")) << rig.boxes[0].message;
    EXPECT_FALSE (rig.boxes[0].message.contains ("midi1.yml")) << rig.boxes[0].message;
    EXPECT_TRUE (rig.boxes[0].message.contains (rig.card.get ().getFullPathName ())) << rig.boxes[0].message;

    // the edit of setup 4 is still there and still marked; setup 1 was written
    EXPECT_EQ (rig.setup (3)->getBasicChannel (), 2);
    // The star of setup 1 is gone because its written values are now the ones edits are compared
    // with. Setup 4 keeps its old ones, which is also what leaves SAVE enabled for another try.
    EXPECT_EQ (rig.tabNames ().joinIntoString ("|"), "1|2|3|4*|5|6|7|8|9");
    EXPECT_TRUE (rig.dialog ().getSaveButton ().isEnabled ());
    EXPECT_TRUE (rig.card.get ().getChildFile ("midi4.yml").isDirectory ());
    EXPECT_TRUE (rig.file (1).loadFileAsString ().contains ("basicchannel : 3"));

    // CANCEL now asks, since setup 4 is not saved
    rig.dialog ().cancelMidiSetups ();
    // The box about the failed write is still at index 0, so the question is the second one.
    ASSERT_EQ (rig.boxes.size (), 2u);
    EXPECT_EQ (rig.boxes[1].title, "Midi Setups Have Been Edited");
}

TEST (MidiConfigDialogComponent, ANearlyFullCardKeepsEveryFileAndTheEdits)
{
    MidiWindowRig rig;
    juce::StringArray before;
    for (int number = 1; number <= 9; ++number)
    {
        // Each file holds its own number as the channel, so text that landed in the wrong file
        // would be noticed.
        const auto text = setupText ([number] (MidiSetupProperties& s) { s.setBasicChannel (number, false); });
        ASSERT_TRUE (rig.file (number).replaceWithText (text));
        before.add (text);
    }
    rig.open ();
    ASSERT_TRUE (rig.boxes.empty ());

    rig.setup (0)->setBasicChannel (12, false);
    {
        // the card stores only the first bytes of each new file
        SafeFileWriter::TestFileSystem fileSystem (rig.card.get ());
        // Ten bytes are fewer than the line "basicchannel : 12" alone needs, so no setup can be
        // stored whole. The file system object is not passed to the dialog; the block limits its
        // life to the save, and the checks below run without it.
        fileSystem.freeBytes = 10;
        rig.dialog ().saveMidiSetups ();
    }
    test::deliverPostedMessages ();

    EXPECT_TRUE (rig.isOpen ());
    ASSERT_EQ (rig.boxes.size (), 1u);
    EXPECT_EQ (rig.boxes[0].title, "Midi Setups Not Saved");
    EXPECT_TRUE (rig.boxes[0].message.contains ("midi1.yml")) << rig.boxes[0].message;
    // The old files must be unchanged, midi1.yml included, so a new text may take a file's place
    // only once it is stored in full.
    for (int number = 1; number <= 9; ++number)
        EXPECT_EQ (rig.file (number).loadFileAsString (), before[number - 1]) << number;
    // Nine names and no tenth: no partly written file stays behind in the folder.
    EXPECT_EQ (test::listFileNames (rig.card.get ()).size (), 9);
    EXPECT_EQ (rig.setup (0)->getBasicChannel (), 12);
    EXPECT_TRUE (rig.tabNames ()[0].endsWith ("*"));
    EXPECT_TRUE (rig.dialog ().getSaveButton ().isEnabled ());
}

// The folder is remembered at opening. If SAVE asked for the most recent folder again, a change of
// folder while the window is open would put one card's setups on another.
TEST (MidiConfigDialogComponent, SetupsAreWrittenToTheFolderTheyWereReadFrom)
{
    MidiWindowRig rig;
    test::TempFolder otherCard;
    ASSERT_TRUE (rig.file (5).replaceWithText ("velocitydepth : 99"));
    rig.open ();

    rig.appProperties.setMostRecentFolder (otherCard.get ().getFullPathName ());
    rig.setup (4)->setVelocityDepth (98, false);
    rig.dialog ().saveMidiSetups ();

    EXPECT_FALSE (rig.isOpen ());
    EXPECT_EQ (test::listFolder (otherCard.get ()), "");
    EXPECT_TRUE (rig.file (5).loadFileAsString ().contains ("velocitydepth : 98"));
    // A setup that had no file is written to the remembered folder too, not just the one that was
    // read from it.
    EXPECT_TRUE (rig.file (9).existsAsFile ());
    EXPECT_EQ (rig.dialog ().getMidiSetupsFolder (), rig.card.get ());

    // the next opening reads the folder of that moment
    rig.open ();
    EXPECT_EQ (rig.dialog ().getMidiSetupsFolder (), otherCard.get ());
    // The other folder has no midi5.yml, so the default 32 shows and neither 98 nor 99 is left
    // over from the first folder.
    EXPECT_EQ (rig.setup (4)->getVelocityDepth (), 32);
}

TEST (MidiConfigDialogComponent, CancelAsksWhenEditedAtTheClick)
{
    MidiWindowRig rig;
    ASSERT_TRUE (rig.file (1).replaceWithText ("pitchwheelsemi : 5"));
    rig.open ();
    // Lets the timer see the unedited state first. CANCEL has to compare the lists itself, since
    // relying on the last tick would lose the edit below without a question.
    rig.tick ();

    // an edit the timer has not seen yet still counts
    rig.setup (0)->setPitchWheelSemi (6, false);
    rig.dialog ().getCancelButton ().triggerClick ();
    // The click is posted, so the box appears only once the message loop runs.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! rig.boxes.empty (); }));
    ASSERT_EQ (rig.boxes.size (), 1u);
    EXPECT_EQ (rig.boxes[0].title, "Midi Setups Have Been Edited");
    EXPECT_EQ (rig.boxes[0].message, "You have not saved your edited Midi Setups.\n"
                                     "  Select Continue to lose your changes.\n"
                                     "  Select Cancel to go back and save.");
    EXPECT_EQ (rig.boxes[0].buttons.joinIntoString ("|"), "Continue (lose changes)|Cancel");
    EXPECT_EQ (rig.tabNames ()[0], "1*");

    // "Cancel": the window stays open with its edits
    rig.boxes[0].answer (0);
    test::deliverPostedMessages ();
    EXPECT_TRUE (rig.isOpen ());
    EXPECT_EQ (rig.setup (0)->getPitchWheelSemi (), 6);

    // "Continue (lose changes)": closed once the posted answer arrives, nothing written
    rig.dialog ().cancelMidiSetups ();
    ASSERT_EQ (rig.boxes.size (), 2u);
    rig.boxes[1].answer (1);
    EXPECT_TRUE (rig.isOpen ());
    test::deliverPostedMessages ();
    EXPECT_FALSE (rig.isOpen ());
    EXPECT_FALSE (rig.window.isVisible ());
    EXPECT_EQ (test::listFolder (rig.card.get ()), "midi1.yml");
    // The text is compared as a whole: the file still has its single line and was not even
    // rewritten with the same value.
    EXPECT_EQ (rig.file (1).loadFileAsString (), "pitchwheelsemi : 5");

    // reopening shows the file again
    rig.open ();
    EXPECT_EQ (rig.setup (0)->getPitchWheelSemi (), 5);
    EXPECT_EQ (rig.dialog ().getEditor (0).getComboBox (P::PitchWheelSemiPropertyId)->getText (), "+/- 5");
}

TEST (MidiConfigDialogComponent, CancelWithoutEditsClosesAtOnce)
{
    MidiWindowRig rig;
    rig.open ();
    // Two changes that end where they began. CANCEL looks at the difference, not at whether
    // anything was set, so it does not ask.
    rig.setup (2)->setColACC (5, false);
    rig.setup (2)->setColACC (-1, false);   // back as read

    rig.dialog ().getCancelButton ().triggerClick ();
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return ! rig.isOpen (); }));
    EXPECT_TRUE (rig.boxes.empty ());
    // Closing without saving must not create the missing files with their defaults; only SAVE does
    // that.
    EXPECT_EQ (test::listFolder (rig.card.get ()), "");
}

TEST (MidiConfigDialogComponent, ReopeningDiscardsUnsavedEdits)
{
    MidiWindowRig rig;
    rig.open ();
    rig.setup (7)->setMode (0, false);
    // This goes round cancelMidiSetups, so no question is asked and the edit may still be in the
    // list. The next opening has to load everything afresh.
    rig.guiControl.setShowMidiConfigWindow (false);   // closed from elsewhere (quit asks nothing)
    EXPECT_FALSE (rig.dialog ().isTimerRunning ());

    rig.open ();
    test::deliverPostedMessages ();
    // The default mode is 1, "Uni", so the 0 set before the closing is gone from the list, and
    // from the editor on the next line.
    EXPECT_EQ (rig.setup (7)->getMode (), 1);
    EXPECT_EQ (rig.dialog ().getEditor (7).getComboBox (P::ModePropertyId)->getText (), "Uni");
    rig.tick ();
    EXPECT_EQ (rig.tabNames ().joinIntoString ("|"), allUnmarked);
}

TEST (MidiConfigDialogComponent, DamagedFilesAreNamedAndShownInRange)
{
    // what each damaged file shows, what the window says of it, and whether SAVE of another
    // setup's edit writes it
    struct Case
    {
        // Names the case in the trace when a check fails.
        const char* what;
        juce::String text;
        // Reads the one value the case is about from setup 1, so a single loop can check different
        // properties.
        std::function<int (MidiSetupProperties&)> shownValue;
        int expected;
        juce::String reported;   // a part of the box's text
        // True where the file held settings that had to be corrected, false where nothing in it
        // was recognised as a setting.
        bool writtenBySave;
    };
    // A number out of range moves to the nearest limit: 999999999999, too large for a 32-bit
    // integer, becomes 127, and -5 becomes 0. The limits for an assignment depend on the mode: 3
    // in mode 2 becomes 10, while 12 in mode 0 becomes 6. Text that is no number gives 0 for the
    // channel. The last two cases have no setting at all and show the defaults, 32 and 1; the
    // "mode : 2" after the binary bytes does not count.
    const Case cases[] {
        { "a huge velocity depth", "mode : 1\r\nvelocitydepth : 999999999999", [] (auto& s) { return s.getVelocityDepth (); }, 127,
          "midi1.yml: velocitydepth : 999999999999 is outside 0 to 127", true },
        { "an assignment of no list", "mode : 1\r\nassign : 7", [] (auto& s) { return s.getAssign (); }, 6,
          "midi1.yml: assign : 7 is outside 0 to 6", true },
        { "a Uni assignment in Multi mode", "mode : 2\r\nassign : 3", [] (auto& s) { return s.getAssign (); }, 10,
          "midi1.yml: assign : 3 is outside 10 to 14", true },
        { "a Multi assignment in Omni mode", "mode : 0\r\nassign : 12", [] (auto& s) { return s.getAssign (); }, 6,
          "midi1.yml: assign : 12 is outside 0 to 6", true },
        { "a base key below the list", "indexbasekey : -5", [] (auto& s) { return s.getIndexBaseKey (); }, 0,
          "midi1.yml: indexbasekey : -5 is outside 0 to 120", true },
        { "a mode beyond the list", "mode : 7", [] (auto& s) { return s.getMode (); }, 2, "midi1.yml: mode : 7 is outside 0 to 2", true },
        { "a channel of letters", "basicchannel : x", [] (auto& s) { return s.getBasicChannel (); }, 0,
          "midi1.yml: basicchannel : x is not a number", true },
        { "an empty file", "", [] (auto& s) { return s.getVelocityDepth (); }, 32, "midi1.yml\" holds no MIDI setup.", false },
        { "binary data", juce::String::fromUTF8 ("\x01\x02PK\x03\x04\xc3\xbf mode : 2"), [] (auto& s) { return s.getMode (); }, 1,
          "midi1.yml\" holds no MIDI setup.", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MidiWindowRig rig;
        // The null line ending keeps the text's own line breaks, and no byte order mark is put in
        // front, so the file holds just the bytes of the case.
        ASSERT_TRUE (rig.file (1).replaceWithText (c.text, false, false, nullptr));
        // Read back and not taken from the table, so that both sides of the last comparison have
        // gone through the same decoding, which matters for the binary case.
        const auto original = rig.file (1).loadFileAsString ();
        rig.open ();
        test::deliverPostedMessages ();

        EXPECT_EQ (c.shownValue (*rig.setup (0)), c.expected);
        ASSERT_EQ (rig.boxes.size (), 1u);
        EXPECT_TRUE (rig.boxes[0].message.contains (c.reported)) << rig.boxes[0].message;
        // shown in range, and not as an edit
        rig.tick ();
        // The corrected value is in both lists, so it is no difference between them and the user
        // is not asked about an edit never made.
        EXPECT_EQ (rig.tabNames ().joinIntoString ("|"), allUnmarked);
        EXPECT_FALSE (rig.dialog ().getSaveButton ().isEnabled ());
        // An assignment outside the mode's list would leave the combo box blank, so some text here
        // shows that the corrected value is one the list has.
        EXPECT_NE (rig.dialog ().getEditor (0).getComboBox (P::AssignPropertyId)->getText (), "");

        rig.setup (4)->setXmtProgramChange (0, false);
        rig.dialog ().saveMidiSetups ();
        EXPECT_FALSE (rig.isOpen ());
        // Setup 1 was not edited in any case. SAVE still replaces a file whose values were
        // corrected, but keeps one it could make no sense of, whose content may be something else
        // altogether.
        EXPECT_EQ (rig.file (1).loadFileAsString () != original, c.writtenBySave);
    }
}

// The reader's limits and the editor's lists are defined apart from each other. If they drifted, a
// loaded value could have no entry in its combo box.
TEST (MidiSetupFile, RangesAreThoseOfTheEditorsLists)
{
    struct Case
    {
        const juce::Identifier* property;
        const MidiSetupItemList* list;
        // Matters for the assignment, which has a list for modes 0 and 1 and another for mode 2.
        // The other properties pass 0.
        int mode;
    };
    const Case cases[] {
        { &P::ModePropertyId, &MidiSetupItemList::mode (), 0 },
        { &P::AssignPropertyId, &MidiSetupItemList::uniAssign (), 0 },
        { &P::AssignPropertyId, &MidiSetupItemList::uniAssign (), 1 },
        { &P::AssignPropertyId, &MidiSetupItemList::multiAssign (), 2 },
        { &P::BasicChannelPropertyId, &MidiSetupItemList::basicChannel (), 0 },
        { &P::RcvProgramChangePropertyId, &MidiSetupItemList::rcvProgramChange (), 0 },
        { &P::XmtProgramChangePropertyId, &MidiSetupItemList::xmtProgramChange (), 0 },
        { &P::ColACCPropertyId, &MidiSetupItemList::columnCc (), 0 },
        { &P::ColBCCPropertyId, &MidiSetupItemList::columnCc (), 0 },
        { &P::ColCCCPropertyId, &MidiSetupItemList::columnCc (), 0 },
        { &P::PitchWheelSemiPropertyId, &MidiSetupItemList::pitchWheelSemi (), 0 },
        { &P::NotificationsPropertyId, &MidiSetupItemList::notifications (), 0 },
        { &P::IndexBaseKeyPropertyId, &MidiSetupItemList::indexBaseKey (), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property->toString ());
        const auto range = MidiSetupFile::getRange (*c.property, c.mode);
        // Only the two ends are compared, so this relies on the values rising along the list, as
        // from 10 to 14 for the Multi assignments.
        EXPECT_EQ (range.minimum, c.list->getValueForId (c.list->getFirstId ()));
        EXPECT_EQ (range.maximum, c.list->getValueForId (c.list->getLastId ()));
    }
    // the velocity depth is typed: the editor's field limits
    EXPECT_EQ (MidiSetupFile::getRange (P::VelocityDepthPropertyId, 0).minimum, 0);
    EXPECT_EQ (MidiSetupFile::getRange (P::VelocityDepthPropertyId, 0).maximum, 127);
}

TEST (MidiConfigDialogComponent, EveryModeAndAssignmentOpensAsTheFileHoldsIt)
{
    // Every mode with every assignment the file format allows for it (Omni and Uni: 0 to 6,
    // Multi: 10 to 14), in the writer's key order (assign before mode) and in the other, opened
    // over what the window showed before (the defaults, then a setup of the other list): the
    // window shows and stores what the file holds, and no tab is marked edited.
    std::vector<std::pair<int, int>> pairs;
    for (const auto mode : { 0, 1 })
        for (auto assign = 0; assign <= 6; ++assign)
            pairs.emplace_back (mode, assign);
    // Two modes with seven assignments and one with five make 19 pairs: indexes 0 to 6 are Omni, 7
    // to 13 Uni and 14 to 18 Multi.
    for (auto assign = 10; assign <= 14; ++assign)
        pairs.emplace_back (2, assign);

    for (size_t index = 0; index < pairs.size (); ++index)
        for (const auto writerOrder : { true, false })
        {
            // Builds the same pair in either order. The reader has to accept an assignment that
            // comes before the mode that decides its range: 12 is valid only once mode 2 is known.
            const auto text = [writerOrder] (int m, int a)
            {
                if (writerOrder)
                    return setupText ([m, a] (MidiSetupProperties& s) { s.setMode (m, false); s.setAssign (a, false); });
                return "mode : " + juce::String (m) + "\r\nassign : " + juce::String (a);
            };
            MidiWindowRig rig;
            // then a pair of the other list, opened over this one
            const auto& first = pairs[index];
            const auto& second = pairs[(index + (first.first == 2 ? 3 : pairs.size () - 5)) % pairs.size ()];
            // Both passes share one rig, so the second opening meets lists and combo boxes already
            // filled by the first.
            for (const auto pass : { 0, 1 })
            {
                const auto [mode, assign] = pass == 0 ? first : second;
                const auto where = "mode " + juce::String (mode) + " assign " + juce::String (assign) + (writerOrder ? " (writer's order)" : "")
                                   + (pass == 1 ? " over mode " + juce::String (first.first) + " assign " + juce::String (first.second) : "");
                ASSERT_TRUE (rig.file (6).replaceWithText (text (mode, assign)));
                // After the first pass the window is still open, and a property set to the value
                // it already has reports no change. Closing first makes the opening load the file
                // again.
                rig.guiControl.setShowMidiConfigWindow (false);
                rig.open ();
                test::deliverPostedMessages ();

                EXPECT_EQ (rig.setup (5)->getMode (), mode) << where;
                EXPECT_EQ (rig.setup (5)->getAssign (), assign) << where;
                const auto& items = MidiSetupItemList::assignForMode (mode);
                // The same value has its id looked up in the list for its mode, so a combo box
                // that still held the previous mode's entries would be noticed.
                EXPECT_EQ (rig.dialog ().getEditor (5).getComboBox (P::AssignPropertyId)->getSelectedId (), items.getIdForValue (assign)) << where;
                rig.tick ();
                EXPECT_EQ (rig.tabNames ().joinIntoString ("|"), allUnmarked) << where;
                EXPECT_FALSE (rig.dialog ().getSaveButton ().isEnabled ()) << where;
                // Each pair is valid for its mode. A box here would mean the assignment was
                // checked against the range of the wrong mode.
                EXPECT_TRUE (rig.boxes.empty ()) << where << ": " << (rig.boxes.empty () ? juce::String () : rig.boxes[0].message);
            }
        }
}

TEST (MidiConfigDialogComponent, UnreadableFileIsReportedAndLeftAsItIs)
{
    MidiWindowRig rig;
    const auto big = rig.file (2);
    {
        // The inner block closes the stream, which writes out what it has buffered, before the
        // size is taken.
        juce::FileOutputStream out (big);
        ASSERT_TRUE (out.openedOk ());
        // One byte over the limit, the smallest file that is refused for its size.
        out.writeRepeatedByte ('#', static_cast<size_t> (MidiSetupFile::maximumFileSize + 1));
    }
    const auto bigSize = big.getSize ();

    rig.open ();
    ASSERT_EQ (rig.boxes.size (), 1u);
    EXPECT_EQ (rig.boxes[0].title, "Midi Setups Not Read");
    EXPECT_TRUE (rig.boxes[0].message.contains (big.getFullPathName ())) << rig.boxes[0].message;
    EXPECT_TRUE (rig.setup (1)->getValueTree ().isEquivalentTo (MidiSetupProperties ().getValueTree ()));

    // SAVE of another edit writes the other eight and keeps the unread file
    rig.setup (0)->setXmtProgramChange (0, false);
    rig.dialog ().saveMidiSetups ();
    EXPECT_FALSE (rig.isOpen ());
    // Setup 2 shows defaults only because its file was not read. Writing them would destroy
    // content the user never saw, so an unedited setup leaves such a file alone.
    EXPECT_EQ (big.getSize (), bigSize);
    EXPECT_EQ (test::listFileNames (rig.card.get ()).size (), 9);

    // once the user edits that setup, SAVE writes it
    rig.open ();
    // The second opening reports the large file again; clearing that leaves only what the save
    // itself may ask or report.
    rig.boxes.clear ();
    rig.setup (1)->setXmtProgramChange (0, false);
    rig.dialog ().saveMidiSetups ();
    EXPECT_FALSE (rig.isOpen ());
    EXPECT_TRUE (rig.boxes.empty ());
    EXPECT_TRUE (big.loadFileAsString ().contains ("xmtprogamchange : 0"));
}

// SAVE after another program changed, replaced or removed a setup file while the window was
// open: a setup the user left alone stays as it is on disk (a removed one is written again, as
// a missing file always is); an edited one is asked about, and "Cancel" writes no file at all.
TEST (MidiConfigDialogComponent, AFileChangedOnDiskSinceTheWindowOpenedIsKeptOrAskedAbout)
{
    const auto loadedText = setupText ([] (MidiSetupProperties& s) { s.setColBCC (5, false); });
    // With equal sizes, a check that looked at the file size alone would miss this change.
    const auto otherText = setupText ([] (MidiSetupProperties& s) { s.setColBCC (6, false); });   // the same size
    for (const auto change : { test::ExternalChange::changed, test::ExternalChange::replaced, test::ExternalChange::removed })
    {
        for (const auto editedAndAnswer : { -1, 0, 1 })   // -1: not edited; else edited and the answer given
        {
            SCOPED_TRACE (juce::String (test::nameOf (change)) + " " + juce::String (editedAndAnswer));
            MidiWindowRig rig;
            ASSERT_TRUE (rig.file (3).replaceWithText (loadedText));
            // A file nobody touches after loading, to show that "Cancel" leaves the others alone
            // too.
            ASSERT_TRUE (rig.file (4).replaceWithText (loadedText));
            rig.open ();
            ASSERT_TRUE (rig.boxes.empty ());
            rig.setup (0)->setXmtProgramChange (0, false);   // another setup is edited
            if (editedAndAnswer >= 0)
                rig.setup (2)->setColBCC (9, false);
            // Done after the opening, so the disk no longer agrees with what the window loaded.
            ASSERT_TRUE (test::changeOnDisk (rig.file (3), change, otherText));
            // A removed file counts as empty text here and again after "Cancel", so one comparison
            // serves all three kinds of change.
            const auto onDisk = rig.file (3).exists () ? rig.file (3).loadFileAsString () : juce::String ();
            const auto listingBefore = test::listFolder (rig.card.get ());

            rig.dialog ().saveMidiSetups ();
            if (editedAndAnswer < 0)
            {
                EXPECT_TRUE (rig.boxes.empty ());
                EXPECT_FALSE (rig.isOpen ());
                // The window still holds the values it loaded, and those are what comes back for a
                // removed file.
                if (change == test::ExternalChange::removed)
                    EXPECT_EQ (rig.file (3).loadFileAsString (), loadedText) << "a missing file is written";
                else
                    EXPECT_EQ (rig.file (3).loadFileAsString (), onDisk) << "the other program's change stays";
                EXPECT_EQ (rig.file (1).loadFileAsString (), setupText ([] (MidiSetupProperties& s) { s.setXmtProgramChange (0, false); }));
                continue;
            }

            ASSERT_EQ (rig.boxes.size (), 1u);
            EXPECT_EQ (rig.boxes[0].title, "Midi Setup Files Changed");
            EXPECT_EQ (rig.boxes[0].buttons, juce::StringArray ({ "Overwrite", "Cancel" }));
            // The line breaks on both sides check that the name has a line of its own in the list.
            EXPECT_TRUE (rig.boxes[0].message.contains ("\n  midi3.yml\n")) << rig.boxes[0].message;
            EXPECT_FALSE (rig.boxes[0].message.contains ("midi1.yml")) << "an edited setup whose file is as it was is not asked about";
            EXPECT_EQ (test::listFolder (rig.card.get ()), listingBefore) << "nothing is written before the answer";

            // Unlike the question about lost edits, this answer takes effect inside the call: the
            // window state and files are checked right after it, with no messages delivered.
            rig.boxes[0].answer (editedAndAnswer);
            if (editedAndAnswer == 1)
            {
                EXPECT_FALSE (rig.isOpen ());
                EXPECT_EQ (rig.file (3).loadFileAsString (), setupText ([] (MidiSetupProperties& s) { s.setColBCC (9, false); }));
                EXPECT_EQ (test::listFileNames (rig.card.get ()).size (), 9);
            }
            else
            {
                EXPECT_TRUE (rig.isOpen ());
                EXPECT_EQ (test::listFolder (rig.card.get ()), listingBefore);
                EXPECT_EQ (rig.file (3).exists () ? rig.file (3).loadFileAsString () : juce::String (), onDisk);
                EXPECT_EQ (rig.file (4).loadFileAsString (), loadedText);
                EXPECT_EQ (rig.setup (2)->getColBCC (), 9) << "the edits stay";
            }
        }
    }
}

// The question's keys: Return and Escape both mean "Cancel"; only a click overwrites.
TEST (MidiConfigDialogComponentDesktop, TheChangedFilesQuestionTakesReturnAndEscapeAsCancel)
{
    // The 0 stands for no key: that round clicks the "Overwrite" button instead.
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey, 0 })
    {
        SCOPED_TRACE (key);
        MidiWindowRig rig;
        // Replaces the recorder with the real alert window, since the keys are handled there and a
        // recorded box would not test them.
        rig.dialog ().showQuestionBox = [] (const juce::MessageBoxOptions& options, std::function<void (int)> answer) { AlertBox::show (options, std::move (answer)); };
        ASSERT_TRUE (rig.file (3).replaceWithText ("# MIDI Setup\r\ncolBcc : 5"));
        rig.open ();
        rig.setup (2)->setColBCC (9, false);
        ASSERT_TRUE (rig.file (3).replaceWithText ("# MIDI Setup\r\ncolBcc : 6"));
        rig.dialog ().saveMidiSetups ();

        auto* alert = test::findAlertWindow ();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName (), "Midi Setup Files Changed");
        if (key != 0)
            EXPECT_TRUE (test::pressKeyIn (*alert, key));
        else
            alert->triggerButtonClick ("Overwrite");
        // The window closes and the answer arrives through messages, so the loop runs until it has
        // gone and the posted calls are run before the file is read.
        ASSERT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () == nullptr; }));
        test::runPostedCalls ();
        // Written only in the round with the click. After either key the file keeps the other
        // program's 6 and the window stays open with the 9 in it.
        EXPECT_EQ (rig.file (3).loadFileAsString ().contains ("colBcc : 9"), key == 0);
        EXPECT_EQ (rig.isOpen (), key != 0);
    }
}

TEST (MidiConfigDialogComponent, AreMidiSetupsEqualComparesAllTwelveValues)
{
    MidiSetupProperties a;
    MidiSetupProperties b;
    EXPECT_TRUE (MidiConfigDialogComponent::areMidiSetupsEqual (a.getValueTree (), b.getValueTree ()));

   // Raises a single value of a default setup by one and expects a difference. The property list
   // below applies this to each of its entries, so a property added to that list is checked
   // without a change here. A comparison that skipped a value would let its edits be lost without
   // a question.
   #define VELTRANE_CHECK_ONE_DIFFERENCE(Name, identifier, defaultValue)                                  \
    {                                                                                                    \
        MidiSetupProperties changed;                                                                     \
        changed.set##Name (changed.get##Name () + 1, false);                                             \
        EXPECT_FALSE (MidiConfigDialogComponent::areMidiSetupsEqual (a.getValueTree (), changed.getValueTree ())) << identifier; \
    }
    VELTRANE_MIDI_SETUP_PROPERTIES (VELTRANE_CHECK_ONE_DIFFERENCE)
   #undef VELTRANE_CHECK_ONE_DIFFERENCE

    // compared as integers: a value stored as text of the same number is equal
    auto textual = b.getValueTree ().createCopy ();
    // The default mode is the number 1, so only the type differs here. A comparison by type would
    // show an edit where the user made none.
    textual.setProperty (P::ModePropertyId, "1", nullptr);
    EXPECT_TRUE (MidiConfigDialogComponent::areMidiSetupsEqual (a.getValueTree (), textual));
}

TEST (MidiConfigComponent, OverlayTakesThePanesClicks)
{
    MidiWindowRig rig;
    rig.open ();
    EXPECT_TRUE (rig.window.isVisible ());
    bool clicks = false, childClicks = false;
    rig.window.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);
    // This point is left of the dialog, which starts at 355, and below its end at 13 + 459 = 472.
    // The window itself must be hit there, or the click would go to the panes behind it.
    EXPECT_EQ (rig.window.getComponentAt (10, 500), &rig.window);
    // The innermost component at the point is returned, which may be a control deep inside an
    // editor, so the dialog is looked for among its parents.
    EXPECT_EQ (rig.window.getComponentAt (1111 / 2, 200)->findParentComponentOfClass<MidiConfigDialogComponent> (), &rig.dialog ());
}
