// The application started on a card folder: the scan and the validation pass that follows it,
// the sample cache and the edit manager bound to the same samples, and quitting while the card
// is being read or validated.
#include <gtest/gtest.h>

#include "ApplicationTestHelpers.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "assimil8or/validator/ValidatorProperties.h"
#include "audio/SampleManagerProperties.h"
#include "audio/SampleProperties.h"
#include "app/GuiControlProperties.h"
#include "app/SystemServices.h"
#include "file_system/DirectoryDataProperties.h"
#include "file_system/FolderProperties.h"
#include "gui/main/MainComponent.h"
#include "gui/validator/Assimil8orValidatorComponent.h"
#include "gui/validator/RenameDialogContent.h"
#include "gui/validator/ValidatorToolWindow.h"
#include "app/PersistentRootProperties.h"
#include "app/AppProperties.h"
#include "assimil8or/preset/PresetFile.h"
#include "gui/widgets/WidgetTestHelpers.h"
#include "support/CardGenerator.h"
#include "support/Screenshot.h"

namespace
{
    // The result is a handle to the application's live node, so properties wrapped around it
    // follow the running program. The application must have been started, or there is no such
    // child to find.
    juce::ValueTree runtimeRootOf (VeltraneApplication& app)
    {
        return app.getRootTree ().getChildWithName (RuntimeRootProperties::RuntimeRootTypeId);
    }

    // Asks the running application to quit, as the close button does, and takes it down.
    void quitAndShutDown (test::RunningApplication& app)
    {
        // The ASSERT below leaves only this helper, not the test that called it.
        app->systemRequestedQuit ();
        ASSERT_TRUE (app.waitForQuit (5000));
        // Taken after the quit has come through, so only the shutdown itself is timed. The counter
        // is unsigned, so the difference stays right even if it wraps in between.
        const auto started = juce::Time::getMillisecondCounter ();
        app.shutdown ();
        EXPECT_LT (juce::Time::getMillisecondCounter () - started, 20000u) << "shutdown waits for no pass to finish";
    }

    // The user's mouse on the main window: presses and releases sent through the window's peer, as
    // the window system sends them, so the framework finds the component under the pointer.
    class WindowMouse
    {
    public:
        // Keeps a reference to the window and uses its peer, so the window must be on the desktop
        // and outlive each call.
        explicit WindowMouse (juce::Component& topLevelWindow) : window (topLevelWindow) {}

        // leaves the pointer up and away, while the window still exists
        void moveAway () { send ({ -1, -1 }, {}); }

        void click (juce::Component& target, juce::Point<int> positionInTarget)
        {
            // The peer expects positions relative to the window, whereas callers give them
            // relative to the component they click.
            const auto position = window.getLocalPoint (&target, positionInTarget);
            // A move without buttons comes first, so the framework has the pointer over the target
            // before the button goes down; the last event, again without buttons, is the release.
            send (position, {});
            send (position, juce::ModifierKeys::leftButtonModifier);
            send (position, {});
        }

        void click (juce::Component& target) { click (target, target.getLocalBounds ().getCentre ()); }

    private:
        void send (juce::Point<int> position, juce::ModifierKeys mods)
        {
            // The desktop's own pointer is moved as well, so code that asks for the mouse position
            // gets the same answer as the event carries.
            juce::Desktop::setMousePosition (window.localPointToGlobal (position));
            // Each event is stamped a second after the one before. Two clicks in a row therefore
            // have their presses three seconds apart and are not taken for a double click, however
            // fast the test runs.
            window.getPeer ()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat (), mods,
                                                 juce::MouseInputSource::defaultPressure, 0.0f, time += 1000);
        }

        juce::Component& window;
        juce::int64 time { juce::Time::currentTimeMillis () };
    };

    CardGenerator::Layout cardLayout (int numFolders, int wavsPerFolder, int presetsPerFolder)
    {
        // The fields not set here keep the layout's defaults; callers change them afterwards where
        // they need to.
        CardGenerator::Layout layout;
        layout.numFolders = numFolders;
        layout.wavsPerFolder = wavsPerFolder;
        layout.presetsPerFolder = presetsPerFolder;
        return layout;
    }

    CardGenerator::Layout largeCard ()
    {
        // 100 folders of 100 WAV files give 10,000 entries, far beyond the 2,000th at which the
        // worker is held, so the hold is reached with much of the work still to do.
        return cardLayout (100, 100, 20);
    }
}

