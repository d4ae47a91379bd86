// Stress tests for the hand-over between the message thread and the audio callback. They prove
// most under the sanitizers: ThreadSanitizer sees any unguarded access, AddressSanitizer any read
// of a freed buffer.
#include <gtest/gtest.h>

#include "AudioPlayerRig.h"
#include "TestHelpers.h"
#include "audio/AuditionPlayback.h"

#include <atomic>
#include <thread>

using PlayState = AudioPlayerProperties::PlayState;

namespace
{
    // Pulls blocks like an audio device until told to stop, checking every sample: silence, or
    // the generation number of one complete buffer on both channels.
    class BlockPuller
    {
    public:
        BlockPuller (AuditionPlayback& playbackToPull, int firstGeneration)
            : playback (playbackToPull), highestGeneration (firstGeneration)
        {
            thread = std::thread ([this] { run (); });
        }

        ~BlockPuller () { stop (); }

        void stop ()
        {
            keepRunning = false;
            if (thread.joinable ())
                thread.join ();
        }

        void setHighestGeneration (int generation) { highestGeneration = generation; }
        int getNumBlocks () const { return numBlocks; }
        int getNumBadSamples () const { return numBadSamples; }
        int getNumOneShotEnds () const { return numOneShotEnds; }

    private:
        void run ()
        {
            juce::AudioBuffer<float> block (2, 512);
            juce::Random random (1);
            while (keepRunning)
            {
                const auto start = random.nextInt (64);
                const auto length = 1 + random.nextInt (512 - start - 1);
                if (playback.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, start, length)))
                    ++numOneShotEnds;
                // read after the block: a generation is announced before its buffer is handed over
                const auto highest = (float) highestGeneration.load ();

                for (auto i = start; i < start + length; ++i)
                {
                    const auto left = block.getSample (0, i);
                    if (left != -block.getSample (1, i) || left < 0.0f || left > highest || left != std::floor (left))
                        ++numBadSamples;
                }
                ++numBlocks;
            }
        }

        AuditionPlayback& playback;
        std::atomic<bool> keepRunning { true };
        std::atomic<int> highestGeneration;
        std::atomic<int> numBlocks { 0 };
        std::atomic<int> numBadSamples { 0 };
        std::atomic<int> numOneShotEnds { 0 };
        std::thread thread;
    };

    std::unique_ptr<juce::AudioBuffer<float>> makeGeneration (int generation, int length)
    {
        auto buffer = std::make_unique<juce::AudioBuffer<float>> (2, length);
        juce::FloatVectorOperations::fill (buffer->getWritePointer (0), (float) generation, length);
        juce::FloatVectorOperations::fill (buffer->getWritePointer (1), -(float) generation, length);
        return buffer;
    }
}

TEST (AudioPlayerConcurrency, BuffersSwapAndDropWhileBlocksArePulled)
{
    AuditionPlayback playback;
    BlockPuller puller (playback, 0);
    juce::Random random (7);

    auto generation = 0;
    for (auto step = 0; step < 6000 || puller.getNumBlocks () < 2000; ++step)
    {
        switch (random.nextInt (8))
        {
            case 0:
            case 1:
            {
                // render aside, then hand over: the puller may see the new generation at once
                puller.setHighestGeneration (++generation);
                const auto length = random.nextInt (3000);
                playback.replaceBuffer (makeGeneration (generation, length),
                                        AuditionPlayback::makeRegion (random.nextInt (length + 1), random.nextInt (length + 1), 1.0, length));
                break;
            }
            case 2: playback.dropBuffer (); break;
            case 3: playback.setPlayState (PlayState::loop); break;
            case 4: playback.setPlayState (PlayState::play); break;
            case 5: playback.setPlayState (PlayState::stop); break;
            case 6: playback.setRegion ({ random.nextInt (3000) - 100, random.nextInt (3000) - 100 }); break;
            default:
                playback.takeFinishedOneShot ();
                test::runMessageLoopFor (0); // lets the release timer run now and then
                break;
        }
    }

    puller.stop ();
    EXPECT_EQ (puller.getNumBadSamples (), 0);
    EXPECT_GT (puller.getNumOneShotEnds (), 0);

    // with the callback gone, every replaced buffer is released on the message thread
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return playback.getNumRetiredBuffers () == 0; }, 2000));
}

