/*
 * Checks how LeftRightCombinerAudioSource builds a stereo block from two separate sources. Each
 * fake source writes its base value plus the channel number, so an output sample tells which
 * source and which of its channels it came from: 21 is channel 1 of the source with base 20. The
 * first test covers routing and the active region, the second ownership and a mono destination.
 */
#include <gtest/gtest.h>

#include "audio/LeftRightCombinerAudioSource.h"

namespace
{
    // A source that writes 'base' + its channel number into every sample it is asked for.
    class ChannelNumberSource : public juce::AudioSource
    {
    public:
        explicit ChannelNumberSource (float baseValue, bool* deletedFlag = nullptr) : base (baseValue), deleted (deletedFlag) {}
        ~ChannelNumberSource () override { if (deleted != nullptr) *deleted = true; }
        void prepareToPlay (int, double) override {}
        void releaseResources () override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
        {
            for (auto channel = 0; channel < info.buffer->getNumChannels (); ++channel)
                juce::FloatVectorOperations::fill (info.buffer->getWritePointer (channel, info.startSample), base + (float) channel, info.numSamples);
        }

    private:
        float base;
        bool* deleted;
    };

    // Copies the whole channel, including the samples outside the active region, so that a stray
    // write shows up in the comparison.
    std::vector<float> channelValues (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples () };
    }
}

TEST (LeftRightCombinerAudioSource, RoutesTheNamedChannelOfEachSource)
{
    struct Case { int leftIndex; int rightIndex; bool withRight; float expectedLeft; float expectedRight; };
    // In the last case index 7 becomes 1, giving 10 + 1 = 11, and -3 becomes 0, giving 20 + 0 =
    // 20.
    const Case cases[] = {
        { 0, 0, true, 10.0f, 20.0f },
        { 1, 0, true, 11.0f, 20.0f },
        { 0, 1, true, 10.0f, 21.0f },
        { 1, 1, false, 11.0f, -1.0f }, // without a right source channel 1 keeps what it held
        { 7, -3, true, 11.0f, 20.0f }, // out-of-range indices are kept to the two channels
    };
    for (const auto& c : cases)
    {
        ChannelNumberSource left (10.0f), right (20.0f);
        LeftRightCombinerAudioSource combiner (&left, false, c.withRight ? &right : nullptr, false, c.leftIndex, c.rightIndex);
        juce::AudioBuffer<float> destination (2, 16);
        destination.clear ();
        // Neither source writes -1, so an untouched sample differs from a written or a cleared
        // one.
        juce::FloatVectorOperations::fill (destination.getWritePointer (1), -1.0f, 16);

        // only the active region is written
        combiner.getNextAudioBlock (juce::AudioSourceChannelInfo (&destination, 4, 8));
        const auto region = [] (float inside, float outside) {
            std::vector<float> values (16, outside);
            std::fill (values.begin () + 4, values.begin () + 12, inside);
            return values;
        };
        EXPECT_EQ (channelValues (destination, 0), region (c.expectedLeft, 0.0f)) << c.leftIndex;
        EXPECT_EQ (channelValues (destination, 1), region (c.expectedRight, -1.0f)) << c.rightIndex;
    }
}

TEST (LeftRightCombinerAudioSource, OwnsOnlyWhatItIsGivenAndWritesOnlyExistingChannels)
{
    bool ownedDeleted = false, borrowedDeleted = false;
    ChannelNumberSource borrowed (5.0f, &borrowedDeleted);
    {
        // The inner scope ends the combiner's life while 'borrowed' still exists, so both flags
        // can be read afterwards.
        LeftRightCombinerAudioSource combiner (new ChannelNumberSource (1.0f, &ownedDeleted), true, &borrowed, false, 0, 0);
        juce::AudioBuffer<float> mono (1, 4);
        mono.clear ();
        combiner.getNextAudioBlock (juce::AudioSourceChannelInfo (mono));
        EXPECT_EQ (channelValues (mono, 0), std::vector<float> (4, 1.0f));
    }
    EXPECT_TRUE (ownedDeleted);
    EXPECT_FALSE (borrowedDeleted);
}
