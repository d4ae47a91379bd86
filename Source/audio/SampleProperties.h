#pragma once

#include "utility/ValueTreeWrapper.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// The state of a zone's sample, stored as an int in "status". Readers use the sample buffer only
// while the status is 'loaded'.
enum class SampleStatus : int
{
    uninitialized = 0, // the zone names no file, or its sample has just been released
    wrongType = 1,     // the file exists but no registered format opens it
    doesNotExist = 2,  // no such file in the card folder (or a name that leaves it)
    loaded = 3         // the samples are in memory
};

// The sample file one zone of the edited preset names: its format, its loading state and the
// address of its samples in the sample cache. Written by the sample cache only; everyone else
// reads and listens.
class SampleProperties : public ValueTreeWrapper<SampleProperties>
{
public:
    using AudioBuffer = juce::AudioBuffer<float>;

    SampleProperties ();
    SampleProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);
    ~SampleProperties () override;

    juce::String getName () const;
    int getBitsPerSample () const;
    double getSampleRate () const;
    int getNumChannels () const;
    juce::int64 getLengthInSamples () const;
    // Valid while the status is 'loaded'; owned by the sample cache, never freed by readers.
    AudioBuffer* getAudioBufferPtr () const;
    SampleStatus getStatus () const;

    // Each setter tells every other listener of the tree, and only when the value changes.
    void setName (const juce::String& name);
    void setBitsPerSample (int bitsPerSample);
    void setSampleRate (double sampleRate);
    void setNumChannels (int numChannels);
    void setLengthInSamples (juce::int64 lengthInSamples);
    void setAudioBufferPtr (AudioBuffer* audioBuffer);
    void setStatus (SampleStatus status);

    std::function<void (juce::String name)> onNameChange;
    std::function<void (int bitsPerSample)> onBitsPerSampleChange;
    std::function<void (double sampleRate)> onSampleRateChange;
    std::function<void (int numChannels)> onNumChannelsChange;
    std::function<void (juce::int64 lengthInSamples)> onLengthInSamplesChange;
    std::function<void (AudioBuffer* audioBuffer)> onAudioBufferPtrChange;
    std::function<void (SampleStatus status)> onStatusChange;

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier SampleTypeId { "Sample" };
    static inline const juce::Identifier NamePropertyId { "name" };
    static inline const juce::Identifier BitsPerSamplePropertyId { "bitsPerSample" };
    static inline const juce::Identifier SampleRatePropertyId { "sampleRate" };
    static inline const juce::Identifier NumChannelsPropertyId { "numChannels" };
    static inline const juce::Identifier LengthInSamplesPropertyId { "lengthInSamples" };
    static inline const juce::Identifier AudioBufferPtrPropertyId { "audioBufferPtr" };
    static inline const juce::Identifier StatusPropertyId { "status" };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
