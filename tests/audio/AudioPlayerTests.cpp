// The audition player driven through its trees, without an audio device: the tests call
// prepareToPlay and getNextAudioBlock themselves.
#include <gtest/gtest.h>

#include "AudioPlayerRig.h"
#include "TestHelpers.h"
#include "audio/ApplicationTrees.h"
#include "audio/AudioFixtures.h"
#include "audio/SampleManager.h"

#include <cmath>
#include <thread>
#include <limits>

using test::AudioPlayerRig;
using test::indexRange;
using test::joined;
using PlayState = AudioPlayerRig::PlayState;
using Selector = AudioPlayerRig::Selector;

namespace
{
    // What indices () gives for a block of zeros: a 0.0 sample becomes 0 - 1 = -1, while the first
    // ramp sample, 1.0, becomes index 0.
    const std::vector<int> silent128 (128, -1);
}

TEST (AudioPlayer, InitCreatesItsTreesWhenMissing)
{
    AudioPlayerRig rig;
    const auto settings = rig.persistentRoot.getValueTree ().getChildWithName ("AudioSettings");
    ASSERT_TRUE (settings.isValid ());
    EXPECT_TRUE (settings.hasProperty ("audioDeviceConfig"));
    EXPECT_EQ (settings["audioDeviceConfig"].toString (), "");

    const auto player = rig.runtimeRoot.getValueTree ().getChildWithName ("AudioPlayer");
    ASSERT_TRUE (player.isValid ());
    EXPECT_EQ (player["sampleSource"].toString (), "-1,-1");
    // The rig wraps its editor with existingOnly after the player's init, so the two share a tree
    // only because init had already created it.
    EXPECT_EQ (rig.editor.getValueTree (), player);

    // a player started before the sample cache made its tree shares the tree the cache then uses
    test::ApplicationTrees trees;
    AudioPlayer early;
    early.init (trees.root, AudioPlayer::AudioDevice::leaveClosed);
    SampleManager sampleManager;
    sampleManager.init (trees.root);
    EXPECT_EQ (trees.getRuntimeRootTree ().getChildWithName ("SampleManager").getNumChildren (), 64);
    // getChildWithName returns the first match and would hide a duplicate, so the children are
    // counted by type.
    int numSampleManagerTrees = 0;
    for (const auto& child : trees.getRuntimeRootTree ())
        numSampleManagerTrees += child.hasType ("SampleManager") ? 1 : 0;
    EXPECT_EQ (numSampleManagerTrees, 1);
}

// Runs the real sample cache in front of the player instead of sample states filled by hand, so a
// file name set in a zone has to travel through loading and rendering into the audio block.
TEST (AudioPlayer, PlaysWhatTheSampleCacheLoads)
{
    test::ApplicationTrees trees;
    SampleManager sampleManager;
    sampleManager.init (trees.root);
    AudioPlayer player;
    player.init (trees.root, AudioPlayer::AudioDevice::leaveClosed);
    player.prepareToPlay (128, 44100.0);
    AudioPlayerProperties editor (trees.getRuntimeRootTree (), WrapMode::existingOnly, ChangeCallbacks::on);

    ASSERT_TRUE (test::writeAudioFile (trees.folder / "pad.wav", test::AudioKind::wav, test::constantChannels ({ 0.25f, -0.5f }, 500), 22050.0));
    ASSERT_TRUE (test::writeAudioFile (trees.folder / "kick.wav", test::AudioKind::wav, test::constantChannels ({ 0.75f }, 300), 44100.0));
    ZoneProperties zone (trees.getZoneTree (1, 2), WrapMode::existingOnly);
    zone.setSample ("pad.wav");
    zone.setSide (1);

    const auto pullMiddle = [&player]
    {
        // The block's samples start uninitialised, so the player has to write all of them, zeros
        // included, for the silence check at the end to hold.
        juce::AudioBuffer<float> block (2, 128);
        player.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        return std::make_pair (block.getSample (0, 64), block.getSample (1, 64));
    };

    editor.setSampleSource (1, 2);
    editor.setPlayState (AudioPlayerProperties::PlayState::loop, false);
    // 500 samples at 22050 Hz become 500 * 44100 / 22050 = 1000 at the device rate. The length is
    // right without running the message loop, so the rendering is done inside the setter's
    // callback. Side 1 of the stereo file, -0.5, then goes to both outputs.
    EXPECT_EQ (player.getPlaybackState ().bufferLength, 1000);
    const auto [left, right] = pullMiddle ();
    EXPECT_NEAR (left, -0.5f, 0.001f);
    EXPECT_NEAR (right, -0.5f, 0.001f);

    // another file in the zone: the audition stops, the new sample is rendered for the next one
    zone.setSample ("kick.wav");
    EXPECT_EQ (editor.getPlayState (), AudioPlayerProperties::PlayState::stop);
    // The file already has the device rate, so its 300 samples stay 300. The buffer is ready
    // although the player is stopped, but hearing it takes a new play state.
    EXPECT_EQ (player.getPlaybackState ().bufferLength, 300);
    EXPECT_EQ (zone.getSide (), 0); // the cache's mono rule
    editor.setPlayState (AudioPlayerProperties::PlayState::loop, false);
    const auto [kickLeft, kickRight] = pullMiddle ();
    EXPECT_NEAR (kickLeft, 0.75f, 0.001f);
    EXPECT_NEAR (kickRight, 0.75f, 0.001f);

    // no sample: silence, nothing rendered
    zone.setSample ("");
    EXPECT_FALSE (player.getPlaybackState ().hasBuffer);
    editor.setPlayState (AudioPlayerProperties::PlayState::loop, false);
    EXPECT_EQ (pullMiddle (), std::make_pair (0.0f, 0.0f));
}

