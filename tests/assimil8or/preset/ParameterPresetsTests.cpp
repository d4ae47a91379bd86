/*
 * Checks the embedded default, min and max presets against tables of property names and texts,
 * then reads some of the values through the typed wrappers. Each table row is one property with a
 * column per preset, and one helper compares the rows with a tree at preset, channel and zone
 * level. Texts are compared exactly, so "1.00" in place of "1.0" fails although the value is the
 * same. The remaining tests cover the list's lookup and its handling of texts that don't parse,
 * the copy of the default preset into a new one, and the singleton's creation by competing
 * threads.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/PropertyChangeRecorder.h"
#include "assimil8or/preset/ZoneProperties.h"

#include <BinaryData.h>

#include <atomic>
#include <thread>

namespace
{
    struct ParameterRow
    {
        const char* name;
        const char* defaultText;
        const char* minText;
        const char* maxText;

        // Column 0 is the default and 1 the minimum; any other number gives the maximum. The order
        // is that of parameterPresetNames.
        const char* text (int column) const { return column == 0 ? defaultText : column == 1 ? minText : maxText; }
    };

    // The parameter presets as the device's rules give them, every value as its stored text.
    const ParameterRow presetRows[] {
        { "_id", "1", "1", "1" },
        { "name", "New", "New", "New" },
        { "midiSetup", "0", "0", "8" },
        { "data2asCV", "Off", "", "" },
        { "xfadeACV", "Off", "", "" },
        { "xfadeAWidth", "1.0", "0.01", "10.0" },
        { "xfadeBCV", "Off", "", "" },
        { "xfadeBWidth", "1.0", "0.01", "10.0" },
        { "xfadeCCV", "Off", "", "" },
        { "xfadeCWidth", "1.0", "0.01", "10.0" },
        { "xfadeDCV", "Off", "", "" },
        { "xfadeDWidth", "1.0", "0.01", "10.0" },
    };
    // The order of these rows counts too: ReadThroughTheWrappers expects a copy to change the
    // channel's properties in just this order. Spellings differ between columns on purpose of the
    // exact comparison, as in expAM with "Off 1.0" as default and "Off 1.0000" as maximum, which
    // hold the same amount.
    const ParameterRow channelRows[] {
        { "aliasing", "0", "0", "100" },
        { "aliasingMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "attack", "0.0", "0.0", "99.0" },
        { "attackFromCurrent", "0", "0", "0" },
        { "attackMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "autoTrigger", "0", "0", "0" },
        { "bits", "32.0", "1.0", "32.0" },
        { "bitsMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "channelMode", "0", "0", "3" },
        { "expAM", "Off 1.0", "Off -1.0000", "Off 1.0000" },
        { "expFM", "Off 1.0", "Off -1.0000", "Off 1.0000" },
        { "level", "0.0", "-90.0", "6.0" },
        { "linAM", "Off 1.0", "Off -1.0000", "Off 1.0000" },
        { "linAMisExtEnv", "0", "0", "0" },
        { "linFM", "Off 1.0", "Off -1.0000", "Off 1.0000" },
        { "loopLengthIsEnd", "0", "0", "0" },
        { "loopLengthMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "loopMode", "0", "0", "2" },
        { "loopStartMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "mixLevel", "1.0", "-90.0", "6.0" },
        { "mixMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "mixModIsFader", "0", "0", "0" },
        { "pan", "0.0", "-1.0", "1.0" },
        { "panMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "phaseCV", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "pitch", "0.0", "-96.0", "60.0" },
        { "pitchCV", "Off 0.5000", "Off -1.0000", "Off 1.0000" },
        { "playMode", "0", "0", "1" },
        { "pMIndex", "0.0", "0.0", "1.0" },
        { "pMIndexMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "pMSource", "0", "0", "10" },
        { "release", "0.1", "0.0", "99.0" },
        { "releaseMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "reverse", "0", "0", "0" },
        { "sampleStartMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "sampleEndMod", "Off 1.0000", "Off -1.0000", "Off 1.0000" },
        { "spliceSmoothing", "0", "0", "0" },
        { "xfadeGroup", "None", "", "" },
        { "zonesCV", "Off", "", "" },
        { "zonesRT", "0", "0", "3" },
        { "_id", "1", "1", "1" },
    };
    // In the default column, -1 for the sample and loop positions and for loopLength stands for
    // "no value" and is read back as an empty optional. For these rows the min and max columns
    // can't be used as a numeric range: sampleStart has 0 in both, and loopLength has 4.0 as min
    // and 0.0 as max.
    const ParameterRow zoneRows[] {
        { "levelOffset", "0.0", "-90.0", "6.0" },
        { "loopLength", "-1.0", "4.0", "0.0" },
        { "loopStart", "-1", "0", "0" },
        { "minVoltage", "0.0", "-5.0", "4.99" },
        { "pitchOffset", "0.0", "-96.0", "60.0" },
        { "sample", "", "", "" },
        { "sampleStart", "-1", "0", "0" },
        { "sampleEnd", "-1", "0", "0" },
        { "side", "0", "0", "1" },
        { "_id", "1", "1", "1" },
    };

    // The index of a name is also its column in the rows and its place in the preset list, so the
    // three must change together.
    const char* const parameterPresetNames[] { "default", "min", "max" };

    const ParameterPresetListProperties& presetList ()
    {
        return ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ();
    }

    // Every property of 'tree' against the rows: the same names and no others (besides
    // 'extraProperties'), each text exactly, _id the given number.
    template <size_t N>
    void expectProperties (const juce::ValueTree& tree, const ParameterRow (&rows)[N], int column, int id, int extraProperties)
    {
        for (const auto& row : rows)
        {
            // The row's own _id text is passed over, since one table serves all channels or zones:
            // the third channel must hold "3" where its row says "1".
            const auto expected = juce::String (row.name) == "_id" ? juce::String (id) : juce::String (row.text (column));
            EXPECT_TRUE (tree.hasProperty (row.name)) << row.name;
            EXPECT_EQ (tree.getProperty (row.name).toString (), expected) << row.name;
        }
        // With every row's name found above, an equal count proves that there is no further
        // property. This needs the names within a table to be distinct. For a preset it is 12 rows
        // plus one extra, 13 in all.
        EXPECT_EQ (tree.getNumProperties (), static_cast<int> (N) + extraProperties);
    }
}

TEST (ParameterPresets, EveryValueMatchesTheDeviceTables)
{
    for (auto column = 0; column < 3; ++column)
    {
        const juce::String name (parameterPresetNames[column]);
        SCOPED_TRACE (name);
        const auto preset = presetList ().getParameterPresetVT (name);
        ASSERT_TRUE (preset.isValid ());
        EXPECT_EQ (preset.getType ().toString (), "Preset");
        EXPECT_EQ (preset.getProperty ("_type").toString (), name);
        // The one extra property is the _type marker checked above, which has no row; channels and
        // zones below allow none.
        expectProperties (preset, presetRows, column, 1, 1);

        // Stops here on a wrong count, because getChild gives an invalid tree for a missing index
        // and every row below would then fail as well.
        ASSERT_EQ (preset.getNumChildren (), 8);
        for (auto channelIndex = 0; channelIndex < 8; ++channelIndex)
        {
            SCOPED_TRACE ("channel " + juce::String (channelIndex + 1));
            const auto channel = preset.getChild (channelIndex);
            EXPECT_EQ (channel.getType ().toString (), "Channel");
            expectProperties (channel, channelRows, column, channelIndex + 1, 0);

            ASSERT_EQ (channel.getNumChildren (), 8);
            for (auto zoneIndex = 0; zoneIndex < 8; ++zoneIndex)
            {
                // The helper's failures report the same source lines for all 3 x 8 x 8 = 192
                // zones; the nested traces tell which preset, channel and zone was meant.
                SCOPED_TRACE ("zone " + juce::String (zoneIndex + 1));
                const auto zone = channel.getChild (zoneIndex);
                EXPECT_EQ (zone.getType ().toString (), "Zone");
                EXPECT_EQ (zone.getNumChildren (), 0);
                expectProperties (zone, zoneRows, column, zoneIndex + 1, 0);
            }
        }
    }
}

TEST (ParameterPresets, EmbeddedTextsAndList)
{
    // the list: three presets in order, found by exact name only
    auto* instance = ParameterPresetsSingleton::getInstance ();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (ParameterPresetsSingleton::getInstance (), instance);
    const auto list = presetList ().getValueTree ();
    EXPECT_EQ (list.getType ().toString (), "ParameterPresetList");
    ASSERT_EQ (list.getNumChildren (), 3);
    for (auto index = 0; index < 3; ++index)
        EXPECT_EQ (list.getChild (index).getProperty ("_type").toString (), parameterPresetNames[index]);
    EXPECT_FALSE (presetList ().getParameterPresetVT ("Default").isValid ());
    EXPECT_FALSE (presetList ().getParameterPresetVT ("").isValid ());

    // the texts: CR LF lines; "min" and "max" open with a declaration, "default" does not
    const juce::String defaultText (BinaryData::DefaultPreset_xml, static_cast<size_t> (BinaryData::DefaultPreset_xmlSize));
    const juce::String minText (BinaryData::MinPreset_xml, static_cast<size_t> (BinaryData::MinPreset_xmlSize));
    const juce::String maxText (BinaryData::MaxPreset_xml, static_cast<size_t> (BinaryData::MaxPreset_xmlSize));
    EXPECT_TRUE (defaultText.startsWith ("<Preset "));
    for (const auto* text : { &minText, &maxText })
        EXPECT_TRUE (text->startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Takes out the CR LF pairs and then looks for a CR or LF left alone. From "a\r\nb\nc" it
    // would make "ab\nc" and find the stray LF at index 2; -1 means that every line end was a full
    // pair.
    for (const auto* text : { &defaultText, &minText, &maxText })
        EXPECT_EQ (text->replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1);

    // a text that does not parse adds nothing
    ParameterPresetListProperties ownList;
    ownList.addParameterPreset ("empty", "");
    ownList.addParameterPreset ("text", "no markup here");
    ownList.addParameterPreset ("broken", "<Preset name=\"x\" width>");
    // The three are the embedded presets that a new list already holds, so the count shows both
    // that they are there and that the bad texts left no empty entry behind.
    EXPECT_EQ (ownList.getValueTree ().getNumChildren (), 3);
    ownList.addParameterPreset ("extra", "<Preset name=\"X\"/>");
    // The lookup goes by the name given to addParameterPreset, "extra", and not by the name
    // attribute inside the text, which stays an ordinary property.
    EXPECT_EQ (ownList.getParameterPresetVT ("extra").getProperty ("name").toString (), "X");
}

TEST (ParameterPresets, ReadThroughTheWrappers)
{
    const ZoneProperties defaultZone (ChannelProperties (presetList ().getParameterPresetVT ("default")).getZoneVT (0), WrapMode::existingOnly);
    // The stored -1 texts read as no value. The min preset's "0" further down must read as a real
    // 0, so callers can tell "not set" from "starts at the first sample".
    EXPECT_FALSE (defaultZone.getSampleStart ().has_value ());
    EXPECT_FALSE (defaultZone.getSampleEnd ().has_value ());
    EXPECT_FALSE (defaultZone.getLoopStart ().has_value ());
    EXPECT_FALSE (defaultZone.getLoopLength ().has_value ());

    const auto minChannelTree = PresetProperties (presetList ().getParameterPresetVT ("min")).getChannelVT (0);
    const ZoneProperties minZone (ChannelProperties (minChannelTree).getZoneVT (0), WrapMode::existingOnly);
    EXPECT_EQ (minZone.getLoopLength (), std::optional<double> (4.0));
    EXPECT_EQ (minZone.getSampleStart (), std::optional<juce::int64> (0));
    EXPECT_EQ (ChannelProperties (minChannelTree).getPitchCV (), (CvInputAndAmount { "Off", -1.0 }));

    const ChannelProperties defaultChannel (PresetProperties (presetList ().getParameterPresetVT ("default")).getChannelVT (0));
    EXPECT_EQ (defaultChannel.getExpAM (), (CvInputAndAmount { "Off", 1.0 }));
    EXPECT_EQ (defaultChannel.getRelease (), 0.1);
    EXPECT_EQ (defaultChannel.getXfadeGroup (), "None");
    const PresetProperties maxPreset (presetList ().getParameterPresetVT ("max"));
    EXPECT_EQ (maxPreset.getXfadeCWidth (), 10.0);
    EXPECT_EQ (maxPreset.getMidiSetup (), 8);

    // "default" into a new preset: its values, its marker, the zones keep their own _id
    PresetProperties preset;
    // Has to be attached before the copy, or it would see none of the changes. It watches the
    // first channel only.
    test::PropertyChangeRecorder recorder (preset.getChannelVT (0));
    PresetProperties::copyTreeProperties (presetList ().getParameterPresetVT ("default"), preset.getValueTree ());
    std::vector<juce::String> channelOrder;
    // Keeps the channel's own entries and cuts the prefix, so "Channel.pitch" becomes "pitch".
    // Entries with another prefix are left out of the order check.
    for (const auto& change : recorder.changes)
        if (change.startsWith ("Channel."))
            channelOrder.push_back (change.fromFirstOccurrenceOf (".", false, false));
    std::vector<juce::String> expectedOrder;
    // A ValueTree reports a property only when its value or its type changes. Expecting every row
    // therefore also shows that the copy writes the stored texts as they are and doesn't convert
    // them to numbers first.
    for (const auto& row : channelRows)
        expectedOrder.push_back (row.name);   // _id too: text "1" replaces the number 1
    EXPECT_EQ (channelOrder, expectedOrder);
    EXPECT_EQ (preset.getId (), 1);
    EXPECT_EQ (preset.getName (), "New");
    EXPECT_EQ (preset.getValueTree ().getProperty ("_type").toString (), "default");
    const ChannelProperties lastChannel (preset.getChannelVT (7));
    EXPECT_EQ (lastChannel.getId (), 8);
    EXPECT_EQ (lastChannel.getPitchCV (), (CvInputAndAmount { "Off", 0.5 }));
    const ZoneProperties lastZone (lastChannel.getZoneVT (7), WrapMode::existingOnly);
    EXPECT_EQ (lastZone.getId (), 8);
    EXPECT_FALSE (lastZone.getSampleStart ().has_value ());
    // Ten is the number of rows in zoneRows. The -1 texts are thus really stored in the copy, even
    // though the getter above reports no value for sampleStart.
    EXPECT_EQ (lastZone.getValueTree ().getNumProperties (), 10);
}

TEST (ParameterPresetsSingleton, FirstUseFromManyThreads)
{
    // a fresh process: the first calls race for the creation and all get the one instance
    constexpr auto numThreads = 8;
    std::atomic<bool> go { false };
    // Sized before the threads start and never resized, with one element per thread, so the
    // threads write side by side without a lock.
    std::vector<ParameterPresetsSingleton*> seen (numThreads, nullptr);
    std::vector<juce::String> names (numThreads);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined below.
    for (auto index = 0; index < numThreads; ++index)
        threads.emplace_back ([&, index]
        {
            // All threads wait at this gate, so that their first calls fall close together;
            // without it, early threads could be done before the last one is started.
            while (! go.load ())
                std::this_thread::yield ();
            seen[static_cast<size_t> (index)] = ParameterPresetsSingleton::getInstance ();
            const auto preset = seen[static_cast<size_t> (index)]->getParameterPresetListProperties ().getParameterPresetVT ("default");
            names[static_cast<size_t> (index)] = PresetProperties (preset).getName ();
        });
    go = true;
    // The joins also make the threads' writes visible here, so the results may be read only after
    // this loop.
    for (auto& thread : threads)
        thread.join ();
    for (auto index = 0; index < numThreads; ++index)
    {
        EXPECT_NE (seen[static_cast<size_t> (index)], nullptr);
        EXPECT_EQ (seen[static_cast<size_t> (index)], seen[0]);
        EXPECT_EQ (names[static_cast<size_t> (index)], "New");
    }
}
