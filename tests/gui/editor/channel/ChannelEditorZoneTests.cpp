/*
 * Checks what a channel editor does with its eight zones: the names and enabling of the tabs, the
 * entries of the zone tools menu, and the effect of the actions behind them. Most tests write a
 * preset as text, hand it to a ChannelEditorRig, run a menu entry by its path of texts, and read
 * the result back from the rig's trees and from the tabs. Zone and channel indices in the code
 * count from 0, while preset text, tab names and menu texts count from 1. Explode also needs a
 * sample marked as loaded, which loadSample does without any file. The last two tests open real
 * menu windows and therefore run the message loop.
 */
#include <gtest/gtest.h>

#include "gui/editor/channel/ChannelEditorRig.h"
#include "gui/editor/EditorViewTestHelpers.h"
#include "gui/widgets/SectionHeaderMenu.h"
#include "gui/widgets/WidgetTestHelpers.h"

namespace
{
    using test::ChannelEditorRig;

    // Preset text of channel 'channelNumber' with these zones from zone 1 on: sample and
    // minimum voltage as a file holds them.
    juce::StringArray presetWithZones (const std::vector<std::pair<juce::String, juce::String>>& zones, int channelNumber = 1)
    {
        juce::StringArray lines { "Preset 1 :", "  Channel " + juce::String (channelNumber) + " :" };
        // The position in the list decides the zone number, so an unused zone between used ones
        // needs an entry with an empty sample name.
        for (size_t index = 0; index < zones.size (); ++index)
        {
            lines.add ("    Zone " + juce::String ((int) index + 1) + " :");
            lines.add ("      Sample : " + zones[index].first);
            lines.add ("      MinVoltage : " + zones[index].second);
        }
        return lines;
    }

    // n used zones A.wav, B.wav, ... falling from +4.0 by 1.0, the last at -5.0
    juce::StringArray presetWithUsedZones (int count)
    {
        // A count of 3 gives A.wav at 4.0, B.wav at 3.0 and C.wav at -5.0; a count of 1 gives
        // A.wav at -5.0, because the rule for the last zone comes first.
        std::vector<std::pair<juce::String, juce::String>> zones;
        for (auto index = 0; index < count; ++index)
            zones.push_back ({ juce::String::charToString ((juce::juce_wchar) ('A' + index)) + ".wav",
                               index == count - 1 ? "-5.0" : juce::String (4.0 - index, 1) });
        return presetWithZones (zones);
    }

    juce::StringArray tabNames (ChannelEditor& editor)
    {
        // A used zone's name holds its number, a carriage return and the voltage; an unused zone's
        // name is the number alone.
        return editor.getZoneTabs ().getTabNames ();
    }

    std::vector<bool> tabsEnabled (ChannelEditor& editor)
    {
        std::vector<bool> enabled;
        auto& tabs = editor.getZoneTabs ();
        // Reads the buttons of the tab bar, so the result has one entry per tab in tab order.
        for (auto tabIndex = 0; tabIndex < tabs.getNumTabs (); ++tabIndex)
            enabled.push_back (tabs.getTabbedButtonBar ().getTabButton (tabIndex)->isEnabled ());
        return enabled;
    }

