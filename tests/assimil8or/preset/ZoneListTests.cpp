/*
 * Runs the operations of a channel's zone list against a real edit preset and checks the samples,
 * voltages and settings that result. A test fills the eight zones with useZones, publishes sample
 * lengths with loadSample where they matter, calls one operation and compares the whole list. One
 * rule runs through the tests: when an edit leaves a new last used zone, that zone is put at -5.0,
 * and a zone that gets a new place between two others takes the voltage midway between them.
 * Wrappers and operations work on the same zone trees, so results are read straight from the
 * fixture's wrappers.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/ZoneList.h"
#include "audio/ApplicationTrees.h"

#include <optional>

namespace
{
    // One zone of a fixture: its sample, minimum voltage and pitch offset (which tells the
    // zones' contents apart).
    struct ZoneSpec
    {
        juce::String sample;
        double minVoltage;
        double pitchOffset = 0.0;
    };

    // The zone list of channel 1 of the edited preset, over plain (not listening) wrappers.
    class ZoneListTest : public ::testing::Test
    {
    protected:
        // The edit manager is connected to the trees first, then each wrapper is attached to the
        // zone of channel index 0 at its own position. existingOnly means the zones must already
        // be there.
        ZoneListTest ()
        {
            editManager.init (trees.root, trees.getEditPresetTree ());
            for (auto zoneIndex = 0; zoneIndex < ZoneList::numZones; ++zoneIndex)
                zones[(size_t) zoneIndex].wrap (trees.getZoneTree (0, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
        }

        // Builds a new list for each call, so an operation can rely only on what the zones and
        // samples hold, not on anything remembered from the call before.
        ZoneList list () { return ZoneList (zones, editManager, 0, defaultZone ()); }

        static juce::ValueTree defaultZone ()
        {
            const auto preset = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT ("default");
            return ChannelProperties (PresetProperties (preset).getChannelVT (0)).getZoneVT (0);
        }

        // Makes the zones these, from zone 0 on, the others default zones; an empty sample
        // leaves a gap.
        void useZones (const std::vector<ZoneSpec>& specs)
        {
            // All eight zones are reset first, so nothing from an earlier useZones in the same
            // test remains. Sample lengths and statuses live in other trees and are not reset.
            for (auto& zone : zones)
                zone.copyFrom (defaultZone (), false);
            for (size_t index = 0; index < specs.size (); ++index)
            {
                auto& zone = zones[index];
                zone.setSample (specs[index].sample);
                zone.setMinVoltage (specs[index].minVoltage, false);
                zone.setPitchOffset (specs[index].pitchOffset, false);
            }
        }

        // The zone's sample as the sample cache publishes it once loaded.
        void loadSample (int zoneIndex, juce::int64 length, SampleStatus status = SampleStatus::loaded)
        {
            // Writes to the sample tree, not to the zone. The zone needs a sample name of its own,
            // set by useZones, before it counts as used.
            SampleProperties sample (trees.getSampleTree (0, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
            sample.setLengthInSamples (length);
            sample.setStatus (status);
        }

        void setPoints (int zoneIndex, juce::int64 sampleStart, juce::int64 sampleEnd, juce::int64 loopStart, double loopLength)
        {
            auto& zone = zones[(size_t) zoneIndex];
            zone.setSampleStart (sampleStart, false);
            zone.setSampleEnd (sampleEnd, false);
            zone.setLoopStart (loopStart, false);
            zone.setLoopLength (loopLength, false);
        }

        // Returns eight names, with empty text for an unused zone, so one comparison also proves
        // that nothing was left behind further down.
        juce::StringArray samples () const
        {
            juce::StringArray names;
            for (const auto& zone : zones)
                names.add (zone.getSample ());
            return names;
        }

        std::vector<double> voltages (int count) const
        {
            std::vector<double> values;
            for (auto zoneIndex = 0; zoneIndex < count; ++zoneIndex)
                values.push_back (zones[(size_t) zoneIndex].getMinVoltage ());
            return values;
        }

        std::vector<double> pitchOffsets (int count) const
        {
            std::vector<double> values;
            for (auto zoneIndex = 0; zoneIndex < count; ++zoneIndex)
                values.push_back (zones[(size_t) zoneIndex].getPitchOffset ());
            return values;
        }

        // Whether the zone holds exactly what the default zone holds (its _id aside).
        bool isDefaultZone (int zoneIndex) const
        {
            // Works on a copy, because the _id has to be overwritten before comparing and the real
            // zone must keep its own.
            auto zone = zones[(size_t) zoneIndex].getValueTree ().createCopy ();
            zone.setProperty (ZoneProperties::IdPropertyId, defaultZone ().getProperty (ZoneProperties::IdPropertyId), nullptr);
            return zone.isEquivalentTo (defaultZone ());
        }

        // Declared first and so destroyed last, after the edit manager and the wrappers that use
        // these trees.
        test::ApplicationTrees trees;
        EditManager editManager;
        ZoneList::Zones zones;
    };

    void expectVoltages (const std::vector<double>& actual, const std::vector<double>& expected)
    {
        // A failed ASSERT leaves only this helper, which is enough to keep the loop from reading
        // past the shorter list; the calling test goes on.
        ASSERT_EQ (actual.size (), expected.size ());
        for (size_t index = 0; index < actual.size (); ++index)
            EXPECT_NEAR (actual[index], expected[index], 1e-9) << "zone index " << index;
    }

    // Names the zones A.wav, B.wav and so on, with the index as pitch offset. All but the last get
    // the same start voltage, and the last gets -5.0: three zones give 4.9, 4.9 and -5.0.
    std::vector<ZoneSpec> usedZones (int count, double startVoltage = 4.9)
    {
        std::vector<ZoneSpec> specs;
        for (auto index = 0; index < count; ++index)
            specs.push_back ({ juce::String::charToString ((juce::juce_wchar) ('A' + index)) + ".wav",
                               index == count - 1 ? -5.0 : startVoltage, (double) index });
        return specs;
    }
}

//==============================================================================
TEST_F (ZoneListTest, BalanceLaysTheVoltagesOutFromTheBottomUp)
{
    struct Case
    {
        int numUsed;
        int type;
        std::vector<double> expected; // zone indexes 0 to n - 2
    };

    // With n used zones, "5V" puts index i at 5 * (n - 1 - i) / n and "10V" at -5 + 10 * (n - 1 -
    // i) / n, so for n = 4 the first zone gets 3.75 or 2.5. "keyboard" starts at 0.04 in the zone
    // above the last and climbs by 0.0833 a zone. "major" climbs through uneven steps from 0.08,
    // and fewer zones use only the lower ones.
    const Case cases[] {
        { 2, ZoneList::fiveVolts, { 2.5 } },
        { 2, ZoneList::tenVolts, { 0.0 } },
        { 2, ZoneList::keyboard, { 0.04 } },
        { 2, ZoneList::major, { 0.08 } },
        { 4, ZoneList::fiveVolts, { 3.75, 2.5, 1.25 } },
        { 4, ZoneList::tenVolts, { 2.5, 0.0, -2.5 } },
        { 4, ZoneList::keyboard, { 0.2066, 0.1233, 0.04 } },
        { 4, ZoneList::major, { 0.37, 0.25, 0.08 } },
        { 8, ZoneList::fiveVolts, { 4.375, 3.75, 3.125, 2.5, 1.875, 1.25, 0.625 } },
        { 8, ZoneList::tenVolts, { 3.75, 2.5, 1.25, 0.0, -1.25, -2.5, -3.75 } },
        { 8, ZoneList::keyboard, { 0.5398, 0.4565, 0.3732, 0.2899, 0.2066, 0.1233, 0.04 } },
        { 8, ZoneList::major, { 0.96, 0.83, 0.67, 0.5, 0.37, 0.25, 0.08 } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE ("n = " + juce::String (testCase.numUsed) + ", type " + juce::String (testCase.type));
        useZones (usedZones (testCase.numUsed));
        // A value other than the usual -5.0, so that the check can tell "left alone" from "set to
        // -5.0".
        zones[(size_t) testCase.numUsed - 1].setMinVoltage (-4.0, false);
        list ().balanceZones (testCase.type);

        auto expected = testCase.expected;
        expected.push_back (-4.0); // the last used zone keeps its own value
        expectVoltages (voltages (testCase.numUsed), expected);
    }

    // the "10V" middle is exactly zero, so its tab reads +0.00
    useZones (usedZones (4));
    list ().balanceZones (ZoneList::tenVolts);
    EXPECT_EQ (zones[1].getMinVoltage (), 0.0);
}

TEST_F (ZoneListTest, BalanceNeedsTwoUsedZonesAndAKnownType)
{
    useZones ({ { "A.wav", 1.23 } });
    for (const auto type : { 0, 1, 2, 3 })
        list ().balanceZones (type);
    EXPECT_EQ (zones[0].getMinVoltage (), 1.23);

    useZones (usedZones (3));
    // 4 and -1 lie just outside the types 0 to 3 and must change nothing, even though there are
    // enough used zones.
    list ().balanceZones (4);
    list ().balanceZones (-1);
    expectVoltages (voltages (3), { 4.9, 4.9, -5.0 });
}

TEST_F (ZoneListTest, FlipReversesTheContentsAndKeepsEachPlacesVoltage)
{
    // The pitch offset travels with the sample, so it shows that whole zones are exchanged and not
    // just their names. X and Y lie outside the run and must not move.
    useZones ({ { "X.wav", 4.0 }, { "A.wav", 3.0, 1.0 }, { "B.wav", 2.0, 2.0 }, { "C.wav", 1.0, 3.0 }, { "D.wav", 0.0, 4.0 },
                { "Y.wav", -5.0 } });
    // Takes the first index and the number of zones: indexes 1 to 4 are exchanged in pairs, 1 with
    // 4 and 2 with 3.
    list ().flipZones (1, 4);
    EXPECT_EQ (samples (), juce::StringArray ({ "X.wav", "D.wav", "C.wav", "B.wav", "A.wav", "Y.wav", "", "" }));
    expectVoltages (voltages (6), { 4.0, 3.0, 2.0, 1.0, 0.0, -5.0 });
    expectVoltages (pitchOffsets (5), { 0.0, 4.0, 3.0, 2.0, 1.0 });

    // an odd count leaves the middle zone as it is
    list ().flipZones (1, 3);
    EXPECT_EQ (samples (), juce::StringArray ({ "X.wav", "B.wav", "C.wav", "D.wav", "A.wav", "Y.wav", "", "" }));
    expectVoltages (voltages (6), { 4.0, 3.0, 2.0, 1.0, 0.0, -5.0 });

    // runs past the last zone are refused
    list ().flipZones (6, 3);
    EXPECT_EQ (samples ()[6], "");
}

TEST_F (ZoneListTest, DeletingTheLastZoneMakesTheOneBeforeItTheLast)
{
    useZones ({ { "A.wav", 2.0, 1.0 }, { "B.wav", 0.0, 2.0 }, { "C.wav", -5.0, 3.0 } });
    list ().deleteZone (2);
    EXPECT_EQ (samples (), juce::StringArray ({ "A.wav", "B.wav", "", "", "", "", "", "" }));
    // B had 0.0 and becomes the last used zone, so it is moved to -5.0.
    expectVoltages (voltages (2), { 2.0, -5.0 });
    EXPECT_TRUE (isDefaultZone (2));
}

TEST_F (ZoneListTest, DeletingAMiddleZoneMovesTheLaterZonesUpWithTheirOwnValues)
{
    useZones ({ { "A.wav", 2.0, 1.0 }, { "B.wav", 0.0, 2.0 }, { "C.wav", -5.0, 3.0 } });
    list ().deleteZone (1);
    EXPECT_EQ (samples (), juce::StringArray ({ "A.wav", "C.wav", "", "", "", "", "", "" }));
    // C brings its own -5.0 along. The voltages belong to the zones here, not to the places as
    // they do when flipping.
    expectVoltages (voltages (2), { 2.0, -5.0 });
    expectVoltages (pitchOffsets (2), { 1.0, 3.0 });
    EXPECT_TRUE (isDefaultZone (2));

    list ().deleteZone (0);
    EXPECT_EQ (samples (), juce::StringArray ({ "C.wav", "", "", "", "", "", "", "" }));
    EXPECT_EQ (zones[0].getMinVoltage (), -5.0);

    // the only zone: every zone is empty and no voltage is set
    list ().deleteZone (0);
    EXPECT_EQ (list ().getNumUsedZones (), 0);
    for (auto zoneIndex = 0; zoneIndex < ZoneList::numZones; ++zoneIndex)
        EXPECT_TRUE (isDefaultZone (zoneIndex)) << zoneIndex;
}

TEST_F (ZoneListTest, DeletingTheLastOfZonesWithAGapStillLeavesTheNewLastAtMinusFive)
{
    useZones ({ { "A.wav", 2.0 }, { "", 0.0 }, { "B.wav", -5.0 } });
    list ().deleteZone (2);
    EXPECT_EQ (samples (), juce::StringArray ({ "A.wav", "", "", "", "", "", "", "" }));
    // The new last zone is found across the empty one: A goes from 2.0 to -5.0 although it does
    // not directly precede the deleted zone.
    EXPECT_EQ (zones[0].getMinVoltage (), -5.0);
}

TEST_F (ZoneListTest, CompactingClosesTheGapsInOrder)
{
    useZones ({ { "", 0.0 }, { "", 0.0 }, { "B.wav", 1.0, 2.0 }, { "C.wav", -5.0, 3.0 } });
    list ().compactZones ();
    EXPECT_EQ (samples (), juce::StringArray ({ "B.wav", "C.wav", "", "", "", "", "", "" }));
    // Both zones move up two places with their voltages and pitch offsets, and the two places they
    // leave go back to default values.
    expectVoltages (voltages (2), { 1.0, -5.0 });
    expectVoltages (pitchOffsets (2), { 2.0, 3.0 });
    EXPECT_TRUE (isDefaultZone (2));
    EXPECT_TRUE (isDefaultZone (3));
}

TEST_F (ZoneListTest, DeleteAllEmptiesEveryUsedZoneAlsoPastAGap)
{
    // Two zones are used but the second lies at index 2, so clearing as many places as there are
    // used zones would miss it. The gap also carries a voltage and a pitch offset, which must go
    // too.
    useZones ({ { "A.wav", 2.0, 1.0 }, { "", 1.0, 5.0 }, { "B.wav", -5.0, 3.0 } });
    list ().clearAllZones ();
    EXPECT_EQ (list ().getNumUsedZones (), 0);
    for (auto zoneIndex = 0; zoneIndex < 3; ++zoneIndex)
        EXPECT_TRUE (isDefaultZone (zoneIndex)) << zoneIndex;
}

TEST_F (ZoneListTest, InsertDuplicatesTheZoneBelowItselfAtTheMiddleVoltage)
{
    useZones ({ { "A.wav", 4.0, 1.0 }, { "B.wav", 2.0, 2.0 }, { "C.wav", 0.0, 3.0 }, { "D.wav", -2.0, 4.0 }, { "E.wav", -5.0, 5.0 } });
    ASSERT_TRUE (list ().canInsertZone (2));
    list ().insertZone (2);
    EXPECT_EQ (samples (), juce::StringArray ({ "A.wav", "B.wav", "C.wav", "C.wav", "D.wav", "E.wav", "", "" }));
    // The upper copy of C takes the middle between B and C, (2.0 + 0.0) / 2 = 1.0, and the lower
    // one keeps 0.0.
    expectVoltages (voltages (6), { 4.0, 2.0, 1.0, 0.0, -2.0, -5.0 });
    expectVoltages (pitchOffsets (6), { 1.0, 2.0, 3.0, 3.0, 4.0, 5.0 });
}

TEST_F (ZoneListTest, InsertIsRefusedWhereItWouldPushAZoneOut)
{
    // seven used zones: the eighth place takes the last one, which stays at -5.0
    useZones (usedZones (7, 1.0));
    list ().insertZone (6);
    EXPECT_EQ (samples (), juce::StringArray ({ "A.wav", "B.wav", "C.wav", "D.wav", "E.wav", "F.wav", "G.wav", "G.wav" }));
    // The middle between the zone above at 1.0 and the last at -5.0.
    EXPECT_EQ (zones[6].getMinVoltage (), -2.0);
    EXPECT_EQ (zones[7].getMinVoltage (), -5.0);

    // all eight used: zone 8 and its sample would be lost
    const auto before = samples ();
    for (auto zoneIndex = 0; zoneIndex < ZoneList::numZones; ++zoneIndex)
    {
        EXPECT_FALSE (list ().canInsertZone (zoneIndex)) << zoneIndex;
        list ().insertZone (zoneIndex);
    }
    EXPECT_EQ (samples (), before);

    // zone 8 used past a gap is not pushed out either; zones 1 and 8 and empty zones never insert
    useZones ({ { "A.wav", 3.0 }, { "B.wav", 2.0 }, { "", 0.0 }, { "D.wav", 1.0 }, { "E.wav", 0.5 }, { "F.wav", 0.2 }, { "G.wav", 0.1 }, { "H.wav", -5.0 } });
    // The count is of zones with a sample, not of places up to the last one. Seven would seem to
    // leave room, but the eighth place is taken, so insertion has to look at that place itself.
    EXPECT_EQ (list ().getNumUsedZones (), 7);
    EXPECT_FALSE (list ().canInsertZone (1));
    // Emptying the eighth place is all it takes to allow the insertion; the gap at index 2 does
    // not matter.
    zones[7].setSample ({});
    EXPECT_TRUE (list ().canInsertZone (1));
    EXPECT_FALSE (list ().canInsertZone (0));
    EXPECT_FALSE (list ().canInsertZone (2));
}

TEST_F (ZoneListTest, ExplodeSlicesTheSampleOverTheFollowingZones)
{
    useZones ({ { "A.wav", -5.0, 1.5 } });
    loadSample (0, 1000);
    ASSERT_TRUE (list ().canExplodeZone (0, 3));
    list ().explodeZone (0, 3);

    EXPECT_EQ (samples (), juce::StringArray ({ "A.wav", "A.wav", "A.wav", "", "", "", "", "" }));
    // 1000 / 3 is rounded down to 333, so the slices start at 0, 333 and 666 and the last one ends
    // at 999. The remainder is not handed out.
    const juce::int64 starts[] { 0, 333, 666 };
    for (auto zoneIndex = 0; zoneIndex < 3; ++zoneIndex)
    {
        SCOPED_TRACE (zoneIndex);
        const auto& zone = zones[(size_t) zoneIndex];
        // The sample start is an optional value, so this comparison also fails if the zone has
        // none set.
        EXPECT_EQ (zone.getSampleStart (), starts[zoneIndex]);
        EXPECT_EQ (zone.getSampleEnd (), starts[zoneIndex] + 333);
        EXPECT_EQ (zone.getLoopStart (), starts[zoneIndex]);
        EXPECT_EQ (zone.getLoopLength (), 333.0);
        EXPECT_EQ (zone.getPitchOffset (), 1.5);
    }
    // spread as "10V"
    expectVoltages (voltages (3), { -5.0 + 2.0 * 10.0 / 3.0, -5.0 + 10.0 / 3.0, -5.0 });

    useZones ({ { "A.wav", -5.0 } });
    // No new loadSample is needed: useZones resets only the zones, and the sample of zone index 0
    // is still published as loaded with 1000 samples.
    list ().explodeZone (0, 4);
    expectVoltages (voltages (4), { 2.5, 0.0, -2.5, -5.0 });
}

TEST_F (ZoneListTest, ExplodeNeedsALoadedSampleAndSlicesOfAtLeastFourSamples)
{
    useZones ({ { "A.wav", 1.0 }, { "B.wav", -5.0 } });
    // Distinct points, so that a refused explode which had already rewritten some of them would
    // show.
    setPoints (0, 10, 900, 20, 100.0);

    const auto expectUnchanged = [this]
    {
        EXPECT_EQ (samples (), juce::StringArray ({ "A.wav", "B.wav", "", "", "", "", "", "" }));
        EXPECT_EQ (zones[0].getSampleStart (), 10);
        EXPECT_EQ (zones[0].getSampleEnd (), 900);
        EXPECT_EQ (zones[0].getLoopLength (), 100.0);
        expectVoltages (voltages (2), { 1.0, -5.0 });
    };

    // not loaded (the length of a file that went missing stays published)
    for (const auto status : { SampleStatus::uninitialized, SampleStatus::doesNotExist, SampleStatus::wrongType })
    {
        loadSample (0, 1000, status);
        EXPECT_EQ (list ().getSliceLength (0, 2), 0);
        EXPECT_FALSE (list ().canExplodeZone (0, 2));
        list ().explodeZone (0, 2);
        expectUnchanged ();
    }

    // 11 samples give slices of 3
    loadSample (0, 11);
    EXPECT_FALSE (list ().canExplodeZone (0, 3));
    list ().explodeZone (0, 3);
    expectUnchanged ();
    // Two slices of 11 samples have 5 each, which is enough.
    EXPECT_TRUE (list ().canExplodeZone (0, 2));

    loadSample (0, 12);
    // 12 samples make exactly 4 for each of three slices, the smallest length allowed; four slices
    // would get only 3.
    EXPECT_TRUE (list ().canExplodeZone (0, 3));
    EXPECT_FALSE (list ().canExplodeZone (0, 4));

    // the slices must fit in the zones left, and only a used zone explodes
    loadSample (0, 1000);
    loadSample (1, 1000);
    // The zones that receive slices need not be free: index 1 holds B.wav and eight slices are
    // still allowed. The number includes the exploded zone itself, so a single slice is refused
    // and nine do not fit.
    EXPECT_TRUE (list ().canExplodeZone (0, 8));
    EXPECT_FALSE (list ().canExplodeZone (0, 9));
    EXPECT_FALSE (list ().canExplodeZone (0, 1));
    EXPECT_TRUE (list ().canExplodeZone (1, 7));
    EXPECT_FALSE (list ().canExplodeZone (1, 8));
    // Two slices would fit in indexes 6 and 7 and the sample is long enough, so only the missing
    // sample name of the zone can be the reason for refusing.
    loadSample (6, 1000);
    EXPECT_FALSE (list ().canExplodeZone (6, 2));
}

TEST_F (ZoneListTest, CopyAndPasteOfSettingsFitThePointsToTheDestinationsSample)
{
    useZones ({ { "A.wav", 1.0, 7.0 }, { "B.wav", -5.0, 2.0 } });
    setPoints (0, 100, 5000, 3000, 1500.0);
    loadSample (1, 1000);

    ZoneProperties clipboard;
    // Left over from an earlier copy. Copying settings only has to clear it, or the next paste
    // would bring in this sample.
    clipboard.setSample ("old.wav");
    list ().copyZone (0, true, clipboard);
    EXPECT_EQ (clipboard.getSample (), "");
    EXPECT_EQ (clipboard.getPitchOffset (), 7.0);

    // The clipboard has no sample, so B.wav stays and the points are fitted to its 1000 samples.
    // The start of 100 fits and the end of 5000 becomes 999. The loop start of 3000 becomes 996,
    // which leaves room for 4 samples, and the loop length of 1500 is cut to those 4.
    list ().pasteZone (1, clipboard);
    EXPECT_EQ (zones[1].getSample (), "B.wav");
    EXPECT_EQ (zones[1].getPitchOffset (), 7.0);
    EXPECT_EQ (zones[1].getSampleStart (), 100);
    EXPECT_EQ (zones[1].getSampleEnd (), 999);
    EXPECT_EQ (zones[1].getLoopStart (), 996);
    EXPECT_EQ (zones[1].getLoopLength (), 4.0);
    // the pasted zone is the last used one
    expectVoltages (voltages (2), { 1.0, -5.0 });
}

TEST_F (ZoneListTest, APasteOntoAZoneThatStaysUnusedMovesNoVoltage)
{
    useZones ({ { "A.wav", 1.0 }, { "B.wav", -5.0 } });
    ZoneProperties clipboard;
    list ().copyZone (0, true, clipboard);
    // Neither the clipboard nor zone index 2 has a sample, so the zone does not become the new
    // last one. If it did, B would have to leave -5.0.
    list ().pasteZone (2, clipboard);
    EXPECT_EQ (list ().getNumUsedZones (), 2);
    EXPECT_EQ (zones[2].getSample (), "");
    expectVoltages (voltages (2), { 1.0, -5.0 });
}

TEST_F (ZoneListTest, APasteKeepsTheVoltagesInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<ZoneSpec> zones;
        int copied;
        int pasted;
        std::vector<double> expected;
    };

    const Case cases[] {
        // onto the first free zone: it becomes the last, the old last moves to the middle
        { "first free zone", { { "A.wav", 1.0 }, { "B.wav", -5.0 } }, 0, 2, { 1.0, -2.0, -5.0 } },
        { "first free zone of one", { { "A.wav", -5.0 } }, 0, 1, { 0.0, -5.0 } },
        // a middle zone keeps a copied voltage inside its range, else takes the middle
        { "middle zone, in range", { { "A.wav", 3.0 }, { "B.wav", 1.0 }, { "C.wav", -5.0 }, { "D.wav", 2.0 } }, 3, 1, { 3.0, 2.0, -5.0, 2.0 } },
        { "middle zone, out of range", { { "A.wav", 3.0 }, { "B.wav", 1.0 }, { "C.wav", -5.0 }, { "D.wav", 4.0 } }, 3, 1, { 3.0, -1.0, -5.0, 4.0 } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        useZones (testCase.zones);
        ZoneProperties clipboard;
        list ().copyZone (testCase.copied, false, clipboard);
        // The fourth zone only supplies the voltage to copy. Emptying it once the clipboard is
        // filled makes C the last used zone, so the paste goes between A at 3.0 and C at -5.0.
        // There 2.0 fits and stays, while 4.0 does not and becomes (3.0 - 5.0) / 2 = -1.0.
        if (testCase.copied == 3)
            zones[3].setSample ({});
        list ().pasteZone (testCase.pasted, clipboard);
        expectVoltages (voltages ((int) testCase.expected.size ()), testCase.expected);
    }

    // zone 1 of a channel with no other used zone: -5.0, and nothing else is touched
    useZones ({});
    // An unused zone with a voltage of its own, to show that the paste does not adjust zones
    // without a sample. The pasted zone is the only used one and so also the last, which is why it
    // gets -5.0 instead of the copied 2.0.
    zones[1].setMinVoltage (3.0, false);
    ZoneProperties clipboard;
    clipboard.setSample ("A.wav");
    clipboard.setMinVoltage (2.0, false);
    list ().pasteZone (0, clipboard);
    EXPECT_EQ (zones[0].getSample (), "A.wav");
    expectVoltages (voltages (2), { -5.0, 3.0 });
}
