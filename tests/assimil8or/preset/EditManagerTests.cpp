#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PropertyChangeRecorder.h"
#include "audio/ApplicationTrees.h"
#include "audio/AudioFixtures.h"
#include "audio/SampleManager.h"

#include <cmath>
#include <limits>

namespace
{
    // The edit manager with the sample cache, initialised in start-up order: the edit manager
    // binds before the sample cache exists.
    class EditManagerTest : public ::testing::Test
    {
    protected:
        EditManagerTest ()
        {
            editManager.init (trees.root, trees.getEditPresetTree ());
            sampleManager.init (trees.root);
        }

        ZoneProperties zone (int channel, int zoneIndex) { return ZoneProperties (trees.getZoneTree (channel, zoneIndex), WrapMode::existingOnly); }
        ChannelProperties channel (int channelIndex) { return ChannelProperties (trees.getChannelTree (channelIndex)); }
        SampleProperties sample (int channel, int zoneIndex)
        {
            return SampleProperties (trees.getSampleTree (channel, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
        }

        // Names samples (files need not exist) and minimum voltages of a channel's zones from zone 0.
        void useZones (int channelIndex, std::vector<double> minVoltages)
        {
            for (size_t index = 0; index < minVoltages.size (); ++index)
            {
                auto zoneProperties = zone (channelIndex, (int) index);
                zoneProperties.setSample ("used" + juce::String ((int) index) + ".wav");
                zoneProperties.setMinVoltage (minVoltages[index], false);
            }
        }

        std::vector<double> minVoltages (int channelIndex, int numZones)
        {
            std::vector<double> values;
            for (int index = 0; index < numZones; ++index)
                values.push_back (zone (channelIndex, index).getMinVoltage ());
            return values;
        }

        juce::File writeWav (const juce::File& file, int numChannels, int numSamples, int bits = 16)
        {
            file.getParentDirectory ().createDirectory ();
            EXPECT_TRUE (test::writeAudioFile (file, test::AudioKind::wav,
                                               test::constantChannels (std::vector<float> ((size_t) numChannels, 0.25f), numSamples), 44100.0, bits));
            return file;
        }

        juce::File inCard (const juce::String& name) { return trees.folder / name; }
        juce::File outside (const juce::String& name) { return outsideFolder / name; }

        test::TempFolder outsideFolder;
        test::ApplicationTrees trees;
        EditManager editManager;
        SampleManager sampleManager;
    };

    void expectVoltages (const std::vector<double>& actual, const std::vector<double>& expected)
    {
        ASSERT_EQ (actual.size (), expected.size ());
        for (size_t index = 0; index < actual.size (); ++index)
            EXPECT_NEAR (actual[index], expected[index], 0.005) << "zone " << index;
    }
}

TEST_F (EditManagerTest, BindsToTheSampleStatesBeforeTheCacheStarts)
{
    // one "SampleManager" tree, made by the edit manager and taken over by the cache
    auto count = 0;
    for (const auto& child : trees.getRuntimeRootTree ())
        count += child.getType () == juce::Identifier ("SampleManager") ? 1 : 0;
    EXPECT_EQ (count, 1);

    // the edit manager sees what the cache publishes: the stereo file pairs, the points fit
    writeWav (inCard ("pad.wav"), 2, 100);
    zone (0, 0).setSampleEnd (5000, false);
    ASSERT_TRUE (editManager.assignSamples (0, 0, { inCard ("pad.wav").getFullPathName () }));
    EXPECT_EQ (zone (0, 0).getSampleEnd (), std::optional<juce::int64> (99));
    EXPECT_EQ (zone (1, 0).getSample (), "pad.wav");
    EXPECT_EQ (channel (1).getChannelMode (), 2);
    EXPECT_EQ (editManager.getMaxLoopStart (0, 0), 0); // loop length 100 - 0 over a length of 100
}

TEST_F (EditManagerTest, VoltageRules)
{
    useZones (0, { 0.0, -5.0 });          // two used zones
    useZones (1, { 3.0, 1.0, -5.0 });     // three used zones
    useZones (2, { 0.0, 0.5, -0.005 });   // zone 1's range is narrower than the margins
    useZones (3, { 2.0, 1.0, 0.0, -5.0 });

    EXPECT_EQ (editManager.getNumUsedZones (0), 2);
    EXPECT_EQ (editManager.getNumUsedZones (4), 0);
    EXPECT_EQ (editManager.getVoltageBoundaries (1, 1, 0), std::make_pair (-5.0, 3.0));
    EXPECT_EQ (editManager.getVoltageBoundaries (1, 0, 0), std::make_pair (1.0, 5.0));
    EXPECT_EQ (editManager.getVoltageBoundaries (3, 2, 1), std::make_pair (-5.0, 2.0));
    EXPECT_EQ (editManager.getVoltageBoundaries (3, 1, 1), std::make_pair (0.0, 5.0));

    const struct { int channel; int zone; double voltage; double clamped; bool inRange; } cases[] {
        { 0, 1, 3.0, -5.0, false },   // the last used zone is always -5.0
        { 0, 1, -5.0, -5.0, true },
        { 0, 0, 5.0, 4.99, false },
        { 0, 0, -5.0, -4.99, false },
        { 0, 0, 1.5, 1.5, true },
        { 0, 0, 4.995, 4.99, true },  // inside the range but above the margin
        { 0, 2, 0.0, -5.01, true },   // beyond the used zones: only the default 0.0 counts
        { 0, 2, 1.0, -5.01, false },
        { 1, 1, 3.0, 2.99, false },   // strict bounds
        { 1, 1, 1.0, 1.0, true },
        { 2, 1, 0.003, -0.01, false }, // lo 0.005 above hi -0.01: every voltage above hi gives hi
        { 2, 1, -1.0, 0.005, false },
    };
    for (const auto& testCase : cases)
    {
        EXPECT_NEAR (editManager.clampMinVoltage (testCase.channel, testCase.zone, testCase.voltage), testCase.clamped, 1.0e-9)
            << testCase.channel << "/" << testCase.zone << " " << testCase.voltage;
        EXPECT_EQ (editManager.isMinVoltageInRange (testCase.channel, testCase.zone, testCase.voltage), testCase.inRange)
            << testCase.channel << "/" << testCase.zone << " " << testCase.voltage;
    }

    editManager.resetMinVoltage (1, 0);
    EXPECT_DOUBLE_EQ (zone (1, 0).getMinVoltage (), 3.0); // the middle of 1.0 .. 5.0
    zone (1, 2).setMinVoltage (0.0, false);
    editManager.resetMinVoltage (1, 2);
    EXPECT_DOUBLE_EQ (zone (1, 2).getMinVoltage (), -5.0);
    editManager.resetMinVoltage (1, 1);
    EXPECT_DOUBLE_EQ (zone (1, 1).getMinVoltage (), -1.0);
}

TEST_F (EditManagerTest, MaxLoopStartTable)
{
    writeWav (inCard ("thousand.wav"), 1, 1000);
    writeWav (inCard ("three.wav"), 1, 3);
    const auto nan = std::numeric_limits<double>::quiet_NaN ();

    const struct { const char* sample; bool loopLengthIsEnd; juce::int64 loopStart; double loopLength; juce::int64 expected; } cases[] {
        { "thousand.wav", false, -1, 200.0, 800 },
        { "thousand.wav", false, 300, -1.0, 300 },     // empty loop length: the loop start itself
        { "thousand.wav", false, -1, -1.0, 0 },
        { "thousand.wav", false, 0, 200.7, 800 },      // lengths are truncated
        { "three.wav", false, 0, 2.0, 0 },              // a sample below 4 frames
        { "missing.wav", false, 0, 2.0, 0 },
        { "thousand.wav", false, 0, nan, 1000 },       // a NaN length counts nothing
        { "thousand.wav", true, 100, 50.0, 146 },      // edited by its end: the end stays
        { "thousand.wav", true, -1, -1.0, 0 },         // empty: the minimum loop length 4
        { "thousand.wav", true, 100, nan, 96 },
    };
    for (const auto& testCase : cases)
    {
        auto zoneProperties = zone (0, 0);
        zoneProperties.setSample (testCase.sample);
        zoneProperties.setLoopStart (testCase.loopStart, false);
        zoneProperties.setLoopLength (testCase.loopLength, false);
        channel (0).setLoopLengthIsEnd (testCase.loopLengthIsEnd, false);
        EXPECT_EQ (editManager.getMaxLoopStart (0, 0), testCase.expected)
            << testCase.sample << " " << testCase.loopLengthIsEnd << " " << testCase.loopStart << " " << testCase.loopLength;
    }

    // a huge loop length gives a huge bound, not undefined behaviour
    zone (0, 0).setLoopLength (1.0e300, false);
    EXPECT_GT (editManager.getMaxLoopStart (0, 0), juce::int64 { 1 } << 60);
}

TEST_F (EditManagerTest, CrossfadeGroupsAndIteration)
{
    PresetProperties listener;
    listener.wrap (trees.getEditPresetTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    juce::StringArray heard;
    listener.onXfadeCCVChange = [&] (juce::String cv) { heard.add ("C " + cv); };
    listener.onXfadeDWidthChange = [&] (double width) { heard.add ("D " + juce::String (width)); };

    editManager.setXfadeGroupCv (2, "3B");
    editManager.setXfadeGroupWidth (3, 2.5);
    editManager.setXfadeGroupCv (4, "1A");
    editManager.setXfadeGroupWidth (-1, 7.0);
    EXPECT_EQ (heard.joinIntoString (" | "), "C 3B | D 2.5");
    EXPECT_EQ (editManager.getXfadeGroupCv (2), "3B");
    EXPECT_EQ (editManager.getXfadeGroupCv (0), "Off");
    EXPECT_EQ (editManager.getXfadeGroupCv (4), "Off");
    EXPECT_DOUBLE_EQ (editManager.getXfadeGroupWidth (3), 2.5);
    EXPECT_DOUBLE_EQ (editManager.getXfadeGroupWidth (0), 1.0);
    EXPECT_DOUBLE_EQ (editManager.getXfadeGroupWidth (-1), 0.0);

    std::vector<juce::ValueTree> channels;
    editManager.forChannels ({ 5, 1, 5 }, [&] (juce::ValueTree channelTree) { channels.push_back (channelTree); });
    ASSERT_EQ (channels.size (), 3u);
    EXPECT_EQ (channels[0], trees.getChannelTree (5));
    EXPECT_EQ (channels[1], trees.getChannelTree (1));

    std::vector<std::pair<juce::ValueTree, juce::ValueTree>> zones;
    editManager.forZones (2, { 7, 0 }, [&] (juce::ValueTree zoneTree, juce::ValueTree sampleTree) { zones.emplace_back (zoneTree, sampleTree); });
    ASSERT_EQ (zones.size (), 2u);
    EXPECT_EQ (zones[0].first, trees.getZoneTree (2, 7));
    EXPECT_EQ (zones[0].second, trees.getSampleTree (2, 7));
    EXPECT_EQ (zones[1].first, trees.getZoneTree (2, 0));
}

TEST_F (EditManagerTest, AssignSamplesScenarios)
{
    juce::StringArray cardFiles;
    for (int index = 0; index < 9; ++index)
        cardFiles.add (writeWav (inCard ("f" + juce::String (index) + ".wav"), 1, 1000).getFullPathName ());
    const auto firstFiles = [&] (int count)
    {
        juce::StringArray files;
        for (int index = 0; index < count; ++index)
            files.add (cardFiles[index]);
        return files;
    };

    // three files on zone 0 of an empty channel
    ASSERT_TRUE (editManager.assignSamples (0, 0, firstFiles (3)));
    EXPECT_EQ (zone (0, 0).getSample (), "f0.wav");
    EXPECT_EQ (zone (0, 2).getSample (), "f2.wav");
    expectVoltages (minVoltages (0, 3), { 5.0 - 10.0 / 3.0, 5.0 - 20.0 / 3.0, -5.0 });
    EXPECT_EQ (sample (0, 1).getStatus (), SampleStatus::loaded);

    // two files on the first free zone after zones at 0.0 and -5.0
    useZones (1, { 0.0, -5.0 });
    ASSERT_TRUE (editManager.assignSamples (1, 2, firstFiles (2)));
    expectVoltages (minVoltages (1, 4), { 0.0, -5.0 / 3.0, -10.0 / 3.0, -5.0 });

    // one file on zone 1 after a single used zone
    useZones (2, { -5.0 });
    ASSERT_TRUE (editManager.assignSamples (2, 1, firstFiles (1)));
    expectVoltages (minVoltages (2, 2), { 0.0, -5.0 });

    // nine files on zone 0: eight zones; the ninth file is ignored but still takes its step of
    // 10/9 V, and zone 7 ends at -5.0
    ASSERT_TRUE (editManager.assignSamples (3, 0, firstFiles (9)));
    EXPECT_EQ (editManager.getNumUsedZones (3), 8);
    EXPECT_EQ (zone (3, 7).getSample (), "f7.wav");
    expectVoltages (minVoltages (3, 8), { 5.0 - 10.0 / 9.0, 5.0 - 20.0 / 9.0, 5.0 - 30.0 / 9.0, 5.0 - 40.0 / 9.0,
                                          5.0 - 50.0 / 9.0, 5.0 - 60.0 / 9.0, 5.0 - 70.0 / 9.0, -5.0 });

    // files over the top zones of a used channel: the zones above keep their values and the
    // voltages still fall zone by zone
    useZones (4, { -2.0, -3.0, -5.0 });
    ASSERT_TRUE (editManager.assignSamples (4, 0, firstFiles (4)));
    const auto spread = minVoltages (4, 4);
    expectVoltages (spread, { -2.0, -3.0, -4.5, -5.0 });

    // a start zone past the first free zone starts there
    useZones (5, { -5.0 });
    ASSERT_TRUE (editManager.assignSamples (5, 4, firstFiles (1)));
    EXPECT_EQ (zone (5, 1).getSample (), "f0.wav");
    EXPECT_EQ (zone (5, 4).getSample (), "");

    // a path that is not an audio file changes nothing
    ASSERT_TRUE ((trees.folder / "notes.txt").replaceWithText ("text"));
    EXPECT_FALSE (editManager.assignSamples (6, 0, { cardFiles[0], (trees.folder / "notes.txt").getFullPathName () }));
    EXPECT_EQ (editManager.getNumUsedZones (6), 0);
}

// The minimum voltages after dropping files: each case on a channel of its own, with the zones
// used before and their voltages.
TEST_F (EditManagerTest, AddedZoneVoltageTable)
{
    juce::StringArray cardFiles;
    for (int index = 0; index < 9; ++index)
        cardFiles.add (writeWav (inCard ("v" + juce::String (index) + ".wav"), 1, 1000).getFullPathName ());

    constexpr auto ninth = 10.0 / 9.0;
    const struct { std::vector<double> before; int startZone; int numFiles; std::vector<double> expected; } cases[] {
        // nine files on zone 0: the step counts the ignored ninth file
        { {}, 0, 9, { 5.0 - ninth, 5.0 - 2 * ninth, 5.0 - 3 * ninth, 5.0 - 4 * ninth, 5.0 - 5 * ninth, 5.0 - 6 * ninth, 5.0 - 7 * ninth, -5.0 } },
        // seven files on zone 2 after zones at 0.0 and -5.0: zones 1 to 7 in steps of 5/8 V, the
        // last step taken by the file past zone 7
        { { 0.0, -5.0 }, 2, 7, { 0.0, -0.625, -1.25, -1.875, -2.5, -3.125, -3.75, -5.0 } },
        // three files on zone 0 of an empty channel
        { {}, 0, 3, { 5.0 - 10.0 / 3.0, 5.0 - 20.0 / 3.0, -5.0 } },
        // two files on the last used zone: from the zone above it
        { { 2.0, -5.0 }, 1, 2, { 2.0, -1.5, -5.0 } },
        // files from a zone above the old last one: the range below the kept zone 2 takes a step
        // per file from the start zone on
        { { 3.0, 1.0, -1.0, -5.0 }, 1, 4, { 3.0, 1.0, -1.0, -4.0, -5.0 } },
        // five files on zone 0 over zones at 0.0 and -5.0: zone 0 keeps 0.0 and the new zones fall
        // from it (from +5.0, zone 1 would take +1.0, above zone 0)
        { { 0.0, -5.0 }, 0, 5, { 0.0, -2.0, -3.0, -4.0, -5.0 } },
        // files that end above the old last zone change no voltage but the last one's
        { { 4.0, 2.0, -5.0 }, 0, 2, { 4.0, 2.0, -5.0 } },
    };
    ASSERT_LE (std::size (cases), (size_t) EditManager::numChannels);

    for (int channelIndex = 0; channelIndex < (int) std::size (cases); ++channelIndex)
    {
        const auto& testCase = cases[channelIndex];
        SCOPED_TRACE (channelIndex);
        useZones (channelIndex, testCase.before);
        juce::StringArray files;
        for (int index = 0; index < testCase.numFiles; ++index)
            files.add (cardFiles[index]);

        ASSERT_TRUE (editManager.assignSamples (channelIndex, testCase.startZone, files));
        const auto voltages = minVoltages (channelIndex, (int) testCase.expected.size ());
        expectVoltages (voltages, testCase.expected);
        for (size_t index = 1; index < voltages.size (); ++index)
            EXPECT_LT (voltages[index], voltages[index - 1]) << "zone " << index;
    }
}

TEST_F (EditManagerTest, StereoPairing)
{
    const auto pad = writeWav (inCard ("pad.wav"), 2, 1000).getFullPathName ();
    const auto mono = writeWav (inCard ("mono.wav"), 1, 1000).getFullPathName ();
    for (int zoneIndex = 0; zoneIndex < 3; ++zoneIndex)
        zone (0, zoneIndex).setSample ("x" + juce::String (zoneIndex) + ".wav");
    zone (1, 0).setSample ("y0.wav"); // the next channel is stored: its first zone names a sample
    auto partner = zone (1, 3);
    partner.setSampleStart (10, false);
    partner.setLoopLength (20.0, false);

    ASSERT_TRUE (editManager.assignSamples (0, 3, { pad }));
    EXPECT_EQ (channel (1).getChannelMode (), 2);
    EXPECT_EQ (partner.getSample (), "pad.wav");
    EXPECT_EQ (partner.getSide (), 1);
    EXPECT_FALSE (partner.getSampleStart ().has_value ());
    EXPECT_FALSE (partner.getSampleEnd ().has_value ());
    EXPECT_FALSE (partner.getLoopStart ().has_value ());
    EXPECT_FALSE (partner.getLoopLength ().has_value ());
    EXPECT_EQ (sample (1, 3).getStatus (), SampleStatus::loaded);

    // a zone of the next channel that names a sample is left alone
    zone (3, 0).setSample ("mine.wav");
    ASSERT_TRUE (editManager.assignSamples (2, 0, { pad }));
    EXPECT_EQ (zone (3, 0).getSample (), "mine.wav");
    EXPECT_EQ (channel (3).getChannelMode (), 0);

    // a mono file pairs nothing; neither does the last channel
    ASSERT_TRUE (editManager.assignSamples (4, 0, { mono }));
    EXPECT_EQ (zone (5, 0).getSample (), "");
    ASSERT_TRUE (editManager.assignSamples (7, 0, { pad }));
    EXPECT_EQ (zone (7, 0).getSample (), "pad.wav");
    EXPECT_EQ (channel (7).getChannelMode (), 0);

    // a stereo/right channel does not pair the channel below it
    ASSERT_TRUE (editManager.assignSamples (1, 1, { pad }));
    EXPECT_EQ (zone (1, 1).getSample (), "pad.wav");
    EXPECT_EQ (zone (2, 1).getSample (), "");
    EXPECT_EQ (channel (2).getChannelMode (), 0);
}

// A pair is made only where the preset file can hold it: a channel whose first zone names no
// sample is left out of the file, so a right side on any other zone of it would be lost on saving.
TEST_F (EditManagerTest, StereoPairingOnlyWhereThePairIsStored)
{
    const auto pad = writeWav (inCard ("pad.wav"), 2, 1000).getFullPathName ();

    const struct { int channel; std::vector<juce::String> above; juce::String nextFirst; int zone; juce::StringArray files; bool pairs; } cases[] {
        // zone 1 of an otherwise empty preset: the next channel's first zone becomes the pair
        { 0, {}, {}, 0, { pad }, true },
        // zone 2 while the next channel's first zone is empty: no pair
        { 2, { "kick.wav" }, {}, 1, { pad }, false },
        // zone 2 while the next channel's first zone names a sample: paired
        { 4, { "kick.wav" }, "snare.wav", 1, { pad }, true },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.channel);
        const auto next = testCase.channel + 1;
        for (size_t index = 0; index < testCase.above.size (); ++index)
            zone (testCase.channel, (int) index).setSample (testCase.above[index]);
        zone (next, 0).setSample (testCase.nextFirst);

        ASSERT_TRUE (editManager.assignSamples (testCase.channel, testCase.zone, testCase.files));
        EXPECT_EQ (zone (testCase.channel, testCase.zone).getSample (), "pad.wav");
        EXPECT_EQ (channel (next).getChannelMode (), testCase.pairs ? 2 : 0);
        EXPECT_EQ (zone (next, testCase.zone).getSample (), testCase.pairs ? "pad.wav" : "");
        EXPECT_EQ (zone (next, testCase.zone).getSide (), testCase.pairs ? 1 : 0);
    }

    // several stereo files from zone 1 pair zone by zone: the first pair stores the channel
    ASSERT_TRUE (editManager.assignSamples (6, 0, { pad, pad, pad }));
    for (int zoneIndex = 0; zoneIndex < 3; ++zoneIndex)
        EXPECT_EQ (zone (7, zoneIndex).getSample (), "pad.wav") << zoneIndex;

    // every pair that was made is in the saved preset
    const auto text = PresetFile::makeFileText (trees.getEditPresetTree (), 1);
    ASSERT_TRUE (text.has_value ());
    PresetFile reader;
    reader.parseText (*text);
    const PresetProperties saved (reader.getPresetVT ());
    for (int channelIndex = 0; channelIndex < EditManager::numChannels; ++channelIndex)
        for (int zoneIndex = 0; zoneIndex < EditManager::numZones; ++zoneIndex)
        {
            const auto edited = zone (channelIndex, zoneIndex);
            const ZoneProperties read (ChannelProperties (saved.getChannelVT (channelIndex)).getZoneVT (zoneIndex), WrapMode::existingOnly);
            EXPECT_EQ (read.getSample (), edited.getSample ()) << channelIndex << "/" << zoneIndex;
            EXPECT_EQ (read.getSide (), edited.getSide ()) << channelIndex << "/" << zoneIndex;
        }
}

TEST_F (EditManagerTest, PointsFitTheNewSample)
{
    const auto hundred = writeWav (inCard ("hundred.wav"), 1, 100).getFullPathName ();
    const auto three = writeWav (inCard ("three.wav"), 1, 3).getFullPathName ();
    ASSERT_TRUE ((trees.folder / "broken.wav").replaceWithText ("no audio"));
    const auto nan = std::numeric_limits<double>::quiet_NaN ();

    const struct { juce::String file; juce::int64 sampleStart; juce::int64 sampleEnd; juce::int64 loopStart; double loopLength;
                   juce::int64 fittedStart; juce::int64 fittedEnd; juce::int64 fittedLoopStart; double fittedLoopLength; } cases[] {
        { hundred, -1, 5000, 98, -1.0, -1, 99, 96, -1.0 },
        { hundred, -1, 5000, 97, 10.0, -1, 99, 96, 4.0 },
        { hundred, 150, 50, -1, -1.0, 99, 50, -1, -1.0 },
        { hundred, -1, -1, 10, nan, -1, -1, 10, 90.0 },
        { hundred, -1, -1, 10, 1.0e300, -1, -1, 10, 90.0 },
        // no length to fit to: a sample below 4 frames, or one that does not load
        { three, 150, 5000, 98, 10.0, 150, 5000, 98, 10.0 },
        { (trees.folder / "broken.wav").getFullPathName (), 150, 5000, 98, 10.0, 150, 5000, 98, 10.0 },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.file + " " + juce::String (testCase.loopStart) + " " + juce::String (testCase.loopLength));
        auto zoneProperties = zone (0, 0);
        zoneProperties.setSample ("");
        zoneProperties.setSampleStart (testCase.sampleStart, false);
        zoneProperties.setSampleEnd (testCase.sampleEnd, false);
        zoneProperties.setLoopStart (testCase.loopStart, false);
        zoneProperties.setLoopLength (testCase.loopLength, false);
        ASSERT_TRUE (editManager.assignSamples (0, 0, { testCase.file }));
        EXPECT_EQ (zoneProperties.getSampleStart ().value_or (-1), testCase.fittedStart);
        EXPECT_EQ (zoneProperties.getSampleEnd ().value_or (-1), testCase.fittedEnd);
        EXPECT_EQ (zoneProperties.getLoopStart ().value_or (-1), testCase.fittedLoopStart);
        EXPECT_DOUBLE_EQ (zoneProperties.getLoopLength ().value_or (-1.0), testCase.fittedLoopLength);
    }
}

TEST_F (EditManagerTest, DroppedFilesAreConvertedIntoTheCardFolder)
{
    ASSERT_TRUE (test::writeAudioFile (outside ("a.b.aif"), test::AudioKind::aiff, test::constantChannels ({ 0.5f, -0.5f }, 100), 48000.0, 24));
    writeWav (outside ("float.wav"), 1, 100, 32);
    ASSERT_TRUE (test::writeFlac (outside ("four.flac"), std::vector<juce::int32> (100, 4), 4));
    writeWav (outside ("three.wav"), 3, 100);
    ASSERT_TRUE ((outside ("broken.aif")).replaceWithText ("no audio"));

    const struct { const char* dropped; const char* used; int channels; int bits; } cases[] {
        { "a.b.aif", "a.b.wav", 2, 24 },
        { "float.wav", "float.wav", 1, 24 },   // floating point becomes 24-bit integer
        { "four.flac", "four.wav", 1, 8 },     // below 8 bits: 8
        { "three.wav", "three.wav", 2, 16 },   // more than two channels: the first two
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.dropped);
        juce::MemoryBlock sourceContent;
        ASSERT_TRUE (outside (testCase.dropped).loadFileAsData (sourceContent));
        ASSERT_TRUE (editManager.assignSamples (0, 0, { outside (testCase.dropped).getFullPathName () }));
        EXPECT_EQ (zone (0, 0).getSample (), testCase.used);
        EXPECT_TRUE (trees.audioManager.isAssimil8orSupportedAudioFile (inCard (testCase.used)));
        const auto converted = test::readBack (inCard (testCase.used));
        EXPECT_EQ (converted.numChannels, testCase.channels);
        EXPECT_EQ (converted.bitsPerSample, testCase.bits);
        EXPECT_EQ (test::soxInfo (inCard (testCase.used), "b"), juce::String (testCase.bits));
        EXPECT_EQ (sample (0, 0).getStatus (), SampleStatus::loaded);
        juce::MemoryBlock contentAfter;
        outside (testCase.dropped).loadFileAsData (contentAfter);
        EXPECT_EQ (contentAfter, sourceContent);
    }

