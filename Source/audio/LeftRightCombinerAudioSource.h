#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Combines two sources into a stereo output: one channel of what the left source produces goes
// to output channel 0, one channel of what the right source produces to output channel 1.
// Without a right source, output channel 1 is left as it was.
class LeftRightCombinerAudioSource : public juce::AudioSource
{
public:
    // Each channel index (0 or 1) names the channel of its source's output that is used.
    LeftRightCombinerAudioSource (juce::AudioSource* leftSource, bool ownsLeftSource,
                                  juce::AudioSource* rightSource, bool ownsRightSource,
                                  int leftChannelIndex, int rightChannelIndex);
    ~LeftRightCombinerAudioSource () override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources () override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;

private:
    void copyChannelFrom (juce::AudioSource& source, int sourceChannel, int destinationChannel,
                  const juce::AudioSourceChannelInfo& bufferToFill);

    juce::AudioBuffer<float> scratchBuffer;
    juce::OptionalScopedPointer<juce::AudioSource> leftSource;
    juce::OptionalScopedPointer<juce::AudioSource> rightSource;
    int leftChannelIndex;
    int rightChannelIndex;

    JUCE_DECLARE_NON_COPYABLE (LeftRightCombinerAudioSource)
};