TEST (AudioPlayerConcurrency, PositionWriteBackNeverOverridesTheMessageThread)
{
    // While loops run, the message thread keeps moving the region: after each change the position
    // it sees is inside the region it set, whatever the callback wrote back meanwhile.
    AuditionPlayback playback;
    playback.replaceBuffer (makeGeneration (1, 5000), { 0, 5000 });
    playback.setPlayState (PlayState::loop);
    BlockPuller puller (playback, 1);

    juce::Random random (3);
    auto outside = 0;
    for (auto step = 0; step < 20000 || puller.getNumBlocks () < 2000; ++step)
    {
        const AuditionPlayback::Region region { random.nextInt (4000), 1 + random.nextInt (1000) };
        playback.setRegion (region);
        const auto state = playback.getState ();
        // the callback may have advanced within the region, or wrapped to its start
        if (state.region == region && (state.playPosition < region.start || state.playPosition >= region.start + region.length))
            ++outside;
    }
    puller.stop ();
    EXPECT_EQ (outside, 0);
    EXPECT_EQ (puller.getNumBadSamples (), 0);
}

TEST (AudioPlayerConcurrency, TreeDrivenPlayerWhileADeviceThreadPullsBlocks)
{
    // Everything the editors and the sample cache do, on the message thread, while another thread
    // plays: sources, modes, sides, points, sample states, play states, device restarts.
    test::AudioPlayerRig rig;
    rig.player.prepareToPlay (256, 44100.0);
    auto& stereo = rig.makeConstant ({ 0.25f, 0.5f }, 3000);
    auto& mono = rig.makeConstant ({ 0.75f }, 2000);
    for (auto channel = 0; channel < 3; ++channel)
        for (auto zone = 0; zone < 2; ++zone)
            rig.loadSample (channel, zone, (channel + zone) % 2 == 0 ? stereo : mono, channel == 2 ? 22050.0 : 44100.0);

    std::atomic<bool> keepRunning { true };
    std::atomic<int> numBlocks { 0 }, numBadSamples { 0 };
    std::thread device ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        while (keepRunning)
        {
            rig.player.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
            for (auto channel = 0; channel < 2; ++channel)
                for (auto i = 0; i < block.getNumSamples (); ++i)
                    if (const auto value = block.getSample (channel, i); ! std::isfinite (value) || std::abs (value) > 1.0f)
                        ++numBadSamples;
            ++numBlocks;
        }
    });

    juce::Random random (11);
    using PlayState = test::AudioPlayerRig::PlayState;
    using Selector = test::AudioPlayerRig::Selector;
    for (auto step = 0; step < 3000 || numBlocks < 1000; ++step)
    {
        const auto channel = random.nextInt (3), zone = random.nextInt (2);
        ZoneProperties zoneProperties (rig.zoneTree (channel, zone), WrapMode::existingOnly);
        switch (random.nextInt (10))
        {
            case 0: rig.editor.setSampleSource (channel, zone); break;
            case 1: rig.editor.setPlayState (static_cast<PlayState> (random.nextInt (3)), false); break;
            case 2: rig.editor.setSamplePointsSelector (static_cast<Selector> (random.nextInt (2))); break;
            case 3: rig.setChannelMode (channel, random.nextBool () ? 0 : 2); break;
            case 4: zoneProperties.setSide (random.nextInt (2)); break;
            case 5: zoneProperties.setSampleStart (random.nextInt (4000) - 500, false); break;
            case 6: zoneProperties.setSampleEnd (random.nextInt (4000) - 500, false); break;
            case 7: zoneProperties.setLoopLength (random.nextDouble () * 4000.0, false); break;
            case 8:
                rig.setSampleStatus (channel, zone, random.nextBool () ? SampleStatus::loaded : SampleStatus::doesNotExist);
                break;
            default:
                if (random.nextInt (20) == 0)
                    rig.player.prepareToPlay (128 << random.nextInt (3), random.nextBool () ? 44100.0 : 48000.0);
                test::runMessageLoopFor (0); // published stops and released buffers
                break;
        }
    }

    keepRunning = false;
    device.join ();
    EXPECT_EQ (numBadSamples, 0);
}
