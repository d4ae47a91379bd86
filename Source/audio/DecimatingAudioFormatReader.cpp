#include "DecimatingAudioFormatReader.h"

#include <cmath>

namespace
{
    // taps on each side of the centre per unit of the factor
    constexpr int tapsPerFactor = 24;
    // the pass band ends this far below the new Nyquist frequency
    constexpr double passBandShare = 0.9;
}

DecimatingAudioFormatReader::DecimatingAudioFormatReader (std::unique_ptr<juce::AudioFormatReader> sourceReader, int decimationFactor)
    : juce::AudioFormatReader (nullptr, "Resampled " + sourceReader->getFormatName ()),
      source (std::move (sourceReader)),
      factor (juce::jmax (1, decimationFactor)),
      halfLength (tapsPerFactor * factor)
{
    sampleRate = source->sampleRate / factor;
    bitsPerSample = source->bitsPerSample;
    numChannels = juce::jmin (source->numChannels, 2u);
    usesFloatingPointData = true;
    lengthInSamples = (source->lengthInSamples + factor - 1) / factor;

    // windowed sinc (Blackman window), cut off at passBandShare of the new Nyquist frequency,
    // normalised to unity gain at 0 Hz
    const auto cutoff = passBandShare * 0.5 / factor;   // cycles per input sample
    const auto length = 2 * halfLength + 1;
    kernel.resize ((size_t) length);
    double sum = 0.0;
    for (int index = 0; index < length; ++index)
    {
        const auto offset = index - halfLength;
        const auto x = 2.0 * cutoff * offset;
        const auto sinc = offset == 0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * x) / (juce::MathConstants<double>::pi * x);
        const auto phase = 2.0 * juce::MathConstants<double>::pi * index / (length - 1);
        const auto window = 0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase);
        const auto tap = 2.0 * cutoff * sinc * window;
        kernel[(size_t) index] = (float) tap;
        sum += tap;
    }
    for (auto& tap : kernel)
        tap = (float) (tap / sum);
}

DecimatingAudioFormatReader::~DecimatingAudioFormatReader () = default;

int DecimatingAudioFormatReader::getFactorFor (double rate, double maximumRate)
{
    if (! (rate > maximumRate) || ! (maximumRate > 0.0))
        return 1;
    const auto smallest = (int) std::ceil (rate / maximumRate);
    for (auto candidate = smallest; candidate < smallest * 4; ++candidate)
        if (std::fmod (rate, (double) candidate) == 0.0)
            return candidate;
    return smallest;
}

bool DecimatingAudioFormatReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                               juce::int64 startSampleInFile, int numSamples)
{
    if (numSamples <= 0)
        return true;

    // input samples from the first output's window to the last one's
    const auto firstInput = startSampleInFile * factor - halfLength;
    const auto numInputs = (numSamples - 1) * factor + 2 * halfLength + 1;
    inputBlock.setSize ((int) numChannels, numInputs, false, false, true);
    inputBlock.clear ();

    // the source gives silence before its start; past its end it is cleared here
    const auto available = juce::jlimit<juce::int64> (0, numInputs, source->lengthInSamples - firstInput);
    if (available > 0 && ! source->read (&inputBlock, 0, (int) available, firstInput, true, true))
        return false;

    for (int channel = 0; channel < juce::jmin (numDestChannels, (int) numChannels); ++channel)
    {
        if (destChannels[channel] == nullptr)
            continue;
        auto* output = reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer;
        const auto* input = inputBlock.getReadPointer (channel);
        for (int index = 0; index < numSamples; ++index)
        {
            const auto* window = input + (size_t) index * (size_t) factor;
            float sum = 0.0f;
            for (size_t tap = 0; tap < kernel.size (); ++tap)
                sum += kernel[tap] * window[tap];
            output[index] = sum;
        }
    }
    return true;
}