TEST (VeltraneApplicationOnACard, StartScansTheMostRecentFolder)
{
    // Declared before the application, so they are destroyed after it: the folders must not be
    // deleted while its threads may still read them.
    test::TempFolder configHome, card;
    auto layout = cardLayout (2, 3, 2);
    CardGenerator::generate (card.get (), layout);
    CardGenerator::writeWav (card / "kick.wav", { 16, 1, 48000, false, 3000 });
    // No file of this name is written, so the preset gives the validation something certain to
    // report.
    CardGenerator::writePreset (card.get (), 1, "Lost", { "missing.wav" });

    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    // The settings have to be on disk, and the configuration folder redirected, before the
    // application is constructed, since it reads the card's path at start.
    test::writeSettingsNaming (configHome.get (), card.get ());

    test::RunningApplication app;
    DirectoryDataProperties directoryData (runtimeRootOf (*app), WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (directoryData.getRootFolder (), card.get ().getFullPathName ());
    // The test runs on the message thread, so it has to pump the loop while it waits; blocking
    // here would also hold up the posted calls that carry the scan's progress.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getStatus () == DirectoryDataProperties::ScanStatus::done; }, 30000));

    FolderProperties rootFolder (directoryData.getValueTree (), WrapMode::existingOnly);
    EXPECT_GE (rootFolder.getValueTree ().getNumChildren (), 3) << "two folders and kick.wav at least";

    // the finished scan starts a validation pass, which finds the missing sample
    ValidatorProperties validator (runtimeRootOf (*app), WrapMode::existingOnly, ChangeCallbacks::off);
    auto missingReported = [&]
    {
        // The idle status alone could be read before the pass has begun, so the expected entry
        // must be in the results as well.
        return validator.getScanStatus () == ValidatorProperties::idleStatus
               && validator.getValidatorResultListVT ().toXmlString ().contains ("missing.wav");
    };
    EXPECT_TRUE (test::runMessageLoopUntil (missingReported, 30000)) << validator.getValidatorResultListVT ().toXmlString ();

    // the edit manager reads the samples that the cache loads for the "edit" preset
    PresetManagerProperties presetManager (runtimeRootOf (*app), WrapMode::existingOnly);
    PresetProperties edit;
    edit.wrap (presetManager.getPresetVT (PresetManagerProperties::EditPresetName), WrapMode::existingOnly, ChangeCallbacks::off);
    ChannelProperties channel;
    channel.wrap (edit.getChannelVT (0), WrapMode::existingOnly, ChangeCallbacks::off);
    ZoneProperties zone;
    zone.wrap (channel.getZoneVT (0), WrapMode::existingOnly, ChangeCallbacks::off);
    // The loop length decides the number checked at the end: a sample of 3000 less a loop of 100
    // leaves 2900 as the latest loop start.
    zone.setLoopLength (100.0, false);
    // Naming the sample in the live "edit" preset is what makes the cache load it; nothing else
    // here asks for the load.
    zone.setSample ("kick.wav");
    // as if the preset had been loaded so: nothing counts as edited
    PresetProperties::copyTreeProperties (edit.getValueTree (), presetManager.getPresetVT (PresetManagerProperties::UneditedPresetName));

    SampleManagerProperties samples (runtimeRootOf (*app), WrapMode::existingOnly);
    SampleProperties sample;
    sample.wrap (samples.getSamplePropertiesVT (0, 0), WrapMode::existingOnly, ChangeCallbacks::off);
    // The edit manager's answer depends on the loaded length, so the test goes no further until
    // the sample is there.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return sample.getStatus () == SampleStatus::loaded; }, 5000));

    SystemServices services (runtimeRootOf (*app), WrapMode::existingOnly, ChangeCallbacks::off);
    ASSERT_NE (services.getEditManager (), nullptr);
    ASSERT_NE (services.getAudioManager (), nullptr);
    EXPECT_EQ (services.getEditManager ()->getMaxLoopStart (0, 0), 2900) << "the edit manager sees the loaded sample's length";

    quitAndShutDown (app);
}

// The application started on a generated card of 10,000 WAV files in 100 folders with 2,000
// presets, which takes a while to scan and to validate. The scan or the validation is held at its
// 2,000th entry until the test quits, so the quit always comes in the middle of it,
// however fast the machine.
class VeltraneApplicationOnALargeCard : public ::testing::Test
{
protected:
    VeltraneApplicationOnALargeCard ()
    {
        // The card and the settings are complete before start() is called; the application is made
        // only then, so each test can first choose what is held.
        CardGenerator::generate (card.get (), largeCard ());
        test::writeSettingsNaming (configHome.get (), card.get ());
    }

    // starts the application with the scan held ('holdTheScan') or the validation held
    void start (bool holdTheScan)
    {
        // The hooks are installed from the callback given to the constructor. Set after the
        // constructor had returned, they could miss entries that the worker had already handled.
        app = std::make_unique<test::RunningApplication> ([this, holdTheScan] (VeltraneApplication& application)
        {
            // Only one of the two hooks is installed, so in the validation test the scan runs
            // through unhindered and can start the pass that is then held.
            if (holdTheScan)
            {
                application.getDirectoryValueTree ().onEntryListed = [this] (bool isCheck, const juce::File&)
                {
                    // Calls with 'isCheck' set are left out of the count, because the increment is
                    // skipped for them. Comparing with == makes the hold happen once, at entry
                    // 2,000 exactly.
                    if (! isCheck && ++entriesScanned == holdAt)
                        holdUntilQuit (scanHeld);
                };
            }
            else
            {
                application.getValidator ().onBeforeItem = [this] (const juce::String&)
                {
                    if (++itemsValidated == holdAt)
                        holdUntilQuit (validationHeld);
                };
            }
        });
        // Wrapped after the start, since the runtime tree belongs to the application.
        directoryData.wrap (runtimeRootOf (**app), WrapMode::existingOnly, ChangeCallbacks::off);
        validator.wrap (runtimeRootOf (**app), WrapMode::existingOnly, ChangeCallbacks::off);
    }

    // on the worker: waits until the application stops the worker's thread
    static void holdUntilQuit (std::atomic<bool>& held)
    {
        // Set before the waiting begins: the test on the message thread watches this flag to learn
        // that the worker has stopped at its entry.
        held = true;
        // The wait is short and repeated, so the request to exit is noticed within about 10 ms
        // even without a notification. Nothing else ends the loop, so a test that reaches the hold
        // must go on to quit.
        while (! juce::Thread::currentThreadShouldExit ())
            juce::Thread::getCurrentThread ()->wait (10);
    }

    static constexpr int holdAt = 2000;
    // Atomic because the worker writes them while the message thread reads the flags.
    std::atomic<int> entriesScanned { 0 }, itemsValidated { 0 };
    std::atomic<bool> scanHeld { false }, validationHeld { false };
    // The order of these members matters. 'scopedConfigHome' is initialised from 'configHome' and
    // so follows it, and 'app' comes after both folders, so it is destroyed before they are
    // deleted.
    test::TempFolder configHome, card;
    test::ScopedConfigHome scopedConfigHome { configHome.get () };
    std::unique_ptr<test::RunningApplication> app;
    DirectoryDataProperties directoryData;
    ValidatorProperties validator;
};

TEST_F (VeltraneApplicationOnALargeCard, QuitDuringTheScan)
{
    start (true);
    // The limit is generous because the scan has to get through 2,000 entries first; the wait ends
    // as soon as the flag is set.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return scanHeld.load (); }, 120000));
    // Shows that the quit below really falls inside the scan.
    EXPECT_NE (directoryData.getStatus (), DirectoryDataProperties::ScanStatus::done);

    quitAndShutDown (*app);
}

TEST_F (VeltraneApplicationOnALargeCard, QuitDuringTheValidation)
{
    start (false);
    // The validation follows the scan, so the two are awaited in that order, each with its own
    // limit; a failure then tells which of them got stuck.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getStatus () == DirectoryDataProperties::ScanStatus::done; }, 120000));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return validationHeld.load (); }, 120000));
    // The worker is held at its entry, so the status cannot move on between this check and the
    // quit.
    EXPECT_EQ (validator.getScanStatus (), ValidatorProperties::scanningStatus);

    quitAndShutDown (*app);
}

TEST (VeltraneApplicationOnACard, MidiSetupsAreEditedAndSavedInTheirWindow)
{
    test::TempFolder configHome, card;
    auto layout = cardLayout (1, 2, 2);
    CardGenerator::generate (card.get (), layout);
    // Only three settings are given, and the last line has no line end, so the load has to cope
    // with a short file. The values are picked up again below: 11 in the assign box and 90 in the
    // depth field.
    ASSERT_TRUE ((card / "midi4.yml").replaceWithText ("# MIDI Setup\r\nmode : 2\r\nassign : 11\r\nvelocitydepth : 90"));

    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    test::writeSettingsNaming (configHome.get (), card.get ());

    test::RunningApplication app;
    auto* main = dynamic_cast<MainComponent*> (app->getMainWindow ()->getContentComponent ());
    ASSERT_NE (main, nullptr);
    auto& window = main->getMidiConfigComponent ();
    auto& dialog = window.getDialog ();
    EXPECT_FALSE (window.isVisible ());

    // what the preset editor's "Midi Setups" entry does
    GuiControlProperties guiControl;
    guiControl.wrap (runtimeRootOf (*app), WrapMode::existingOnly, ChangeCallbacks::off);
    // Writing the property opens the window within the call, so the next line can check it without
    // pumping the loop.
    guiControl.setShowMidiConfigWindow (true);
    ASSERT_TRUE (window.isShowing ());
    EXPECT_EQ (dialog.getMidiSetupsFolder (), card.get ());
    // Tabs and editors count from 0, so index 3 is the tab for midi4.yml.
    dialog.getTabs ().setCurrentTabIndex (3);
    EXPECT_EQ (dialog.getEditor (3).getComboBox (MidiSetupProperties::AssignPropertyId)->getText (), "Multi VZ");
    EXPECT_EQ (dialog.getEditor (3).getVelocityDepthTextEditor ().getText (), "90");

    // an edit marks its tab and enables SAVE within a tick of the running timer
    dialog.getEditor (3).getComboBox (MidiSetupProperties::PitchWheelSemiPropertyId)->setSelectedId (25, juce::sendNotificationSync);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return dialog.getSaveButton ().isEnabled (); }, 2000));
    // The star is the mark of an unsaved edit on the tab's name.
    EXPECT_EQ (dialog.getTabs ().getTabNames ()[3], "4*");

    EXPECT_TRUE (test::writeScreenshotWhenAsked (*app->getMainWindow (), "midi-config-window.png"));

    // triggerClick posts the click and does not run it at once, hence the wait for the window to
    // close.
    dialog.getSaveButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! window.isVisible (); }, 2000));
    // The box was set to item id 25 and the file holds 24: the ids are one above the values, as a
    // ComboBox keeps id 0 for "nothing selected".
    EXPECT_TRUE ((card / "midi4.yml").loadFileAsString ().contains ("pitchwheelsemi : 24"));
    // A setting that was loaded but not touched has to survive the save.
    EXPECT_TRUE ((card / "midi4.yml").loadFileAsString ().contains ("assign : 11"));
    // Only midi4.yml was there at the start; SAVE writes the files of all nine tabs.
    for (auto number = 1; number <= 9; ++number)
        EXPECT_TRUE ((card / ("midi" + juce::String (number) + ".yml")).existsAsFile ()) << number;

    quitAndShutDown (app);
}