TEST (AudioPlayer, SilentWithoutASourceOrWhileStopped)
{
    AudioPlayerRig rig;
    rig.player.prepareToPlay (128, 44100.0);

    // The source is still -1,-1, so playing has nothing to render and the block must come out as
    // zeros.
    rig.editor.setPlayState (PlayState::play, false);
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), silent128);

    rig.loadSample (0, 0, rig.makeRamp (1000), 44100.0);
    rig.editor.setPlayState (PlayState::stop, false);
    rig.editor.setSampleSource (0, 0);
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), silent128);
    // Choosing a source renders its buffer even while stopped; the play state alone decides
    // whether it is heard.
    EXPECT_TRUE (rig.player.getPlaybackState ().hasBuffer);

    // choosing no source again silences it: the player does not stay on the zone chosen before
    rig.editor.setPlayState (PlayState::loop, false);
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), indexRange (0, 128));
    rig.editor.setSampleSource (-1, -1);
    // Going through stop makes the following loop a real change of value. Setting loop over loop
    // would call nothing and would not show whether a fresh start picks up the old zone.
    rig.editor.setPlayState (PlayState::stop, false);
    rig.editor.setPlayState (PlayState::loop, false);
    EXPECT_EQ (rig.player.getPlaybackState ().region, AuditionPlayback::Region {});
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), silent128);
}

TEST (AudioPlayer, RenderingFollowsTheDeviceRate)
{
    // Lengths and points are scaled by deviceRate / sampleRate and the fraction is dropped: 1000 *
    // 44100 / 48000 = 918.75 gives 918, and a start of 500 * 48000 / 44100 = 544.2 gives 544.
    struct Case { double sampleRate; int length; double deviceRate; int sampleStart; int expectedLength; int expectedStart; };
    const Case cases[] = {
        { 22050.0, 1000, 44100.0, 100, 2000, 200 },
        { 48000.0, 1000, 44100.0, 0, 918, 0 },
        { 44100.0, 1000, 48000.0, 500, 1088, 544 },
    };
    for (const auto& c : cases)
    {
        AudioPlayerRig rig;
        rig.loadSample (2, 3, rig.makeConstant ({ 0.5f }, c.length), c.sampleRate);
        ZoneProperties (rig.zoneTree (2, 3), WrapMode::existingOnly).setSampleStart (c.sampleStart, false);
        rig.editor.setSampleSource (2, 3);
        // The sample and the source are set before any device rate is known, so this call has to
        // start the rendering itself.
        rig.player.prepareToPlay (256, c.deviceRate);

        const auto state = rig.player.getPlaybackState ();
        EXPECT_EQ (state.bufferLength, c.expectedLength) << c.sampleRate;
        EXPECT_EQ (state.region.start, c.expectedStart) << c.sampleRate;
        EXPECT_EQ (state.region.start + state.region.length, c.expectedLength) << c.sampleRate; // sample end empty: to the end
        EXPECT_DOUBLE_EQ (rig.player.getSampleRateRatio (), c.deviceRate / c.sampleRate);
    }
}