    // One line per entry: "#" for a section header, "---" for a separator, the item's path
    // ("Edit/Copy/Settings"), ">" after a submenu, "-" before a disabled entry.
    void describeMenu (const juce::PopupMenu& menu, const juce::String& prefix, juce::StringArray& lines)
    {
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next ();)
        {
            const auto& item = items.getItem ();
            // Separators and headers are told apart first, since neither gets a path or an enabled
            // mark.
            if (item.isSeparator)
                lines.add ("---");
            else if (item.isSectionHeader)
                lines.add ("#" + item.text);
            else
                lines.add ((item.isEnabled ? "" : "-") + prefix + item.text + (item.subMenu != nullptr ? ">" : ""));
            // The submenu's entries follow directly after its own line, which makes the order of
            // the lines depth first.
            if (item.subMenu != nullptr)
                describeMenu (*item.subMenu, prefix + item.text + "/", lines);
        }
    }

    // Starts the recursion with an empty prefix, so top level entries show their bare text.
    juce::StringArray describeMenu (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;
        describeMenu (menu, {}, lines);
        return lines;
    }

    // the lines as one text, which a failed comparison prints readably
    std::string text (const juce::StringArray& lines)
    {
        return lines.joinIntoString ("\n").toStdString ();
    }

    // "Explode/<first> zones" .. "Explode/<last> zones", 'mark' before each
    juce::StringArray countItems (const juce::String& submenu, int first, int last, const juce::String& mark = {})
    {
        juce::StringArray items;
        // Both ends are included; countItems ("Flip", 2, 7) gives six lines.
        for (auto count = first; count <= last; ++count)
            items.add (mark + submenu + "/" + juce::String (count) + " zones");
        return items;
    }

    juce::StringArray joined (std::initializer_list<juce::StringArray> parts)
    {
        juce::StringArray lines;
        for (const auto& part : parts)
            lines.addArray (part);
        return lines;
    }

    // The zone's sample as the sample cache publishes it once loaded.
    void loadSample (ChannelEditorRig& rig, int zoneIndex, juce::int64 length, int channelIndex = 0)
    {
        SampleProperties sample (rig.trees.getSampleTree (channelIndex, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
        // The length is written before the status, so whoever reacts to the loaded status already
        // finds the length in place.
        sample.setLengthInSamples (length);
        sample.setStatus (SampleStatus::loaded);
    }

    ZoneProperties zoneOf (ChannelEditorRig& rig, int zoneIndex, int channelIndex = 0)
    {
        // Takes the zone before the channel, the other way round from getZoneTree; calls that
        // leave out the channel mean the first one.
        return ZoneProperties (rig.trees.getZoneTree (channelIndex, zoneIndex), WrapMode::existingOnly);
    }

    bool choose (ChannelEditor& editor, int zoneIndex, const juce::StringArray& path)
    {
        // Builds a new menu for each call, so enabling follows the state at that moment. The
        // result is false for a disabled entry as well as for an unknown path, so asserting it
        // also checks that the entry was offered.
        return test::chooseMenuItem (editor.createZoneToolsMenu (zoneIndex), path);
    }
}

//==============================================================================
TEST (ChannelEditorZoneTabs, NamesShowTheUsedZonesSignedMinimumVoltage)
{
    // Without init there is no channel to read: the tabs show bare numbers and the tools menu has
    // no entries.
    ChannelEditor unbound;
    EXPECT_EQ (tabNames (unbound), juce::StringArray ({ "1", "2", "3", "4", "5", "6", "7", "8" }));
    EXPECT_EQ (unbound.createZoneToolsMenu (0).getNumItems (), 0);

    // The voltages probe the sign around zero. A negative zero counts as positive and shows +0.00,
    // but -0.004 keeps its minus sign although it rounds to -0.00.
    ChannelEditorRig rig (presetWithZones ({ { "a.wav", "2.5" }, { "b.wav", "0.0" }, { "c.wav", "-0.00" }, { "d.wav", "-0.004" }, { "e.wav", "-5.0" } }));
    EXPECT_EQ (tabNames (rig.editor), juce::StringArray ({ "1\r+2.50", "2\r+0.00", "3\r+0.00", "4\r-0.00", "5\r-5.00", "6", "7", "8" }));

    // changes made elsewhere reach the names
    zoneOf (rig, 1).setMinVoltage (-1.234, false);
    EXPECT_EQ (tabNames (rig.editor)[1], "2\r-1.23");
    // An empty sample name makes the zone unused, and its voltage disappears from the tab.
    zoneOf (rig, 4).setSample ({});
    EXPECT_EQ (tabNames (rig.editor)[4], "5");
    zoneOf (rig, 5).setSample ("f.wav");
    // Zone 6 shows a voltage although zone 5 before it is now empty: each name depends on its own
    // zone alone.
    EXPECT_EQ (tabNames (rig.editor)[5], "6\r+0.00");
}

TEST (ChannelEditorZoneTabs, TheUsedZonesAndTheNextFreeOneAreEnabledAndOneOfThemSelected)
{
    ChannelEditorRig empty;
    // With no used zone, the next free one is zone 1, so exactly one tab is enabled.
    EXPECT_EQ (tabsEnabled (empty.editor), std::vector<bool> ({ true, false, false, false, false, false, false, false }));
    EXPECT_EQ (empty.editor.getZoneTabs ().getCurrentTabIndex (), 0);

    ChannelEditorRig rig (presetWithUsedZones (3));
    // Three used zones plus the free one after them make four enabled tabs.
    EXPECT_EQ (tabsEnabled (rig.editor), std::vector<bool> ({ true, true, true, true, false, false, false, false }));

    // a selection on tab 6 moves up to tab 4 when the zones change; the audition stops
    rig.editor.getZoneTabs ().setCurrentTabIndex (5);
    // Set after the tab was selected, so that the stop expected below can only come from the zone
    // change.
    rig.audioPlayer.setPlayState (AudioPlayerProperties::PlayState::loop, false);
    // Replaces one sample name by another, which leaves three zones used; the last enabled tab is
    // still the one with index 3.
    zoneOf (rig, 2).setSample ("other.wav");
    EXPECT_EQ (rig.editor.getZoneTabs ().getCurrentTabIndex (), 3);
    EXPECT_EQ (rig.audioPlayer.getPlayState (), AudioPlayerProperties::PlayState::stop);

    // all eight used: all enabled
    for (auto zoneIndex = 3; zoneIndex < 8; ++zoneIndex)
        zoneOf (rig, zoneIndex).setSample ("x.wav");
    // There is no ninth tab to enable as the next free zone.
    EXPECT_EQ (tabsEnabled (rig.editor), std::vector<bool> (8, true));
}

//==============================================================================
TEST (ChannelEditorZoneMenu, EnablingOfTheFirstAndLastZonesAndOfTheFirstEmptyOne)
{
    ChannelEditorRig rig (presetWithUsedZones (7));
    // Only the first and the last used zone get a loaded sample, as Explode is examined on these
    // two alone.
    loadSample (rig, 0, 1000);
    loadSample (rig, 6, 1000);
    // The entries under Balance carry no mark of their own in any state tested here, not even
    // where Balance itself is disabled.
    const juce::StringArray balance { "Balance/5V", "Balance/10V", "Balance/Kbd", "Balance/Maj" };

    // zone 1: no Insert above it, no Paste before a Copy; explodes into 2 to 8 zones, flips 2 to 7
    EXPECT_EQ (text (describeMenu (rig.editor.createZoneToolsMenu (0))),
               text (joined ({ { "#Zone 1", "---", "Balance>" }, balance,
                         { "Edit>", "Edit/Copy>", "Edit/Copy/Settings", "Edit/Copy/Sample and Settings", "-Edit/Paste", "-Edit/Insert",
                           "Edit/Delete>", "Edit/Delete/Zone 1", "Edit/Delete/All", "Explode>" },
                         countItems ("Explode", 2, 8), { "Flip>" }, countItems ("Flip", 2, 7) })));

    // zone 7 of 7: Insert (zone 8 is free), Explode into 2 zones, Flip without items (which
    // the menu shows disabled)
    EXPECT_EQ (text (describeMenu (rig.editor.createZoneToolsMenu (6))),
               text (joined ({ { "#Zone 7", "---", "Balance>" }, balance,
                         { "Edit>", "Edit/Copy>", "Edit/Copy/Settings", "Edit/Copy/Sample and Settings", "-Edit/Paste", "Edit/Insert",
                           "Edit/Delete>", "Edit/Delete/Zone 7", "Edit/Delete/All", "Explode>", "Explode/2 zones", "-Flip>" } })));

    // the first empty zone: only Edit, and in it only Delete > All
    const auto emptyZoneMenu = [&balance] (const juce::String& paste)
    {
        return joined ({ { "#Zone 8", "---", "-Balance>" }, balance,
                         { "Edit>", "-Edit/Copy>", "-Edit/Copy/Settings", "-Edit/Copy/Sample and Settings", paste, "-Edit/Insert",
                           "-Edit/Delete>", "-Edit/Delete/Zone 8", "Edit/Delete/All", "-Explode>", "-Flip>" } });
    };
    EXPECT_EQ (text (describeMenu (rig.editor.createZoneToolsMenu (7))), text (emptyZoneMenu ("-Edit/Paste")));

    // a settings copy pastes onto used zones only, a copy with the sample onto the empty one too
    ASSERT_TRUE (choose (rig.editor, 0, { "Edit", "Copy", "Settings" }));
    // The flag belongs to the rig, which gave the editor its address in bind; the Copy entry sets
    // it.
    EXPECT_TRUE (rig.copyBufferHasData);
    EXPECT_TRUE (describeMenu (rig.editor.createZoneToolsMenu (6)).contains ("Edit/Paste"));
    EXPECT_EQ (text (describeMenu (rig.editor.createZoneToolsMenu (7))), text (emptyZoneMenu ("-Edit/Paste")));
    ASSERT_TRUE (choose (rig.editor, 0, { "Edit", "Copy", "Sample and Settings" }));
    EXPECT_EQ (text (describeMenu (rig.editor.createZoneToolsMenu (7))), text (emptyZoneMenu ("Edit/Paste")));

    // all eight used: no Insert (zone 8 would be lost); zone 8 neither explodes nor flips
    zoneOf (rig, 7).setSample ("H.wav");
    // With the sample loaded, a disabled Explode on zone 8 comes from the lack of zones below it
    // and not from a missing sample.
    loadSample (rig, 7, 1000);
    const auto zone7 = describeMenu (rig.editor.createZoneToolsMenu (6));
    EXPECT_TRUE (zone7.contains ("-Edit/Insert"));
    // Zone 7 had no Flip entries while it was the last used zone; now that zone 8 is used, the two
    // can trade samples.
    EXPECT_TRUE (zone7.contains ("Flip/2 zones"));
    EXPECT_EQ (text (describeMenu (rig.editor.createZoneToolsMenu (7))),
               text (joined ({ { "#Zone 8", "---", "Balance>" }, balance,
                         { "Edit>", "Edit/Copy>", "Edit/Copy/Settings", "Edit/Copy/Sample and Settings", "Edit/Paste", "-Edit/Insert",
                           "Edit/Delete>", "Edit/Delete/Zone 8", "Edit/Delete/All", "-Explode>", "-Flip>" } })));
}

TEST (ChannelEditorZoneMenu, ExplodeIsOfferedForALoadedSampleWithSlicesOfFourSamples)
{
    ChannelEditorRig rig (presetWithUsedZones (2));
    // Picks the Explode lines out of a newly built menu, so each call shows the effect of the
    // latest sample length.
    const auto explodeLines = [&rig]
    {
        juce::StringArray lines;
        for (const auto& line : describeMenu (rig.editor.createZoneToolsMenu (0)))
            if (line.contains ("Explode"))
                lines.add (line);
        return lines;
    };

    // No sample is loaded yet, so every count is disabled, and the submenu with them.
    EXPECT_EQ (text (explodeLines ()), text (joined ({ { "-Explode>" }, countItems ("Explode", 2, 8, "-") })));
    // 15 samples: slices of 7 and 5, then 3
    loadSample (rig, 0, 15);
    EXPECT_EQ (text (explodeLines ()), text (joined ({ { "Explode>" }, countItems ("Explode", 2, 3), countItems ("Explode", 4, 8, "-") })));
    loadSample (rig, 0, 7);
    // Even two slices would have only 7 / 2 = 3 samples each, so no count is left and the submenu
    // itself is disabled.
    EXPECT_EQ (explodeLines ()[0], "-Explode>");
}

//==============================================================================
TEST (ChannelEditorZoneActions, BalanceRefreshesTheNamesAndNeedsTwoUsedZones)
{
    ChannelEditorRig rig (presetWithUsedZones (2));
    ASSERT_TRUE (choose (rig.editor, 0, { "Balance", "10V" }));
    EXPECT_EQ (tabNames (rig.editor)[0], "1\r+0.00");
    // Chosen from the menu of zone 2, yet the name of zone 1 changes: balancing works on the used
    // zones together, not just on the one whose menu was opened.
    ASSERT_TRUE (choose (rig.editor, 1, { "Balance", "Maj" }));
    EXPECT_EQ (tabNames (rig.editor)[0], "1\r+0.08");

    ChannelEditorRig single (presetWithUsedZones (1));
    // A voltage other than the -5.0 from the preset, so that a balance which wrote to the only
    // zone would show.
    zoneOf (single, 0).setMinVoltage (1.5, false);
    // The entries are offered and can be run with one used zone; they just leave its voltage
    // alone.
    for (const auto* type : { "5V", "10V", "Kbd", "Maj" })
        ASSERT_TRUE (choose (single.editor, 0, { "Balance", type }));
    EXPECT_EQ (zoneOf (single, 0).getMinVoltage (), 1.5);
}

TEST (ChannelEditorZoneActions, FlipReversesTheSamplesUnderTheSameVoltages)
{
    // X.wav and Y.wav frame the four zones to be flipped, so the range starts and ends inside the
    // used zones.
    ChannelEditorRig rig (presetWithZones ({ { "X.wav", "4.0" }, { "A.wav", "3.0" }, { "B.wav", "2.0" }, { "C.wav", "1.0" },
                                             { "D.wav", "0.0" }, { "Y.wav", "-5.0" } }));
    ASSERT_TRUE (choose (rig.editor, 1, { "Flip", "4 zones" }));
    const juce::StringArray samples { zoneOf (rig, 1).getSample (), zoneOf (rig, 2).getSample (), zoneOf (rig, 3).getSample (),
                                      zoneOf (rig, 4).getSample () };
    EXPECT_EQ (samples, juce::StringArray ({ "D.wav", "C.wav", "B.wav", "A.wav" }));
    // The same voltages as in the preset: only the samples moved, from A, B, C, D to D, C, B, A.
    EXPECT_EQ (tabNames (rig.editor), juce::StringArray ({ "1\r+4.00", "2\r+3.00", "3\r+2.00", "4\r+1.00", "5\r+0.00", "6\r-5.00", "7", "8" }));
}

TEST (ChannelEditorZoneActions, DeletingTheLastAndAMiddleZone)
{
    ChannelEditorRig rig (presetWithZones ({ { "A.wav", "2.0" }, { "B.wav", "0.0" }, { "C.wav", "-5.0" } }));
    ASSERT_TRUE (choose (rig.editor, 2, { "Edit", "Delete", "Zone 3" }));
    // Zone 2 was at 0.0 and takes over -5.00 as the new last used zone.
    EXPECT_EQ (tabNames (rig.editor), juce::StringArray ({ "1\r+2.00", "2\r-5.00", "3", "4", "5", "6", "7", "8" }));
    EXPECT_EQ (tabsEnabled (rig.editor), std::vector<bool> ({ true, true, true, false, false, false, false, false }));

    // A second rig, so that this deletion also starts from the three original zones.
    ChannelEditorRig middle (presetWithZones ({ { "A.wav", "2.0" }, { "B.wav", "0.0" }, { "C.wav", "-5.0" } }));
    ASSERT_TRUE (choose (middle.editor, 1, { "Edit", "Delete", "Zone 2" }));
    // C.wav moves up from zone 3 into the gap and keeps its -5.0.
    EXPECT_EQ (zoneOf (middle, 1).getSample (), "C.wav");
    EXPECT_EQ (tabNames (middle.editor), juce::StringArray ({ "1\r+2.00", "2\r-5.00", "3", "4", "5", "6", "7", "8" }));
}

TEST (ChannelEditorZoneActions, DeleteAllMovesTheSelectionToTheFirstTabAndStopsTheAudition)
{
    // The empty zone 2 leaves a gap before C.wav; Delete All must clear beyond it.
    ChannelEditorRig rig (presetWithZones ({ { "A.wav", "2.0" }, { "", "0.0" }, { "C.wav", "-5.0" } }));
    rig.editor.getZoneTabs ().setCurrentTabIndex (2);
    // Started after the tab selection, so that the stop seen at the end belongs to the deletion.
    rig.audioPlayer.setPlayState (AudioPlayerProperties::PlayState::play, false);

    ASSERT_TRUE (choose (rig.editor, 2, { "Edit", "Delete", "All" }));
    EXPECT_EQ (zoneOf (rig, 2).getSample (), "");
    EXPECT_EQ (tabNames (rig.editor), juce::StringArray ({ "1", "2", "3", "4", "5", "6", "7", "8" }));
    EXPECT_EQ (tabsEnabled (rig.editor), std::vector<bool> ({ true, false, false, false, false, false, false, false }));
    EXPECT_EQ (rig.editor.getZoneTabs ().getCurrentTabIndex (), 0);
    EXPECT_EQ (rig.audioPlayer.getPlayState (), AudioPlayerProperties::PlayState::stop);
}

TEST (ChannelEditorZoneActions, InsertAtZoneThreeOfFive)
{
    ChannelEditorRig rig (presetWithZones ({ { "A.wav", "4.0" }, { "B.wav", "2.0" }, { "C.wav", "0.0" }, { "D.wav", "-2.0" }, { "E.wav", "-5.0" } }));
    ASSERT_TRUE (choose (rig.editor, 2, { "Edit", "Insert" }));
    juce::StringArray samples;
    for (auto zoneIndex = 0; zoneIndex < 8; ++zoneIndex)
        samples.add (zoneOf (rig, zoneIndex).getSample ());
    // The new zone 3 repeats the sample of the zone it was inserted at, and the old zones 3 to 5
    // move down by one.
    EXPECT_EQ (samples, juce::StringArray ({ "A.wav", "B.wav", "C.wav", "C.wav", "D.wav", "E.wav", "", "" }));
    // The inserted zone lies halfway between its neighbours: (2.0 + 0.0) / 2 = 1.00. The other
    // zones keep their voltages.
    EXPECT_EQ (tabNames (rig.editor), juce::StringArray ({ "1\r+4.00", "2\r+2.00", "3\r+1.00", "4\r+0.00", "5\r-2.00", "6\r-5.00", "7", "8" }));
    EXPECT_EQ (tabsEnabled (rig.editor), std::vector<bool> ({ true, true, true, true, true, true, true, false }));
}

TEST (ChannelEditorZoneActions, ExplodeSlicesThousandFramesIntoThreeZones)
{
    ChannelEditorRig rig (presetWithZones ({ { "A.wav", "-5.0" } }));
    loadSample (rig, 0, 1000);
    ASSERT_TRUE (choose (rig.editor, 0, { "Explode", "3 zones" }));
    for (auto zoneIndex = 0; zoneIndex < 3; ++zoneIndex)
    {
        const auto zone = zoneOf (rig, zoneIndex);
        // A slice has 1000 / 3 = 333 samples, rounded down. The zones cover 0 to 333, 333 to 666
        // and 666 to 999, and the one sample left over belongs to none of them. Each loop spans
        // its whole slice.
        EXPECT_EQ (zone.getSampleStart (), 333 * zoneIndex);
        EXPECT_EQ (zone.getSampleEnd (), 333 * (zoneIndex + 1));
        EXPECT_EQ (zone.getLoopStart (), 333 * zoneIndex);
        EXPECT_EQ (zone.getLoopLength (), 333.0);
    }
    // The voltages split the range from +5 to -5 evenly: 5 - 10 / 3 = 1.67, then -1.67, then -5.
    EXPECT_EQ (tabNames (rig.editor), juce::StringArray ({ "1\r+1.67", "2\r-1.67", "3\r-5.00", "4", "5", "6", "7", "8" }));
    EXPECT_EQ (tabsEnabled (rig.editor), std::vector<bool> ({ true, true, true, true, false, false, false, false }));
}

TEST (ChannelEditorZoneActions, AZoneCopiedOnOneChannelPastesOntoAnother)
{
    ChannelEditorRig rig (presetWithZones ({ { "A.wav", "1.0" }, { "B.wav", "-5.0" } }));
    ChannelEditor second;
    // Both editors share the rig's copy buffer and its flag, which is what carries a zone from one
    // channel to the other.
    rig.bind (second, 1);
    // Entry 11 is the Paste line: header, separator, Balance with its four entries, Edit, and Copy
    // with its two come before it.
    EXPECT_EQ (describeMenu (second.createZoneToolsMenu (0))[11], "-Edit/Paste");

    // A value set only on the source zone, to show that the settings travel along with the sample.
    zoneOf (rig, 0).setPitchOffset (3.0, false);
    ASSERT_TRUE (choose (rig.editor, 0, { "Edit", "Copy", "Sample and Settings" }));
    ASSERT_TRUE (choose (second, 0, { "Edit", "Paste" }));
    const auto pasted = zoneOf (rig, 0, 1);
    EXPECT_EQ (pasted.getSample (), "A.wav");
    EXPECT_EQ (pasted.getPitchOffset (), 3.0);
    // The copied zone was at 1.0, but the pasted one is the only used zone of its channel and so
    // gets the -5.0 of a last zone.
    EXPECT_EQ (pasted.getMinVoltage (), -5.0);
    EXPECT_EQ (tabNames (second)[0], "1\r-5.00");
    EXPECT_EQ (tabsEnabled (second), std::vector<bool> ({ true, true, false, false, false, false, false, false }));
}

TEST (ChannelEditorZoneActions, TheZoneEditorsToolsButtonOpensTheMenuWithFaintHeaders)
{
    // the windows on the desktop drawn with the section header colour of the zone tools menu
    const auto menuWindows = []
    {
        auto count = 0;
        auto& desktop = juce::Desktop::getInstance ();
        // The colour is asked of the window's look and feel, which tells these menus from other
        // windows on the desktop.
        for (auto index = 0; index < desktop.getNumComponents (); ++index)
            if (auto* window = desktop.getComponent (index); window != nullptr && window->isVisible ()
                && window->getLookAndFeel ().findColour (juce::PopupMenu::headerTextColourId) == juce::Colour (SectionHeaderMenu::headerTextColour))
                ++count;
        return count;
    };

    ChannelEditorRig rig (presetWithUsedZones (2));
    // No such window may be open beforehand, or the count of one below would prove nothing.
    ASSERT_EQ (menuWindows (), 0);
    rig.editor.getZoneEditor (1).displayToolsMenu (1);
    // The menu opens asynchronously, so its window appears only while messages are being
    // dispatched.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return menuWindows () == 1; }));

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus ());
    // Closing needs the message loop as well; waiting here keeps the menu from outliving the rig.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return menuWindows () == 0; }));
    test::deliverPostedMessages ();
}

