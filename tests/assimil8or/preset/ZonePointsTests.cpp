/*
 * Checks how a zone's stored points and the length of its sample become concrete playback
 * positions. Each table row goes through the ZoneProperties setters, then ZonePoints::of fills in
 * the points left at -1, and loopEndOf must agree with the loop end taken from that result.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/ZonePoints.h"

#include <limits>

TEST (ZonePoints, EmptyPointsTable)
{
    struct Case
    {
        juce::int64 sampleStart, sampleEnd, loopStart;
        double loopLength;
        juce::int64 length;
        ZonePoints expected;
        juce::int64 loopEnd;
    };
    // With length 1000 and loopStart 250, an empty loop length becomes 1000 - 250 = 750.0, while a
    // set length of 100.75 ends the loop at 250 + 100 = 350.
    const Case cases[] {
        { -1, -1, -1, -1.0, 1000, { 0, 1000, 0, 1000.0 }, 1000 },
        { 10, 900, 250, -1.0, 1000, { 10, 900, 250, 750.0 }, 1000 }, // the loop still ends at the sample's end
        { 10, 900, 250, 100.75, 1000, { 10, 900, 250, 100.75 }, 350 },
        { -1, -1, 40, -1.0, 0, { 0, 0, 40, -40.0 }, 0 },
    };
    for (const auto& c : cases)
    {
        ZoneProperties zone;
        zone.setSampleStart (c.sampleStart, false);
        zone.setSampleEnd (c.sampleEnd, false);
        zone.setLoopStart (c.loopStart, false);
        zone.setLoopLength (c.loopLength, false);
        SCOPED_TRACE (zone.getValueTree ().toXmlString ());

        const auto points = ZonePoints::of (zone, c.length);
        EXPECT_EQ (points.sampleStart, c.expected.sampleStart);
        EXPECT_EQ (points.sampleEnd, c.expected.sampleEnd);
        EXPECT_EQ (points.loopStart, c.expected.loopStart);
        EXPECT_EQ (points.loopLength, c.expected.loopLength);
        EXPECT_EQ (points.getLoopEnd (), c.loopEnd);
        EXPECT_EQ (ZonePoints::loopEndOf (zone, c.length), c.loopEnd);
    }
}

// Fractions are cut toward zero, NaN gives 0, and huge values clamp to 4.0e18 in either direction,
// which still fits an int64.
TEST (ZonePoints, WholeSamplesOfAnyLength)
{
    EXPECT_EQ (ZonePoints::toWholeSamples (100.75), 100);
    EXPECT_EQ (ZonePoints::toWholeSamples (-3.5), -3);
    EXPECT_EQ (ZonePoints::toWholeSamples (std::nan ("")), 0);
    EXPECT_EQ (ZonePoints::toWholeSamples (std::numeric_limits<double>::infinity ()), (juce::int64) 4.0e18);
    EXPECT_EQ (ZonePoints::toWholeSamples (-1.0e300), -(juce::int64) 4.0e18);
}
