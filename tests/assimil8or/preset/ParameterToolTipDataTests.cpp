/*
 * Checks the embedded tooltip texts, their lookup by section and parameter name, and the
 * conversion of backslash sequences. The data is a "ToolTips" tree whose sections hold "Parameter"
 * children, each with a name and a tooltip. Building a ParameterToolTipData on such a tree
 * converts the texts at once and in the tree itself, so the lookups return converted text.
 * Converting a tree a second time is not harmless, because a backslash left by the first pass is
 * then read as the start of a new sequence.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/ParameterToolTipData.h"

namespace
{
    // These lists give the order in the tree as well as the names. A parameter added to the
    // embedded texts must be added here at the same place, or the count check fails.
    const std::vector<juce::String> presetKeys { "Data2asCV", "Name", "XfadeACV", "XfadeAWidth", "XfadeBCV", "XfadeBWidth",
                                                 "XfadeCCV", "XfadeCWidth", "XfadeDCV", "XfadeDWidth" };
    const std::vector<juce::String> channelKeys {
        "Aliasing", "AliasingMod", "Attack", "AttackFromCurrent", "AttackMod", "AutoTrigger", "Bits", "BitsMod",
        "ChannelMode", "ExpAM", "ExpFM", "Level", "LinAM", "LinAMisExtEnv", "LinFM", "LoopLengthIsEnd", "LoopLengthMod",
        "LoopMode", "LoopStartMod", "MixLevel", "MixMod", "MixModIsFader", "Pan", "PanMod", "PhaseCV", "Pitch",
        "PitchCV", "PlayMode", "PMIndex", "PMIndexMod", "PMSource", "Release", "ReleaseMod", "Reverse",
        "SampleStartMod", "SampleEndMod", "SpliceSmoothing", "XfadeGroup", "ZonesCV", "ZonesRT"
    };
    const std::vector<juce::String> zoneKeys { "LevelOffset", "LoopLength", "LoopStart", "MinVoltage", "PitchOffset",
                                               "Sample", "SampleStart", "SampleEnd", "Side" };

    // Builds the smallest tree that a lookup can succeed on: one "Channel" section with one
    // parameter called "Test". The text is stored unconverted.
    juce::ValueTree makeToolTips (const juce::String& tooltip)
    {
        juce::ValueTree toolTips ("ToolTips");
        juce::ValueTree section ("Channel");
        juce::ValueTree parameter ("Parameter");
        parameter.setProperty ("name", "Test", nullptr);
        parameter.setProperty ("tooltip", tooltip, nullptr);
        section.appendChild (parameter, nullptr);
        toolTips.appendChild (section, nullptr);
        return toolTips;
    }
}

TEST (ParameterToolTipData, EmbeddedTextsInOrder)
{
    const auto tree = ParameterToolTipData::parseEmbeddedToolTips ();
    ParameterToolTipData toolTips (tree);
    ASSERT_EQ (tree.getType ().toString (), "ToolTips");
    ASSERT_EQ (tree.getNumChildren (), 3);

    const std::pair<const char*, const std::vector<juce::String>*> sections[] {
        { "Preset", &presetKeys }, { "Channel", &channelKeys }, { "Zone", &zoneKeys }
    };
    for (auto index = 0; index < 3; ++index)
    {
        const auto& [name, keys] = sections[index];
        const auto section = tree.getChild (index);
        EXPECT_EQ (section.getType ().toString (), name);
        // Must stop the test on a mismatch, since the child index below is also used to index the
        // key list.
        ASSERT_EQ (section.getNumChildren (), static_cast<int> (keys->size ()));
        for (auto parameterIndex = 0; parameterIndex < section.getNumChildren (); ++parameterIndex)
        {
            const auto& key = (*keys)[static_cast<size_t> (parameterIndex)];
            EXPECT_EQ (section.getChild (parameterIndex).getType ().toString (), "Parameter");
            EXPECT_EQ (section.getChild (parameterIndex).getProperty ("name").toString (), key);
            const auto text = toolTips.getToolTip (name, key);
            EXPECT_TRUE (text.isNotEmpty ()) << key;
            // A backslash left over would mean that a sequence was not converted. None of the
            // embedded texts is expected to show one.
            EXPECT_FALSE (text.containsChar ('\\')) << key;
            if (key != "ChannelMode")
                EXPECT_FALSE (text.containsAnyOf ("\r\n\t")) << key;
        }
    }

    EXPECT_EQ (toolTips.getToolTip ("Preset", "Name"), "Name, Max Length is 12");
    EXPECT_EQ (toolTips.getToolTip ("Preset", "XfadeAWidth"), "Crossfade A Width, Sets How Quickly the Fade Happens, 0.01 - 10.00, Default 1.0");
    EXPECT_EQ (toolTips.getToolTip ("Channel", "Aliasing"), "Aliasing Amount, 0% - 100%");
    EXPECT_EQ (toolTips.getToolTip ("Zone", "PitchOffset"), "Zone Pitch Offset, -96 to 60, Default 0");
    EXPECT_EQ (toolTips.getToolTip ("Zone", "Side"), "Hidden Parameter");

    const auto channelMode = toolTips.getToolTip ("Channel", "ChannelMode");
    // Five parts mean four carriage returns in the text. No quote characters are passed, so a
    // quotation mark in the tooltip can't hide a break from the count.
    EXPECT_EQ (juce::StringArray::fromTokens (channelMode, "\r", "").size (), 5);
    EXPECT_TRUE (channelMode.contains ("\rLink: "));
}

TEST (ParameterToolTipData, LookupMisses)
{
    ParameterToolTipData toolTips (ParameterToolTipData::parseEmbeddedToolTips ());
    EXPECT_EQ (toolTips.getToolTip ("Preset", "name"), "");
    EXPECT_EQ (toolTips.getToolTip ("preset", "Name"), "");
    // "Name" exists in the Preset section only; a lookup doesn't go on to other sections. The two
    // lines above show that upper and lower case matter for both names.
    EXPECT_EQ (toolTips.getToolTip ("Channel", "Name"), "");
    EXPECT_EQ (toolTips.getToolTip ("Zone", "Unknown"), "");
    EXPECT_EQ (toolTips.getToolTip ("", ""), "");

    // a tree without tooltips gets an empty "ToolTips" child
    juce::ValueTree other ("Other");
    ParameterToolTipData created (other);
    // The child appears in the caller's tree because a copied ValueTree refers to the same node.
    ASSERT_EQ (other.getNumChildren (), 1);
    EXPECT_EQ (other.getChild (0).getType ().toString (), "ToolTips");
    EXPECT_EQ (other.getChild (0).getNumChildren (), 0);
    EXPECT_EQ (created.getToolTip ("Preset", "Name"), "");

    // the child of a parent is found and converted
    juce::ValueTree parent ("Editor");
    parent.appendChild (makeToolTips ("a\\rb"), nullptr);
    EXPECT_EQ (ParameterToolTipData (parent).getToolTip ("Channel", "Test"), "a\rb");
}

TEST (ParameterToolTipData, EscapeConversion)
{
    struct Case
    {
        // Both texts are C++ literals, so each stored backslash is written twice: the literal
        // "a\\tb" holds four characters, a, backslash, t and b.
        const char* stored;
        const char* converted;
    };
    // The text is read once from left to right, two characters for each sequence. In the row with
    // an escaped backslash before r, the pair of backslashes gives one backslash and the r follows
    // as a plain letter, so no carriage return appears. A single backslash at the end has no
    // partner and is dropped.
    const Case cases[] {
        { "plain", "plain" },
        { "one\\rtwo", "one\rtwo" },
        { "a\\tb", "a\tb" },
        { "back\\\\slash", "back\\slash" },
        { "new\\nline", "newline" },       // unknown escapes lose both characters
        { "end\\", "end" },
        { "\\\\r", "\\r" },                 // an escaped backslash is not read again
        { "\\r\\r", "\r\r" },
        { "", "" },
    };
    // Every case gets a tree of its own, as the conversion overwrites the stored text.
    for (const auto& c : cases)
        EXPECT_EQ (ParameterToolTipData (makeToolTips (c.stored)).getToolTip ("Channel", "Test"), juce::String (c.converted)) << c.stored;

    // an explicit conversion converts again; a missing tooltip becomes an empty one
    auto tree = makeToolTips ("\\\\r");
    tree.getChild (0).appendChild (juce::ValueTree ("Parameter"), nullptr);
    ParameterToolTipData toolTips (tree);
    // The constructor has already turned backslash, backslash, r into backslash, r. This second
    // pass reads that as a sequence and makes a carriage return of it.
    toolTips.convertEscapeSequences ();
    EXPECT_EQ (toolTips.getToolTip ("Channel", "Test"), "\r");
    EXPECT_TRUE (tree.getChild (0).getChild (1).hasProperty ("tooltip"));
}
