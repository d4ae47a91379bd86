#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>
#include <tuple>

// The command and status channel of the audition player, the "AudioPlayer" tree under
// "RuntimeRoot" (never saved). The zone editor sets the sample source, the play state and the
// points selector; the status bar fires the settings-dialog trigger; the player listens to all
// four and writes the play state back to stop when a one-shot pass has ended.
class AudioPlayerProperties : public ValueTreeWrapper<AudioPlayerProperties>
{
public:
    enum class PlayState : int
    {
        stop = 0,
        play = 1, // the region once
        loop = 2  // the region over and over
    };

    enum class SamplePointsSelector : int
    {
        samplePoints = 0, // sample start to sample end
        loopPoints = 1    // loop start over loop length
    };

    // (channel index, zone index), both from 0; (-1, -1) while no source has been chosen.
    using SampleSource = std::tuple<int, int>;

    AudioPlayerProperties ();
    AudioPlayerProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);
    ~AudioPlayerProperties () override;

    PlayState getPlayState () const;
    // The player passes includeSelfCallback true when it stops a finished one-shot pass, so that
    // its own callback runs as well; every other writer passes false.
    void setPlayState (PlayState playState, bool includeSelfCallback);

    SampleSource getSampleSource () const;
    void setSampleSource (int channelIndex, int zoneIndex);

    SamplePointsSelector getSamplePointsSelector () const;
    void setSamplePointsSelector (SamplePointsSelector samplePointsSelector);

    // Each firing opens the audio settings dialog.
    void triggerShowConfigDialog ();

    // Whether the player has an audio device open to play on; written by the player only, false
    // until it has opened one.
    bool getAudioDeviceOpen () const;
    void setAudioDeviceOpen (bool audioDeviceOpen);

    std::function<void (PlayState playState)> onPlayStateChange;
    std::function<void (SampleSource sampleSource)> onSampleSourceChange;
    std::function<void (SamplePointsSelector samplePointsSelector)> onSamplePointsSelectorChange;
    std::function<void ()> onShowConfigDialogChange;

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier AudioPlayerTypeId { "AudioPlayer" };
    static inline const juce::Identifier PlayStatePropertyId { "playState" };
    static inline const juce::Identifier SampleSourcePropertyId { "sampleSource" };
    static inline const juce::Identifier SamplePointsSelectorPropertyId { "samplePointsSelector" };
    static inline const juce::Identifier ShowConfigDialogPropertyId { "showConfigDialog" };
    static inline const juce::Identifier AudioDeviceOpenPropertyId { "audioDeviceOpen" };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