// The user's road through the preset editor: open the card, enter its preset folder, click a
// slot, change a zone's level, SAVE; the slot's file then holds the change.
TEST (VeltraneApplicationOnACardDesktop, AnEditedZoneLevelIsSavedIntoTheClickedSlot)
{
    test::TempFolder configHome, card;
    auto layout = cardLayout (1, 4, 3);
    layout.samplesPerPreset = 2;
    CardGenerator::generate (card.get (), layout);
    const auto presetFolder = card / "folder001";
    const auto slotFile = presetFolder.getChildFile ("prst002.yml");
    // Kept to show after the save that the file was written at all.
    const auto originalText = slotFile.loadFileAsString ();

    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    test::writeSettingsNaming (configHome.get (), card.get ());

    test::RunningApplication app;
    auto* main = dynamic_cast<MainComponent*> (app->getMainWindow ()->getContentComponent ());
    ASSERT_NE (main, nullptr);
    WindowMouse mouse (*app->getMainWindow ());
    auto& fileView = main->getFileView ();
    auto& presetList = main->getPresetList ();
    auto& editor = main->getPresetEditor ();

    // the card's root lists its folder; a click enters it
    const auto folderRow = [&fileView]
    {
        // Only the end of the row's text is compared, so anything the view puts in front of the
        // name does not matter.
        for (auto row = 0; row < fileView.getNumRows (); ++row)
            if (fileView.getRowText (row).endsWith ("folder001"))
                return row;
        return -1;
    };
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return folderRow () >= 0; }, 30000));
    auto& fileList = fileView.getListBox ();
    // With 'true' the row's rectangle is relative to the list box, which is what click() expects.
    // It is worked out at the moment of the click, since the row may have moved while the list was
    // being filled.
    mouse.click (fileList, fileList.getRowPosition (folderRow (), true).getCentre ());
    // Entering the folder loads its slot 1 without a click. Waiting for that first keeps it from
    // coming after the click on slot 2 and replacing it.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return presetList.getSlotList ().getFolder () == presetFolder && presetList.getLoadedSlot () == 1; }, 30000));

    // a click on slot 2 opens it
    auto& slots = presetList.getListBox ();
    // Rows count from 0, so row 1 is slot 2. It has to be scrolled into view, or its centre could
    // lie outside the visible list and the click would hit something else.
    slots.scrollToEnsureRowIsOnscreen (1);
    mouse.click (slots, slots.getRowPosition (1, true).getCentre ());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return presetList.getLoadedSlot () == 2; }, 5000));
    EXPECT_EQ (editor.getNameEditor ().getText (), "Preset2");
    EXPECT_EQ (editor.getPresetNumberLabel ().getText (), "Preset 2");

    // channel 1, zone 1: its sample is loaded, so its level field takes a new level
    mouse.click (*editor.getChannelTabs ().getTabbedButtonBar ().getTabButton (0));
    auto& channelEditor = editor.getChannelEditor (0);
    auto& zoneEditor = channelEditor.getZoneEditor (0);
    auto* levelField = dynamic_cast<CustomTextEditorDouble*> (zoneEditor.findChildWithID ("LevelOffset"));
    ASSERT_NE (levelField, nullptr);
    // The field stays disabled until the zone's sample has been loaded, which happens after the
    // slot is shown as loaded.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return levelField->isEnabled () && levelField->isShowing (); }, 5000));
    // The starting point for the check after typing: SAVE must be lit by the new level and by
    // nothing before it.
    EXPECT_FALSE (editor.getSaveButton ().isEnabled ());
    mouse.click (*levelField);
    // With everything selected, the insertion replaces the old level.
    levelField->selectAll ();
    levelField->insertTextAtCaret ("-6.5");
    // A TextEditor posts its change notification, so it is delivered before the value is
    // committed.
    test::deliverPostedMessages ();
    // The handler is called directly, so this step does not depend on the window having the
    // keyboard focus.
    levelField->onReturnKey ();

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor.getSaveButton ().isEnabled (); }, 2000));
    EXPECT_TRUE (test::writeScreenshotWhenAsked (editor, "preset-editor.png"));
    EXPECT_TRUE (test::writeScreenshotWhenAsked (*app->getMainWindow (), "main-window.png"));
    mouse.click (editor.getSaveButton ());
    // SAVE going dark again is the sign that the preset no longer counts as edited.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! editor.getSaveButton ().isEnabled (); }, 2000));
    // A failed save would have to tell the user; no box may be open.
    EXPECT_EQ (test::findAlertWindow (), nullptr);

    // the file on disk holds the change, and only in its zone
    EXPECT_NE (slotFile.loadFileAsString (), originalText);
    juce::StringArray lines;
    // Read back with the program's own reader and parser, so the check is on the values and not on
    // how the text is laid out.
    ASSERT_TRUE (PresetFile::readLines (slotFile, lines).wasOk ());
    PresetFile savedFile;
    savedFile.parse (lines);
    PresetProperties saved (savedFile.getPresetVT ());
    EXPECT_EQ (saved.getId (), 2);
    EXPECT_EQ (saved.getName (), "Preset2");
    ChannelProperties savedChannel (saved.getChannelVT (0));
    ZoneProperties savedZone (savedChannel.getZoneVT (0), WrapMode::existingOnly);
    ZoneProperties savedSecondZone (savedChannel.getZoneVT (1), WrapMode::existingOnly);
    EXPECT_DOUBLE_EQ (savedZone.getLevelOffset (), -6.5);
    // The second zone of the same channel keeps its level, so the new one went into the clicked
    // zone only.
    EXPECT_DOUBLE_EQ (savedSecondZone.getLevelOffset (), 0.0);
    EXPECT_TRUE (savedZone.getSample ().isNotEmpty ());
    EXPECT_EQ (savedFile.getParseErrorsVT ().getNumChildren (), 0);
    // The neighbouring slot, which was loaded before slot 2, must not have received the edit.
    EXPECT_FALSE (presetFolder.getChildFile ("prst001.yml").loadFileAsString ().contains ("LevelOffset"));

    // nothing is edited any more: the quit asks nothing
    mouse.moveAway ();
    quitAndShutDown (app);
}

