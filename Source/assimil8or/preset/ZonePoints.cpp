/*
 * Fills in a zone's unset points and passes set ones through unclamped, even beyond the sample;
 * the loop end comes from the resolved start and length.
 */
#include "ZonePoints.h"

#include <cmath>

ZonePoints ZonePoints::of (const ZoneProperties& zone, juce::int64 sampleLength)
{
    return { sampleStartOf (zone), sampleEndOf (zone, sampleLength), loopStartOf (zone), loopLengthOf (zone, sampleLength) };
}

juce::int64 ZonePoints::sampleStartOf (const ZoneProperties& zone)
{
    return zone.getSampleStart ().value_or (0);
}

juce::int64 ZonePoints::sampleEndOf (const ZoneProperties& zone, juce::int64 sampleLength)
{
    return zone.getSampleEnd ().value_or (sampleLength);
}

juce::int64 ZonePoints::loopStartOf (const ZoneProperties& zone)
{
    return zone.getLoopStart ().value_or (0);
}

double ZonePoints::loopLengthOf (const ZoneProperties& zone, juce::int64 sampleLength)
{
    // With 1000 samples and a loop start of 200 this gives 800.0, so getLoopEnd returns 1000.
    return zone.getLoopLength ().value_or ((double) (sampleLength - loopStartOf (zone)));
}

juce::int64 ZonePoints::loopEndOf (const ZoneProperties& zone, juce::int64 sampleLength)
{
    return of (zone, sampleLength).getLoopEnd ();
}

juce::int64 ZonePoints::getLoopEnd () const
{
    return loopStart + toWholeSamples (loopLength);
}

juce::int64 ZonePoints::toWholeSamples (double length)
{
    // NaN would pass through jlimit, and casting it to an integer is undefined.
    if (std::isnan (length))
        return 0;
    // Under the int64 maximum of about 9.2e18, so even infinity becomes a value the cast can hold.
    constexpr double limit = 4.0e18;
    return static_cast<juce::int64> (std::trunc (juce::jlimit (-limit, limit, length)));
}
