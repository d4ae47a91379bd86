/*
 * Pulls a block from each of up to two sources into one shared scratch buffer and copies a single
 * chosen channel of it to the output. The sources run one after the other, left first, because the
 * scratch buffer holds only one source's samples at a time.
 */
#include "LeftRightCombinerAudioSource.h"

namespace
{
    constexpr int numScratchChannels = 2;
}

LeftRightCombinerAudioSource::LeftRightCombinerAudioSource (juce::AudioSource* left, bool ownsLeft,
                                                            juce::AudioSource* right, bool ownsRight,
                                                            int leftIndex, int rightIndex)
    : leftSource (left, ownsLeft),
      rightSource (right, ownsRight),
      // a zone's "side" comes from a preset file: anything but 0 or 1 would name a channel the
      // scratch buffer does not have
      leftChannelIndex (juce::jlimit (0, numScratchChannels - 1, leftIndex)),
      rightChannelIndex (juce::jlimit (0, numScratchChannels - 1, rightIndex))
{
}

LeftRightCombinerAudioSource::~LeftRightCombinerAudioSource () = default;

// Neither this call nor releaseResources is passed on to the two sources.
void LeftRightCombinerAudioSource::prepareToPlay (int, double) {}
void LeftRightCombinerAudioSource::releaseResources () {}

void LeftRightCombinerAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    const auto destinationLength = bufferToFill.buffer->getNumSamples ();
    if (scratchBuffer.getNumChannels () != numScratchChannels || scratchBuffer.getNumSamples () != destinationLength)
        scratchBuffer.setSize (numScratchChannels, destinationLength);

    if (leftSource != nullptr)
        copyChannelFrom (*leftSource, leftChannelIndex, 0, bufferToFill);
    if (rightSource != nullptr)
        copyChannelFrom (*rightSource, rightChannelIndex, 1, bufferToFill);
}

void LeftRightCombinerAudioSource::copyChannelFrom (juce::AudioSource& source, int sourceChannel, int destinationChannel,
                                            const juce::AudioSourceChannelInfo& bufferToFill)
{
    // Cleared before each source, so whatever a source does not write comes out silent and not as
    // the other source's audio.
    scratchBuffer.clear ();
    const auto numSamples = juce::jmin (bufferToFill.numSamples, scratchBuffer.getNumSamples ());
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&scratchBuffer, 0, numSamples));

    // A mono output drops the right side only here, after its source has been pulled, so both
    // sources still advance by the same number of samples.
    if (destinationChannel < bufferToFill.buffer->getNumChannels () && numSamples > 0)
        bufferToFill.buffer->copyFrom (destinationChannel, bufferToFill.startSample, scratchBuffer, sourceChannel, 0, numSamples);
}