namespace
{
    // The application started on a card of one folder ("folder001": four samples, three presets
    // of two samples each) named in its settings; 'prepare' may change the folder first.
    struct ApplicationOnAFolderCard
    {
        // An instance is a started application with a mouse on its window. The constructor cannot
        // stop the test, so each test first checks that 'main' is not null.
        explicit ApplicationOnAFolderCard (const std::function<void (const juce::File& folder)>& prepare = {})
        {
            auto layout = cardLayout (1, 4, 3);
            layout.samplesPerPreset = 2;
            CardGenerator::generate (card.get (), layout);
            // Runs after the card is generated and before the application starts, so the first
            // scan already finds the changed folder.
            if (prepare)
                prepare (presetFolder);
            test::writeSettingsNaming (configHome.get (), card.get ());
            app = std::make_unique<test::RunningApplication> ();
            main = dynamic_cast<MainComponent*> ((*app)->getMainWindow ()->getContentComponent ());
            mouse = std::make_unique<WindowMouse> (*(*app)->getMainWindow ());
            // The manager is a temporary, but the tree it returns is a handle that keeps the
            // shared node alive, so 'editPreset' stays bound to the live preset.
            editPreset.wrap (PresetManagerProperties (runtimeRootOf (**app), WrapMode::existingOnly).getPresetVT (PresetManagerProperties::EditPresetName),
                             WrapMode::existingOnly, ChangeCallbacks::off);
        }

        // The file view's row whose text ends so, or -1.
        int rowEndingWith (const juce::String& text)
        {
            auto& fileView = main->getFileView ();
            for (auto row = 0; row < fileView.getNumRows (); ++row)
                if (fileView.getRowText (row).endsWith (text))
                    return row;
            return -1;
        }

        void clickFileRow (const juce::String& text)
        {
            // The row has to exist: callers wait for rowEndingWith() to give 0 or more before they
            // click.
            auto& fileList = main->getFileView ().getListBox ();
            mouse->click (fileList, fileList.getRowPosition (rowEndingWith (text), true).getCentre ());
        }

        void clickSlotRow (int row)
        {
            auto& slots = main->getPresetList ().getListBox ();
            slots.scrollToEnsureRowIsOnscreen (row);
            mouse->click (slots, slots.getRowPosition (row, true).getCentre ());
        }

        // Enters the folder and opens its slot 2, with the mouse.
        void openSlotTwo ()
        {
            auto& presetList = main->getPresetList ();
            // A failed ASSERT here returns from this method only, so callers test
            // HasFatalFailure() right after the call.
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rowEndingWith ("folder001") >= 0; }, 30000));
            clickFileRow ("folder001");
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return presetList.getSlotList ().getFolder () == presetFolder && presetList.getLoadedSlot () == 1; }, 30000));
            clickSlotRow (1);
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return presetList.getLoadedSlot () == 2; }, 5000));
            // Last, because a test types next and needs the views to be at rest.
            waitForTheCardsPasses ();
        }

        // The scan and the validation pass it starts have finished, so no view is rebuilt
        // (taking the keyboard focus along) while the test types.
        void waitForTheCardsPasses ()
        {
            const auto runtimeRoot = runtimeRootOf (**app);
            const DirectoryDataProperties scan (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
            const ValidatorProperties validator (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
            ASSERT_TRUE (test::runMessageLoopUntil ([&]
            {
                // Both are asked for: an idle validator could also mean that the scan has not yet
                // started its pass.
                return scan.getStatus () == DirectoryDataProperties::done && validator.getScanStatus () == ValidatorProperties::idleStatus;
            }, 30000));
            test::deliverPostedMessages ();
        }

        // Each call makes a new wrapper around the same node, so a value set through the result
        // changes the preset in the editor.
        ChannelProperties editedChannel (int channelIndex) const { return ChannelProperties (editPreset.getChannelVT (channelIndex)); }

        // The order of these members is the order in which they are built: 'presetFolder' needs
        // 'card', and the configuration folder is redirected before the constructor's body starts
        // the application. In reverse, the mouse goes before the window it refers to, and the
        // application before the folders.
        test::TempFolder configHome, card;
        const juce::File presetFolder { card / "folder001" };
        test::ScopedConfigHome scopedConfigHome { configHome.get () };
        std::unique_ptr<test::RunningApplication> app;
        MainComponent* main = nullptr;
        std::unique_ptr<WindowMouse> mouse;
        PresetProperties editPreset;
    };
}