    // a failed conversion leaves the zone as it was and names the file
    juce::StringArray unusable;
    ASSERT_TRUE (editManager.assignSamples (0, 0, { outside ("broken.aif").getFullPathName () }, &unusable));
    EXPECT_EQ (zone (0, 0).getSample (), "three.wav");
    EXPECT_EQ (unusable, juce::StringArray { outside ("broken.aif").getFullPathName () });
    EXPECT_FALSE (inCard ("broken.wav").exists ());

    // a WAV in the card folder that the Assimil8or cannot play is replaced by its playable form
    writeWav (inCard ("inside.wav"), 1, 100, 32);
    ASSERT_TRUE (editManager.assignSamples (1, 0, { inCard ("inside.wav").getFullPathName () }));
    EXPECT_EQ (zone (1, 0).getSample (), "inside.wav");
    EXPECT_EQ (test::readBack (inCard ("inside.wav")).bitsPerSample, 24);
}

// A file that cannot be read or converted takes no zone and changes nothing; it is named to the
// caller, and the files that do convert take the zones as if it had not been dropped.
TEST_F (EditManagerTest, UnusableFilesAreSkippedAndNamed)
{
    const auto kick = writeWav (inCard ("kick.wav"), 1, 1000).getFullPathName ();
    const auto snare = writeWav (inCard ("snare.wav"), 1, 1000).getFullPathName ();
    const auto hat = writeWav (inCard ("hat.wav"), 1, 1000).getFullPathName ();
    const auto tom = writeWav (inCard ("tom.wav"), 1, 1000).getFullPathName ();
    ASSERT_TRUE (inCard ("short.wav").replaceWithData (juce::MemoryBlock (300, true).getData (), 300)); // no audio file
    ASSERT_TRUE (outside ("broken.aif").replaceWithText ("no audio"));
    const auto shortWav = inCard ("short.wav").getFullPathName ();
    const auto brokenAif = outside ("broken.aif").getFullPathName ();

    // one unreadable file on a zone holding kick.wav: nothing in the preset changes
    ASSERT_TRUE (editManager.assignSamples (0, 0, { kick, snare }));
    zone (0, 1).setSampleEnd (500, false);
    const auto voltagesBefore = minVoltages (0, 2);
    {
        test::PropertyChangeRecorder recorder (trees.getEditPresetTree ());
        juce::StringArray unusable;
        ASSERT_TRUE (editManager.assignSamples (0, 1, { shortWav }, &unusable));
        EXPECT_EQ (unusable, juce::StringArray { shortWav });
        EXPECT_TRUE (recorder.changes.empty ()) << juce::StringArray (recorder.changes.data (), (int) recorder.changes.size ()).joinIntoString (", ");
    }
    EXPECT_EQ (zone (0, 1).getSample (), "snare.wav");
    EXPECT_EQ (zone (0, 1).getSampleEnd (), std::optional<juce::int64> (500));
    EXPECT_EQ (minVoltages (0, 2), voltagesBefore);
    EXPECT_TRUE (inCard ("short.wav").existsAsFile ());

    // several files: the usable ones take zones 1 to 3 in their order, the others are named
    juce::StringArray unusable;
    ASSERT_TRUE (editManager.assignSamples (1, 0, { brokenAif, hat, shortWav, tom, snare }, &unusable));
    EXPECT_EQ (unusable, (juce::StringArray { brokenAif, shortWav }));
    EXPECT_EQ (zone (1, 0).getSample (), "hat.wav");
    EXPECT_EQ (zone (1, 1).getSample (), "tom.wav");
    EXPECT_EQ (zone (1, 2).getSample (), "snare.wav");
    EXPECT_EQ (editManager.getNumUsedZones (1), 3);
    expectVoltages (minVoltages (1, 3), { 5.0 - 10.0 / 3.0, 5.0 - 20.0 / 3.0, -5.0 });

    // without a list to fill, the same
    ASSERT_TRUE (editManager.assignSamples (2, 0, { shortWav, kick }));
    EXPECT_EQ (zone (2, 0).getSample (), "kick.wav");
    EXPECT_DOUBLE_EQ (zone (2, 0).getMinVoltage (), -5.0);
}

