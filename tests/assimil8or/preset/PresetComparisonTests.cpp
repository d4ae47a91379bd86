/*
 * Checks which changes make two presets unequal. Each case takes a deep copy of a preset filled
 * with the default values, makes one edit and compares both ways round. The expected results show
 * a comparison by value: another spelling or stored type of the same number is no difference, and
 * neither are ids, the _type marker or unknown properties. A second test takes the preset, channel
 * and zone comparisons one by one and gives them missing trees.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"

namespace
{
    // A complete preset holding the default values, as the "edit" preset does after start-up.
    juce::ValueTree makeDefaultPreset ()
    {
        // The wrapper ends with this function, but the returned ValueTree shares ownership of the
        // node and keeps it alive.
        PresetProperties preset;
        const auto defaultPreset = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT ("default");
        PresetProperties::copyTreeProperties (defaultPreset, preset.getValueTree ());
        return preset.getValueTree ();
    }

    // The result refers to the zone inside the given preset and is no copy, so the edits below can
    // write through it. Both indices count from 0.
    juce::ValueTree zoneOf (juce::ValueTree preset, int channelIndex, int zoneIndex)
    {
        return ChannelProperties (PresetProperties (preset).getChannelVT (channelIndex)).getZoneVT (zoneIndex);
    }
}

TEST (PresetComparison, WhatCountsAsADifference)
{
    using Edit = std::function<void (juce::ValueTree preset)>;
    // Taking the tree by value still edits the caller's preset, since copying a ValueTree copies
    // only the reference to its node.
    struct Case
    {
        const char* what;
        Edit edit;
        bool equal;
    };
    // Numbers are compared without tolerance: nextafter (0.0, 1.0) is the smallest double above 0
    // and must already count as a change of pitch. For sampleStart, "no value" and 0 are
    // different, so going from the default -1 to 0 counts as well. NaN differs from the default
    // 0.0 like any other change.
    const Case cases[] {
        { "nothing", [] (juce::ValueTree) {}, true },
        { "preset _id", [] (juce::ValueTree p) { p.setProperty ("_id", 77, nullptr); }, true },
        { "channel _id", [] (juce::ValueTree p) { p.getChild (3).setProperty ("_id", 9, nullptr); }, true },
        { "zone _id", [] (juce::ValueTree p) { zoneOf (p, 2, 5).setProperty ("_id", 0, nullptr); }, true },
        { "_type marker", [] (juce::ValueTree p) { p.setProperty ("_type", "min", nullptr); }, true },
        { "unknown property", [] (juce::ValueTree p) { p.getChild (0).setProperty ("colour", "red", nullptr); }, true },
        { "CV amount written shorter", [] (juce::ValueTree p) { p.getChild (4).setProperty ("pitchCV", "Off 0.5", nullptr); }, true },
        { "CV amount written with the typed setter", [] (juce::ValueTree p) { ChannelProperties (p.getChild (4)).setPitchCV ("Off", 0.5, false); }, true },
        { "zone level as a typed double", [] (juce::ValueTree p) { zoneOf (p, 1, 1).setProperty ("levelOffset", 0.0, nullptr); }, true },
        { "width as text", [] (juce::ValueTree p) { p.setProperty ("xfadeAWidth", "1.00", nullptr); }, true },
        { "name", [] (juce::ValueTree p) { PresetProperties (p).setName ("Bass"); }, false },
        { "name case", [] (juce::ValueTree p) { PresetProperties (p).setName ("new"); }, false },
        { "CV input", [] (juce::ValueTree p) { ChannelProperties (p.getChild (4)).setPitchCV ("1A", 0.5, false); }, false },
        { "CV amount", [] (juce::ValueTree p) { ChannelProperties (p.getChild (4)).setPitchCV ("Off", 0.5001, false); }, false },
        { "boolean", [] (juce::ValueTree p) { ChannelProperties (p.getChild (0)).setReverse (true, false); }, false },
        { "channel double last digit", [] (juce::ValueTree p) { ChannelProperties (p.getChild (6)).setPitch (std::nextafter (0.0, 1.0), false); }, false },
        { "zone sampleStart -1 to 0", [] (juce::ValueTree p) { ZoneProperties (zoneOf (p, 0, 0), WrapMode::existingOnly).setSampleStart (0, false); }, false },
        { "zone loopLength empty to 4", [] (juce::ValueTree p) { ZoneProperties (zoneOf (p, 5, 2), WrapMode::existingOnly).setLoopLength (4.0, false); }, false },
        { "zone sample", [] (juce::ValueTree p) { ZoneProperties (zoneOf (p, 3, 3), WrapMode::existingOnly).setSample ("a.wav"); }, false },
        { "last zone of last channel", [] (juce::ValueTree p) { ZoneProperties (zoneOf (p, 7, 7), WrapMode::existingOnly).setSide (1); }, false },
        { "zone property removed", [] (juce::ValueTree p) { zoneOf (p, 2, 2).removeProperty ("sampleEnd", nullptr); }, false },   // -1 against 0
        { "NaN pitch", [] (juce::ValueTree p) { ChannelProperties (p.getChild (1)).setPitch (std::nan (""), false); }, false },
    };

    const auto reference = makeDefaultPreset ();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // createCopy is needed here. A plain assignment would share the node, so that both sides
        // changed together and the edits piled up from case to case.
        auto edited = reference.createCopy ();
        c.edit (edited);
        EXPECT_EQ (arePresetsEqual (reference, edited), c.equal);
        // The swapped call catches a comparison that looks only at what the first tree holds, for
        // example when a property was removed from the other one.
        EXPECT_EQ (arePresetsEqual (edited, reference), c.equal);
    }
}

TEST (PresetComparison, LevelsAndMissingParts)
{
    const auto preset = makeDefaultPreset ();
    EXPECT_TRUE (arePresetsEqual (preset, preset.createCopy ()));

    // each level compares only its own properties
    auto edited = preset.createCopy ();
    ChannelProperties (edited.getChild (2)).setLevel (-3.0, false);
    // The new level sits in a channel, so the comparison of the preset's own properties must not
    // see it; arePresetsEqual would.
    EXPECT_TRUE (arePresetPropertiesEqual (preset, edited));
    EXPECT_FALSE (areChannelPropertiesEqual (preset.getChild (2), edited.getChild (2)));
    ZoneProperties (zoneOf (edited, 2, 0), WrapMode::existingOnly).setPitchOffset (1.0, false);
    EXPECT_TRUE (areChannelPropertiesEqual (preset.getChild (1), edited.getChild (1)));
    EXPECT_FALSE (areZonePropertiesEqual (zoneOf (preset, 2, 0), zoneOf (edited, 2, 0)));

    // a value stored as text equals the same value stored typed, to the last bit
    juce::ValueTree textChannel ("Channel"), typedChannel ("Channel");
    // 0.25 has an exact binary form, so reading the text gives the very same double as the typed
    // value. The next double above it, used further down, must already differ.
    textChannel.setProperty ("pan", "0.25", nullptr);
    typedChannel.setProperty ("pan", 0.25, nullptr);
    EXPECT_TRUE (areChannelPropertiesEqual (textChannel, typedChannel));
    juce::ValueTree nextChannel ("Channel");
    nextChannel.setProperty ("pan", std::nextafter (0.25, 1.0), nullptr);
    EXPECT_FALSE (areChannelPropertiesEqual (textChannel, nextChannel));

    // missing trees read as empty values on both sides
    EXPECT_TRUE (arePresetsEqual ({}, {}));
    // One side has its channels and zones, the other is a bare node without children. The absent
    // ones count as equal to new, unfilled ones.
    EXPECT_TRUE (arePresetsEqual (PresetProperties ().getValueTree (), juce::ValueTree ("Preset")));
    EXPECT_FALSE (arePresetsEqual (preset, PresetProperties ().getValueTree ()));
    // The zone's _id of 4 has no partner in the missing tree, and that makes no difference, as ids
    // are left out.
    EXPECT_TRUE (areZonePropertiesEqual ({}, ZoneProperties::create (4)));
    EXPECT_FALSE (areZonePropertiesEqual (zoneOf (preset, 0, 0), ZoneProperties::create (1)));   // -1 against absent 0
}