namespace
{
    // The steps that replace or keep the edited preset, taken right after a value was typed.
    enum class StepAfterTyping { slotClick, parentFolder, importSettingsOnly, importSettingsAndSamples, quit, save };

    struct TypedValueCase
    {
        // Also becomes the last part of the test's name, so it may hold only letters and digits.
        const char* name;
        StepAfterTyping step;
        bool pressReturn;
    };

    // GoogleTest finds this by overload and prints the name in its messages; without it a case
    // would appear as raw bytes.
    void PrintTo (const TypedValueCase& testCase, std::ostream* out) { *out << testCase.name; }

    // Runs the action of the preset tools menu's Import entry 'entry'.
    void runImportEntry (Assimil8orEditorComponent& editor, const juce::String& entry)
    {
        // The menu is kept in a variable because the iterator walks through it by reference.
        const auto menu = editor.createPresetToolsMenu ();
        // 'true' makes the iterator go into submenus as well, so the entry is found at whatever
        // depth it sits.
        for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next ();)
            if (item.getItem ().text == entry && item.getItem ().action != nullptr)
            {
                // The action runs as a choice from the menu would, but with no menu on screen.
                item.getItem ().action ();
                return;
            }
        ADD_FAILURE () << "no menu entry " << entry;
    }

    // CH 1 PITCH as the preset file holds it.
    double pitchInFile (const juce::File& presetFile)
    {
        juce::StringArray lines;
        // A file that cannot be read gives a pitch unlike the 12 typed in the test, so the check
        // after SAVE fails and does not pass by chance.
        if (! PresetFile::readLines (presetFile, lines).wasOk ())
            return -1000.0;
        PresetFile reader;
        reader.parse (lines);
        return ChannelProperties (PresetProperties (reader.getPresetVT ()).getChannelVT (0)).getPitch ();
    }

    class TypedValueBeforeAStepDesktop : public ::testing::TestWithParam<TypedValueCase> {};
}