TEST_F (EditManagerTest, ExistingDifferentFilesAreNeverReplaced)
{
    // a playable WAV from outside is copied under its own name
    writeWav (outside ("kick.wav"), 1, 100);
    ASSERT_TRUE (editManager.assignSamples (0, 0, { outside ("kick.wav").getFullPathName () }));
    EXPECT_EQ (zone (0, 0).getSample (), "kick.wav");
    EXPECT_TRUE (inCard ("kick.wav").hasIdenticalContentTo (outside ("kick.wav")));

    // dropped again, the identical copy is used as it is
    ASSERT_TRUE (editManager.assignSamples (0, 1, { outside ("kick.wav").getFullPathName () }));
    EXPECT_EQ (zone (0, 1).getSample (), "kick.wav");
    EXPECT_FALSE (inCard ("kick-2.wav").exists ());

    // another file of the name: both are kept
    const auto otherKick = writeWav (outsideFolder.get ().getChildFile ("other").getChildFile ("kick.wav"), 1, 333);
    const auto cardKick = test::readBack (inCard ("kick.wav")).samples.getNumSamples ();
    ASSERT_TRUE (editManager.assignSamples (0, 2, { otherKick.getFullPathName () }));
    EXPECT_EQ (zone (0, 2).getSample (), "kick-2.wav");
    EXPECT_EQ (test::readBack (inCard ("kick.wav")).samples.getNumSamples (), cardKick);
    EXPECT_EQ (cardKick, 100);
    EXPECT_EQ (sample (0, 2).getLengthInSamples (), 333);

    // a conversion whose name is taken by another file gets a free name
    ASSERT_TRUE (test::writeAudioFile (outside ("loop.aif"), test::AudioKind::aiff, test::constantChannels ({ 0.5f }, 200)));
    ASSERT_TRUE (inCard ("loop.wav").replaceWithText ("someone's loop"));
    ASSERT_TRUE (editManager.assignSamples (1, 0, { outside ("loop.aif").getFullPathName () }));
    EXPECT_EQ (zone (1, 0).getSample (), "loop-2.wav");
    EXPECT_EQ (inCard ("loop.wav").loadFileAsString (), "someone's loop");
    EXPECT_EQ (sample (1, 0).getLengthInSamples (), 200);

    // converting it again finds its own earlier conversion
    ASSERT_TRUE (inCard ("loop.wav").deleteFile ());
    ASSERT_TRUE (inCard ("loop-2.wav").moveFileTo (inCard ("loop.wav")));
    ASSERT_TRUE (editManager.assignSamples (1, 1, { outside ("loop.aif").getFullPathName () }));
    EXPECT_EQ (zone (1, 1).getSample (), "loop.wav");
    EXPECT_FALSE (inCard ("loop-2.wav").exists ());

    // no temporary files are left in the card folder
    for (const auto& entry : juce::RangedDirectoryIterator (trees.folder.get (), false, "*", juce::File::findFiles))
        EXPECT_FALSE (entry.getFile ().getFileName ().startsWithChar ('.')) << entry.getFile ().getFileName ();
}
