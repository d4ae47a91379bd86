/*
 * Checks the rows of the file view: first their text, colour and tooltip as plain functions, then
 * the component on a scan tree built by hand. Entries added to the tree reach the list through an
 * update pass, which start, a finished scan or Show All sets off, so tests wait for passes before
 * they read rows. Clicks end in callbacks that the tests replace, one that guards a change of
 * folder and one that loads a sample.
 */
#include "FileViewRig.h"

#include "gui/file_view/FileViewRows.h"

#include <juce_events/juce_events.h>

namespace
{
    using Kind = FileViewRows::Kind;

    // A folder as a scan sorts it: folders, system files, presets, WAV files, other files.
    void addCard (test::FileViewRig& rig)
    {
        // The view does not sort, so rows come in the order of these calls. The number given to
        // addFile is the entry's type; WAV files have calls of their own, with one channel unless
        // told otherwise.
        rig.addFolder ("Kicks");
        rig.addFile ("midi1.yml", 1);
        rig.addFile ("prst001.yml", 2);
        rig.addWav ("a.wav");
        rig.addWav ("pad.wav", 2);
        rig.addFile ("notes.txt", 4);
    }
}

TEST (FileViewRows, TextsAndColoursPerKind)
{
    struct Case { Kind kind; bool loading; const char* text; juce::uint32 colour; };
    // The parent row shows ".." and ignores the name it is given. The loading mark changes both
    // the text and the colour of a WAV file.
    const Case cases[] {
        { Kind::parentFolder, false, " >  ..", 0xFFF5F5F5 },
        { Kind::folder, false, " > name", 0xFFF5F5F5 },
        { Kind::wavFile, false, " -  name", 0xFF228B22 },
        { Kind::wavFile, true, " -  Loading name", 0xFF7DBA7D },
        { Kind::otherFile, false, "    name", 0xFFAFAFAF },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (FileViewRows::getText (c.kind, "name", c.loading), c.text);
        EXPECT_EQ (FileViewRows::getColour (c.kind, c.loading), juce::Colour (c.colour)) << c.text;
    }

    // the derived colours are the framework's brighter and darker
    EXPECT_EQ (FileViewRows::wavFileColour.brighter (0.7f), FileViewRows::loadingWavFileColour);
    EXPECT_EQ (FileViewRows::folderColour.darker (0.4f), FileViewRows::otherFileColour);
}

TEST (FileViewRows, ToolTips)
{
    auto wav = FileProperties::create ("/card/kick.wav", 3, 0, 0);
    // Wraps the tree made above, so the values go into wav itself. 66150 samples at 44100 per
    // second make the 1.50 in the tooltip. The lines are joined by a carriage return.
    FileProperties (wav, WrapMode::existingOnly).setAudioFormat (false, 24, 2, 44100, 66150);
    EXPECT_EQ (FileViewRows::getToolTip (wav), "kick.wav\rDataType: integer\rBitDepth: 24\rChannels: 2\rSampleRate: 44100\rLength: 1.50");

    auto unreadable = FileProperties::create ("/card/broken.wav", 3, 0, 0);
    // No format is set, so depth, channels and rate stay 0. A rate of 0 gives no length to work
    // out, hence "n/a" instead of a number.
    FileProperties (unreadable, WrapMode::existingOnly).setError ("invalid format");
    EXPECT_EQ (FileViewRows::getToolTip (unreadable),
               "broken.wav\rError: invalid format\rDataType: \rBitDepth: 0\rChannels: 0\rSampleRate: 0\rLength: n/a");

    // Presets and folders have no audio format to describe, so the tooltip is just the name.
    EXPECT_EQ (FileViewRows::getToolTip (FileProperties::create ("/card/prst001.yml", 2, 0, 0)), "prst001.yml");
    EXPECT_EQ (FileViewRows::getToolTip (FolderProperties::create ("/card/Kicks", 0, 0)), "Kicks");
}

