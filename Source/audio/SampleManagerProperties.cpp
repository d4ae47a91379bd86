/*
 * Builds the 64 default "Sample" children and finds one of them by counting children of that type
 * in order, so adding, removing or moving such a child shifts the zones behind it.
 */
#include "SampleManagerProperties.h"

#include "audio/SampleProperties.h"
#include "utility/ValueTreeHelpers.h"

SampleManagerProperties::SampleManagerProperties ()
    : ValueTreeWrapper (SampleManagerTypeId)
{
}

SampleManagerProperties::SampleManagerProperties (juce::ValueTree tree, WrapMode wrapMode)
    : ValueTreeWrapper (SampleManagerTypeId, tree, wrapMode)
{
}

void SampleManagerProperties::initValueTree (juce::ValueTree& tree)
{
    for (int index = 0; index < numChannels * numZonesPerChannel; ++index)
    {
        SampleProperties sampleProperties;
        tree.addChild (sampleProperties.getValueTree (), -1, nullptr);
    }
}

juce::ValueTree SampleManagerProperties::getSamplePropertiesVT (int channelIndex, int zoneIndex) const
{
    juce::ValueTree found;
    int channel = 0;
    int zone = 0;
    forEachChildOfType (data, SampleProperties::SampleTypeId, [&] (juce::ValueTree child)
    {
        if (channel == channelIndex && zone == zoneIndex)
        {
            found = child;
            return false;
        }
        // Channel 1, zone 2 is child 10: the eighth child resets zone to 0 and raises channel to
        // 1, two more bring zone to 2.
        if (++zone == numZonesPerChannel)
        {
            zone = 0;
            ++channel;
        }
        return true;
    });

    if (found.isValid ())
        return found;

    SampleProperties detached;
    return detached.getValueTree ();
}
