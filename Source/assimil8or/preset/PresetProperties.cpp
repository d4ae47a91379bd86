/*
 * Builds the preset tree of channels and their zones, and copies values from one such tree into
 * another without replacing any node. Copying pairs channels and zones by their position among the
 * children, not by their ids, so both trees need the same child order, as initValueTree makes it.
 */
#include "PresetProperties.h"

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "assimil8or/preset/ChildLookup.h"

namespace
{
    // The preset and channel levels: the destination's properties become the source's.
    void copyAllProperties (juce::ValueTree source, juce::ValueTree destination)
    {
        if (! destination.isValid ())
            return;
        // copyPropertiesFrom also removes properties that the source lacks, and leaves the
        // children alone.
        if (source.isValid ())
            destination.copyPropertiesFrom (source, nullptr);
        else
            destination.removeAllProperties (nullptr);
    }
}

PresetProperties::PresetProperties ()
    : ValueTreeWrapper (PresetTypeId)
{
}

PresetProperties::PresetProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (PresetTypeId, tree, wrapMode, changeCallbacks)
{
}

void PresetProperties::initValueTree (juce::ValueTree& tree)
{
    // Ids start at 1 but child positions at 0: in a tree that starts empty, channel 3 becomes
    // child 2.
    for (auto channelId = 1; channelId <= numberOfChannels; ++channelId)
    {
        auto channel = ChannelProperties::create (channelId);
        tree.appendChild (channel, nullptr);
        for (auto zoneId = 1; zoneId <= numberOfZones; ++zoneId)
            channel.appendChild (ZoneProperties::create (zoneId), nullptr);
    }
}

void PresetProperties::forEachChannel (std::function<bool (juce::ValueTree channel, int channelIndex)> function) const
{
    forEachIndexedChild (data, ChannelProperties::ChannelTypeId, std::move (function));
}

juce::ValueTree PresetProperties::getChannelVT (int channelIndex) const
{
    return getIndexedChild (data, ChannelProperties::ChannelTypeId, channelIndex);
}

void PresetProperties::copyTreeProperties (juce::ValueTree sourcePreset, juce::ValueTree destinationPreset)
{
    copyAllProperties (sourcePreset, destinationPreset);

    // The source sets the range: if it has two channels and the destination eight, children 2 to 7
    // keep their values. An invalid source has no children, so only the preset's own properties
    // are cleared.
    for (auto channelIndex = 0; channelIndex < sourcePreset.getNumChildren (); ++channelIndex)
    {
        auto sourceChannel = sourcePreset.getChild (channelIndex);
        auto destinationChannel = destinationPreset.getChild (channelIndex);
        if (! destinationChannel.isValid ())
            continue;

        copyAllProperties (sourceChannel, destinationChannel);

        for (auto zoneIndex = 0; zoneIndex < sourceChannel.getNumChildren (); ++zoneIndex)
        {
            auto destinationZone = destinationChannel.getChild (zoneIndex);
            if (! destinationZone.isValid ())
                continue;
            ZoneProperties zone (destinationZone, WrapMode::existingOnly);
            zone.copyFrom (sourceChannel.getChild (zoneIndex), false);
        }
    }
}

void PresetProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears property changes in the channels and zones below, which must
    // not be dispatched as the preset's own.
    if (tree != data)
        return;

    VELTRANE_PRESET_PROPERTIES (VELTRANE_PROPERTY_DISPATCH)
}
