#include <gtest/gtest.h>

#include "audio/AuditionPlayback.h"

#include <cmath>
#include <limits>

using PlayState = AudioPlayerProperties::PlayState;
using Region = AuditionPlayback::Region;

namespace
{
    // Channel 0 holds 1, 2, 3, ... and channel 1 the negated values: every output sample tells
    // which buffer index it came from (exact in float up to 2^24).
    std::unique_ptr<juce::AudioBuffer<float>> makeRamp (int length)
    {
        auto buffer = std::make_unique<juce::AudioBuffer<float>> (2, length);
        for (auto i = 0; i < length; ++i)
        {
            buffer->setSample (0, i, (float) (i + 1));
            buffer->setSample (1, i, -(float) (i + 1));
        }
        return buffer;
    }

    juce::AudioBuffer<float> constantSample (std::vector<float> channelValues, int length)
    {
        juce::AudioBuffer<float> buffer ((int) channelValues.size (), length);
        for (auto channel = 0; channel < buffer.getNumChannels (); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), channelValues[(size_t) channel], length);
        return buffer;
    }

    // The buffer indices (value - 1) of channel 0 of one block; -1 for silence.
    std::vector<int> pullBlock (AuditionPlayback& playback, int blockSize, bool* stopped = nullptr)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 1000.0f, blockSize); // stale data must be cleared
        const auto ended = playback.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        if (stopped != nullptr)
            *stopped = ended;
        std::vector<int> indices;
        for (auto i = 0; i < blockSize; ++i)
        {
            EXPECT_EQ (block.getSample (1, i), -block.getSample (0, i));
            indices.push_back ((int) block.getSample (0, i) - 1);
        }
        return indices;
    }

    std::vector<int> range (int first, int count)
    {
        std::vector<int> indices;
        for (auto i = 0; i < count; ++i)
            indices.push_back (first + i);
        return indices;
    }

    std::vector<int> concat (std::vector<int> a, const std::vector<int>& b)
    {
        a.insert (a.end (), b.begin (), b.end ());
        return a;
    }

    const std::vector<int> silence128 (128, -1);
}

TEST (AuditionPlayback, RenderedLengthFollowsTheDeviceRate)
{
    struct Case { double sampleRate; juce::int64 length; double deviceRate; int expected; };
    const Case cases[] = {
        { 22050.0, 1000, 44100.0, 2000 },
        { 48000.0, 1000, 44100.0, 918 },
        { 44100.0, 1000, 44100.0, 1000 },
        { 96000.0, 999, 48000.0, 499 },
        { 0.0, 1000, 44100.0, 0 },           // a sample without a rate
        { std::nan (""), 1000, 44100.0, 0 },
        { 44100.0, 1000, 0.0, 0 },           // a device that reported no rate
        { 44100.0, -5, 44100.0, 0 },
    };
    auto samples = constantSample ({ 0.5f }, 1000);
    for (const auto& c : cases)
    {
        const AuditionPlayback::RenderSource source { &samples, c.sampleRate, 0 };
        const auto rendered = AuditionPlayback::render (source, &source, c.length, c.deviceRate, 128);
        ASSERT_NE (rendered, nullptr);
        EXPECT_EQ (rendered->getNumChannels (), 2);
        EXPECT_EQ (rendered->getNumSamples (), c.expected) << c.sampleRate << " " << c.length << " " << c.deviceRate;
    }
}