TEST (FileViewComponent, ShowsFoldersAndWavFilesUnlessShowAll)
{
    test::FileViewRig rig;
    addCard (rig);
    rig.start ();

    // Three of the seven entries are held back: the two .yml files and notes.txt. The parent row
    // is added by the view and is not in the tree.
    EXPECT_EQ (rig.getRowTexts ().joinIntoString ("|"), " >  ..| > Kicks| -  a.wav| -  pad.wav");
    EXPECT_TRUE (rig.view->isParentFolderRow (0));
    EXPECT_EQ (rig.view->getRowColour (0), FileViewRows::folderColour);
    EXPECT_EQ (rig.view->getRowColour (1), FileViewRows::folderColour);
    EXPECT_EQ (rig.view->getRowColour (2), FileViewRows::wavFileColour);

    rig.clickShowAll ();
    EXPECT_EQ (rig.getRowTexts ().joinIntoString ("|"),
               " >  ..| > Kicks|    midi1.yml|    prst001.yml| -  a.wav| -  pad.wav|    notes.txt");
    EXPECT_EQ (rig.view->getRowColour (3), FileViewRows::otherFileColour);

    rig.clickShowAll ();
    // The second click hides the three entries again. With four rows the last valid one is 3, so
    // row 4 below is the first beyond the list.
    EXPECT_EQ (rig.view->getNumRows (), 4);

    // rows beyond the list give nothing
    EXPECT_EQ (rig.view->getRowText (4), "");
    EXPECT_EQ (rig.view->getTooltipForRow (4), "");
    EXPECT_EQ (rig.view->getTooltipForRow (-1), "");
    EXPECT_FALSE (rig.view->getEntryForRow (4).isValid ());
}

TEST (FileViewComponent, ParentRowTooltipAndAFileSystemRootWithoutIt)
{
    test::FileViewRig rig;
    rig.addWav ("a.wav");
    rig.start ();
    EXPECT_EQ (rig.view->getTooltipForRow (0), rig.getFolder ().getParentDirectory ().getFullPathName ());
    // The tooltip goes on with the audio format after the name, so just the part before the first
    // carriage return is compared.
    EXPECT_EQ (rig.view->getTooltipForRow (1).upToFirstOccurrenceOf ("\r", false, false), "a.wav");

    // a file-system root is its own parent: no parent-folder row
    rig.directoryData.setRootFolder ("/");
    rig.trees.fireRootScanComplete ();
    // Passes are counted from the beginning: the first belongs to start (), the second to the scan
    // reported here.
    rig.waitForPasses (2);
    EXPECT_EQ (rig.getRowTexts ().joinIntoString ("|"), " -  a.wav");
    EXPECT_FALSE (rig.view->isParentFolderRow (0));
    // Without a parent row the entries move up by one, so the tooltip of row 0 has to come from
    // a.wav.
    EXPECT_TRUE (rig.view->getTooltipForRow (0).startsWith ("a.wav\r"));
}

TEST (FileViewComponent, EmptyOrMissingTreeGivesOnlyTheParentRow)
{
    test::FileViewRig rig;
    rig.start ();
    EXPECT_EQ (rig.getRowTexts ().joinIntoString ("|"), " >  ..");
}

TEST (FileViewComponent, ContextMenusPerEntryKind)
{
    test::FileViewRig rig;
    addCard (rig);
    rig.start ();
    // The .yml files and notes.txt need rows before findRow can look them up.
    rig.clickShowAll ();

    const auto menuOf = [&rig] (const juce::String& name) { return test::describeMenu (rig.view->createContextMenu (rig.findRow (name))); };
    // The parent row stands for no entry in this folder, so there is nothing to rename or delete.
    EXPECT_EQ (test::describeMenu (rig.view->createContextMenu (0)), "");
    EXPECT_EQ (menuOf ("Kicks"), "[Kicks], ---, Rename, Delete");
    EXPECT_EQ (menuOf ("a.wav"), "[a.wav], ---, Rename, Delete");
    // pad.wav has two channels, which brings the Stereo Convert submenu; a.wav has one and goes
    // without.
    EXPECT_EQ (menuOf ("pad.wav"), "[pad.wav], ---, Rename, Delete, Stereo Convert > (To Mono, Split)");
    EXPECT_EQ (menuOf ("midi1.yml"), "");
    EXPECT_EQ (menuOf ("prst001.yml"), "");
    EXPECT_EQ (menuOf ("notes.txt"), "");

    EXPECT_EQ (test::describeMenu (rig.view->createOptionsMenu ()), "Open Folder, New Folder, Remove Unused Samples");
}

