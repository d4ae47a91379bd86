#pragma once

#include "utility/ValueTreeWrapper.h"

// The "SampleManager" tree under "RuntimeRoot" (never saved): one "Sample" child per zone of the
// edited preset, channel-major, eight zones per channel (child = channel * 8 + zone).
class SampleManagerProperties : public ValueTreeWrapper<SampleManagerProperties>
{
public:
    static constexpr int numChannels = 8;
    static constexpr int numZonesPerChannel = 8;

    // A tree of its own with the 64 default children; a placeholder until bound.
    SampleManagerProperties ();
    // Never listens: the class has no callbacks.
    SampleManagerProperties (juce::ValueTree tree, WrapMode wrapMode);

    // The "Sample" child of that zone; a detached default "Sample" tree for an index outside 0..7.
    juce::ValueTree getSamplePropertiesVT (int channelIndex, int zoneIndex) const;

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier SampleManagerTypeId { "SampleManager" };
};