TEST (AuditionPlayback, RenderRoutesSidesAndPairs)
{
    auto stereo = constantSample ({ 0.25f, -0.5f }, 600);
    auto mono = constantSample ({ 0.75f }, 300);
    const auto valuesAt = [] (const juce::AudioBuffer<float>& buffer, int index) {
        return std::make_pair (buffer.getSample (0, index), buffer.getSample (1, index));
    };

    // one channel: both outputs carry the zone's side of the sample
    const AuditionPlayback::RenderSource side0 { &stereo, 44100.0, 0 }, side1 { &stereo, 44100.0, 1 };
    EXPECT_EQ (valuesAt (*AuditionPlayback::render (side0, &side0, 600, 44100.0, 128), 300), std::make_pair (0.25f, 0.25f));
    EXPECT_EQ (valuesAt (*AuditionPlayback::render (side1, &side1, 600, 44100.0, 128), 300), std::make_pair (-0.5f, -0.5f));

    // a stereo pair: the right zone's sample on the right, cut or padded to the left's length
    const AuditionPlayback::RenderSource right { &mono, 44100.0, 0 };
    const auto pair = AuditionPlayback::render (side0, &right, 600, 44100.0, 128);
    ASSERT_EQ (pair->getNumSamples (), 600);
    EXPECT_EQ (valuesAt (*pair, 100), std::make_pair (0.25f, 0.75f));
    EXPECT_EQ (valuesAt (*pair, 500), std::make_pair (0.25f, 0.0f));

    // no right source, or one without a rate: the right output stays silent
    EXPECT_EQ (valuesAt (*AuditionPlayback::render (side0, nullptr, 600, 44100.0, 128), 10), std::make_pair (0.25f, 0.0f));
    const AuditionPlayback::RenderSource rateless { &mono, 0.0, 0 };
    EXPECT_EQ (valuesAt (*AuditionPlayback::render (side0, &rateless, 600, 44100.0, 128), 10), std::make_pair (0.25f, 0.0f));

    // resampled: a constant stays (about) constant away from the edges
    const AuditionPlayback::RenderSource slow { &stereo, 22050.0, 1 };
    const auto upsampled = AuditionPlayback::render (slow, &slow, 600, 44100.0, 128);
    ASSERT_EQ (upsampled->getNumSamples (), 1200);
    EXPECT_NEAR (upsampled->getSample (0, 600), -0.5f, 0.01f);
    EXPECT_NEAR (upsampled->getSample (1, 600), -0.5f, 0.01f);
}

TEST (AuditionPlayback, RegionIsScaledTruncatedAndKeptInsideTheBuffer)
{
    constexpr auto huge = 1.0e300;
    const auto nan = std::nan ("");
    struct Case { double first; double count; double ratio; int bufferLength; Region expected; };
    const Case cases[] = {
        { 100.0, 900.0, 2.0, 2000, { 200, 1800 } },
        { 0.0, 1000.0, 44100.0 / 48000.0, 918, { 0, 918 } },
        { 10.0, 5.0, 0.7, 100, { 7, 3 } },           // trunc (10 * 0.7), trunc (5 * 0.7)
        { 500.0, -100.0, 1.0, 1000, { 500, 0 } },    // end before start
        { 0.0, 0.0, 1.0, 1000, { 0, 0 } },           // a loop length of 0
        { 900.0, 500.0, 1.0, 1000, { 900, 100 } },   // past the end
        { -100.0, 300.0, 1.0, 1000, { 0, 200 } },    // before the start
        { -huge, huge, 1.0, 1000, { 0, 0 } },
        { huge, 10.0, 1.0, 1000, { 1000, 0 } },
        { 0.0, huge, 1.0, 1000, { 0, 1000 } },
        { nan, 10.0, 1.0, 1000, { 0, 0 } },
        { 10.0, nan, 1.0, 1000, { 0, 0 } },
        { 10.0, 10.0, 0.0, 1000, { 0, 0 } },         // no rendering yet
        { 10.0, 10.0, 1.0, 0, { 0, 0 } },            // an empty buffer
        { 5.0e9, 1.0e10, 1.0, 1000, { 1000, 0 } },   // points beyond the 32-bit range
    };
    for (const auto& c : cases)
        EXPECT_EQ (AuditionPlayback::makeRegion (c.first, c.count, c.ratio, c.bufferLength), c.expected)
            << c.first << " " << c.count << " " << c.ratio << " " << c.bufferLength;
}

TEST (AuditionPlayback, LoopBlocksWrapInsideTheRegion)
{
    AuditionPlayback playback;
    playback.replaceBuffer (makeRamp (1000), { 50, 100 });
    playback.setPlayState (PlayState::loop);

    // the region once, then its first 28 samples again; the next block goes on from there
    EXPECT_EQ (pullBlock (playback, 128), concat (range (50, 100), range (50, 28)));
    EXPECT_EQ (pullBlock (playback, 128), concat (range (78, 72), range (50, 56)));
    EXPECT_EQ (playback.getState ().playState, PlayState::loop);
    EXPECT_FALSE (playback.takeFinishedOneShot ());

    // a region shorter than a tenth of the block wraps many times
    playback.setRegion ({ 0, 10 });
    std::vector<int> expected;
    for (auto i = 0; i < 128; ++i)
        expected.push_back (i % 10);
    EXPECT_EQ (pullBlock (playback, 128), expected);
}

