/*
 * Builds the main window on the same property trees that start-up makes and checks it from
 * outside: a test changes a property and looks at the window, or works a control and looks at the
 * property. Some changes show at once, while others travel through the message queue; for those
 * the tests run the message loop and often check first that nothing has happened yet. The quit
 * guard tests follow a quit request through the preset editor, which holds it back and, when the
 * preset was edited, asks in an alert window. The trees are declared before the window in each
 * test, so they outlive it.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "app/ApplicationTestHelpers.h"
#include "app/AppProperties.h"
#include "app/GuiControlProperties.h"
#include "app/GuiProperties.h"
#include "app/PersistentRootProperties.h"
#include "app/RootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/validator/ValidatorProperties.h"
#include "audio/AudioPlayerProperties.h"
#include "file_system/DirectoryDataProperties.h"
#include "gui/main/MainComponent.h"
#include "support/CardGenerator.h"

namespace
{
    using QuitState = RuntimeRootProperties::QuitState;

    // The trees that start-up makes before the main window is built.
    struct StartedTrees
    {
        // The wrappers below all work on branches of this one tree, and the window gets only this
        // root, so it sees whatever a test sets through them.
        RootProperties root;
        PersistentRootProperties persistentRoot;
        RuntimeRootProperties runtimeRoot;
        AppProperties appProperties;
        GuiProperties guiProperties;
        GuiControlProperties guiControlProperties;
        PresetProperties editPreset;
        DirectoryDataProperties directoryData;
        ValidatorProperties validator;

        // Passing false leaves the "GUI" tree out, so that a test can add one of its own, as if
        // loaded from a settings file.
        explicit StartedTrees (bool withGui = true)
        {
            // A parent is wrapped before its children, because each wrap creates its tree inside
            // the one it is given.
            persistentRoot.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            appProperties.wrap (persistentRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            if (withGui)
                guiProperties.wrap (persistentRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            runtimeRoot.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);
            guiControlProperties.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            directoryData.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            validator.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);

            PresetManagerProperties presetManager (runtimeRoot.getValueTree (), WrapMode::createIfMissing);
            presetManager.addPreset (PresetManagerProperties::EditPresetName, editPreset.getValueTree ());
            // The edit preset and the unedited one start out equal, but the second is a copy. A
            // later editPreset.setName therefore changes only the first, and that difference is
            // how the guard tests get an edited preset.
            presetManager.addPreset (PresetManagerProperties::UneditedPresetName, editPreset.getValueTree ().createCopy ());
        }

        juce::ValueTree getRoot () const { return root.getValueTree (); }
        juce::ValueTree getGui () const { return persistentRoot.getValueTree ().getChildWithName (GuiProperties::GuiTypeId); }
    };

    // Makes a mouse event at a point in the component's own coordinates. The press position is the
    // same point, so the distance dragged reads as zero, and a handler under test has to go by the
    // position itself.
    juce::MouseEvent mouseAt (juce::Component& c, int x, int y)
    {
        const auto position = juce::Point<int> (x, y).toFloat ();
        return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), position, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime (), position,
                                 juce::Time::getCurrentTime (), 1, true);
    }

}

TEST (CurrentFolderComponent, FormatFolderText)
{
    EXPECT_EQ (CurrentFolderComponent::formatFolderText ("/media/card", ""), "/media/card");
    EXPECT_EQ (CurrentFolderComponent::formatFolderText ("/media/card", "Reading File System: prst001.yml"),
               "/media/card (Reading File System: prst001.yml)");
    // The blank before the bracket stays even without a folder; the brackets go only when the
    // progress text is empty.
    EXPECT_EQ (CurrentFolderComponent::formatFolderText ("", "x"), " (x)");
    EXPECT_EQ (CurrentFolderComponent::formatFolderText ("", ""), "");
}

TEST (MainComponent, LayoutOfBarsAndPanes)
{
    StartedTrees trees;
    MainComponent main (trees.getRoot ());
    EXPECT_EQ (main.getWidth (), 1117);
    EXPECT_EQ (main.getHeight (), 800);

    struct Case
    {
        int w, h;
        juce::Rectangle<int> top, bottom, panes;
    };
    // The bars are 30 high and the panes keep a margin of 3: at 1117 x 800 that leaves 1117 - 6 =
    // 1111 by 800 - 60 - 6 = 734. When height runs short the top bar is served first: at 50 the
    // bottom bar gets the remaining 20, and at 20 it gets nothing. The panes' size stops at 0 and
    // never turns negative.
    const Case cases[] = {
        { 1117, 800, { 0, 0, 1117, 30 }, { 0, 770, 1117, 30 }, { 3, 33, 1111, 734 } },
        { 1117, 609, { 0, 0, 1117, 30 }, { 0, 579, 1117, 30 }, { 3, 33, 1111, 543 } },
        { 800, 50, { 0, 0, 800, 30 }, { 0, 30, 800, 20 }, { 3, 33, 794, 0 } },
        { 4, 20, { 0, 0, 4, 20 }, { 0, 20, 4, 0 }, { 3, 23, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        main.setSize (c.w, c.h);
        EXPECT_EQ (main.getTopBar ().getBounds (), c.top);
        EXPECT_EQ (main.getBottomBar ().getBounds (), c.bottom);
        EXPECT_EQ (main.getOuterSplit ().getBounds (), c.panes);
        // The overlay covers exactly the area of the panes, at each size, even while it is hidden.
        EXPECT_EQ (main.getMidiConfigComponent ().getBounds (), c.panes);
    }
    EXPECT_FALSE (main.getMidiConfigComponent ().isVisible ());
    EXPECT_TRUE (main.getOuterSplit ().isVisible ());
}

TEST (MainComponent, PaneSizesAreRestoredAndEveryDragSavesAllThree)
{
    // "paneSizes" missing from a loaded "GUI" tree: the defaults
    StartedTrees trees (false);
    // This tree has a window size but no pane sizes. It has to be in place before the window is
    // built, since the offsets are checked straight after construction.
    juce::ValueTree loadedGui (GuiProperties::GuiTypeId);
    loadedGui.setProperty (GuiProperties::SizePropertyId, "1117,609", nullptr);
    trees.persistentRoot.getValueTree ().addChild (loadedGui, -1, nullptr);

    MainComponent main (trees.getRoot ());
    EXPECT_EQ (main.getInnerSplit ().getSplitOffset (), 140);
    EXPECT_EQ (main.getMiddleSplit ().getSplitOffset (), 170);
    EXPECT_EQ (main.getOuterSplit ().getSplitOffset (), 480);

    // a drag of the middle divider stores all three
    auto& middle = main.getMiddleSplit ();
    const auto divider = middle.getDividerBounds ();
    middle.mouseMove (mouseAt (middle, divider.getCentreX (), divider.getCentreY ()));
    middle.mouseDrag (mouseAt (middle, 180, divider.getCentreY ()));
    // The pointer's x becomes the offset, so the middle value goes from 170 to 180. The other two
    // were never stored before and are written along with it, in the order inner, middle, outer.
    EXPECT_EQ (loadedGui[GuiProperties::PaneSizesPropertyId].toString (), "140,180,480");

    // dragged past the window's edge, the saved offset keeps the divider inside
    middle.mouseDrag (mouseAt (middle, 50000, divider.getCentreY ()));
    // The stored value is the limited offset, not the pointer's 50000, so the next start does not
    // restore a divider that lies outside the window.
    EXPECT_EQ (loadedGui[GuiProperties::PaneSizesPropertyId].toString (),
               "140," + juce::String (middle.getMaxSplitOffset ()) + ",480");
    EXPECT_LE (middle.getDividerBounds ().getRight (), middle.getWidth ());
}

TEST (MainComponent, SavedPaneSizesAreUsed)
{
    StartedTrees trees;
    // Set before the window exists, as saved settings would be; three different values show that
    // none is handed to the wrong divider.
    trees.guiProperties.setPaneSizes (100, 220, 300);
    MainComponent main (trees.getRoot ());
    EXPECT_EQ (main.getInnerSplit ().getSplitOffset (), 100);
    EXPECT_EQ (main.getMiddleSplit ().getSplitOffset (), 220);
    EXPECT_EQ (main.getOuterSplit ().getSplitOffset (), 300);
}

TEST (MainComponent, TopBarShowsTheMostRecentFolderAndTheScansProgress)
{
    StartedTrees trees;
    trees.appProperties.setMostRecentFolder ("/media/card");
    trees.directoryData.setProgress ("Reading File System: a.wav");
    // A decoy: the scan's folder differs from the one in the settings, so the text shows which of
    // the two the bar reads.
    trees.directoryData.setRootFolder ("/elsewhere");
    MainComponent main (trees.getRoot ());
    EXPECT_EQ (main.getTopBar ().getText (), "/media/card (Reading File System: a.wav)") << "the folder of the settings, not the scan's";

    // The bar follows at once; no message loop runs between a change and its check here. An empty
    // progress text takes the brackets away too.
    trees.directoryData.setProgress ("");
    EXPECT_EQ (main.getTopBar ().getText (), "/media/card");

    trees.appProperties.setMostRecentFolder ("/media/other");
    EXPECT_EQ (main.getTopBar ().getText (), "/media/other");
}

TEST (MainComponent, BottomBarShowsTheValidatorsProgressAndOpensTheAudioSettings)
{
    StartedTrees trees;
    // Set before the window is built, so that the next check can tell a bar that reads the present
    // value from one that waits for changes.
    trees.validator.setProgressUpdate ("before the window");
    MainComponent main (trees.getRoot ());
    EXPECT_EQ (main.getBottomBar ().getStatusText (), "") << "only texts that arrive afterwards are shown";

    trees.validator.setProgressUpdate ("Validating: prst001.yml");
    EXPECT_EQ (main.getBottomBar ().getStatusText (), "") << "shown through the message queue";
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return main.getBottomBar ().getStatusText () == "Validating: prst001.yml"; }, 2000));

    // every click toggles the trigger on which the player opens its dialog
    AudioPlayerProperties player;
    // With existingOnly nothing is created here, so the tree must be there already. Callbacks are
    // on because the test counts the trigger's changes.
    player.wrap (trees.runtimeRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    int dialogRequests = 0;
    player.onShowConfigDialogChange = [&] { ++dialogRequests; };
    // triggerClick only posts the click, so both are still pending when the loop below starts. Two
    // clicks have to give two requests: a trigger set to a fixed value would change just once.
    main.getBottomBar ().getSettingsButton ().triggerClick ();
    main.getBottomBar ().getSettingsButton ().triggerClick ();
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return dialogRequests == 2; }, 2000));
}

TEST (MainComponent, MidiConfigurationOverlayShowsItself)
{
    StartedTrees trees;
    MainComponent main (trees.getRoot ());
    EXPECT_FALSE (main.getMidiConfigComponent ().isVisible ());
    // The overlay shows and hides within the property's own change, without the message loop.
    trees.guiControlProperties.setShowMidiConfigWindow (true);
    EXPECT_TRUE (main.getMidiConfigComponent ().isVisible ());
    trees.guiControlProperties.setShowMidiConfigWindow (false);
    EXPECT_FALSE (main.getMidiConfigComponent ().isVisible ());
}

TEST (PresetEditorQuitGuard, NothingEditedLetsTheQuitGoThroughAPostedCall)
{
    StartedTrees trees;
    MainComponent main (trees.getRoot ());

    // The quit is agreed to beforehand, so the idle state seen after the request can only come
    // from the editor taking that back.
    trees.runtimeRoot.setPreferredQuitState (QuitState::now);
    trees.runtimeRoot.triggerSystemRequestedQuit ();
    EXPECT_EQ (trees.runtimeRoot.getPreferredQuitState (), QuitState::idle) << "the editor always holds the quit first";
    EXPECT_EQ (trees.runtimeRoot.getQuitState (), QuitState::idle);
    EXPECT_EQ (test::findAlertWindow (), nullptr);

    // With nothing edited no question is asked, yet the quit still comes later, through the
    // message queue and not inside the request.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return trees.runtimeRoot.getQuitState () == QuitState::now; }, 2000));
}

TEST (PresetEditorQuitGuardDesktop, EditedPresetAsksAndCancelKeepsRunning)
{
    StartedTrees trees;
    MainComponent main (trees.getRoot ());
    trees.editPreset.setName ("Edited");

    trees.runtimeRoot.setPreferredQuitState (QuitState::now);
    trees.runtimeRoot.triggerSystemRequestedQuit ();
    // The window is already up when the request returns, so it can be looked for without running
    // the loop.
    auto* alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName (), "Overwriting Edited Preset");

    alert->triggerButtonClick ("Cancel");
    ASSERT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () == nullptr; }, 2000));
    // the box posts its answer on, and "Continue" would post once more to agree
    ASSERT_TRUE (test::runNestedPostedCalls (2));
    EXPECT_EQ (test::findAlertWindow (), nullptr);
    // This means something only after the posted calls have run: agreeing to quit would also
    // arrive late, and an earlier check would find the state idle either way.
    EXPECT_EQ (trees.runtimeRoot.getPreferredQuitState (), QuitState::idle);
    EXPECT_EQ (trees.runtimeRoot.getQuitState (), QuitState::idle);
    EXPECT_EQ (trees.editPreset.getName (), "Edited") << "nothing is saved or reset";
}

TEST (PresetEditorQuitGuardDesktop, EditedPresetContinueQuitsWithoutSaving)
{
    StartedTrees trees;
    MainComponent main (trees.getRoot ());
    trees.editPreset.setName ("Edited");

    // No preferred state is set here, and the quit still ends as "now" once the user agrees.
    trees.runtimeRoot.triggerSystemRequestedQuit ();
    auto* alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    alert->triggerButtonClick ("Continue (lose changes)");
    EXPECT_EQ (trees.runtimeRoot.getQuitState (), QuitState::idle) << "the outcome arrives through the message queue";
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return trees.runtimeRoot.getQuitState () == QuitState::now; }, 2000));
    // Continuing gives up the edits by quitting; the preset in the tree is not reset on the way.
    EXPECT_EQ (trees.editPreset.getName (), "Edited");
}

TEST (PresetEditorQuitGuardDesktop, ViewsRunTheSameGuard)
{
    StartedTrees trees;
    MainComponent main (trees.getRoot ());

    int continued = 0, cancelled = 0;
    // Views hand over two callbacks, one to go on and one to stay. With nothing edited the first
    // runs inside the call, which is why the count is checked without a message loop.
    main.getPresetEditor ().overwritePresetOrCancel ([&] { ++continued; }, [&] { ++cancelled; });
    EXPECT_EQ (continued, 1) << "nothing edited: continues before returning";

    trees.editPreset.setName ("Edited");
    main.getPresetEditor ().overwritePresetOrCancel ([&] { ++continued; }, [&] { ++cancelled; });
    auto* alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    // Ends the window with the result 0 and without a button. That has to count as a cancel, so
    // that closing the box never loses edits.
    alert->exitModalState (0);   // closed another way, as with the escape key
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return cancelled == 1; }, 2000));
    EXPECT_EQ (continued, 1);
}

TEST (MainComponent, ProgressArrivingAfterTheWindowIsGoneIsDropped)
{
    StartedTrees trees;
    // Held by pointer so that the window can be destroyed in the middle of the test while the
    // trees live on.
    auto main = std::make_unique<MainComponent> (trees.getRoot ());
    // while the window exists, progress reaches the status bar through a posted call
    trees.validator.setProgressUpdate ("shown");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return main->getBottomBar ().getStatusText () == "shown"; }));

    // The change leaves a call waiting in the queue, and the window is destroyed before the loop
    // can run it. Running the loop in between would miss the case being tested.
    trees.validator.setProgressUpdate ("late");
    main.reset ();
    // the call posted for "late" finds the bar gone and is dropped
    EXPECT_TRUE (test::runPostedCalls ());
    // The property keeps its text; only the display is lost.
    EXPECT_EQ (trees.validator.getProgressUpdate (), "late");
}

TEST (MainComponent, MidiConfigurationWindowReadsTheCardOverThePanes)
{
    test::TempFolder card;
    CardGenerator::Layout layout;
    layout.numFolders = 1;
    layout.wavsPerFolder = 2;
    layout.presetsPerFolder = 2;
    CardGenerator::generate (card.get (), layout);
    // Only some of the settings are written. The checks below look for two of them by their
    // display texts: assign 3 reads as "Chroma VZ" and colAcc 101 as "<= Velocity".
    ASSERT_TRUE ((card / "midi1.yml").replaceWithText ("# MIDI Setup\r\nmode : 0\r\nassign : 3\r\nbasicchannel : 9\r\n"
                                                       "colAcc : 101\r\npitchwheelsemi : 2\r\nvelocitydepth : 64\r\nindexbasekey : 60"));

    StartedTrees trees;
    // The dialog takes its folder from this setting, as the check on getMidiSetupsFolder shows.
    trees.appProperties.setMostRecentFolder (card.get ().getFullPathName ());
    MainComponent main (trees.getRoot ());
    auto& window = main.getMidiConfigComponent ();

    trees.guiControlProperties.setShowMidiConfigWindow (true);
    ASSERT_TRUE (window.isVisible ());
    auto& dialog = window.getDialog ();
    EXPECT_EQ (dialog.getMidiSetupsFolder (), card.get ());
    EXPECT_EQ (dialog.getEditor (0).getComboBox (MidiSetupProperties::AssignPropertyId)->getText (), "Chroma VZ");
    EXPECT_EQ (dialog.getEditor (0).getComboBox (MidiSetupProperties::ColACCPropertyId)->getText (), "<= Velocity");
    // The dialog is centred across the overlay, whose width is 1111: 555 - 200 = 355. These are
    // the overlay's coordinates, not the main window's.
    EXPECT_EQ (dialog.getBounds (), juce::Rectangle<int> (1111 / 2 - 200, 13, 400, 459));
    // getComponentAt finds nothing in a component that is not visible. The point (20, 300) lies
    // over the panes but left of the dialog, which starts at 3 + 355 = 358, so the overlay itself
    // must answer.
    main.setVisible (true);
    EXPECT_EQ (main.getComponentAt (20, 300), &window) << "the overlay takes the clicks meant for the panes";

    // a tick after an edit marks its tab
    dialog.getEditor (0).getComboBox (MidiSetupProperties::NotificationsPropertyId)->setSelectedId (1, juce::sendNotificationSync);
    // Called directly instead of waiting for the timer; the mark on the tab appears with this
    // tick.
    dialog.timerCallback ();
    EXPECT_EQ (dialog.getTabs ().getTabNames ()[0], "1*");
}

// Goes through the ways to answer the box, with new trees and a new window for each. The keys are
// sent through the window's peer, so they take the route of real key presses and do not call a
// button directly.
TEST (PresetEditorQuitGuardDesktop, ReturnAndEscapeCancelOnlyAClickLosesTheEdits)
{
    struct Case
    {
        const char* answer;   // a key, or the button clicked
        bool continues;
    };
    // Return and Escape both cancel, so a key pressed by habit keeps the edits. The "c" row is
    // there because both button texts begin with that letter, and it must choose neither.
    const Case cases[] = { { "Return", false }, { "Escape", false }, { "c", false }, { "Cancel", false }, { "Continue (lose changes)", true } };

    for (const auto& c : cases)
    {
        StartedTrees trees;
        MainComponent main (trees.getRoot ());
        trees.editPreset.setName ("Edited");

        int continued = 0, cancelled = 0;
        main.getPresetEditor ().overwritePresetOrCancel ([&] { ++continued; }, [&] { ++cancelled; });
        auto* alert = test::findAlertWindow ();
        ASSERT_NE (alert, nullptr) << c.answer;
        ASSERT_EQ (alert->getName (), "Overwriting Edited Preset");

        const juce::String answer (c.answer);
        if (answer == "Return")
            alert->getPeer ()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        else if (answer == "Escape")
            alert->getPeer ()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        else if (answer == "c")
            alert->getPeer ()->handleKeyPress (juce::KeyPress ('c', {}, 'c'));
        else
            alert->triggerButtonClick (answer);

        if (answer == "c")
        {
            // a letter answers nothing; the box stays until it is answered
            ASSERT_TRUE (test::runPostedCalls ());
            ASSERT_EQ (test::findAlertWindow (), alert);
            // The letter has left the box open, so Return closes it. That is a cancel, which is
            // why the row for "c" expects one.
            alert->getPeer ()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        }
        // Waits for either callback, so a wrong answer shows up in the two counts below and not as
        // a timeout.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return continued + cancelled == 1; }, 2000)) << c.answer;
        EXPECT_EQ (continued, c.continues ? 1 : 0) << c.answer;
        EXPECT_EQ (cancelled, c.continues ? 0 : 1) << c.answer;
        EXPECT_EQ (trees.editPreset.getName (), "Edited") << c.answer;
        // The box has to be gone before the next round, or findAlertWindow could return the old
        // one.
        EXPECT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () == nullptr; }, 2000));
    }
}
