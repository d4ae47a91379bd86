/*
 * Compares two presets by wrapping both sides in the property classes and going through the
 * parameter lists. The list macros apply the comparison to each entry, so a parameter added to a
 * list is compared here without further edits. A whole preset is checked from the top down: its
 * own values, then channel by channel, each channel's values before its zones.
 */
#include "PresetComparison.h"

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"

bool arePresetPropertiesEqual (juce::ValueTree firstPreset, juce::ValueTree secondPreset)
{
    const PresetProperties first (firstPreset);
    const PresetProperties second (secondPreset);
    // The comparison macro works on the locals named first and second and leaves the function at a
    // difference, so those names must stay and reaching the end means equality.
    VELTRANE_PRESET_PARAMETERS (VELTRANE_PROPERTY_COMPARE)
    return true;
}

bool areChannelPropertiesEqual (juce::ValueTree firstChannel, juce::ValueTree secondChannel)
{
    const ChannelProperties first (firstChannel);
    const ChannelProperties second (secondChannel);
    VELTRANE_CHANNEL_PARAMETERS (VELTRANE_PROPERTY_COMPARE)
    return true;
}

bool areZonePropertiesEqual (juce::ValueTree firstZone, juce::ValueTree secondZone)
{
    // Wrapped as existing trees, so that comparing zones adds nothing to them.
    const ZoneProperties first (firstZone, WrapMode::existingOnly);
    const ZoneProperties second (secondZone, WrapMode::existingOnly);
    VELTRANE_ZONE_PARAMETERS (VELTRANE_PROPERTY_COMPARE)
    return true;
}

bool arePresetsEqual (juce::ValueTree firstPreset, juce::ValueTree secondPreset)
{
    if (! arePresetPropertiesEqual (firstPreset, secondPreset))
        return false;

    const PresetProperties first (firstPreset);
    const PresetProperties second (secondPreset);
    for (auto channelIndex = 0; channelIndex < PresetProperties::numberOfChannels; ++channelIndex)
    {
        const auto firstChannelTree = first.getChannelVT (channelIndex);
        const auto secondChannelTree = second.getChannelVT (channelIndex);
        if (! areChannelPropertiesEqual (firstChannelTree, secondChannelTree))
            return false;

        const ChannelProperties firstChannel (firstChannelTree);
        const ChannelProperties secondChannel (secondChannelTree);
        for (auto zoneIndex = 0; zoneIndex < PresetProperties::numberOfZones; ++zoneIndex)
            if (! areZonePropertiesEqual (firstChannel.getZoneVT (zoneIndex), secondChannel.getZoneVT (zoneIndex)))
                return false;
    }
    return true;
}