TEST (AuditionPlayback, OneShotPlaysTheRegionOnceThenStops)
{
    AuditionPlayback playback;
    playback.replaceBuffer (makeRamp (1000), { 0, 256 });
    playback.setPlayState (PlayState::play);

    bool stopped = true;
    EXPECT_EQ (pullBlock (playback, 128, &stopped), range (0, 128));
    EXPECT_FALSE (stopped);
    EXPECT_EQ (pullBlock (playback, 128, &stopped), range (128, 128));
    EXPECT_FALSE (stopped); // ends exactly with the block: stopped in the next one
    EXPECT_FALSE (playback.takeFinishedOneShot ());
    EXPECT_EQ (pullBlock (playback, 128, &stopped), silence128);
    EXPECT_TRUE (stopped);
    EXPECT_EQ (playback.getState ().playState, PlayState::stop);
    EXPECT_TRUE (playback.takeFinishedOneShot ());
    EXPECT_FALSE (playback.takeFinishedOneShot ());
    EXPECT_EQ (pullBlock (playback, 128), silence128);

    // a region ending inside a block: the rest of the block is silent
    playback.setRegion ({ 10, 100 });
    playback.setPlayState (PlayState::play);
    EXPECT_EQ (pullBlock (playback, 128, &stopped), concat (range (10, 100), std::vector<int> (28, -1)));
    EXPECT_TRUE (stopped);

    // a new play state before the message thread published the stop cancels it
    playback.setPlayState (PlayState::play);
    pullBlock (playback, 128, &stopped);
    ASSERT_TRUE (stopped);
    playback.setPlayState (PlayState::loop);
    EXPECT_FALSE (playback.takeFinishedOneShot ());
    EXPECT_EQ (pullBlock (playback, 128), concat (range (10, 100), range (10, 28)));
}

TEST (AuditionPlayback, SilenceWhenStoppedWithoutBufferOrWithAnEmptyRegion)
{
    AuditionPlayback playback;
    bool stopped = true;

    // no buffer, even while playing
    playback.setPlayState (PlayState::play);
    EXPECT_EQ (pullBlock (playback, 128, &stopped), silence128);
    EXPECT_FALSE (stopped);

    // stopped
    playback.replaceBuffer (makeRamp (1000), { 0, 1000 });
    playback.setPlayState (PlayState::stop);
    EXPECT_EQ (pullBlock (playback, 128), silence128);

    // an empty region plays nothing and does not stop a one-shot
    playback.setRegion ({ 500, 0 });
    playback.setPlayState (PlayState::play);
    EXPECT_EQ (pullBlock (playback, 128, &stopped), silence128);
    EXPECT_FALSE (stopped);
    EXPECT_EQ (playback.getState ().playState, PlayState::play);

    // a dropped buffer: silence, empty region
    playback.setRegion ({ 0, 1000 });
    playback.dropBuffer ();
    EXPECT_EQ (pullBlock (playback, 128), silence128);
    EXPECT_EQ (playback.getState ().region, Region {});
    EXPECT_FALSE (playback.getState ().hasBuffer);
}

TEST (AuditionPlayback, PositionFollowsRegionAndBufferChanges)
{
    AuditionPlayback playback;
    playback.replaceBuffer (makeRamp (1000), { 0, 1000 });
    playback.setPlayState (PlayState::play);
    pullBlock (playback, 128);
    pullBlock (playback, 128);
    EXPECT_EQ (playback.getState ().playPosition, 256);

    // a region that still holds the position keeps it; one that does not moves it to its start
    playback.setRegion ({ 100, 500 });
    EXPECT_EQ (playback.getState ().playPosition, 256);
    playback.setRegion ({ 0, 200 });
    EXPECT_EQ (playback.getState ().playPosition, 0);
    playback.setRegion ({ 300, 100 });
    EXPECT_EQ (playback.getState ().playPosition, 300);

    // regions are cut to the buffer they play from
    playback.setRegion ({ 900, 5000 });
    EXPECT_EQ (playback.getState ().region, (Region { 900, 100 }));
    playback.replaceBuffer (makeRamp (50), { 40, 100 });
    EXPECT_EQ (playback.getState ().region, (Region { 40, 10 }));
    EXPECT_EQ (playback.getState ().playPosition, 40);

    // play and loop restart at the region's start
    pullBlock (playback, 4);
    playback.setPlayState (PlayState::loop);
    EXPECT_EQ (playback.getState ().playPosition, 40);

    // the callback honours a destination with fewer channels and a start offset
    juce::AudioBuffer<float> mono (1, 8);
    mono.clear ();
    playback.getNextAudioBlock (juce::AudioSourceChannelInfo (&mono, 2, 4));
    EXPECT_EQ (mono.getSample (0, 1), 0.0f);
    EXPECT_EQ (mono.getSample (0, 2), 41.0f);
    EXPECT_EQ (mono.getSample (0, 5), 44.0f);
    EXPECT_EQ (mono.getSample (0, 6), 0.0f);
}
