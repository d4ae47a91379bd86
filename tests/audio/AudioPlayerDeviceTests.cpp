// The audition player with its audio device: opened from the stored set-up (a machine without
// any audio device, as CI is, must work as well), the set-up saved on change, the settings dialog.
#include <gtest/gtest.h>

#include "AudioPlayerRig.h"
#include "TestHelpers.h"
#include "app/ValueTreeFile.h"

using test::AudioPlayerRig;

namespace
{
    juce::String getStoredSetup (const AudioPlayerRig& rig)
    {
        return AudioSettingsProperties (rig.persistentRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off)
            .getAudioDeviceConfig ();
    }

    // written on another system: neither the device type nor the device exists here
    const juce::String foreignSetup = R"x(<?xml version="1.0" encoding="UTF-8"?>
<DEVICESETUP deviceType="Windows Audio" audioOutputDeviceName="Speakers (Realtek(R) Audio)"
             audioInputDeviceName="" audioDeviceRate="48000.0" audioDeviceBufferSize="480"/>)x";
}

TEST (AudioPlayerDevice, AnyStoredSetUpOpensTheDeviceOrFailsQuietly)
{
    const juce::String storedSetups[] = { "", "not xml <", "<OTHERSETUP deviceType=\"ALSA\"/>", foreignSetup };
    for (const auto& stored : storedSetups)
    {
        AudioPlayerRig rig (AudioPlayer::AudioDevice::open, stored);
        ASSERT_TRUE (test::runPostedCalls ()) << "what opening the device posted has landed";

        // "AudioSettings" exists (created when missing) and holds either what was stored or a
        // set-up the device manager wrote
        const auto text = getStoredSetup (rig);
        EXPECT_TRUE (text == stored || text.contains ("<DEVICESETUP")) << stored << " -> " << text;

        // a device, if this machine has one, is the default output; none is no failure
        if (auto* device = rig.player.getAudioDeviceManager ().getCurrentAudioDevice ())
            EXPECT_TRUE (device->isOpen ());

        rig.player.shutdownAudio ();
        EXPECT_EQ (rig.player.getAudioDeviceManager ().getCurrentAudioDevice (), nullptr);
    }
}

TEST (AudioPlayerDevice, AChangedSetUpLandsInTheSettingsFile)
{
    test::TempFolder folder;
    const auto settingsFile = folder / "app.properties";
    AudioPlayerRig rig (AudioPlayer::AudioDevice::open);
    ValueTreeFile valueTreeFile;
    valueTreeFile.init (rig.persistentRoot.getValueTree (), settingsFile);
    ASSERT_TRUE (test::runPostedCalls ()) << "what opening the device posted has landed";
    const auto before = getStoredSetup (rig);

    // what the dialog does when the user picks a set-up
    auto& deviceManager = rig.player.getAudioDeviceManager ();
    auto setup = deviceManager.getAudioDeviceSetup ();
    setup.bufferSize = setup.bufferSize == 512 ? 256 : 512;
    setup.sampleRate = setup.sampleRate == 48000.0 ? 44100.0 : 48000.0;
    deviceManager.setAudioDeviceSetup (setup, true);

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return getStoredSetup (rig) != before; }, 3000));
    const auto stored = getStoredSetup (rig);
    const auto storedXml = juce::parseXML (stored);
    ASSERT_NE (storedXml, nullptr) << stored;
    EXPECT_TRUE (storedXml->hasTagName ("DEVICESETUP"));

    ASSERT_TRUE (valueTreeFile.save ());
    const auto saved = juce::parseXML (settingsFile);
    ASSERT_NE (saved, nullptr);
    const auto* audioSettings = saved->getChildByName ("AudioSettings");
    ASSERT_NE (audioSettings, nullptr);
    EXPECT_EQ (audioSettings->getStringAttribute ("audioDeviceConfig"), stored);

    // and a new start opens from it without complaint
    rig.player.shutdownAudio ();
    AudioPlayerRig restarted (AudioPlayer::AudioDevice::open, audioSettings->getStringAttribute ("audioDeviceConfig"));
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_TRUE (getStoredSetup (restarted).contains ("<DEVICESETUP"));
}

