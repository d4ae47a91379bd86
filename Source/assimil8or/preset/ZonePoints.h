#pragma once

#include "assimil8or/preset/ZoneProperties.h"

// The sample and loop points of a zone as every editor, view and tool of the program reads
// them: a zone stores each point only when it is set (-1 means empty), and this is the one
// place that says what an empty point stands for, given the length of the zone's sample:
//
//     empty sample start  ->  0
//     empty sample end    ->  the sample's length
//     empty loop start    ->  0
//     empty loop length   ->  the loop runs to the end of the sample: its end is the sample's
//                             length and its length is that length minus the loop start
//
// Nothing here writes to the zone; the functions only fill in the empty points.
struct ZonePoints
{
    juce::int64 sampleStart = 0;
    juce::int64 sampleEnd = 0;
    juce::int64 loopStart = 0;
    double loopLength = 0.0;

    // The points of 'zone' for a sample of 'sampleLength' samples.
    static ZonePoints of (const ZoneProperties& zone, juce::int64 sampleLength);

    static juce::int64 sampleStartOf (const ZoneProperties& zone);
    static juce::int64 sampleEndOf (const ZoneProperties& zone, juce::int64 sampleLength);
    static juce::int64 loopStartOf (const ZoneProperties& zone);
    static double loopLengthOf (const ZoneProperties& zone, juce::int64 sampleLength);
    // The sample position just after the loop: loop start + the whole part of the loop length.
    static juce::int64 loopEndOf (const ZoneProperties& zone, juce::int64 sampleLength);

    juce::int64 getLoopEnd () const;

    // The whole part of a length from a preset file, which may hold NaN or a huge number.
    static juce::int64 toWholeSamples (double length);
};