TEST (AudioPlayer, OneShotPlaysTwoBlocksThenStopsAndTellsEveryWrapper)
{
    AudioPlayerRig rig;
    rig.prepareWithRamp ();
    // The end is exclusive: 256 gives samples 0 to 255, exactly two blocks of 128. The pass
    // therefore ends on a block border, and the third block must be silent instead of starting
    // over.
    ZoneProperties (rig.zoneTree (0, 0), WrapMode::existingOnly).setSampleEnd (256, false);

    juce::Array<PlayState> editorHeard;
    rig.editor.onPlayStateChange = [&editorHeard] (PlayState state) { editorHeard.add (state); };
    rig.play (0, 0, PlayState::play);

    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), indexRange (0, 128));
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), indexRange (128, 128));
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), silent128);

    // the callback wrote no tree; the message thread publishes the stop
    EXPECT_EQ (rig.editor.getPlayState (), PlayState::play);
    // The stop is posted from the audio callback, so it reaches the tree only once the message
    // loop runs. The editor hears one stop and not its own earlier play, which it set with false.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return rig.editor.getPlayState () == PlayState::stop; }, 2000));
    EXPECT_EQ (editorHeard, juce::Array<PlayState> ({ PlayState::stop }));
    EXPECT_EQ (rig.player.getPlaybackState ().playState, PlayState::stop);

    // played again from the start
    rig.editor.setPlayState (PlayState::play, false);
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), indexRange (0, 128));
}

TEST (AudioPlayer, PlayingAgainBeforeTheStopIsPublishedIsNotStopped)
{
    AudioPlayerRig rig;
    rig.prepareWithRamp ();
    ZoneProperties (rig.zoneTree (0, 0), WrapMode::existingOnly).setSampleEnd (100, false);
    rig.play (0, 0, PlayState::play);
    // The region holds 100 samples, so this block passes its end and posts a stop for the play
    // that was current then.
    rig.pull (128); // ends the pass; the stop waits for the message thread

    rig.editor.setPlayState (PlayState::loop, false);
    ASSERT_TRUE (test::runPostedCalls ());   // the posted stop has been handled
    EXPECT_EQ (rig.editor.getPlayState (), PlayState::loop);
    // The late stop must not end the newer loop. The loop starts at the beginning and wraps within
    // one block: indices 0 to 99, then 0 to 27, 128 in all.
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), joined (indexRange (0, 100), indexRange (0, 28)));
}

