#pragma once

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "audio/AudioPlayerProperties.h"
#include "audio/AudioSettingsProperties.h"
#include "audio/AuditionPlayback.h"
#include "audio/LeftRightCombinerAudioSource.h"
#include "audio/SampleManagerProperties.h"
#include "audio/SampleProperties.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

// Auditions one zone of the preset being edited on the audio device, once or in a loop, between
// the zone's sample points or its loop points. Driven through value trees only: the zone editor
// writes the sample source, the play state and the points selector into "AudioPlayer"; the
// player follows that zone (and, for a stereo pair, the same zone of the next channel) in the
// "edit" preset and the cached sample's state.
//
// Whenever the source or anything that shapes the sound changes, the whole sample (or stereo
// pair) is rendered once at the device's rate into a two-channel buffer; the audio callback only
// copies from it. The callback never touches a value tree: the end of a one-shot pass reaches
// "playState" through an asynchronous update on the message thread.
//
// It owns the device manager, opened from the set-up stored in "AudioSettings" (a set-up that
// cannot be used falls back to the default output device; no device at all is not an error),
// and stores every new set-up there.
class AudioPlayer : public juce::AudioSource,
                    public juce::ChangeListener,
                    private juce::AsyncUpdater
{
public:
    using PlayState = AudioPlayerProperties::PlayState;
    using SamplePointsSelector = AudioPlayerProperties::SamplePointsSelector;
    using LeftRightCombinerAudioSource = ::LeftRightCombinerAudioSource;

    static inline const juce::String configDialogTitle { "AUDIO SETTTINGS" };
    static constexpr int configDialogWidth = 400;
    static constexpr int configDialogHeight = 600;

    // Whether init opens the audio device: at once; from a call it posts to the message loop,
    // which runs once the current message is done (the application's start-up: the window is
    // shown before the device scan, which can take long, begins); or not at all, for tools and
    // tests that drive the callback themselves.
    enum class AudioDevice { open, openWhenStarted, leaveClosed };

    // Opens no device.
    AudioPlayer ();
    ~AudioPlayer () override;

    // Binds the trees of 'rootTree' ("Root"), creating "AudioSettings" and "AudioPlayer" when
    // missing, and opens the device from the stored set-up as 'audioDevice' says. Message
    // thread, once.
    void init (juce::ValueTree rootTree, AudioDevice audioDevice = AudioDevice::open);

    // Detaches the player from the device and closes it; closes the settings dialog.
    void shutdownAudio ();

    // juce::AudioSource: a new device rate and block size render the sound again.
    void prepareToPlay (int samplesPerBlockExpected, double newSampleRate) override;
    void releaseResources () override;
    // The audio callback.
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;

    // Stores the device manager's set-up in "AudioSettings" after every change.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::AudioDeviceManager& getAudioDeviceManager () noexcept { return audioDeviceManager; }
    // Whether the device manager has been opened from the stored set-up (it may still have found
    // no device) and not shut down since.
    bool isAudioDeviceOpened () const noexcept { return audioOpened; }
    // The open settings dialog, or null.
    juce::DialogWindow* getConfigDialog () const { return configDialog.getComponent (); }
    // What the callback plays from (for tests and diagnostics).
    AuditionPlayback::State getPlaybackState () const { return playback.getState (); }
    double getSampleRateRatio () const noexcept { return sampleRateRatio; }

private:
    // A channel, one of its zones and that zone's sample state.
    struct ZoneSet
    {
        ChannelProperties channelProperties;
        ZoneProperties zoneProperties;
        SampleProperties sampleProperties;
        bool bound = false; // the zone exists in the "edit" preset
    };

    void openAudioDevice (const juce::String& audioDeviceConfig);
    void openPendingAudioDevice ();
    // Tells the "AudioPlayer" tree whether a device is open, and stops a pass when none is.
    void publishAudioDeviceState ();
    void showConfigDialog ();
    void handlePlayStateChange (PlayState playState);
    void bindSampleSource (int channelIndex, int zoneIndex);
    void bindZoneSet (ZoneSet& zoneSet, int channelIndex, int zoneIndex);
    void unbindZoneSet (ZoneSet& zoneSet);
    void reload ();
    bool preparePlaybackBuffer ();
    void updateRegion ();
    void handlePointChange (SamplePointsSelector pointsKind);
    void handleSampleStatusChange (SampleStatus status);
    AuditionPlayback::Region computeRegion (int bufferLength) const;
    void handleAsyncUpdate () override;

    AudioSettingsProperties audioSettingsProperties;
    AudioPlayerProperties audioPlayerProperties;
    PresetProperties presetProperties;
    SampleManagerProperties sampleManagerProperties;
    ZoneSet source;
    ZoneSet right;

    juce::AudioDeviceManager audioDeviceManager;
    juce::AudioSourcePlayer audioSourcePlayer;
    AuditionPlayback playback;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> audioSetupComp;   // built when first shown
    juce::Component::SafePointer<juce::DialogWindow> configDialog;

    // message thread
    double sampleRate = 44100.0;
    int blockSize = 128;
    double sampleRateRatio = 0.0;
    bool audioOpened = false;
    bool audioOpenPending = false;   // a posted opening that has not run yet

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioPlayer)
    JUCE_DECLARE_NON_COPYABLE (AudioPlayer)
};
