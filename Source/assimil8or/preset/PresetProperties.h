#pragma once

#include "assimil8or/preset/PropertyKinds.h"

// The preset-level parameters, in the order of the callbacks, of the change dispatch and of the
// comparison of presets.
#define VELTRANE_PRESET_PARAMETERS(X) \
    X (Data2asCV,   "data2asCV",   Text,   Flag)   \
    X (MidiSetup,   "midiSetup",   Int,    Flag)   \
    X (Name,        "name",        Text,   NoFlag) \
    X (XfadeACV,    "xfadeACV",    Text,   Flag)   \
    X (XfadeAWidth, "xfadeAWidth", Double, Flag)   \
    X (XfadeBCV,    "xfadeBCV",    Text,   Flag)   \
    X (XfadeBWidth, "xfadeBWidth", Double, Flag)   \
    X (XfadeCCV,    "xfadeCCV",    Text,   Flag)   \
    X (XfadeCWidth, "xfadeCWidth", Double, Flag)   \
    X (XfadeDCV,    "xfadeDCV",    Text,   Flag)   \
    X (XfadeDWidth, "xfadeDWidth", Double, Flag)

// _id (the preset number) first, then the parameters.
#define VELTRANE_PRESET_PROPERTIES(X) \
    X (Id, "_id", Int, Flag) \
    VELTRANE_PRESET_PARAMETERS (X)

// One preset: the preset-level settings and eight "Channel" children of eight "Zone" children
// each. Channels and zones are addressed by position, never by their _id.
class PresetProperties : public ValueTreeWrapper<PresetProperties>
{
public:
    static inline const juce::Identifier PresetTypeId { "Preset" };
    VELTRANE_PRESET_PROPERTIES (VELTRANE_PROPERTY_IDENTIFIER)

    static constexpr int numberOfChannels = 8;
    static constexpr int numberOfZones = 8;

    // A complete new preset tree of its own: 8 channels (_id 1..8) of 8 zones (_id 1..8) and no
    // other property. Does not listen.
    PresetProperties ();
    // Wraps 'tree' if it is a "Preset" tree, else its first "Preset" child. The one-argument form
    // never creates a tree and never listens: for short-lived reading and writing.
    explicit PresetProperties (juce::ValueTree tree, WrapMode wrapMode = WrapMode::existingOnly, ChangeCallbacks changeCallbacks = ChangeCallbacks::off);

    VELTRANE_PRESET_PROPERTIES (VELTRANE_PROPERTY_GETTER)
    VELTRANE_PRESET_PROPERTIES (VELTRANE_PROPERTY_SETTER)

    // Calls 'function' with each "Channel" child and its position until it returns false.
    void forEachChannel (std::function<bool (juce::ValueTree channel, int channelIndex)> function) const;
    // The "Channel" child at 'channelIndex' (from 0), or an invalid tree.
    juce::ValueTree getChannelVT (int channelIndex) const;

    // Copies every value of one preset into another, by position: the preset's and each
    // channel's properties are made equal to the source's (as juce::ValueTree::copyPropertiesFrom
    // does: missing ones removed, then all set in the source's order), each zone receives the
    // nine zone parameters (ZoneProperties::copyFrom) and keeps its _id and other properties.
    // Nothing is added or removed: a part the destination lacks is left out. The one way whole
    // presets are loaded, reset, saved and pasted, so wrappers of the destination stay attached.
    static void copyTreeProperties (juce::ValueTree sourcePreset, juce::ValueTree destinationPreset);

    static void initValueTree (juce::ValueTree& tree);

    VELTRANE_PRESET_PROPERTIES (VELTRANE_PROPERTY_CALLBACK)

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