// A value typed into a field, with or without Return, is an edit the moment the user does
// anything else: every guarded step asks about it and SAVE stores it.
TEST_P (TypedValueBeforeAStepDesktop, CountsAsAnEdit)
{
    // Each case types 12 into the same field, takes one step and then follows one of two ways.
    // SAVE must write the value without a question. The other steps must ask first; the test
    // answers Cancel, checks that nothing moved, and then quits and gives up the changes.
    const auto& testCase = GetParam ();
    ApplicationOnAFolderCard rig;
    auto& app = *rig.app;
    ASSERT_NE (rig.main, nullptr);
    auto& mouse = *rig.mouse;
    auto& presetList = rig.main->getPresetList ();
    auto& editor = rig.main->getPresetEditor ();
    auto& slots = presetList.getListBox ();
    auto& fileList = rig.main->getFileView ().getListBox ();
    const auto presetFolder = rig.presetFolder;
    const auto slotFile = presetFolder.getChildFile ("prst002.yml");
    const auto runtimeRoot = runtimeRootOf (*app);
    // Reads the live preset, not the field's text, so it tells whether the typed value has been
    // committed.
    const auto editedPitch = [&rig] { return rig.editedChannel (0).getPitch (); };
    const auto rowEndingWith = [&rig] (const juce::String& text) { return rig.rowEndingWith (text); };
    rig.openSlotTwo ();
    if (HasFatalFailure ())
        return;
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! editor.isPresetEdited () && ! editor.getSaveButton ().isEnabled (); }, 2000))
        << "the slot opens unedited";

    // "12" typed into CH 1 PITCH
    mouse.click (*editor.getChannelTabs ().getTabbedButtonBar ().getTabButton (0));
    auto* pitchField = dynamic_cast<CustomTextEditorDouble*> (editor.getChannelEditor (0).findChildWithID ("pitchTextEditor"));
    ASSERT_NE (pitchField, nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return pitchField->isShowing () && pitchField->isEnabled (); }, 5000));
    const auto loadedPitch = editedPitch ();
    // If the slot already held 12, typing it would be no edit and the test would prove nothing.
    ASSERT_NE (loadedPitch, 12.0);

    // Another test's window on the same display may take the keyboard focus (and so commit the
    // text) while this one types: then the typed value is taken back and typed again, so the
    // step below always follows text typed into the field that still has the focus.
    const auto saveLit = [&] { return editor.getSaveButton ().isEnabled (); };
    struct FocusWatch : juce::FocusChangeListener
    {
        // Registers itself with the desktop and removes itself in the destructor, so each attempt
        // has a watch of its own that begins unset.
        explicit FocusWatch (juce::Component& fieldToWatch) : field (fieldToWatch) { juce::Desktop::getInstance ().addFocusChangeListener (this); }
        ~FocusWatch () override { juce::Desktop::getInstance ().removeFocusChangeListener (this); }
        // Once set, 'left' stays set: a focus that goes away and comes back has already committed
        // the text, and asking the field at the end would not show it. A null 'focused', when no
        // component has the focus, counts as leaving too.
        void globalFocusChanged (juce::Component* focused) override { left = left || focused != &field; }
        juce::Component& field;
        bool left = false;
    };
    auto typedIntoTheFocusedField = false;
    for (int attempt = 0; attempt < 5 && ! typedIntoTheFocusedField; ++attempt)
    {
        if (attempt > 0)
        {
            // Back to the loaded pitch, then a wait until neither the editor nor SAVE sees an
            // edit, so the next attempt starts from the same state as the first.
            rig.editedChannel (0).setPitch (loadedPitch, false);
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! editor.isPresetEdited () && ! saveLit (); }, 2000));
        }
        mouse.click (*pitchField);
        test::deliverPostedMessages ();
        // Created once the click has been dealt with, so the focus changes that the click itself
        // causes are not counted.
        FocusWatch focusWatch (*pitchField);
        pitchField->selectAll ();
        pitchField->insertTextAtCaret ("12");
        if (testCase.pressReturn)
        {
            // Sent through the window's peer, so it takes the way of a real key to whichever
            // component has the focus.
            ASSERT_TRUE (app->getMainWindow ()->getPeer ()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
            // Return commits the value while the field keeps the focus; in the cases without
            // Return it is still only text at this point.
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editedPitch () == 12.0; }, 2000));
        }
        test::deliverPostedMessages ();
        // SAVE lights up for the typed value while the field still has the focus
        if (testCase.step == StepAfterTyping::save)
            test::runMessageLoopUntil ([&] { return saveLit () || ! pitchField->hasKeyboardFocus (false); }, 2000);
        // The attempt counts only if the focus never left and is still in the field. The save case
        // also needs SAVE to be lit, because a click on a disabled button would do nothing.
        typedIntoTheFocusedField = ! focusWatch.left && pitchField->hasKeyboardFocus (false)
                                   && (testCase.step != StepAfterTyping::save || saveLit ());
    }
    ASSERT_TRUE (typedIntoTheFocusedField) << (testCase.step == StepAfterTyping::save ? "SAVE never lit while the field had the focus"
                                                                                        : "the field never kept the focus");

    switch (testCase.step)
    {
        // Row 2 is slot 3, a different slot from the loaded one, so the click would replace the
        // edited preset.
        case StepAfterTyping::slotClick: mouse.click (slots, slots.getRowPosition (2, true).getCentre ()); break;
        case StepAfterTyping::parentFolder: mouse.click (fileList, fileList.getRowPosition (rowEndingWith (".."), true).getCentre ()); break;
        // The two imports and the quit are called directly, with no click to take the focus from
        // the field, so the step has to take in the typed text by itself.
        case StepAfterTyping::importSettingsOnly: runImportEntry (editor, "Settings Only"); break;
        case StepAfterTyping::importSettingsAndSamples: runImportEntry (editor, "Settings and Samples"); break;
        case StepAfterTyping::quit: app->systemRequestedQuit (); break;
        case StepAfterTyping::save: mouse.click (editor.getSaveButton ()); break;
    }

    if (testCase.step == StepAfterTyping::save)
    {
        // No question is expected here: the wait ends when the typed value has been saved and
        // nothing is left to lose, so the quit below can go straight through.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! editor.isPresetEdited () && ! editor.getSaveButton ().isEnabled (); }, 2000));
        EXPECT_DOUBLE_EQ (pitchInFile (slotFile), 12.0);
        mouse.moveAway ();
        quitAndShutDown (app);
        return;
    }

    // the guard asks; Cancel keeps the typed value, the slot and the folder
    ASSERT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () != nullptr; }, 3000)) << testCase.name;
    auto* alert = test::findAlertWindow ();
    EXPECT_EQ (alert->getName (), "Overwriting Edited Preset");
    // The typed value is already in the preset while the question is open, so either answer
    // applies to it.
    EXPECT_DOUBLE_EQ (editedPitch (), 12.0);
    alert->triggerButtonClick ("Cancel");
    ASSERT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () == nullptr; }, 2000));
    // The answer is handed on through posted calls. Two rounds let a step that went ahead in spite
    // of Cancel show its effect before the checks below.
    ASSERT_TRUE (test::runNestedPostedCalls (2));
    EXPECT_DOUBLE_EQ (editedPitch (), 12.0);
    EXPECT_EQ (presetList.getLoadedSlot (), 2);
    EXPECT_EQ (presetList.getSlotList ().getFolder (), presetFolder);
    // After Cancel the quit must be withdrawn as well, and not just wait for the next chance.
    EXPECT_EQ (runtimeRoot.getProperty (RuntimeRootProperties::QuitStatePropertyId, 0), juce::var (0));

    // and the user may still go: the quit asks once more and goes on "Continue (lose changes)"
    mouse.moveAway ();
    // quitAndShutDown does not fit here, since the box has to be answered between the request and
    // the end.
    app->systemRequestedQuit ();
    ASSERT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () != nullptr; }, 3000));
    test::findAlertWindow ()->triggerButtonClick ("Continue (lose changes)");
    ASSERT_TRUE (app.waitForQuit (5000));
    app.shutdown ();
    EXPECT_NE (pitchInFile (slotFile), 12.0) << "nothing is saved at quit";
}

// Six steps, each with and without Return, make 12 cases. A new step needs a pair here and a
// branch in the test's switch.
INSTANTIATE_TEST_SUITE_P (Steps, TypedValueBeforeAStepDesktop,
                          ::testing::Values (TypedValueCase { "SlotClick", StepAfterTyping::slotClick, false },
                                             TypedValueCase { "SlotClickAfterReturn", StepAfterTyping::slotClick, true },
                                             TypedValueCase { "ParentFolder", StepAfterTyping::parentFolder, false },
                                             TypedValueCase { "ParentFolderAfterReturn", StepAfterTyping::parentFolder, true },
                                             TypedValueCase { "ImportSettingsOnly", StepAfterTyping::importSettingsOnly, false },
                                             TypedValueCase { "ImportSettingsOnlyAfterReturn", StepAfterTyping::importSettingsOnly, true },
                                             TypedValueCase { "ImportSettingsAndSamples", StepAfterTyping::importSettingsAndSamples, false },
                                             TypedValueCase { "ImportSettingsAndSamplesAfterReturn", StepAfterTyping::importSettingsAndSamples, true },
                                             TypedValueCase { "Quit", StepAfterTyping::quit, false },
                                             TypedValueCase { "QuitAfterReturn", StepAfterTyping::quit, true },
                                             TypedValueCase { "Save", StepAfterTyping::save, false },
                                             TypedValueCase { "SaveAfterReturn", StepAfterTyping::save, true }),
                          [] (const ::testing::TestParamInfo<TypedValueCase>& info) { return std::string (info.param.name); });