TEST (FileViewComponent, FolderClicksGoThroughTheUnsavedEditsGuard)
{
    test::FileViewRig rig;
    addCard (rig);
    rig.start ();

    test::GuardRecorder guard;
    guard.install (*rig.view);

    const auto startFolder = rig.trees.app.getMostRecentFolder ();
    auto& listBox = rig.view->getListBox ();
    listBox.selectRow (2);
    // Without this the view would not have taken in row 2 as the selected row, and a cancelled
    // folder change could not go back to it.
    ASSERT_TRUE (test::runPostedCalls ());   // the view takes a new selection in with a posted call

    // the click selects the folder's row first; cancelling goes back to the row selected before
    listBox.selectRow (1);
    rig.leftClick (1);
    ASSERT_EQ (guard.calls, 1);
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), startFolder);
    // Cancelling has to undo the selection as well as leave the folder alone, or the list would
    // highlight a folder that was not entered.
    guard.cancelAction ();
    EXPECT_EQ (listBox.getSelectedRow (), 2);
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), startFolder);

    rig.leftClick (1);
    guard.continueAction ();
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), (rig / "Kicks").getFullPathName ());

    // The tree still has the rig's folder as its root, as no scan has been reported since Kicks
    // was entered. Row 0 therefore leads to the parent of the rig's folder, not to that of Kicks.
    rig.leftClick (0);
    guard.continueAction ();
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), rig.getFolder ().getParentDirectory ().getFullPathName ());
    // One call was cancelled and two continued; the clicks after this must add none.
    EXPECT_EQ (guard.calls, 3);

    // files and right clicks do not change the folder
    rig.leftClick (rig.findRow ("a.wav"));
    // A left click on row 0 would ask the guard, so this shows that the button makes the
    // difference.
    rig.view->listBoxItemClicked (0, rig.makeClick (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (guard.calls, 3);

    // without a guard the folder changes at once
    rig.view->overwritePresetOrCancel = nullptr;
    rig.leftClick (1);
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), (rig / "Kicks").getFullPathName ());
}

TEST (FileViewComponent, DoubleClickOnAWavFileLoadsItWithALoadingMark)
{
    test::FileViewRig rig;
    addCard (rig);
    rig.start ();

    juce::Array<juce::File> loaded;
    rig.view->loadSampleIntoCurrentZone = [&loaded] (juce::File file) { loaded.add (file); };

    // Neither the parent row nor a folder is a sample, so the loader is not called for them.
    rig.doubleClick (0);
    rig.doubleClick (rig.findRow ("Kicks"));
    EXPECT_TRUE (loaded.isEmpty ());

    const auto row = rig.findRow ("a.wav");
    // Taken before the click, so the time measured below covers the whole life of the mark.
    const auto start = juce::Time::currentTimeMillis ();
    rig.doubleClick (row);
    ASSERT_EQ (loaded.size (), 1);
    EXPECT_EQ (loaded[0], rig / "a.wav");
    EXPECT_EQ (rig.view->getRowText (row), " -  Loading a.wav");
    EXPECT_EQ (rig.view->getRowColour (row), FileViewRows::loadingWavFileColour);
    // The mark belongs to one row and does not spread to other WAV files.
    EXPECT_EQ (rig.view->getRowText (rig.findRow ("pad.wav")), " -  pad.wav");

    // -1 means that no row is marked. The message loop has to run for the mark to end.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.view->getLoadingRow () == -1; }, 4000));
    EXPECT_GT (juce::Time::currentTimeMillis () - start, (juce::int64) FileViewComponent::loadingMarkMs);
    EXPECT_EQ (rig.view->getRowText (row), " -  a.wav");
    // The end of the mark must not load the file a second time.
    EXPECT_EQ (loaded.size (), 1);
}

// A double click on a folder enters it with its first click; its second click lands on the
// row of the folder entered, which may by then be a WAV file, and must not load that file.
TEST (FileViewComponent, ADoubleClickThatEntersAFolderLoadsNothing)
{
    test::FileViewRig rig;
    rig.addFolder ("Kicks");
    rig.start ();

    juce::Array<juce::File> loaded;
    rig.view->loadSampleIntoCurrentZone = [&loaded] (juce::File file) { loaded.add (file); };

    // the first click enters the folder, whose scan lists its first file in the folder's row
    rig.leftClick (1);
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), (rig / "Kicks").getFullPathName ());
    // The tree is refilled by hand with what a scan of Kicks would find; null means that no undo
    // manager records the change.
    rig.directoryData.getRootFolderVT ().removeAllChildren (nullptr);
    rig.addWav ("Kicks/kick1.wav");
    rig.trees.fireRootScanComplete ();
    rig.waitForPasses (2);
    // The file now has the row that the folder had, which is the situation the second click has to
    // cope with.
    ASSERT_EQ (rig.view->getRowText (1), " -  kick1.wav");

    // Sends just the second half of a double click, as the first half already went to the folder.
    rig.secondClick (1);
    EXPECT_TRUE (loaded.isEmpty ());
    EXPECT_EQ (rig.view->getLoadingRow (), -1);

    // a double click of its own on the file loads it
    rig.doubleClick (1);
    ASSERT_EQ (loaded.size (), 1);
    EXPECT_EQ (loaded[0], rig / "Kicks/kick1.wav");
}

