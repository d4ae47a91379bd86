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
#include "assimil8or/preset/PresetFile.h"
#include "gui/widgets/WidgetTestHelpers.h"
#include "support/CardGenerator.h"
#include "support/Screenshot.h"

namespace
{
    juce::ValueTree runtimeRootOf (VeltraneApplication& app)
    {
        return app.getRootTree ().getChildWithName (RuntimeRootProperties::RuntimeRootTypeId);
    }

    // Asks the running application to quit, as the close button does, and takes it down.
    void quitAndShutDown (test::RunningApplication& app)
    {
        app->systemRequestedQuit ();
        ASSERT_TRUE (app.waitForQuit (5000));
        const auto started = juce::Time::getMillisecondCounter ();
        app.shutdown ();
        EXPECT_LT (juce::Time::getMillisecondCounter () - started, 20000u) << "shutdown waits for no pass to finish";
    }

    // The user's mouse on the main window: presses and releases sent through the window's peer, as
    // the window system sends them, so the framework finds the component under the pointer.
    class WindowMouse
    {
    public:
        explicit WindowMouse (juce::Component& topLevelWindow) : window (topLevelWindow) {}

        // leaves the pointer up and away, while the window still exists
        void moveAway () { send ({ -1, -1 }, {}); }

        void click (juce::Component& target, juce::Point<int> positionInTarget)
        {
            const auto position = window.getLocalPoint (&target, positionInTarget);
            send (position, {});
            send (position, juce::ModifierKeys::leftButtonModifier);
            send (position, {});
        }

        void click (juce::Component& target) { click (target, target.getLocalBounds ().getCentre ()); }

    private:
        void send (juce::Point<int> position, juce::ModifierKeys mods)
        {
            juce::Desktop::setMousePosition (window.localPointToGlobal (position));
            window.getPeer ()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat (), mods,
                                                 juce::MouseInputSource::defaultPressure, 0.0f, time += 1000);
        }

        juce::Component& window;
        juce::int64 time { juce::Time::currentTimeMillis () };
    };

    // Waits for the card's root to list the folder, enters it with a click and waits until its
    // slot 1 is loaded.
    bool enterFolder (MainComponent& main, WindowMouse& mouse, const juce::File& folder)
    {
        auto& fileView = main.getFileView ();
        auto& presetList = main.getPresetList ();
        const auto folderRow = [&fileView, &folder]
        {
            for (auto row = 0; row < fileView.getNumRows (); ++row)
                if (fileView.getRowText (row).endsWith (folder.getFileName ()))
                    return row;
            return -1;
        };
        if (! test::runMessageLoopUntil ([&] { return folderRow () >= 0; }, 30000))
            return false;
        auto& fileList = fileView.getListBox ();
        mouse.click (fileList, fileList.getRowPosition (folderRow (), true).getCentre ());
        return test::runMessageLoopUntil ([&] { return presetList.getSlotList ().getFolder () == folder && presetList.getLoadedSlot () == 1; }, 30000);
    }

    CardGenerator::Layout cardLayout (int numFolders, int wavsPerFolder, int presetsPerFolder)
    {
        CardGenerator::Layout layout;
        layout.numFolders = numFolders;
        layout.wavsPerFolder = wavsPerFolder;
        layout.presetsPerFolder = presetsPerFolder;
        return layout;
    }

    // One folder of four samples and three presets, each naming two samples; returns the folder.
    juce::File generateSmallCard (const juce::File& root)
    {
        auto layout = cardLayout (1, 4, 3);
        layout.samplesPerPreset = 2;
        CardGenerator::generate (root, layout);
        return root.getChildFile ("folder001");
    }

    CardGenerator::Layout largeCard ()
    {
        return cardLayout (100, 100, 20);
    }
}

