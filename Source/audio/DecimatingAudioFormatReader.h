#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

// Reads another reader at a whole fraction of its sample rate: every output sample is the source
// filtered by a windowed-sinc low-pass below the new Nyquist frequency (so nothing above it folds
// back into the audible range) and taken at every 'factor'-th input sample. At most the first two
// channels are read; the samples are floating point, the reported bit depth is the source's.
// Its format name is the source's with "Resampled " before it.
class DecimatingAudioFormatReader : public juce::AudioFormatReader
{
public:
    DecimatingAudioFormatReader (std::unique_ptr<juce::AudioFormatReader> source, int factor);
    ~DecimatingAudioFormatReader () override;

    // The smallest whole factor that brings 'sampleRate' to at most 'maximumRate', preferring
    // one that gives a whole rate (384000 gives 2, 400000 gives 4 rather than 3).
    static int getFactorFor (double sampleRate, double maximumRate);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    std::unique_ptr<juce::AudioFormatReader> source;
    int factor;
    int halfLength;
    std::vector<float> kernel;
    juce::AudioBuffer<float> inputBlock;
};