TEST (AudioPlayer, RegionFromThePointsTable)
{
    // Stands for an empty point in the tree. It is not a position, so it selects the sample's own
    // start or end.
    constexpr juce::int64 none = -1;
    struct Case { Selector selector; juce::int64 sampleStart; juce::int64 sampleEnd; juce::int64 loopStart; double loopLength; AuditionPlayback::Region expected; };
    // The sample and the device both run at 44100 Hz, so points equal buffer indices and the
    // 1000-sample ramp sets the limits. Start and end are limited separately before the length is
    // taken: -500 to 200 gives { 0, 200 }, not a length of 700. A loop start past the end lands on
    // 1000 with nothing left to play, and a NaN length gives the empty region { 0, 0 }.
    const Case cases[] = {
        { Selector::samplePoints, none, none, 0, 4.0, { 0, 1000 } },         // empty points: the whole sample
        { Selector::samplePoints, 100, 300, 0, 4.0, { 100, 200 } },
        { Selector::samplePoints, 300, 100, 0, 4.0, { 300, 0 } },            // end before start
        { Selector::loopPoints, 100, 300, none, -1.0, { 0, 1000 } },         // empty loop: the whole sample
        { Selector::loopPoints, 0, none, 250, 100.0, { 250, 100 } },
        { Selector::loopPoints, 0, none, 400, -1.0, { 400, 600 } },          // empty length over a later start: cut at the end
        { Selector::loopPoints, 0, none, 10, 0.0, { 10, 0 } },
        // points that only a damaged file holds
        { Selector::samplePoints, -500, 200, 0, 4.0, { 0, 200 } },
        { Selector::samplePoints, 0, juce::int64 { 1 } << 60, 0, 4.0, { 0, 1000 } },
        { Selector::samplePoints, std::numeric_limits<juce::int64>::min (), std::numeric_limits<juce::int64>::max (), 0, 4.0, { 0, 1000 } },
        { Selector::loopPoints, 0, none, juce::int64 { 1 } << 50, 100.0, { 1000, 0 } },
        { Selector::loopPoints, 0, none, 5, std::nan (""), { 0, 0 } },
        { Selector::loopPoints, 0, none, 5, std::numeric_limits<double>::infinity (), { 5, 995 } },
        { Selector::loopPoints, 0, none, 5, -std::numeric_limits<double>::infinity (), { 5, 0 } },
    };
    for (const auto& c : cases)
    {
        // A fresh rig for each row keeps the points and the play position of one case from
        // reaching the next.
        AudioPlayerRig rig;
        rig.prepareWithRamp ();
        ZoneProperties zone (rig.zoneTree (0, 0), WrapMode::existingOnly);
        zone.setSampleStart (c.sampleStart, false);
        zone.setSampleEnd (c.sampleEnd, false);
        zone.setLoopStart (c.loopStart, false);
        zone.setLoopLength (c.loopLength, false);
        // Looping keeps short regions playing through the whole block, so a wrap at the wrong
        // place would show up as an index outside the region.
        rig.play (0, 0, PlayState::loop, c.selector);

        const auto region = rig.player.getPlaybackState ().region;
        EXPECT_EQ (region, c.expected) << (int) c.selector << " " << c.sampleStart << " " << c.sampleEnd << " " << c.loopStart << " " << c.loopLength;

        // whatever the points, a block plays only what the buffer holds, or nothing
        const auto block = AudioPlayerRig::indices (rig.pull (128));
        // Ramp values reveal which sample was read, so this catches reads beyond the region that
        // the region's numbers alone would not show.
        for (auto index : block)
            EXPECT_TRUE (index == -1 || (index >= region.start && index < region.start + region.length)) << index;
    }
}

TEST (AudioPlayer, AnEmptyRegionIsSilentAndDoesNotStopAOneShot)
{
    AudioPlayerRig rig;
    rig.prepareWithRamp ();
    ZoneProperties zone (rig.zoneTree (0, 0), WrapMode::existingOnly);
    zone.setSampleStart (500, false);
    // An end before the start gives the region { 500, 0 }. With no length, the position is at the
    // end from the beginning, which must not count as a finished pass.
    zone.setSampleEnd (400, false);
    rig.play (0, 0, PlayState::play);

    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), silent128);
    ASSERT_TRUE (test::runPostedCalls ());   // a stop the block had posted would have been handled
    EXPECT_EQ (rig.editor.getPlayState (), PlayState::play);
    EXPECT_EQ (rig.player.getPlaybackState ().playState, PlayState::play);
}

TEST (AudioPlayer, PointChangesFollowTheSelector)
{
    AudioPlayerRig rig;
    rig.prepareWithRamp ();
    ZoneProperties zone (rig.zoneTree (0, 0), WrapMode::existingOnly);
    zone.setLoopStart (100, false);
    zone.setLoopLength (400.0, false);

    // loop points: a new sample end changes nothing
    rig.play (0, 0, PlayState::loop, Selector::loopPoints);
    rig.pull (128);
    zone.setSampleEnd (50, false);
    EXPECT_EQ (rig.player.getPlaybackState ().region, (AuditionPlayback::Region { 100, 400 }));
    // Playing began at 100 and one block of 128 was pulled: 100 + 128 = 228.
    EXPECT_EQ (rig.player.getPlaybackState ().playPosition, 228);
    zone.setLoopStart (150, false);
    EXPECT_EQ (rig.player.getPlaybackState ().region, (AuditionPlayback::Region { 150, 400 }));
    // The new region runs from 150 to 550 and still contains 228, so moving the loop start does
    // not make the sound jump.
    EXPECT_EQ (rig.player.getPlaybackState ().playPosition, 228);

    // sample points: a sample end below the position moves the position to the region's start
    zone.setSampleEnd (-1, false);
    zone.setSampleStart (0, false);
    // The sample points were reset first, so the switch opens the whole sample. The position 228
    // lies inside it and is kept.
    rig.editor.setSamplePointsSelector (Selector::samplePoints);
    EXPECT_EQ (rig.player.getPlaybackState ().region, (AuditionPlayback::Region { 0, 1000 }));
    rig.pull (128);
    rig.pull (128);
    EXPECT_EQ (rig.player.getPlaybackState ().playPosition, 228 + 256);
    zone.setSampleEnd (300, false);
    // The position 484 is past the new end of 300, so it goes back to the region's start, 0. The
    // next change puts the start at 20, above that position, and the playing moves on to 20.
    EXPECT_EQ (rig.player.getPlaybackState ().playPosition, 0);
    zone.setSampleStart (20, false);
    EXPECT_EQ (rig.player.getPlaybackState ().region, (AuditionPlayback::Region { 20, 280 }));
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), indexRange (20, 128));
}