TEST (VeltraneApplicationOnACard, StartScansTheMostRecentFolder)
{
    test::TempFolder configHome, card;
    auto layout = cardLayout (2, 3, 2);
    CardGenerator::generate (card.get (), layout);
    CardGenerator::writeWav (card / "kick.wav", { 16, 1, 48000, false, 3000 });
    CardGenerator::writePreset (card.get (), 1, "Lost", { "missing.wav" });

    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    test::writeSettingsNaming (configHome.get (), card.get ());

    test::RunningApplication app;
    DirectoryDataProperties directoryData (runtimeRootOf (*app), WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (directoryData.getRootFolder (), card.get ().getFullPathName ());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getStatus () == DirectoryDataProperties::ScanStatus::done; }, 30000));

    FolderProperties rootFolder (directoryData.getValueTree (), WrapMode::existingOnly);
    EXPECT_GE (rootFolder.getValueTree ().getNumChildren (), 3) << "two folders and kick.wav at least";

    // the finished scan starts a validation pass, which finds the missing sample
    ValidatorProperties validator (runtimeRootOf (*app), WrapMode::existingOnly, ChangeCallbacks::off);
    auto missingReported = [&]
    {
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
    zone.setLoopLength (100.0, false);
    zone.setSample ("kick.wav");
    // as if the preset had been loaded so: nothing counts as edited
    PresetProperties::copyTreeProperties (edit.getValueTree (), presetManager.getPresetVT (PresetManagerProperties::UneditedPresetName));

    SampleManagerProperties samples (runtimeRootOf (*app), WrapMode::existingOnly);
    SampleProperties sample;
    sample.wrap (samples.getSamplePropertiesVT (0, 0), WrapMode::existingOnly, ChangeCallbacks::off);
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
        CardGenerator::generate (card.get (), largeCard ());
        test::writeSettingsNaming (configHome.get (), card.get ());
    }

    // starts the application with the scan held ('holdTheScan') or the validation held
    void start (bool holdTheScan)
    {
        app = std::make_unique<test::RunningApplication> ([this, holdTheScan] (VeltraneApplication& application)
        {
            if (holdTheScan)
            {
                application.getDirectoryValueTree ().onEntryListed = [this] (bool isCheck, const juce::File&)
                {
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
        directoryData.wrap (runtimeRootOf (**app), WrapMode::existingOnly, ChangeCallbacks::off);
        validator.wrap (runtimeRootOf (**app), WrapMode::existingOnly, ChangeCallbacks::off);
    }

    // on the worker: waits until the application stops the worker's thread
    static void holdUntilQuit (std::atomic<bool>& held)
    {
        held = true;
        while (! juce::Thread::currentThreadShouldExit ())
            juce::Thread::getCurrentThread ()->wait (10);
    }

    static constexpr int holdAt = 2000;
    std::atomic<int> entriesScanned { 0 }, itemsValidated { 0 };
    std::atomic<bool> scanHeld { false }, validationHeld { false };
    test::TempFolder configHome, card;
    test::ScopedConfigHome scopedConfigHome { configHome.get () };
    std::unique_ptr<test::RunningApplication> app;
    DirectoryDataProperties directoryData;
    ValidatorProperties validator;
};

TEST_F (VeltraneApplicationOnALargeCard, QuitDuringTheScan)
{
    start (true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return scanHeld.load (); }, 120000));
    EXPECT_NE (directoryData.getStatus (), DirectoryDataProperties::ScanStatus::done);

    quitAndShutDown (*app);
}

TEST_F (VeltraneApplicationOnALargeCard, QuitDuringTheValidation)
{
    start (false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getStatus () == DirectoryDataProperties::ScanStatus::done; }, 120000));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return validationHeld.load (); }, 120000));
    EXPECT_EQ (validator.getScanStatus (), ValidatorProperties::scanningStatus);

    quitAndShutDown (*app);
}

TEST (VeltraneApplicationOnACard, MidiSetupsAreEditedAndSavedInTheirWindow)
{
    test::TempFolder configHome, card;
    auto layout = cardLayout (1, 2, 2);
    CardGenerator::generate (card.get (), layout);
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
    guiControl.setShowMidiConfigWindow (true);
    ASSERT_TRUE (window.isShowing ());
    EXPECT_EQ (dialog.getMidiSetupsFolder (), card.get ());
    dialog.getTabs ().setCurrentTabIndex (3);
    EXPECT_EQ (dialog.getEditor (3).getComboBox (MidiSetupProperties::AssignPropertyId)->getText (), "Multi VZ");
    EXPECT_EQ (dialog.getEditor (3).getVelocityDepthTextEditor ().getText (), "90");

    // an edit marks its tab and enables SAVE within a tick of the running timer
    dialog.getEditor (3).getComboBox (MidiSetupProperties::PitchWheelSemiPropertyId)->setSelectedId (25, juce::sendNotificationSync);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return dialog.getSaveButton ().isEnabled (); }, 2000));
    EXPECT_EQ (dialog.getTabs ().getTabNames ()[3], "4*");

    EXPECT_TRUE (test::writeScreenshotWhenAsked (*app->getMainWindow (), "midi-config-window.png"));

    dialog.getSaveButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! window.isVisible (); }, 2000));
    EXPECT_TRUE ((card / "midi4.yml").loadFileAsString ().contains ("pitchwheelsemi : 24"));
    EXPECT_TRUE ((card / "midi4.yml").loadFileAsString ().contains ("assign : 11"));
    for (auto number = 1; number <= 9; ++number)
        EXPECT_TRUE ((card / ("midi" + juce::String (number) + ".yml")).existsAsFile ()) << number;

    quitAndShutDown (app);
}

