/*
 * Checks the shape of a new preset, which wrapper hears which change, and how copyTreeProperties
 * moves values from one preset tree to another. The copying tests start from a source with
 * recognisable values on each level and put leftovers into the destination, so that they can see
 * what is overwritten, removed or kept. A recorder on the destination shows the order of the
 * changes as well as their result. The rules differ by level: presets and channels lose properties
 * the source lacks, while zones keep theirs and their own _id.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/PropertyChangeRecorder.h"
#include "assimil8or/preset/ZoneProperties.h"

namespace
{
    // The order counts. A tree keeps its properties in the order they were first set, so this is
    // also the order in which the copy and the callbacks are expected to arrive.
    const std::vector<juce::String> presetPropertyNames {
        "_id", "data2asCV", "midiSetup", "name", "xfadeACV", "xfadeAWidth", "xfadeBCV", "xfadeBWidth",
        "xfadeCCV", "xfadeCWidth", "xfadeDCV", "xfadeDWidth"
    };

    // A complete preset whose every level carries values, as text.
    juce::ValueTree makeSourcePreset ()
    {
        PresetProperties preset;
        auto tree = preset.getValueTree ();
        for (const auto& name : presetPropertyNames)
            tree.setProperty (name, name == "_id" ? "12" : "1", nullptr);
        // Not one of the names above: it shows that the copy takes whatever the source's preset
        // level holds, and it comes last because it is set last.
        tree.setProperty ("_type", "default", nullptr);
        preset.forEachChannel ([] (juce::ValueTree channel, int channelIndex)
        {
            channel.setProperty ("pitch", juce::String (channelIndex), nullptr);
            channel.setProperty ("pitchCV", "Off 0.5", nullptr);
            ChannelProperties (channel).forEachZone ([channelIndex] (juce::ValueTree zone, int zoneIndex)
            {
                // Deliberately wrong for each position, so a copy that took over zone ids would be
                // noticed.
                zone.setProperty ("_id", 99, nullptr);
                zone.setProperty ("sample", juce::String (channelIndex) + "-" + juce::String (zoneIndex) + ".wav", nullptr);
                // Stands for "not set": reading it back through the wrapper after the copy gives
                // no value.
                zone.setProperty ("sampleStart", "-1", nullptr);
                // Returning true carries the walk on to the next zone; false would end it here.
                return true;
            });
            return true;
        });
        return tree;
    }
}

TEST (PresetProperties, NewPresetShape)
{
    PresetProperties preset;
    const auto tree = preset.getValueTree ();
    EXPECT_EQ (tree.getType ().toString (), "Preset");
    // A new preset has no values of its own, so the getters further down fall back to 0, empty
    // text and 0.0.
    EXPECT_EQ (tree.getNumProperties (), 0);
    ASSERT_EQ (tree.getNumChildren (), 8);
    for (auto channelIndex = 0; channelIndex < 8; ++channelIndex)
    {
        const auto channel = tree.getChild (channelIndex);
        EXPECT_EQ (channel.getType ().toString (), "Channel");
        ASSERT_EQ (channel.getNumProperties (), 1);
        EXPECT_EQ (static_cast<int> (channel.getProperty ("_id")), channelIndex + 1);
        ASSERT_EQ (channel.getNumChildren (), 8);
        for (auto zoneIndex = 0; zoneIndex < 8; ++zoneIndex)
        {
            const auto zone = channel.getChild (zoneIndex);
            EXPECT_EQ (zone.getType ().toString (), "Zone");
            ASSERT_EQ (zone.getNumProperties (), 1);
            EXPECT_EQ (static_cast<int> (zone.getProperty ("_id")), zoneIndex + 1);
            EXPECT_EQ (zone.getNumChildren (), 0);
        }
    }
    EXPECT_EQ (preset.getId (), 0);
    EXPECT_EQ (preset.getName (), "");
    EXPECT_EQ (preset.getXfadeBWidth (), 0.0);

    // positions, not ids
    EXPECT_EQ (static_cast<int> (preset.getChannelVT (0).getProperty ("_id")), 1);
    EXPECT_EQ (static_cast<int> (preset.getChannelVT (7).getProperty ("_id")), 8);
    EXPECT_FALSE (preset.getChannelVT (8).isValid ());
    EXPECT_FALSE (preset.getChannelVT (-1).isValid ());
    auto visits = 0;
    // The callback's false ends the walk after the first channel, hence one visit rather than
    // eight.
    preset.forEachChannel ([&] (juce::ValueTree, int) { ++visits; return false; });
    EXPECT_EQ (visits, 1);

    // the wrapping constructor neither creates nor listens
    juce::ValueTree holder ("PresetHolder");
    // Given a tree of another type, the constructor looks for a Preset child. There is none yet,
    // so the wrapper stays invalid; after the append below, a new wrapper finds it.
    PresetProperties nothing (holder);
    EXPECT_FALSE (nothing.isValid ());
    EXPECT_EQ (holder.getNumChildren (), 0);
    holder.appendChild (tree, nullptr);
    EXPECT_EQ (PresetProperties (holder).getValueTree (), tree);
}

TEST (PresetProperties, CallbacksForOwnPropertiesOnly)
{
    PresetProperties preset;
    PresetProperties listener;
    // A second wrapper on the same tree, with callbacks on, so that changes made through "preset"
    // or directly on the tree reach it from outside.
    listener.wrap (preset.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);

    std::vector<juce::String> heard;
// Expanded once for each entry of the property list, this gives each callback a handler that notes
// its identifier. A property added to the list is then heard here too, and presetPropertyNames
// needs the same name for the comparison to hold.
#define RECORD_CALLBACK(Name, identifier, Kind, Setter) \
    listener.on##Name##Change = [&heard] (PropertyKind::Kind::Value) { heard.push_back (identifier); };
    VELTRANE_PRESET_PROPERTIES (RECORD_CALLBACK)
#undef RECORD_CALLBACK

    for (const auto& name : presetPropertyNames)
        preset.getValueTree ().setProperty (name, "7", nullptr);
    EXPECT_EQ (heard, presetPropertyNames);

    // channels and zones of the preset call no preset callback
    heard.clear ();
    // The channel gets a property with the same name as one of the preset's. Tree listeners also
    // hear their descendants, so the wrapper has to check which tree changed and not just the
    // property name.
    preset.getChannelVT (2).setProperty ("name", "x", nullptr);
    preset.getChannelVT (2).getChild (1).setProperty ("_id", 5, nullptr);
    EXPECT_TRUE (heard.empty ());

    // setName never calls back its own wrapper; the flagged setters do on request
    auto ownCalls = 0;
    listener.onNameChange = [&] (juce::String) { ++ownCalls; };
    listener.onMidiSetupChange = [&] (int) { ++ownCalls; };
    listener.setName ("Bass");
    listener.setMidiSetup (3, false);
    EXPECT_EQ (ownCalls, 0);
    // The value must differ from the 3 set before, since a tree announces nothing when a property
    // is set to what it already holds.
    listener.setMidiSetup (4, true);
    EXPECT_EQ (ownCalls, 1);
    EXPECT_EQ (preset.getName (), "Bass");
}

TEST (PresetProperties, CopyTreePropertiesCopiesByPosition)
{
    const auto source = makeSourcePreset ();
    PresetProperties destinationPreset;
    auto destination = destinationPreset.getValueTree ();
    destination.setProperty ("stale", "gone", nullptr);
    destination.getChild (1).setProperty ("stale", "gone", nullptr);
    // Unlike the "stale" properties above, this one sits on a zone, where unknown properties
    // survive the copy.
    destination.getChild (1).getChild (4).setProperty ("extra", "kept", nullptr);

    // Attached after the preparations, so that only changes made by the copy are recorded.
    test::PropertyChangeRecorder recorder (destination);
    PresetProperties::copyTreeProperties (source, destination);

    // preset level: the stale property goes first, then every source property in source order
    std::vector<juce::String> presetLevel;
    // The recorder also holds the changes of channels and zones. Only the preset's own are picked
    // out: 14 in all, which are "stale", the twelve names and "_type".
    for (const auto& change : recorder.changes)
        if (change.startsWith ("Preset."))
            presetLevel.push_back (change.fromFirstOccurrenceOf (".", false, false));
    auto expected = std::vector<juce::String> { "stale" };
    expected.insert (expected.end (), presetPropertyNames.begin (), presetPropertyNames.end ());
    expected.push_back ("_type");
    EXPECT_EQ (presetLevel, expected);

    EXPECT_EQ (destinationPreset.getId (), 12);
    EXPECT_EQ (destination.getProperty ("_type").toString (), "default");
    EXPECT_FALSE (destination.hasProperty ("stale"));
    EXPECT_FALSE (destination.getChild (1).hasProperty ("stale"));
    for (auto channelIndex = 0; channelIndex < 8; ++channelIndex)
    {
        ChannelProperties channel (destinationPreset.getChannelVT (channelIndex));
        EXPECT_EQ (channel.getPitch (), channelIndex);
        EXPECT_EQ (channel.getId (), channelIndex + 1);
        EXPECT_EQ (channel.getValueTree ().getProperty ("pitchCV").toString (), "Off 0.5");   // copied as is
        for (auto zoneIndex = 0; zoneIndex < 8; ++zoneIndex)
        {
            ZoneProperties zone (channel.getZoneVT (zoneIndex), WrapMode::existingOnly);
            EXPECT_EQ (zone.getId (), zoneIndex + 1);   // kept
            EXPECT_EQ (zone.getSample (), juce::String (channelIndex) + "-" + juce::String (zoneIndex) + ".wav");
            EXPECT_FALSE (zone.getSampleStart ().has_value ());
            // The zones started with only their _id, so the copy wrote nine more properties,
            // although each source zone has just two besides its _id. The eleventh, on channel
            // index 1 and zone index 4, is "extra".
            EXPECT_EQ (zone.getValueTree ().getNumProperties (), zoneIndex == 4 && channelIndex == 1 ? 11 : 10);
        }
    }
    EXPECT_EQ (destination.getChild (1).getChild (4).getProperty ("extra").toString (), "kept");

    // the source is untouched
    EXPECT_EQ (static_cast<int> (source.getChild (0).getChild (0).getProperty ("_id")), 99);
    EXPECT_EQ (source.getChild (0).getChild (0).getNumProperties (), 3);

    // copying again changes nothing
    recorder.changes.clear ();
    // Nothing is recorded only because the copy sets values in place. Clearing the destination
    // first and filling it again would announce changes even though the result is equal.
    PresetProperties::copyTreeProperties (source, destination);
    EXPECT_TRUE (recorder.changes.empty ());
}

TEST (PresetProperties, CopyTreePropertiesDropsMissingParts)
{
    const auto source = makeSourcePreset ();

    // a destination with fewer channels and zones receives what fits, and nothing is added
    juce::ValueTree destination ("Preset");
    // "channel" remains a handle on the same data after it is appended, so the checks below can
    // read the copied values through it.
    auto channel = ChannelProperties::create (1);
    channel.appendChild (ZoneProperties::create (1), nullptr);
    destination.appendChild (channel, nullptr);
    PresetProperties::copyTreeProperties (source, destination);
    EXPECT_EQ (destination.getNumChildren (), 1);
    EXPECT_EQ (channel.getNumChildren (), 1);
    EXPECT_EQ (channel.getChild (0).getProperty ("sample").toString (), "0-0.wav");
    EXPECT_EQ (static_cast<int> (destination.getProperty ("_id")), 12);

    // an invalid source empties the preset level and leaves the rest
    PresetProperties::copyTreeProperties ({}, destination);
    EXPECT_EQ (destination.getNumProperties (), 0);
    EXPECT_EQ (channel.getChild (0).getProperty ("sample").toString (), "0-0.wav");

    // an invalid destination is left alone
    PresetProperties::copyTreeProperties (source, {});
}