TEST (AudioPlayer, ChannelModesPairsAndSides)
{
    struct Case
    {
        const char* what;
        int sourceChannel;
        int sourceMode;
        int nextMode;
        int sourceSide;
        bool rightLoaded;
        // Values such as 0.125, 0.5 and 0.75 are exact in binary and the rates are equal, so the
        // outputs can be compared without a tolerance.
        std::pair<float, float> expected;
    };
    // source zone: a stereo sample (0.125, 0.75); the next channel's zone: a mono sample 0.5
    const Case cases[] = {
        { "single master, side 0", 0, 0, 0, 0, true, { 0.125f, 0.125f } },
        { "single master, side 1", 0, 0, 1, 1, true, { 0.75f, 0.75f } },
        { "stereo pair", 0, 0, 2, 0, true, { 0.125f, 0.5f } },
        { "stereo pair, side 1 on the left", 3, 0, 2, 1, true, { 0.75f, 0.5f } },
        { "stereo pair, right not loaded", 0, 0, 2, 0, false, { 0.125f, 0.0f } },
        { "link", 0, 1, 0, 0, true, { 0.0f, 0.0f } },
        { "stereo/right", 1, 2, 0, 0, true, { 0.0f, 0.0f } },
        { "cycle", 0, 3, 2, 0, true, { 0.0f, 0.0f } },
        { "last channel never pairs", 7, 0, 2, 0, true, { 0.125f, 0.125f } },
    };
    for (const auto& c : cases)
    {
        AudioPlayerRig rig;
        rig.player.prepareToPlay (128, 44100.0);
        rig.setChannelMode (c.sourceChannel, c.sourceMode);
        ZoneProperties (rig.zoneTree (c.sourceChannel, 4), WrapMode::existingOnly).setSide (c.sourceSide);
        rig.loadSample (c.sourceChannel, 4, rig.makeConstant ({ 0.125f, 0.75f }, 1000), 44100.0);
        // Channel 7 has no channel after it to set up, so its row leaves nextMode unused and
        // expects the source on both outputs.
        if (c.sourceChannel < 7)
        {
            rig.setChannelMode (c.sourceChannel + 1, c.nextMode);
            if (c.rightLoaded)
                rig.loadSample (c.sourceChannel + 1, 4, rig.makeConstant ({ 0.5f }, 1000), 44100.0);
        }
        rig.play (c.sourceChannel, 4, PlayState::loop);
        EXPECT_EQ (AudioPlayerRig::middle (rig.pull (128)), c.expected) << c.what;
    }
}

TEST (AudioPlayer, ChangesOfModeSampleAndSideRenderAgain)
{
    AudioPlayerRig rig;
    rig.player.prepareToPlay (128, 44100.0);
    rig.loadSample (0, 0, rig.makeConstant ({ 0.125f, 0.75f }, 1000), 44100.0);
    rig.loadSample (1, 0, rig.makeConstant ({ 0.5f, 0.25f }, 1000), 44100.0);
    // Playback is started this once. The later checks read new values from the running loop, so
    // the changes have to render again without stopping it.
    rig.play (0, 0, PlayState::loop);
    EXPECT_EQ (AudioPlayerRig::middle (rig.pull (128)), std::make_pair (0.125f, 0.125f));

    ZoneProperties sourceZone (rig.zoneTree (0, 0), WrapMode::existingOnly);
    ZoneProperties rightZone (rig.zoneTree (1, 0), WrapMode::existingOnly);
    sourceZone.setSide (1);
    EXPECT_EQ (AudioPlayerRig::middle (rig.pull (128)), std::make_pair (0.75f, 0.75f));
    // Mode 2 on channel 1 forms a pair: the left stays on side 1 of channel 0, 0.75, and the right
    // becomes side 0 of channel 1, 0.5.
    rig.setChannelMode (1, 2);
    EXPECT_EQ (AudioPlayerRig::middle (rig.pull (128)), std::make_pair (0.75f, 0.5f));
    rightZone.setSide (1);
    EXPECT_EQ (AudioPlayerRig::middle (rig.pull (128)), std::make_pair (0.75f, 0.25f));
    rig.setChannelMode (0, 1);
    EXPECT_EQ (AudioPlayerRig::middle (rig.pull (128)), std::make_pair (0.0f, 0.0f));
    // The buffer is now empty but the play state is still loop, which is why restoring the mode
    // below brings the sound back without another play.
    EXPECT_EQ (rig.player.getPlaybackState ().bufferLength, 0);
    rig.setChannelMode (0, 0);
    EXPECT_EQ (AudioPlayerRig::middle (rig.pull (128)), std::make_pair (0.75f, 0.25f));
}