// The user's road through the preset editor: open the card, enter its preset folder, click a
// slot, change a zone's level, SAVE; the slot's file then holds the change.
TEST (VeltraneApplicationOnACardDesktop, AnEditedZoneLevelIsSavedIntoTheClickedSlot)
{
    test::TempFolder configHome, card;
    const auto presetFolder = generateSmallCard (card.get ());
    const auto slotFile = presetFolder.getChildFile ("prst002.yml");
    const auto originalText = slotFile.loadFileAsString ();

    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    test::writeSettingsNaming (configHome.get (), card.get ());

    test::RunningApplication app;
    auto* main = dynamic_cast<MainComponent*> (app->getMainWindow ()->getContentComponent ());
    ASSERT_NE (main, nullptr);
    WindowMouse mouse (*app->getMainWindow ());
    auto& presetList = main->getPresetList ();
    auto& editor = main->getPresetEditor ();

    // the card's root lists its folder; a click enters it
    ASSERT_TRUE (enterFolder (*main, mouse, presetFolder));

    // a click on slot 2 opens it
    auto& slots = presetList.getListBox ();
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
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return levelField->isEnabled () && levelField->isShowing (); }, 5000));
    EXPECT_FALSE (editor.getSaveButton ().isEnabled ());
    mouse.click (*levelField);
    levelField->selectAll ();
    levelField->insertTextAtCaret ("-6.5");
    test::deliverPostedMessages ();
    levelField->onReturnKey ();

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor.getSaveButton ().isEnabled (); }, 2000));
    EXPECT_TRUE (test::writeScreenshotWhenAsked (editor, "preset-editor.png"));
    EXPECT_TRUE (test::writeScreenshotWhenAsked (*app->getMainWindow (), "main-window.png"));
    mouse.click (editor.getSaveButton ());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! editor.getSaveButton ().isEnabled (); }, 2000));
    EXPECT_EQ (test::findAlertWindow (), nullptr);

    // the file on disk holds the change, and only in its zone
    EXPECT_NE (slotFile.loadFileAsString (), originalText);
    juce::StringArray lines;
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
    EXPECT_DOUBLE_EQ (savedSecondZone.getLevelOffset (), 0.0);
    EXPECT_TRUE (savedZone.getSample ().isNotEmpty ());
    EXPECT_EQ (savedFile.getParseErrorsVT ().getNumChildren (), 0);
    EXPECT_FALSE (presetFolder.getChildFile ("prst001.yml").loadFileAsString ().contains ("LevelOffset"));

    // nothing is edited any more: the quit asks nothing
    mouse.moveAway ();
    quitAndShutDown (app);
}

// An empty slot opened after a preset with samples: its zones have no sample, so the zone
// panel's fields are empty, in the disabled look, and none of them is coloured as an error, on
// the screen as well.
TEST (VeltraneApplicationOnACardDesktop, AnEmptySlotShowsItsZoneFieldsDisabledNotAsErrors)
{
    test::TempFolder configHome, card;
    const auto presetFolder = generateSmallCard (card.get ());
    // slot 1 with points inside its first zone's sample, and a sample start past the end the
    // empty zone will have
    const auto firstSlot = presetFolder.getChildFile ("prst001.yml");
    const auto firstSample = firstSlot.loadFileAsString ().fromFirstOccurrenceOf ("Sample : ", false, false).upToFirstOccurrenceOf ("\n", false, false).trim ();
    ASSERT_TRUE (firstSlot.replaceWithText ("Preset 1 :\n  Name : Points\n  Channel 1 :\n    Zone 1 :\n      Sample : " + firstSample
                                            + "\n      SampleStart : 500\n      SampleEnd : 900\n      LoopStart : 600\n      LoopLength : 200.000\n"));

    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    test::writeSettingsNaming (configHome.get (), card.get ());

    test::RunningApplication app;
    auto* main = dynamic_cast<MainComponent*> (app->getMainWindow ()->getContentComponent ());
    ASSERT_NE (main, nullptr);
    WindowMouse mouse (*app->getMainWindow ());
    ASSERT_TRUE (enterFolder (*main, mouse, presetFolder));

    // the first zone of slot 1 has its sample loaded
    auto& presetList = main->getPresetList ();
    auto& editor = main->getPresetEditor ();
    auto& zoneEditor = editor.getChannelEditor (0).getZoneEditor (0);
    test::PaintedTextColours paintedColours;
    zoneEditor.setLookAndFeel (&paintedColours);
    auto* levelField = dynamic_cast<juce::TextEditor*> (zoneEditor.findChildWithID ("LevelOffset"));
    ASSERT_NE (levelField, nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return levelField->isEnabled () && levelField->isShowing (); }, 5000));
    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (zoneEditor.findChildWithID ("SampleStart"))->getText (), "500");

    // slot 10 holds no preset
    auto& slots = presetList.getListBox ();
    slots.scrollToEnsureRowIsOnscreen (9);
    mouse.click (slots, slots.getRowPosition (9, true).getCentre ());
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
            if (auto* peer = app->getMainWindow ()->getPeer ())
                peer->performAnyPendingRepaintsNow ();
            return field->findColour (juce::TextEditor::textColourId) == juce::Colour (0x80ffffff)
                   && paintedColours.painted[field] == 0x80ffffff;
        };
        EXPECT_TRUE (test::runMessageLoopUntil (disabledLook, 2000))
            << field->getText () << " in " << field->findColour (juce::TextEditor::textColourId).toString () << ", painted "
            << juce::String::toHexString ((int) paintedColours.painted[field]);
    }
    zoneEditor.setLookAndFeel (nullptr);
    mouse.moveAway ();
    quitAndShutDown (app);
}