// A rescan of the card (as SAVE starts one) and the validation pass after it refresh the file
// view, the preset list and the results table while the user types into CH 1 PITCH, and the
// window system activates the window meanwhile (its late activation after the click into the
// field): the field keeps the keyboard focus throughout, so every key lands in it.
TEST (TypingThroughTheCardsPassesDesktop, TheFieldKeepsTheFocus)
{
    ApplicationOnAFolderCard rig;
    auto& app = *rig.app;
    ASSERT_NE (rig.main, nullptr);
    auto& editor = rig.main->getPresetEditor ();
    rig.openSlotTwo ();
    if (HasFatalFailure ())
        return;
    rig.mouse->click (*editor.getChannelTabs ().getTabbedButtonBar ().getTabButton (0));
    auto* pitchField = dynamic_cast<CustomTextEditorDouble*> (editor.getChannelEditor (0).findChildWithID ("pitchTextEditor"));
    ASSERT_NE (pitchField, nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return pitchField->isShowing () && pitchField->isEnabled (); }, 5000));
    rig.mouse->click (*pitchField);
    test::deliverPostedMessages ();
    ASSERT_TRUE (pitchField->hasKeyboardFocus (false));
    pitchField->selectAll ();
    // Left uncommitted on purpose: the refresh has to come while the field holds half of the
    // number.
    pitchField->insertTextAtCaret ("1");

    const auto runtimeRoot = runtimeRootOf (*app);
    DirectoryDataProperties scan (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    const ValidatorProperties validator (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    auto& presetList = rig.main->getPresetList ();
    auto& fileView = rig.main->getFileView ();
    // Counts taken before the scan is triggered. The statuses may still read done and idle from
    // the earlier pass, so only a higher count proves that the views were refreshed after this
    // point.
    const auto listsBefore = presetList.getNumInstalledLists ();
    const auto fileViewPassesBefore = fileView.getNumCompletedPasses ();
    scan.triggerStartScan ();
    // Plays the window system's late activation, at the moment the refresh begins.
    app->getMainWindow ()->getPeer ()->handleFocusGain ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&]
    {
        return presetList.getNumInstalledLists () > listsBefore && fileView.getNumCompletedPasses () > fileViewPassesBefore
               && scan.getStatus () == DirectoryDataProperties::done && validator.getScanStatus () == ValidatorProperties::idleStatus;
    }, 30000));
    test::deliverPostedMessages ();

    EXPECT_TRUE (pitchField->hasKeyboardFocus (false)) << "the refreshed views leave the focus where the user typed";
    // The caret must still stand behind the "1". Had the text been selected again, this would
    // leave "2"; had it been reset to the loaded value, something else again.
    pitchField->insertTextAtCaret ("2");
    EXPECT_EQ (pitchField->getText ().toStdString (), "12");
    ASSERT_TRUE (app->getMainWindow ()->getPeer ()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return rig.editedChannel (0).getPitch () == 12.0; }, 2000));

    // the edit is dropped on the way out
    rig.mouse->moveAway ();
    app->systemRequestedQuit ();
    ASSERT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () != nullptr; }, 3000));
    test::findAlertWindow ()->triggerButtonClick ("Continue (lose changes)");
    ASSERT_TRUE (app.waitForQuit (5000));
    app.shutdown ();
}

namespace
{
    // The three ways in which the validator's view can rename a file; each must leave the editor
    // in the same state.
    enum class RenameFix { autoRename, renameDialog, renameAll };

    struct RenameFixCase
    {
        const char* name;
        RenameFix fix;
    };

    void PrintTo (const RenameFixCase& testCase, std::ostream* out) { *out << testCase.name; }

    class RenamingTheLoadedPresetDesktop : public ::testing::TestWithParam<RenameFixCase> {};
}

// A fix of the validator renames the file of the preset being edited ("PRST002.yml" to
// "prst002.yml"): the loaded slot follows it, the edits stay, and SAVE writes the renamed file.
TEST_P (RenamingTheLoadedPresetDesktop, TheLoadedSlotFollowsAndSaveWritesTheRenamedFile)
{
    const auto& testCase = GetParam ();
    // The folder is changed before the application starts, so slot 2 is scanned and loaded under
    // its upper-case name. The ASSERT inside leaves only the lambda.
    ApplicationOnAFolderCard rig ([] (const juce::File& folder)
    {
        ASSERT_TRUE (folder.getChildFile ("prst002.yml").moveFileTo (folder.getChildFile ("PRST002.yml")));
    });
    auto& app = *rig.app;
    ASSERT_NE (rig.main, nullptr);
    auto& mouse = *rig.mouse;
    auto& presetList = rig.main->getPresetList ();
    auto& editor = rig.main->getPresetEditor ();
    auto& validatorView = rig.main->getValidatorView ();
    const auto presetFolder = rig.presetFolder;
    const auto upperCaseFile = presetFolder.getChildFile ("PRST002.yml");
    const auto renamedFile = presetFolder.getChildFile ("prst002.yml");
    const auto& editPreset = rig.editPreset;
    AppProperties appProperties;
    appProperties.wrap (PersistentRootProperties ((*app).getRootTree ()).getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    rig.openSlotTwo ();
    if (HasFatalFailure ())
        return;
    // Opening the slot has put the file at the head of the recent list. The rename must change
    // that entry, which is what the wait further down looks for.
    ASSERT_EQ (appProperties.getMruList ()[0], upperCaseFile.getFullPathName ());

    // an unsaved edit
    ChannelProperties (editPreset.getChannelVT (0)).setLevel (-6.0, false);
    // The edit has to be there before the rename, as the point is that the rename does not reload
    // the preset.
    ASSERT_TRUE (editor.isPresetEdited ());

    // the validator offers the rename once its pass has run
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return validatorView.getToolWindow ().getRenameAllButton ().isEnabled (); }, 30000));
    switch (testCase.fix)
    {
        case RenameFix::autoRename: validatorView.autoRename (upperCaseFile.getFullPathName (), true); break;
        // This click is posted and the dialog's is too, so the result is awaited after the switch
        // for all three ways.
        case RenameFix::renameAll: validatorView.getToolWindow ().getRenameAllButton ().triggerClick (); break;
        case RenameFix::renameDialog:
        {
            validatorView.openRenameDialog (upperCaseFile.getFullPathName (), 47);
            ASSERT_NE (validatorView.getRenameDialog (), nullptr);
            auto* content = dynamic_cast<RenameDialogContent*> (validatorView.getRenameDialog ()->getContentComponent ());
            ASSERT_NE (content, nullptr);
            // Set with a notification, so the dialog checks the name as if it had been typed; OK
            // becomes available only after that.
            content->getNameField ().setText ("prst002", juce::sendNotificationSync);
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return content->getOkButton ().isEnabled (); }, 2000));
            content->getOkButton ().triggerClick ();
            break;
        }
    }

    // The head of the recent list is the common sign that the rename has gone through, whichever
    // way it was started.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return appProperties.getMruList ()[0] == renamedFile.getFullPathName (); }, 5000));
    // The names are compared as the folder lists them. Asking whether the file exists would not
    // tell the two spellings apart on a file system that ignores case.
    EXPECT_EQ (test::listFileNames (presetFolder).contains ("PRST002.yml"), false);
    EXPECT_TRUE (editor.isPresetEdited ()) << "the edits stay";
    EXPECT_DOUBLE_EQ (ChannelProperties (editPreset.getChannelVT (0)).getLevel (), -6.0);
    // Checked before the save: the target must already be the new name, or SAVE would bring the
    // old file back.
    EXPECT_EQ (editor.getSaveTarget (), renamedFile);
    // The list is built again after the rename, so the loaded slot is waited for and then the
    // edits are checked once more.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return presetList.getLoadedSlot () == 2; }, 10000)) << "the list shows the renamed slot loaded";
    EXPECT_TRUE (editor.isPresetEdited ()) << "the rescan leaves the edits";

    ASSERT_TRUE (editor.save ());
    const auto names = test::listFileNames (presetFolder);
    EXPECT_TRUE (names.contains ("prst002.yml"));
    EXPECT_FALSE (names.contains ("PRST002.yml")) << names.joinIntoString (",");
    juce::StringArray lines;
    ASSERT_TRUE (PresetFile::readLines (renamedFile, lines).wasOk ());
    PresetFile reader;
    reader.parse (lines);
    // The edit made before the rename has reached the file with the new name.
    EXPECT_DOUBLE_EQ (ChannelProperties (PresetProperties (reader.getPresetVT ()).getChannelVT (0)).getLevel (), -6.0);

    mouse.moveAway ();
    quitAndShutDown (app);
}