TEST (AudioPlayer, SampleStateChangesStopAndDropTheSound)
{
    AudioPlayerRig rig;
    rig.prepareWithRamp ();
    // Loaded before playing starts, because loadSample passes through uninitialized, and a sample
    // leaving its loaded state stops a running audition.
    rig.loadSample (1, 0, rig.makeRamp (1000), 44100.0);

    // the next channel's sample going away stops the audition, even without a stereo pair
    rig.play (0, 0, PlayState::loop);
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), indexRange (0, 128));
    // Channel 1 has its default mode and is not heard, yet its zone 0 could be the right half of a
    // pair, so its state is watched as well.
    rig.setSampleStatus (1, 0, SampleStatus::doesNotExist);
    EXPECT_EQ (rig.editor.getPlayState (), PlayState::stop);
    EXPECT_FALSE (rig.player.getPlaybackState ().hasBuffer);
    EXPECT_EQ (rig.player.getPlaybackState ().region, AuditionPlayback::Region {});

    // playing the same source again is silent until something renders again
    rig.editor.setPlayState (PlayState::loop, false);
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), silent128);
    // The status change renders the source again, and since the play state is already loop, the
    // sound starts at index 0 without another play.
    rig.setSampleStatus (1, 0, SampleStatus::loaded); // the next channel's file is back
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), indexRange (0, 128));

    // the source's own sample leaving stops it too
    rig.setSampleStatus (0, 0, SampleStatus::uninitialized);
    EXPECT_EQ (rig.editor.getPlayState (), PlayState::stop);
    EXPECT_EQ (rig.player.getPlaybackState ().playState, PlayState::stop);
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), silent128);
}

TEST (AudioPlayer, UnusableRatesRenderNothing)
{
    AudioPlayerRig rig;
    rig.player.prepareToPlay (128, 44100.0);
    rig.loadSample (0, 0, rig.makeRamp (1000), 0.0); // a sample state without a rate
    rig.play (0, 0, PlayState::loop);
    EXPECT_EQ (rig.player.getPlaybackState ().bufferLength, 0);
    // The ratio must be a plain 0 here, as dividing the device rate by a sample rate of 0 would
    // give infinity.
    EXPECT_EQ (rig.player.getSampleRateRatio (), 0.0);
    EXPECT_EQ (AudioPlayerRig::indices (rig.pull (128)), silent128);

    // a device that reports no rate keeps the last one
    rig.loadSample (0, 0, rig.makeRamp (1000), 22050.0);
    // The last good rate, 44100 Hz, stays in use: 1000 * 44100 / 22050 = 2000. NaN is tried
    // separately below because it compares false with everything, so a plain "rate <= 0" test
    // would let it through.
    rig.player.prepareToPlay (0, 0.0);
    EXPECT_EQ (rig.player.getPlaybackState ().bufferLength, 2000);
    rig.player.prepareToPlay (64, std::numeric_limits<double>::quiet_NaN ());
    EXPECT_EQ (rig.player.getPlaybackState ().bufferLength, 2000);

    // a device restarting on its own thread: the rendering is done on the message thread
    std::thread ([&rig] { rig.player.prepareToPlay (64, 88200.0); }).join ();
    EXPECT_EQ (rig.player.getPlaybackState ().bufferLength, 2000);
    EXPECT_TRUE (test::runMessageLoopUntil ([&rig] { return rig.player.getPlaybackState ().bufferLength == 4000; }, 2000));
}