TEST (FileViewComponent, ARequestDuringAPassIsServedByAnotherPass)
{
    test::FileViewRig rig;
    rig.addWav ("a.wav");
    rig.addFile ("notes.txt", 4);

    // passEntered tells the test that the pass is running, and releasePass holds it there. Both
    // waits end after 5 seconds, so a failure cannot hang the run.
    juce::WaitableEvent passEntered, releasePass;
    std::atomic<int> passes { 0 };
    rig.view->onUpdatePassStarted = [&]
    {
        // passes++ gives the count before this pass, so the first one is held and later ones run
        // through. The counter is atomic because the hook runs on another thread than the test,
        // which goes on while the pass is held.
        if (passes++ == 0)
        {
            passEntered.signal ();
            releasePass.wait (5000);
        }
    };

    rig.view->init (rig.trees.root);
    ASSERT_TRUE (passEntered.wait (5000));

    // while the first pass is held: the scan lists a new file, and "Show All" is clicked
    rig.addWav ("b.wav");
    rig.trees.fireRootScanComplete ();
    rig.view->getShowAllButton ().triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());   // the click has been handled while the pass is held
    EXPECT_TRUE (rig.view->getShowAllButton ().getToggleState ());
    // Two requests have come in by now, and neither has started a pass beside the one being held.
    EXPECT_EQ (passes.load (), 1);
    releasePass.signal ();

    rig.waitForPasses (2);
    // The held pass began without b.wav and with "Show All" off, so four rows, the parent and
    // three entries, mean that a later pass took in both changes.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.view->getNumRows () == 4; }));
    // b.wav comes after notes.txt because the rows follow the tree, where it was added last.
    EXPECT_EQ (rig.getRowTexts ().joinIntoString ("|"), " >  ..| -  a.wav|    notes.txt| -  b.wav");
}

TEST (FileViewComponent, ListIsACopyThatScanChangesDoNotReach)
{
    test::FileViewRig rig;
    // A ValueTree is a handle to shared data, so setting a property on it later changes the live
    // tree.
    auto wav = rig.addWav ("a.wav");
    rig.start ();

    // the live tree changes; the list shows what the last pass copied until the next pass
    wav.setProperty (FileProperties::NamePropertyId, (rig / "renamed.wav").getFullPathName (), nullptr);
    EXPECT_EQ (rig.view->getRowText (1), " -  a.wav");
    rig.trees.fireRootScanComplete ();
    rig.waitForPasses (2);
    EXPECT_EQ (rig.view->getRowText (1), " -  renamed.wav");
}

TEST (FileViewComponent, LayoutOfTheTopRowAndList)
{
    test::FileViewRig rig;
    rig.view->setSize (200, 300);
    // A margin of 3 runs all round and the buttons are 5 apart: 3 + 70 + 5 puts "Show All" at 78,
    // and 200 - 3 - 78 leaves it 119 wide. The list starts at 3 + 25 + 3 = 31 and has 300 - 31 - 3
    // = 266 left.
    EXPECT_EQ (rig.view->getOptionsButton ().getBounds (), juce::Rectangle<int> (3, 3, 70, 25));
    EXPECT_EQ (rig.view->getShowAllButton ().getBounds (), juce::Rectangle<int> (78, 3, 119, 25));
    EXPECT_EQ (rig.view->getListBox ().getBounds (), juce::Rectangle<int> (3, 31, 194, 266));

    // Inside the margins 34 by 14 remain, so the button shrinks to that and the list gets height 0
    // rather than a negative one.
    rig.view->setSize (40, 20);
    EXPECT_EQ (rig.view->getOptionsButton ().getBounds (), juce::Rectangle<int> (3, 3, 34, 14));
    EXPECT_EQ (rig.view->getListBox ().getHeight (), 0);
}