INSTANTIATE_TEST_SUITE_P (Fixes, RenamingTheLoadedPresetDesktop,
                          ::testing::Values (RenameFixCase { "AutoRename", RenameFix::autoRename },
                                             RenameFixCase { "RenameDialog", RenameFix::renameDialog },
                                             RenameFixCase { "RenameAll", RenameFix::renameAll }),
                          [] (const ::testing::TestParamInfo<RenameFixCase>& info) { return std::string (info.param.name); });

// An empty slot opened after a preset with points: its zones have no sample, so the zone panel's
// fields are empty, in the disabled look, and none of them is coloured as an error, on the
// screen as well.
TEST (VeltraneApplicationOnACardDesktop, AnEmptySlotShowsItsZoneFieldsDisabledNotAsErrors)
{
    // slot 1 with points inside its first zone's sample
    ApplicationOnAFolderCard fixture ([] (const juce::File& folder)
    {
        // The name of a sample that exists on the card is taken from the generated preset, so the
        // zone written below can load it. The text after the first "Sample : " is cut at the
        // line's end, and trim removes a carriage return if there is one.
        const auto firstSlot = folder.getChildFile ("prst001.yml");
        const auto firstSample = firstSlot.loadFileAsString ().fromFirstOccurrenceOf ("Sample : ", false, false).upToFirstOccurrenceOf ("\n", false, false).trim ();
        // The points lie in order inside the sample: the loop runs from 600 to 800, between the
        // start at 500 and the end at 900. They give the fields something to clear when the empty
        // slot is opened.
        firstSlot.replaceWithText ("Preset 1 :\n  Name : Points\n  Channel 1 :\n    Zone 1 :\n      Sample : " + firstSample
                                   + "\n      SampleStart : 500\n      SampleEnd : 900\n      LoopStart : 600\n      LoopLength : 200.000\n");
    });
    ASSERT_NE (fixture.main, nullptr);
    auto& presetList = fixture.main->getPresetList ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return fixture.rowEndingWith ("folder001") >= 0; }, 30000));
    // openSlotTwo is not used here, because slot 1, which entering the folder loads, is the one
    // with the points.
    fixture.clickFileRow ("folder001");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return presetList.getSlotList ().getFolder () == fixture.presetFolder && presetList.getLoadedSlot () == 1; }, 30000));

    // the first zone of slot 1 has its sample loaded
    auto& zoneEditor = fixture.main->getPresetEditor ().getChannelEditor (0).getZoneEditor (0);
    // Declared after the fixture, so it is destroyed before the zone editor that uses it; the
    // editor has to let go of it by the end of the test.
    test::PaintedTextColours paintedColours;
    zoneEditor.setLookAndFeel (&paintedColours);
    auto* levelField = dynamic_cast<juce::TextEditor*> (zoneEditor.findChildWithID ("LevelOffset"));
    ASSERT_NE (levelField, nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return levelField->isEnabled () && levelField->isShowing (); }, 5000));
    // Shows that the fields were filled first, so finding them empty and disabled later is a real
    // change.
    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (zoneEditor.findChildWithID ("SampleStart"))->getText (), "500");

    // slot 10 holds no preset
    fixture.clickSlotRow (9);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return presetList.getLoadedSlot () == 10; }, 5000));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! levelField->isEnabled (); }, 5000));

    for (const auto* id : { "SampleStart", "SampleEnd", "LoopStart", "LoopLength", "MinVoltage", "PitchOffset", "LevelOffset" })
    {
        SCOPED_TRACE (id);
        auto* field = dynamic_cast<juce::TextEditor*> (zoneEditor.findChildWithID (id));
        ASSERT_NE (field, nullptr);
        EXPECT_FALSE (field->isEnabled ());
        const auto disabledLook = [&]
        {
            // Pending repaints are carried out at once, so the recorded colour belongs to the
            // field's present state and not to an earlier painting.
            if (auto* peer = (*fixture.app)->getMainWindow ()->getPeer ())
                peer->performAnyPendingRepaintsNow ();
            // Two separate things are compared: the colour set on the field and the one its text
            // was last painted with. A field that had its colour changed but was not painted again
            // would pass the first and fail the second.
            return field->findColour (juce::TextEditor::textColourId) == juce::Colour (0x80ffffff)
                   && paintedColours.painted[field] == 0x80ffffff;
        };
        EXPECT_TRUE (test::runMessageLoopUntil (disabledLook, 2000))
            << field->getText () << " in " << field->findColour (juce::TextEditor::textColourId).toString () << ", painted "
            << juce::String::toHexString ((int) paintedColours.painted[field]);
    }
    // Must come before 'paintedColours' goes out of scope, since a component keeps only a
    // reference to its look and feel.
    zoneEditor.setLookAndFeel (nullptr);
    fixture.mouse->moveAway ();
    quitAndShutDown (*fixture.app);
}
