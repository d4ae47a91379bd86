/*
 * Builds preset trees from the parameter preset named "default" and finds channels and zones in
 * them by zero-based position. A default preset begins as an empty shape of channels and zones and
 * has the default values copied into it; the full preset begins as a default one and is then
 * overwritten through the property wrappers. The wrappers are short-lived handles on a
 * reference-counted tree, so what they set stays in the tree that is returned. Each make function
 * builds a new tree, so a test can change its preset without affecting another.
 */
#pragma once

// Preset trees for tests and benchmarks.

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"

namespace test
{
    // Meant as a source to copy from: a caller that wants to change values first copies them into
    // a tree of its own, as makeDefaultPreset does.
    inline juce::ValueTree getParameterPreset (const juce::String& name)
    {
        return ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT (name);
    }

    // A complete preset holding the default values, as the "edit" preset does after start-up.
    inline juce::ValueTree makeDefaultPreset ()
    {
        // The constructor has to come first because it creates the channels and zones.
        // copyTreeProperties only fills places that exist and would add none to a bare tree.
        PresetProperties preset;
        PresetProperties::copyTreeProperties (getParameterPreset ("default"), preset.getValueTree ());
        return preset.getValueTree ();
    }

    // Index 0 is the channel whose _id is 1. An index outside 0 to 7 gives an invalid tree.
    inline juce::ValueTree channelOf (juce::ValueTree preset, int channelIndex)
    {
        return PresetProperties (preset).getChannelVT (channelIndex);
    }

    inline juce::ValueTree zoneOf (juce::ValueTree preset, int channelIndex, int zoneIndex)
    {
        return ChannelProperties (channelOf (preset, channelIndex)).getZoneVT (zoneIndex);
    }

    // A preset in which every value differs from the default, every channel and every zone has a
    // sample: its file holds every line there is (980).
    inline juce::ValueTree makeFullPreset (int presetId = 1)
    {
        const auto tree = makeDefaultPreset ();
        // Wraps the same tree rather than a copy, so everything set below is visible through
        // "tree", which is what gets returned.
        PresetProperties preset (tree);
        // The false given to these setters keeps them from calling back the wrapper they are
        // called on. setName, setSample and setSide take no such flag.
        preset.setId (presetId, false);
        preset.setName ("Full " + juce::String (presetId));
        preset.setMidiSetup (3, false);
        preset.setData2asCV ("1A", false);
        preset.setXfadeACV ("2B", false);
        preset.setXfadeAWidth (2.5, false);
        preset.setXfadeBCV ("3C", false);
        preset.setXfadeBWidth (0.25, false);
        preset.setXfadeCCV ("4A", false);
        preset.setXfadeCWidth (7.75, false);
        preset.setXfadeDCV ("5B", false);
        preset.setXfadeDWidth (0.05, false);

        for (auto channelIndex = 0; channelIndex < PresetProperties::numberOfChannels; ++channelIndex)
        {
            ChannelProperties channel (channelOf (tree, channelIndex));
            // Runs from -0.375 on the first channel to 0.5 on the last in steps of 0.125, so
            // channels can be told apart. These values are exact in binary and survive comparison
            // without a tolerance.
            const auto amount = 0.125 * (channelIndex + 1) - 0.5;
            channel.setAliasing (10 + channelIndex, false);
            channel.setAliasingMod ("0A", amount, false);
            channel.setAttack (0.5, false);
            channel.setAttackFromCurrent (true, false);
            channel.setAttackMod ("0B", amount, false);
            channel.setAutoTrigger (true, false);
            channel.setBits (12.5, false);
            channel.setBitsMod ("0C", amount, false);
            channel.setChannelMode (channelIndex == 0 ? 3 : 1, false);
            channel.setExpAM ("1A", amount, false);
            channel.setExpFM ("1B", amount, false);
            channel.setLevel (-6.5, false);
            channel.setLinAM ("1C", amount, false);
            channel.setLinAMisExtEnv (true, false);
            channel.setLinFM ("2A", amount, false);
            channel.setLoopLengthIsEnd (true, false);
            channel.setLoopLengthMod ("2B", amount, false);
            channel.setLoopMode (2, false);
            channel.setLoopStartMod ("2C", amount, false);
            channel.setMixLevel (-3.25, false);
            channel.setMixMod ("3A", amount, false);
            channel.setMixModIsFader (true, false);
            channel.setPan (-0.75, false);
            channel.setPanMod ("3B", amount, false);
            channel.setPhaseCV ("3C", amount, false);
            channel.setPitch (12.125, false);
            channel.setPitchCV ("4A", amount, false);
            channel.setPlayMode (1, false);
            channel.setPMIndex (0.375, false);
            channel.setPMIndexMod ("4B", amount, false);
            channel.setPMSource (10, false);
            channel.setRelease (1.5, false);
            channel.setReleaseMod ("4C", amount, false);
            channel.setReverse (true, false);
            channel.setSampleStartMod ("5A", amount, false);
            channel.setSampleEndMod ("5B", amount, false);
            channel.setSpliceSmoothing (true, false);
            channel.setXfadeGroup ("B", false);
            channel.setZonesCV ("5C", false);
            channel.setZonesRT (2, false);

            for (auto zoneIndex = 0; zoneIndex < PresetProperties::numberOfZones; ++zoneIndex)
            {
                // With existingOnly the wrapper attaches to the zone already in the channel, so
                // the shape of the preset stays as it was made.
                ZoneProperties zone (channel.getZoneVT (zoneIndex), WrapMode::existingOnly);
                zone.setSample ("channel" + juce::String (channelIndex + 1) + "-zone" + juce::String (zoneIndex + 1) + ".wav");
                zone.setLevelOffset (-1.5, false);
                // Adding the zone index to the loop and sample points gives each zone of a channel
                // its own values while keeping their order: zone index 7 has sample start 17, loop
                // start 107, loop length 1007 and sample end 44107.
                zone.setLoopLength (1000.0 + zoneIndex, false);
                zone.setLoopStart (100 + zoneIndex, false);
                // Falls from 4.5 in the first zone to -2.5 in the eighth, so the voltages descend
                // down the list.
                zone.setMinVoltage (4.5 - zoneIndex, false);
                zone.setPitchOffset (1.25, false);
                zone.setSampleStart (10 + zoneIndex, false);
                zone.setSampleEnd (44100 + zoneIndex, false);
                zone.setSide (1);
            }
        }
        return tree;
    }
}
