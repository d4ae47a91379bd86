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
#include "support/CardGenerator.h"
#include "support/Screenshot.h"

namespace
{
    // Settings that name 'card' as the most recently used folder.
    void writeSettingsNaming (const juce::File& configHome, const juce::File& card)
    {
        const auto preferences = configHome.getChildFile ("Brantlow").getChildFile ("Veltrane");
        preferences.createDirectory ();
        juce::XmlElement persistentRoot ("PersistentRoot");
        auto* files = persistentRoot.createNewChildElement ("App")->createNewChildElement ("Files");
        files->setAttribute ("mostRecentFolder", card.getFullPathName ());
        files->setAttribute ("importExportMruFolder", "");
        files->createNewChildElement ("MRUList")->setAttribute ("maxMruEntries", 1);
        persistentRoot.writeTo (preferences.getChildFile ("app.properties"));
    }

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

    CardGenerator::Layout largeCard ()
    {
        CardGenerator::Layout layout;
        layout.numFolders = 100;
        layout.wavsPerFolder = 100;
        layout.presetsPerFolder = 20;
        return layout;
    }
}

TEST (VeltraneApplicationOnACard, StartScansTheMostRecentFolder)
{
    test::TempFolder configHome, card;
    CardGenerator::Layout layout;
    layout.numFolders = 2;
    layout.wavsPerFolder = 3;
    layout.presetsPerFolder = 2;
    CardGenerator::generate (card.get (), layout);
    CardGenerator::writeWav (card / "kick.wav", { 16, 1, 48000, false, 3000 });
    CardGenerator::writePreset (card.get (), 1, "Lost", { "missing.wav" });

    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    writeSettingsNaming (configHome.get (), card.get ());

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
// presets, which takes a while to scan and to validate.
class VeltraneApplicationOnALargeCard : public ::testing::Test
{
protected:
    VeltraneApplicationOnALargeCard ()
    {
        CardGenerator::generate (card.get (), largeCard ());
        writeSettingsNaming (configHome.get (), card.get ());
        app = std::make_unique<test::RunningApplication> ();
        directoryData.wrap (runtimeRootOf (**app), WrapMode::existingOnly, ChangeCallbacks::off);
        validator.wrap (runtimeRootOf (**app), WrapMode::existingOnly, ChangeCallbacks::off);
    }

    test::TempFolder configHome, card;
    test::ScopedConfigHome scopedConfigHome { configHome.get () };
    std::unique_ptr<test::RunningApplication> app;
    DirectoryDataProperties directoryData;
    ValidatorProperties validator;
};

TEST_F (VeltraneApplicationOnALargeCard, QuitDuringTheScan)
{
    // The first scan may be over before start-up has returned, so the scan quit during is one
    // asked for once start-up has settled: its first progress text comes at once, the end of
    // the 10,000 files' scan well after.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getStatus () == DirectoryDataProperties::ScanStatus::done; }, 120000));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getProgress ().isEmpty (); }, 30000));
    directoryData.triggerStartScan ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getProgress ().isNotEmpty (); }, 30000));
    EXPECT_NE (directoryData.getStatus (), DirectoryDataProperties::ScanStatus::done);

    quitAndShutDown (*app);
}

TEST_F (VeltraneApplicationOnALargeCard, QuitDuringTheValidation)
{
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getStatus () == DirectoryDataProperties::ScanStatus::done; }, 120000));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return validator.getProgressUpdate ().isNotEmpty (); }, 30000));
    EXPECT_EQ (validator.getScanStatus (), ValidatorProperties::scanningStatus);

    quitAndShutDown (*app);
}

TEST (VeltraneApplicationOnACard, MidiSetupsAreEditedAndSavedInTheirWindow)
{
    test::TempFolder configHome, card;
    CardGenerator::Layout layout;
    layout.numFolders = 1;
    layout.wavsPerFolder = 2;
    layout.presetsPerFolder = 2;
    CardGenerator::generate (card.get (), layout);
    ASSERT_TRUE ((card / "midi4.yml").replaceWithText ("# MIDI Setup\r\nmode : 2\r\nassign : 11\r\nvelocitydepth : 90"));

    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    writeSettingsNaming (configHome.get (), card.get ());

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