TEST (ChannelEditorZoneActions, PictureOfTheZoneTabsWithTheZoneToolsMenuOpen)
{
    auto lines = presetWithZones ({ { "kick.wav", "3.75" }, { "snare.wav", "2.5" }, { "hat.wav", "0.0" }, { "tom.wav", "-2.5" },
                                    { "crash.wav", "-5.0" } });
    // These lines are indented like the zone headings, not like the zone contents, so they belong
    // to the channel.
    lines.addArray ({ "    Level : -3.0", "    PlayMode : 1", "    ZonesCV : 4A" });
    ChannelEditorRig rig (lines);
    auto buffer = test::makeDecayingSine (1, 20000, 700.0);
    for (auto zoneIndex = 0; zoneIndex < 5; ++zoneIndex)
        loadSample (rig, zoneIndex, buffer.getNumSamples ());
    // Only zone 2 gets audio data, as its tab is the one selected for the picture.
    SampleProperties (rig.trees.getSampleTree (0, 1), WrapMode::existingOnly, ChangeCallbacks::off).setAudioBufferPtr (&buffer);
    rig.editor.getZoneTabs ().setCurrentTabIndex (1);

    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff9a9a9a)); }
    } background;
    // room on the right for the menus
    background.setSize (1000, 400);
    // The rig still owns the editor; the backdrop is declared later and is therefore destroyed
    // first.
    background.addAndMakeVisible (rig.editor);
    background.addToDesktop (0);
    background.setVisible (true);
    // an open menu closes itself while none of the application's windows has the focus
    background.setWantsKeyboardFocus (true);
    background.toFront (true);
    background.grabKeyboardFocus ();
    // The system grants the focus some time after the request, so the test waits for it before
    // opening the menu.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return background.hasKeyboardFocus (false) && juce::Process::isForegroundProcess (); }));

    // the menu as the zone editor's TOOLS button opens it at the mouse, here inside the picture,
    // with "Edit" open
    const auto numChildren = background.getNumChildComponents ();
    // The target area is in screen coordinates, so the point inside the backdrop is converted
    // first.
    const auto mouse = background.localPointToGlobal (juce::Point<int> (640, 180));
    // With the backdrop as parent, the menu becomes its child instead of a desktop window. It thus
    // appears in the screenshot, and the number of children tells when it opens and closes.
    SectionHeaderMenu::showAsync (rig.editor.createZoneToolsMenu (1), juce::PopupMenu::Options ()
                                                                          .withParentComponent (&background)
                                                                          .withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 }));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return background.getNumChildComponents () == numChildren + 1; }));
    // New children are added at the end, so the former count is the index of the menu.
    auto* menuWindow = background.getChildComponent (numChildren);
    // The header and the separator cannot be highlighted: the first down key reaches Balance, the
    // second Edit, and the right key opens the submenu of Edit, which becomes the second added
    // child.
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey })
        menuWindow->keyPressed (juce::KeyPress (key));
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return background.getNumChildComponents () == numChildren + 2; }));

    EXPECT_EQ (tabNames (rig.editor)[1], "2\r+2.50");
    test::saveScreenshotIfAsked (background, "channel-editor-zone-tools.png");

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus ());
    // Both menus must have left the backdrop before it is destroyed at the end of the test.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return background.getNumChildComponents () == numChildren; }));
    test::deliverPostedMessages ();
}