TEST (AudioPlayerDevice, SettingsDialogOpensOncePerTriggerAndClosesWithThePlayer)
{
    auto rig = std::make_unique<AudioPlayerRig> (AudioPlayer::AudioDevice::open);
    EXPECT_EQ (rig->player.getConfigDialog (), nullptr);

    rig->editor.triggerShowConfigDialog ();
    juce::Component::SafePointer<juce::DialogWindow> dialog (rig->player.getConfigDialog ());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName (), "AUDIO SETTTINGS");
    EXPECT_TRUE (dialog->isVisible ());
    EXPECT_TRUE (dialog->isCurrentlyModal ());
    EXPECT_TRUE (dialog->isUsingNativeTitleBar ());
    EXPECT_TRUE (dialog->isResizable ());
    EXPECT_EQ (dialog->getBackgroundColour (), juce::Colour (0xff808080));
    auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*> (dialog->getContentComponent ());
    ASSERT_NE (selector, nullptr);
    EXPECT_TRUE (selector->isShowing ()); // the selector fits its own height to what it shows
    ASSERT_TRUE (test::runPostedCalls ());  // its posted updates of the controls

    // a screenshot for people, when asked for
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {}); folder.isNotEmpty ())
    {
        const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds ());
        juce::File file (juce::File (folder).getChildFile ("audio-settings-dialog.png"));
        file.deleteFile ();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (juce::PNGImageFormat ().writeImageToStream (image, stream));
    }

    // firing again while it is open brings the same dialog forward
    rig->editor.triggerShowConfigDialog ();
    EXPECT_EQ (rig->player.getConfigDialog (), dialog.getComponent ());

    // closing keeps the selector for the next time
    dialog->closeButtonPressed ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return dialog == nullptr; }, 2000));
    EXPECT_EQ (rig->player.getConfigDialog (), nullptr);
    rig->editor.triggerShowConfigDialog ();
    dialog = rig->player.getConfigDialog ();
    ASSERT_NE (dialog, nullptr);
    EXPECT_NE (dialog->getContentComponent (), nullptr);

    // the player going away takes the open dialog with it (it shows the player's selector)
    rig.reset ();
    EXPECT_EQ (dialog, nullptr);
}

TEST (AudioPlayerDevice, OpeningWhenStartedWaitsForTheMessageLoopAndNeverOutlivesThePlayer)
{
    // opened by the posted call, from the set-up stored by then
    {
        AudioPlayerRig rig (AudioPlayer::AudioDevice::openWhenStarted, foreignSetup);
        EXPECT_FALSE (rig.player.isAudioDeviceOpened ());
        EXPECT_EQ (rig.player.getAudioDeviceManager ().getCurrentAudioDeviceType (), juce::String ());
        ASSERT_TRUE (test::runPostedCalls ());
        EXPECT_TRUE (rig.player.isAudioDeviceOpened ());
        ASSERT_TRUE (test::runPostedCalls ()) << "what opening the device posted has landed";
        const auto text = getStoredSetup (rig);
        EXPECT_TRUE (text == foreignSetup || text.contains ("<DEVICESETUP")) << text;
    }

    // shut down before the call runs: it opens nothing
    {
        AudioPlayerRig rig (AudioPlayer::AudioDevice::openWhenStarted);
        rig.player.shutdownAudio ();
        ASSERT_TRUE (test::runPostedCalls ());
        EXPECT_FALSE (rig.player.isAudioDeviceOpened ());
        EXPECT_EQ (rig.player.getAudioDeviceManager ().getCurrentAudioDeviceType (), juce::String ());
    }

    // the settings dialog asked for first opens the device at once, and the posted call then
    // does not open it a second time
    {
        AudioPlayerRig rig (AudioPlayer::AudioDevice::openWhenStarted);
        rig.editor.triggerShowConfigDialog ();
        EXPECT_TRUE (rig.player.isAudioDeviceOpened ());
        ASSERT_NE (rig.player.getConfigDialog (), nullptr);
        auto& deviceManager = rig.player.getAudioDeviceManager ();
        const auto typeBefore = deviceManager.getCurrentAudioDeviceType ();
        const auto* deviceBefore = deviceManager.getCurrentAudioDevice ();
        ASSERT_TRUE (test::runPostedCalls ());
        EXPECT_EQ (deviceManager.getCurrentAudioDeviceType (), typeBefore);
        EXPECT_EQ (deviceManager.getCurrentAudioDevice (), deviceBefore);
    }

    // a player gone before its call runs: the call finds nothing to open (a dangling player
    // would be reached here, which the sanitizer runs report)
    {
        auto rig = std::make_unique<AudioPlayerRig> (AudioPlayer::AudioDevice::openWhenStarted);
        rig.reset ();
        EXPECT_TRUE (test::runPostedCalls ());
    }
}
