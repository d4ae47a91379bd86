// The preset editor bound to the application's trees: its widgets, channel tab names, SAVE, the
// unsaved-edits guard, the quit hook and its menus.
#include <gtest/gtest.h>

#include "app/ApplicationTestHelpers.h"
#include "audio/ApplicationTrees.h"
#include "gui/editor/channel/ChannelEditorRig.h"

#include "app/GuiControlProperties.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "audio/AudioPlayerProperties.h"
#include "gui/editor/Assimil8orEditorComponent.h"
#include "assimil8or/preset/ParameterToolTipData.h"
#include "assimil8or/preset/CardFileNames.h"
#include "support/CardGenerator.h"
#include "ScopedUnprivileged.h"
#include "utility/SafeFileWriter.h"

namespace
{
    using PP = PresetProperties;
    using QuitState = RuntimeRootProperties::QuitState;

    // The stored channel mode of the right half of a stereo pair, the same number that
    // "ChannelMode : 2" gives in preset text.
    constexpr int stereoRight = 2;

    // The editor on the trees that start-up makes, after the preset list has loaded slot 1 of
    // the current folder: "unedited" read from preset text, "edit" a copy of it, the slot's
    // file at the head of the recent-file list.
    struct PresetEditorRig
    {
        // The order matters: the edit manager and the unedited preset are entered in the runtime
        // tree first, then a preset is loaded, and the editor is bound last. So the editor finds
        // everything it looks up, and its widgets start from a loaded preset instead of seeing the
        // load as a change.
        explicit PresetEditorRig (const juce::StringArray& presetLines = { "Preset 1 :" })
        {
            const auto runtimeRoot = trees.getRuntimeRootTree ();
            SystemServices services (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
            services.setEditManager (&editManager);
            audioPlayer.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
            guiControl.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
            runtimeRootProperties.wrap (trees.root, WrapMode::existingOnly, ChangeCallbacks::off);
            PresetManagerProperties presetManager (runtimeRoot, WrapMode::existingOnly);
            // The tree itself is shared here, so whatever load() later writes through unedited is
            // what the editor compares with and reverts to.
            presetManager.addPreset (PresetManagerProperties::UneditedPresetName, unedited.getValueTree ());
            editManager.init (trees.root, trees.getEditPresetTree ());
            load (presetLines, slotFile (1));

            editor.init (trees.root);
            editor.setSize (800, 460);
        }

        // Slot 1 gives "prst001.yml" in the current folder. The folder is read at each call, so
        // the result follows the rig's temporary folder.
        juce::File slotFile (int number) const { return trees.folder.get ().getChildFile (getPresetFileName (number) + ".yml"); }

        // What the preset list does when a slot is clicked.
        void load (const juce::StringArray& presetLines, const juce::File& file)
        {
            // The parsed text goes to the unedited tree first and from there to the edit tree, so
            // both start out equal and nothing counts as edited. The file enters the recent list
            // last: a listener to that list finds both trees already holding the new preset.
            PresetFile presetFile;
            presetFile.parse (presetLines);
            PresetProperties::copyTreeProperties (presetFile.getPresetVT (), unedited.getValueTree ());
            PresetProperties::copyTreeProperties (unedited.getValueTree (), trees.getEditPresetTree ());
            trees.app.addMruEntry (file.getFullPathName ());
        }

        PresetProperties& edit () { return trees.editPreset; }
        ChannelProperties channel (int channelIndex) const { return ChannelProperties (trees.getChannelTree (channelIndex)); }
        ZoneProperties zone (int channelIndex, int zoneIndex) const
        {
            return ZoneProperties (trees.getZoneTree (channelIndex, zoneIndex), WrapMode::existingOnly);
        }

        // A sample state as the sample cache publishes it.
        void publishSample (int channelIndex, int zoneIndex, const juce::String& name, juce::int64 length)
        {
            // The name is written first and the status last, so a listener that reacts to "loaded"
            // finds the zone's sample name and the length in place. The number of channels is not
            // set here; a test that depends on it sets it itself.
            zone (channelIndex, zoneIndex).setSample (name);
            SampleProperties sample (trees.getSampleTree (channelIndex, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
            sample.setLengthInSamples (length);
            sample.setStatus (SampleStatus::loaded);
        }

        juce::StringArray tabNames () { return editor.getChannelTabs ().getTabNames (); }

        // SAVE is switched by a poll, so its state has to be awaited with the message loop
        // running. A button already in the wanted state can satisfy this before a poll has run,
        // which is why some tests first set the button to the opposite state by hand. A timeout
        // gives false.
        bool saveEnabledWithin (bool enabled, int timeoutMs = 2000)
        {
            return test::runMessageLoopUntil ([this, enabled] { return editor.getSaveButton ().isEnabled () == enabled; }, timeoutMs);
        }

        // Members are destroyed in reverse order: editor is last here so that it goes first, while
        // the trees, the edit manager and the unedited preset it is bound to still exist. Keep it
        // at the end when adding members.
        test::ApplicationTrees trees;
        EditManager editManager;
        AudioPlayerProperties audioPlayer;
        GuiControlProperties guiControl;
        RuntimeRootProperties runtimeRootProperties;
        PresetProperties unedited;
        Assimil8orEditorComponent editor;
    };

    // Closes every alert window on the screen with its result 0, as a click beside the buttons would.
    void dismissAlerts ()
    {
        // exitModalState just ends the modal state; the result is delivered by the message loop,
        // so the loop has to run before the window can be expected to be gone. With no alert on
        // the screen the wait has nothing to wait for.
        if (auto* alert = test::findAlertWindow ())
            alert->exitModalState (0);
        EXPECT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () == nullptr; }));
    }

    // A failed read is recorded as a test failure but does not stop the caller, which then goes on
    // with whatever lines were read.
    juce::StringArray readBack (const juce::File& file)
    {
        juce::StringArray lines;
        EXPECT_TRUE (PresetFile::readLines (file, lines).wasOk ()) << file.getFullPathName ();
        return lines;
    }

    // The copy shares nothing with the parser's tree, so the result can be kept and wrapped after
    // presetFile has gone.
    juce::ValueTree parse (const juce::StringArray& lines)
    {
        PresetFile presetFile;
        presetFile.parse (lines);
        return presetFile.getPresetVT ().createCopy ();
    }
}

// Only the shown channel's panel is built with the editor; another is built, and bound like the
// first, when its tab is first shown or the panel is asked for.
TEST (PresetEditorChannels, PanelsAreBuiltWhenFirstShown)
{
    PresetEditorRig rig;
    EXPECT_TRUE (rig.editor.isChannelEditorBuilt (0));
    // Channel indexes count from 0 while tabs and preset text count from 1; index 0 is the panel
    // built together with the editor.
    for (auto channelIndex = 1; channelIndex < Assimil8orEditorComponent::numChannels; ++channelIndex)
        EXPECT_FALSE (rig.editor.isChannelEditorBuilt (channelIndex)) << channelIndex;

    rig.editor.getChannelTabs ().setCurrentTabIndex (3);
    ASSERT_TRUE (rig.editor.isChannelEditorBuilt (3));
    auto& shown = rig.editor.getChannelEditor (3);
    EXPECT_EQ (shown.getChannelIndex (), 3);
    // A component counts as showing only if all its parents do and the topmost is on the desktop,
    // so the panel's own state is checked just where the editor itself is showing.
    EXPECT_TRUE (shown.isShowing () || ! rig.editor.isShowing ());
    EXPECT_EQ (shown.getBounds (), rig.editor.getChannelTabs ().getTabContentComponent (3)->getLocalBounds ());
    EXPECT_FALSE (rig.editor.isChannelEditorBuilt (5));

    // Asking for a panel builds it without selecting its tab: tab 3 stays the current one while
    // panel 5 appears.
    EXPECT_EQ (rig.editor.getChannelEditor (5).getChannelIndex (), 5);
    EXPECT_TRUE (rig.editor.isChannelEditorBuilt (5));
}

// A zone tab selected in a panel whose channel tab is hidden (as a load that empties the panel's
// first zones selects another) builds no zone panel until the channel's tab is shown again.
TEST (PresetEditorChannels, AZoneTabSelectedInAHiddenPanelIsBuiltWhenThePanelIsShown)
{
    // "Channel 4" in the text is index 3 below, and its zones 1 to 3 are indexes 0 to 2.
    PresetEditorRig rig ({ "Preset 1 :", "  Channel 4 :", "    Zone 1 :", "      Sample : a.wav", "    Zone 2 :", "      Sample : b.wav",
                           "    Zone 3 :", "      Sample : c.wav" });
    auto& channelTabs = rig.editor.getChannelTabs ();
    channelTabs.setCurrentTabIndex (3);
    auto& panel = rig.editor.getChannelEditor (3);
    EXPECT_TRUE (panel.isZoneEditorBuilt (0));
    channelTabs.setCurrentTabIndex (0);

    // emptied from the front while hidden: the selection moves on, one tab after the other
    rig.zone (3, 0).setSample ({});
    // Emptying zone index 0 moves the selection to tab 1, and emptying index 1 moves it to tab 2.
    // Both moves happen while channel tab 0 is in front, so neither may build a zone panel.
    rig.zone (3, 1).setSample ({});
    EXPECT_EQ (panel.getZoneTabs ().getCurrentTabIndex (), 2);
    for (auto zoneIndex = 1; zoneIndex < 8; ++zoneIndex)
        EXPECT_FALSE (panel.isZoneEditorBuilt (zoneIndex)) << zoneIndex;

    channelTabs.setCurrentTabIndex (3);
    // On return just the tab that is selected in the end is built. Tab 1 was selected in passing
    // and stays unbuilt.
    EXPECT_TRUE (panel.isZoneEditorBuilt (2));
    EXPECT_FALSE (panel.isZoneEditorBuilt (1));
    EXPECT_EQ (panel.getZoneEditor (2).getParentComponent (), panel.getZoneTabs ().getTabContentComponent (2));
}

// A zone panel stores the left side when the right one is asked of its loaded mono sample; the
// zones of a channel whose panel is not built yet get the same, and so do they once it is.
TEST (PresetEditorChannels, RightSideOfALoadedMonoSampleBecomesTheLeftInEveryChannel)
{
    PresetEditorRig rig;
    // The steps run on one zone in turn: loaded mono, loaded stereo, then mono but not loaded.
    // Only the first may change the side. Running the same steps for a built panel, an unbuilt one
    // and one built later shows that the rule does not depend on the panel.
    const auto check = [&rig] (int channelIndex)
    {
        SCOPED_TRACE (channelIndex);
        rig.publishSample (channelIndex, 2, "mono.wav", 1000);
        SampleProperties sample (rig.trees.getSampleTree (channelIndex, 2), WrapMode::existingOnly, ChangeCallbacks::off);
        sample.setNumChannels (1);
        // The correction happens during this call: the value read back on the next line is already
        // 0, with no message loop in between.
        rig.zone (channelIndex, 2).setSide (1);
        EXPECT_EQ (rig.zone (channelIndex, 2).getSide (), 0);

        sample.setNumChannels (2);
        rig.zone (channelIndex, 2).setSide (1);
        EXPECT_EQ (rig.zone (channelIndex, 2).getSide (), 1) << "a stereo sample keeps its right side";
        // Back to 0 so that the next setSide (1) is a real change; a ValueTree reports nothing
        // when a property is set to the value it already has.
        rig.zone (channelIndex, 2).setSide (0);

        sample.setNumChannels (1);
        sample.setStatus (SampleStatus::doesNotExist);
        rig.zone (channelIndex, 2).setSide (1);
        EXPECT_EQ (rig.zone (channelIndex, 2).getSide (), 1) << "nor is the side of a sample that is not loaded changed";
        rig.zone (channelIndex, 2).setSide (0);
        sample.setStatus (SampleStatus::loaded);
    };

    check (0);
    check (4);
    // Reading the state must come before getChannelEditor (4), which builds the panel. It proves
    // that the check just done on channel index 4 passed without one.
    EXPECT_FALSE (rig.editor.isChannelEditorBuilt (4));
    rig.editor.getChannelEditor (4);
    check (4);
}

TEST (PresetEditorWidgets, CrossfadeWidthText)
{
    // The form is chosen by the width before rounding. 0.5 is below 1 and gets two decimals
    // without the leading zero, ".50V". 0.999 is below 1 as well, but its two decimals round to
    // 1.00, so there is no zero to drop and the text is "1.00V". From 10 up no decimal is left,
    // just the point.
    const std::pair<double, const char*> cases[] = {
        { 1.0, "1.0V" }, { 5.0, "5.0V" }, { 0.5, ".50V" }, { 0.01, ".01V" }, { 10.0, "10.V" }, { 2.25, "2.2V" }, { 0.999, "1.00V" },
    };
    for (const auto& [width, text] : cases)
        EXPECT_EQ (Assimil8orEditorComponent::formatXfadeWidth (width), text) << width;
}

TEST (PresetEditorWidgets, ShowTheEditPresetAndFollowItsChanges)
{
    PresetEditorRig rig ({ "Preset 7 :", "  Name : Drums", "  MidiSetup : 3", "  Data2asCV : 2B", "  XfadeBCV : 4C",
                           "  XfadeBWidth : 0.50" });
    auto& editor = rig.editor;
    test::deliverPostedMessages ();
    EXPECT_EQ (editor.getPresetNumberLabel ().getText (), "Preset 7");
    EXPECT_EQ (editor.getNameEditor ().getText (), "Drums");
    // The tree stores the setup counted from 0 and the selector shows it counted from 1, so a
    // stored 3 reads "4".
    EXPECT_EQ (editor.getMidiSetupComboBox ().getText (), "4");
    EXPECT_EQ (editor.getData2asCvComboBox ().getSelectedItemText (), "2B");
    EXPECT_EQ (editor.getXfadeCvComboBox (1).getSelectedItemText (), "4C");
    EXPECT_EQ (editor.getXfadeWidthEditor (1).getText (), ".50V");
    // The text names no width for group A and no CV for group D, so the defaults 1.0 and "Off" are
    // shown.
    EXPECT_EQ (editor.getXfadeWidthEditor (0).getText (), "1.0V");
    EXPECT_EQ (editor.getXfadeCvComboBox (3).getSelectedItemText (), "Off");

    // changes made elsewhere reach the widgets
    rig.edit ().setName ("Kit");
    rig.edit ().setMidiSetup (8, false);
    rig.edit ().setXfadeDWidth (10.0, false);
    rig.edit ().setXfadeCCV ("8A", false);
    test::deliverPostedMessages ();
    EXPECT_EQ (editor.getNameEditor ().getText (), "Kit");
    EXPECT_EQ (editor.getMidiSetupComboBox ().getText (), "9");
    EXPECT_EQ (editor.getXfadeWidthEditor (3).getText (), "10.V");
    EXPECT_EQ (editor.getXfadeCvComboBox (2).getSelectedItemText (), "8A");
    // The selector reports its new selection after the change from outside. That report leads back
    // to index 8, the value already stored, so the two do not chase each other.
    EXPECT_EQ (rig.edit ().getMidiSetup (), 8) << "the selector's own notification writes nothing new";
}

TEST (PresetEditorWidgets, NameFieldWritesEveryKeystrokeAndRefusesWhatTheDeviceCannotShow)
{
    PresetEditorRig rig;
    auto& name = rig.editor.getNameEditor ();

    test::typeText (name, "Kick");
    EXPECT_EQ (rig.edit ().getName (), "Kick");
    // Inserted at the caret without Return or a loss of focus, so it is the text change itself
    // that must write the name. The text editor reports the change through a posted message, hence
    // the delivery before the check.
    name.insertTextAtCaret ("!");
    test::deliverPostedMessages ();
    EXPECT_EQ (rig.edit ().getName (), "Kick!") << "each keystroke is written";

    // Typed text and what must remain of it. Refused characters are dropped one by one and the
    // rest of the input stays: 13 letters leave the first 12, and "A*B" leaves "AB".
    const std::pair<const char*, const char*> cases[] = {
        { "ABCDEFGHIJKLM", "ABCDEFGHIJKL" },   // a 13th character is refused
        { "A*B", "AB" },                       // "*" is refused
        { "a~ z{}", "a~ z{}" },                // the printable ASCII characters pass
        { "tab\there", "tabhere" },            // control characters do not
        { "caf\xc3\xa9", "caf" },               // nor anything outside ASCII
    };
    for (const auto& [typed, stored] : cases)
    {
        // fromUTF8 turns the two bytes at the end of the last case into one character;
        // juce::String's plain char constructor is meant for ASCII text.
        test::typeText (name, juce::String::fromUTF8 (typed));
        EXPECT_EQ (rig.edit ().getName (), stored) << typed;
        EXPECT_EQ (name.getText (), stored) << typed;
    }
}

TEST (PresetEditorWidgets, MidiSetupStepsStopAtTheEndsAndAStoredSetupOutsideTheListWritesNothing)
{
    PresetEditorRig rig;
    auto& midiSetup = rig.editor.getMidiSetupComboBox ();
    test::deliverPostedMessages ();
    EXPECT_EQ (midiSetup.getText (), "1");

    midiSetup.onDragCallback (DragSpeed::slow, -1);
    EXPECT_EQ (rig.edit ().getMidiSetup (), 0) << "stays at 1";
    // A fast step moves two entries: 0 becomes 2. The five further steps go 4, 6, 8 and then stay
    // at 8, the last index, so the last two of them test the stop.
    midiSetup.onDragCallback (DragSpeed::fast, 1);
    EXPECT_EQ (rig.edit ().getMidiSetup (), 2);
    for (auto step = 0; step < 5; ++step)
        midiSetup.onDragCallback (DragSpeed::fast, 1);
    EXPECT_EQ (rig.edit ().getMidiSetup (), 8) << "stays at 9";
    test::deliverPostedMessages ();
    EXPECT_EQ (midiSetup.getText (), "9");

    // The entry is chosen by a number counted from 1, so entry 5 stores index 4.
    test::choose (midiSetup, 5);
    EXPECT_EQ (rig.edit ().getMidiSetup (), 4);

    // a hand-edited file with a setup the device does not have
    for (const auto stored : { -1, 9, 42 })
    {
        // A separate rig for each value, because the value has to arrive by loading. The nine
        // setups are indexes 0 to 8, so -1 and 9 lie just outside the list on either side.
        PresetEditorRig outside ({ "Preset 1 :", "  MidiSetup : " + juce::String (stored) });
        test::deliverPostedMessages ();
        EXPECT_EQ (outside.edit ().getMidiSetup (), stored);
        EXPECT_EQ (outside.editor.getMidiSetupComboBox ().getSelectedItemIndex (), -1) << stored;
        EXPECT_EQ (outside.editor.getMidiSetupComboBox ().getText (), "") << stored;
        // the save poll finds nothing to save: its next tick turns off a button turned on by hand
        outside.editor.getSaveButton ().setEnabled (true);
        // The poll turns the button off only if the edit preset equals the unedited one. A
        // selector that had written a replacement for the unknown setup would have made an edit
        // and kept the button on.
        EXPECT_TRUE (outside.saveEnabledWithin (false)) << stored;
        EXPECT_EQ (outside.edit ().getMidiSetup (), stored) << "nothing written back";
    }
}

TEST (PresetEditorWidgets, CvSelectorsAndWidthFieldsWriteTheirGroup)
{
    PresetEditorRig rig;
    auto& editor = rig.editor;

    // Entries run in threes per input: "8C" lies five inputs and one letter after "3B", which is 5
    // x 3 + 1 = 16 entries, from 12 to 28.
    test::choose (editor.getXfadeCvComboBox (2).getComboBox (), 12);   // "3B"
    EXPECT_EQ (rig.edit ().getXfadeCCV (), "3B");
    test::choose (editor.getData2asCvComboBox ().getComboBox (), 28);  // "8C"
    EXPECT_EQ (rig.edit ().getData2asCV (), "8C");
    // "8C" is the last entry, so a step up must not wrap round to the start. The slow step down
    // then moves by a single entry to "8B".
    editor.getData2asCvComboBox ().onDragCallback (DragSpeed::fast, 1);
    EXPECT_EQ (rig.edit ().getData2asCV (), "8C") << "the last input stays";
    editor.getData2asCvComboBox ().onDragCallback (DragSpeed::slow, -1);
    EXPECT_EQ (rig.edit ().getData2asCV (), "8B");
    EXPECT_EQ (editor.getData2asCvComboBox ().getSelectedItemText (), "8B");

    // A typed value beyond the range is not refused but limited, and the field is rewritten from
    // the limited value: "20" turns into "10.V".
    test::typeAndCommit (editor.getXfadeWidthEditor (0), "20");
    EXPECT_DOUBLE_EQ (rig.edit ().getXfadeAWidth (), 10.0) << "clamped to the maximum";
    EXPECT_EQ (editor.getXfadeWidthEditor (0).getText (), "10.V");

    // three fast steps up from 9.8 end at the maximum; a slow step down from the minimum stays
    rig.edit ().setXfadeBWidth (9.8, false);
    for (auto step = 0; step < 3; ++step)
        editor.getXfadeWidthEditor (1).onDragCallback (DragSpeed::fast, 1);
    EXPECT_DOUBLE_EQ (rig.edit ().getXfadeBWidth (), 10.0);
    EXPECT_EQ (editor.getXfadeWidthEditor (1).getText (), "10.V");
    rig.edit ().setXfadeDWidth (0.01, false);
    editor.getXfadeWidthEditor (3).onDragCallback (DragSpeed::slow, -1);
    EXPECT_DOUBLE_EQ (rig.edit ().getXfadeDWidth (), 0.01);
    EXPECT_EQ (editor.getXfadeWidthEditor (3).getText (), ".01V");
    editor.getXfadeWidthEditor (3).onDragCallback (DragSpeed::medium, 1);
    // A medium step adds 0.01 here. The sum of two decimal fractions need not be exact in binary,
    // hence the tolerance; the clamped values above are compared without one.
    EXPECT_NEAR (rig.edit ().getXfadeDWidth (), 0.02, 1e-12);
    EXPECT_DOUBLE_EQ (rig.edit ().getXfadeCWidth (), 1.0) << "other groups unchanged";
}

TEST (PresetEditorChannelTabs, NamesOfStereoPairs)
{
    // Each case lists channel indexes from 0. Channels in stereoRightChannels get the right mode,
    // those in channelsWithSample a sample in zone 1, and everything else stays at its default.
    struct Case
    {
        std::vector<int> stereoRightChannels;
        std::vector<int> channelsWithSample;
        juce::StringArray names;
    };
    // A channel in right mode is named "R-CH n" whatever else holds. The channel before it gets
    // "-L" if it has a sample in zone 1 and is not a right channel itself. With right channels 1
    // and 2 and samples in 0 and 1, index 1 meets the sample condition but stays "R-CH 2".
    const Case cases[] = {
        { {}, { 0 }, { "CH 1", "CH 2", "CH 3", "CH 4", "CH 5", "CH 6", "CH 7", "CH 8" } },
        { { 1 }, { 0 }, { "CH 1-L", "R-CH 2", "CH 3", "CH 4", "CH 5", "CH 6", "CH 7", "CH 8" } },
        { { 1 }, {}, { "CH 1", "R-CH 2", "CH 3", "CH 4", "CH 5", "CH 6", "CH 7", "CH 8" } },   // no sample in zone 1
        { { 7 }, { 6, 7 }, { "CH 1", "CH 2", "CH 3", "CH 4", "CH 5", "CH 6", "CH 7-L", "R-CH 8" } },
        { { 1, 2 }, { 0, 1 }, { "CH 1-L", "R-CH 2", "R-CH 3", "CH 4", "CH 5", "CH 6", "CH 7", "CH 8" } },   // a right channel is no left one
        { {}, { 7 }, { "CH 1", "CH 2", "CH 3", "CH 4", "CH 5", "CH 6", "CH 7", "CH 8" } },   // channel 8 never gets "-L"
    };
    for (const auto& c : cases)
    {
        PresetProperties preset;
        // The wrappers are temporaries; what they write remains in the preset's tree, because a
        // ValueTree refers to shared data.
        for (auto channelIndex : c.stereoRightChannels)
            ChannelProperties (preset.getChannelVT (channelIndex)).setChannelMode (stereoRight, false);
        for (auto channelIndex : c.channelsWithSample)
            ZoneProperties (ChannelProperties (preset.getChannelVT (channelIndex)).getZoneVT (0), WrapMode::existingOnly).setSample ("a.wav");
        juce::StringArray names;
        for (auto channelIndex = 0; channelIndex < 8; ++channelIndex)
            names.add (Assimil8orEditorComponent::getChannelTabName (preset.getValueTree (), channelIndex));
        EXPECT_EQ (names, c.names) << names.joinIntoString (",");
    }
}

TEST (PresetEditorChannelTabs, FollowModesZoneOneSamplesAndTheChannelMenusOwnWrites)
{
    PresetEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      Sample : a.wav", "  Channel 2 :", "    ChannelMode : 2" });
    EXPECT_EQ (rig.tabNames ()[0], "CH 1-L");
    EXPECT_EQ (rig.tabNames ()[1], "R-CH 2");

    // The name of a left channel depends on its own zone 1 and on the mode of its neighbour, so
    // the tab has to follow changes in two channels.
    rig.zone (0, 0).setSample ("");
    EXPECT_EQ (rig.tabNames ()[0], "CH 1") << "zone 1's sample takes part";
    rig.zone (0, 0).setSample ("b.wav");
    EXPECT_EQ (rig.tabNames ()[0], "CH 1-L");

    // One write changes two tabs: channel 2 loses its "R-" and channel 1 its "-L".
    rig.channel (1).setChannelMode (0, false);
    EXPECT_EQ (rig.tabNames ()[0], "CH 1");
    EXPECT_EQ (rig.tabNames ()[1], "CH 2");

    // the channel menu's "Revert" of channel 2 brings back its stereo mode
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (1), { "Revert" }));
    // Revert copies from the unedited preset, which still holds the mode that was loaded. Its
    // write has to reach the tabs of both channels in the pair just as a write from outside does.
    EXPECT_EQ (rig.channel (1).getChannelMode (), stereoRight);
    EXPECT_EQ (rig.tabNames ()[1], "R-CH 2");
    EXPECT_EQ (rig.tabNames ()[0], "CH 1-L");

    // "Copy" of channel 2 and "Paste" into channel 4
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (1), { "Edit", "Copy" }));
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (3), { "Edit", "Paste" }));
    // The copied mode came along with the paste. Channel 3 has no sample in zone 1, so it would
    // not become a left channel.
    EXPECT_EQ (rig.tabNames ()[3], "R-CH 4");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (3), { "Default" }));
    EXPECT_EQ (rig.tabNames ()[3], "CH 4");
}

TEST (PresetEditorChannelTabs, OpeningAnotherPresetShowsChannelOneAndStopsTheAudition)
{
    PresetEditorRig rig;
    // Both states are moved away from what the load must bring about; otherwise the checks after
    // it would hold without any reaction.
    rig.editor.getChannelTabs ().setCurrentTabIndex (4);
    rig.audioPlayer.setPlayState (AudioPlayerProperties::PlayState::loop, false);

    // Both preset trees and the recent file change here, all within the call. The checks follow at
    // once with no message loop, so the editor has to react synchronously.
    rig.load ({ "Preset 2 :" }, rig.slotFile (2));
    EXPECT_EQ (rig.editor.getChannelTabs ().getCurrentTabIndex (), 0);
    EXPECT_EQ (rig.audioPlayer.getPlayState (), AudioPlayerProperties::PlayState::stop);
    EXPECT_EQ (rig.editor.getPresetNumberLabel ().getText (), "Preset 2");
}

TEST (PresetEditorChannelTabs, LoadSampleIntoCurrentZoneUsesTheTabsOnScreen)
{
    PresetEditorRig rig;
    for (const auto& name : { "a.wav", "b.wav", "c.wav", "d.wav", "e.wav" })
        ASSERT_TRUE (CardGenerator::writeWav (rig.trees.folder / name, {}));
    // Zones 1 to 4 get "a.wav" to "d.wav", built from the letter plus the index. That leaves zone
    // 5 as the first empty one and "e.wav" as the one file not used yet.
    for (auto zoneIndex = 0; zoneIndex < 4; ++zoneIndex)
        rig.zone (2, zoneIndex).setSample (juce::String::charToString ((juce::juce_wchar) ('a' + zoneIndex)) + ".wav");

    rig.editor.getChannelTabs ().setCurrentTabIndex (2);
    rig.editor.getChannelEditor (2).getZoneTabs ().setCurrentTabIndex (4);
    // No channel or zone is passed; the target comes from the selected channel tab and the zone
    // tab selected within it. The check of zone (0, 0) shows that the load did not go to the first
    // tabs instead.
    rig.editor.loadSampleIntoCurrentZone ((rig.trees.folder / "e.wav").getFullPathName ());
    EXPECT_EQ (rig.zone (2, 4).getSample (), "e.wav");
    EXPECT_EQ (rig.zone (0, 0).getSample (), "");
}

// ---------------------------------------------------------------------------------------------
// SAVE

TEST (PresetEditorSave, EnabledExactlyWhileEditedAndASlotOfTheCardIsLoaded)
{
    PresetEditorRig rig ({ "Preset 1 :", "  Name : Bass" });
    EXPECT_FALSE (rig.editor.getSaveButton ().isEnabled ());

    // SAVE compares contents instead of noting that something was touched: "Bassy" differs from
    // the loaded name, and typing "Bass" again makes the presets equal.
    test::typeText (rig.editor.getNameEditor (), "Bassy");
    EXPECT_TRUE (rig.saveEnabledWithin (true));
    test::typeText (rig.editor.getNameEditor (), "Bass");
    EXPECT_TRUE (rig.saveEnabledWithin (false)) << "typing the old name back is no edit";

    // an edit of a zone counts the same
    rig.zone (3, 0).setLevelOffset (-6.0, false);
    // This edit stays until the end of the test, so from here on only the recent file decides
    // whether SAVE is enabled.
    EXPECT_TRUE (rig.saveEnabledWithin (true));

    // the recent file is of another folder (before the card folder was chosen, or the
    // preferences folder on a first start): no slot of this card is loaded
    const test::TempFolder otherFolder;
    // The file name is that of a valid slot; just the folder differs. The name alone must not be
    // enough, or SAVE would write into a folder that is not the current one.
    rig.trees.app.addMruEntry ((otherFolder / "prst001.yml").getFullPathName ());
    EXPECT_TRUE (rig.saveEnabledWithin (false));
    EXPECT_EQ (rig.editor.getSaveTarget (), juce::File ());

    // a file of this folder that is no preset slot
    rig.trees.app.addMruEntry ((rig.trees.folder / "kick.wav").getFullPathName ());
    // The right folder is not enough either: the file name has to be that of a slot. An empty File
    // stands for "nothing to save to".
    EXPECT_EQ (rig.editor.getSaveTarget (), juce::File ());

    rig.trees.app.addMruEntry (rig.slotFile (12).getFullPathName ());
    EXPECT_EQ (rig.editor.getSaveTarget (), rig.slotFile (12));
    // Slot 12 has no file yet and is a valid target all the same, because an empty slot can be
    // saved into.
    EXPECT_TRUE (rig.saveEnabledWithin (true));
}

TEST (PresetEditorSave, WritesTheLoadedSlotAndThenCountsAsUnedited)
{
    // The text says preset 3 while slot 5 is the one opened, so the saved number shows which of
    // the two the save uses.
    PresetEditorRig rig ({ "Preset 3 :", "  Name : Bass" });
    rig.trees.app.addMruEntry (rig.slotFile (5).getFullPathName ());   // an empty slot was opened
    test::typeText (rig.editor.getNameEditor (), "Lead");
    rig.zone (0, 0).setSample ("kick.wav");
    rig.zone (0, 0).setLevelOffset (-3.5, false);
    ASSERT_TRUE (rig.saveEnabledWithin (true));

    // triggerClick posts the click instead of running it, so the file appears only once the
    // message loop has run.
    rig.editor.getSaveButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.slotFile (5).existsAsFile (); }));
    EXPECT_TRUE (rig.saveEnabledWithin (false));
    EXPECT_EQ (test::findAlertWindow (), nullptr);

    const PresetProperties saved (parse (readBack (rig.slotFile (5))));
    // The number comes from the slot's file name, not from the edit preset, which still had 3 when
    // the button was clicked. The edit preset is renumbered too, or it would differ from the file
    // just written.
    EXPECT_EQ (saved.getId (), 5) << "numbered after its slot";
    EXPECT_EQ (saved.getName (), "Lead");
    ZoneProperties savedZone (ChannelProperties (saved.getChannelVT (0)).getZoneVT (0), WrapMode::existingOnly);
    EXPECT_EQ (savedZone.getSample (), "kick.wav");
    EXPECT_DOUBLE_EQ (savedZone.getLevelOffset (), -3.5);
    EXPECT_EQ (rig.edit ().getId (), 5);
    // A successful save makes the unedited preset equal to the edit preset. SAVE going off and the
    // guard passing without a question both depend on this.
    EXPECT_TRUE (arePresetsEqual (rig.unedited.getValueTree (), rig.edit ().getValueTree ()));
    // The list has a single entry although the rig added slot 1 before slot 5, and the save adds
    // no second one.
    EXPECT_EQ (rig.trees.app.getMruList (), juce::StringArray (rig.slotFile (5).getFullPathName ())) << "the recent file stays";

    // now the guard lets another preset through without asking
    auto continued = 0;
    // No message loop runs before the check, so with nothing edited the guard calls the first
    // action directly.
    rig.editor.overwritePresetOrCancel ([&] { ++continued; }, [] {});
    EXPECT_EQ (continued, 1);
}

TEST (PresetEditorSaveDesktop, AFailedSaveKeepsTheEditsAndSaveEnabled)
{
    PresetEditorRig rig ({ "Preset 1 :", "  Name : Bass" });
    test::typeText (rig.editor.getNameEditor (), "Lead");
    ASSERT_TRUE (rig.saveEnabledWithin (true));

    // Used for each cause of failure below: save() returns false, one "Save Failed" box appears,
    // and both presets stay as they were. A failing ASSERT in here leaves just the lambda; the
    // test then goes on with the next cause.
    const auto expectFailure = [&rig] (const juce::String& what)
    {
        SCOPED_TRACE (what);
        EXPECT_FALSE (rig.editor.save ());
        auto* alert = test::findAlertWindow ();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName (), "Save Failed");
        dismissAlerts ();
        EXPECT_TRUE (rig.editor.isPresetEdited ());
        // The base of the comparison must not move on a failed save. If it became "Lead", the
        // preset would count as unedited and could be replaced without a question.
        EXPECT_EQ (rig.unedited.getName (), "Bass");
    };

    // the slot's name is taken by a folder: the write fails
    ASSERT_TRUE (rig.slotFile (1).createDirectory ());
    expectFailure ("a folder in the way");
    // A save that cleared the way by deleting what stands at the target would lose the folder.
    EXPECT_TRUE (rig.slotFile (1).isDirectory ());
    // the save poll still finds the edits: its next tick turns on a button turned off by hand
    rig.editor.getSaveButton ().setEnabled (false);
    EXPECT_TRUE (rig.saveEnabledWithin (true)) << "the guard still protects the edits";
    ASSERT_TRUE (rig.slotFile (1).deleteRecursively ());

    // the recent file is of another folder: nothing is written anywhere
    const test::TempFolder otherFolder;
    rig.trees.app.addMruEntry ((otherFolder / "prst001.yml").getFullPathName ());
    expectFailure ("no slot of the card loaded");
    // The file name belongs to a slot, so this shows that save() checks the target itself and does
    // not rely on the button having been disabled.
    EXPECT_FALSE ((otherFolder / "prst001.yml").exists ());

    // the card is removed
    rig.trees.app.addMruEntry (rig.slotFile (1).getFullPathName ());
    // The folder is never created. The recent file and the current folder agree, so there is a
    // slot to save to, and the failure comes from the write instead.
    const auto goneFolder = rig.trees.folder.get ().getChildFile ("gone");
    rig.trees.app.setMostRecentFolder (goneFolder.getFullPathName ());
    rig.trees.app.addMruEntry (goneFolder.getChildFile ("prst001.yml").getFullPathName ());
    expectFailure ("card removed");

    // a nearly full card, which stores only the first bytes of the new file
    rig.trees.app.setMostRecentFolder (rig.trees.folder.get ().getFullPathName ());
    rig.trees.app.addMruEntry (rig.slotFile (1).getFullPathName ());
    ASSERT_TRUE (rig.slotFile (1).replaceWithText ("Preset 1 :\r\n  Name : Bass"));
    // With 0 bytes free nothing can be stored; with 16 the start of the file fits and the rest
    // does not. Both have to be reported as failures, the second although some bytes were written.
    for (const auto freeBytes : { 0, 16 })
    {
        // Lives for one pass of the loop, so the save inside expectFailure meets the limited space
        // and later steps meet the real file system again.
        SafeFileWriter::TestFileSystem fileSystem (rig.trees.folder.get ());
        fileSystem.freeBytes = freeBytes;
        expectFailure ("a nearly full card");
    }
    // The old preset must survive a write that breaks off half way, and the listing after this
    // shows that no partly written file is left beside it.
    EXPECT_EQ (rig.slotFile (1).loadFileAsString (), "Preset 1 :\r\n  Name : Bass");
    EXPECT_EQ (test::listFileNames (rig.trees.folder.get ()), juce::StringArray ({ "prst001.yml" }));

    // a read-only card
    ASSERT_TRUE (rig.trees.folder.get ().setReadOnly (true));
    {
        // The inner block ends the reduced rights before the folder is made writable again. A user
        // whom permissions do not stop could write into the folder anyway, so the test is skipped
        // there.
        test::ScopedUnprivileged unprivileged;
        if (test::ScopedUnprivileged::canWriteInto (rig.trees.folder.get ()))
            GTEST_SKIP () << "permissions do not stop this user";
        expectFailure ("read-only card");
    }
    rig.trees.folder.get ().setReadOnly (false);
    EXPECT_EQ (rig.slotFile (1).loadFileAsString (), "Preset 1 :\r\n  Name : Bass");
}

// SAVE after another program changed, replaced or removed the loaded preset's file (or made the
// file of the loaded empty slot): it asks, and only a click on "Overwrite" writes; "Cancel",
// Return and Escape leave the file and the edits as they are.
TEST (PresetEditorSaveDesktop, AFileChangedOnDiskSinceItWasLoadedIsOnlyOverwrittenWhenTheUserSaysSo)
{
    // The two texts differ in one letter and have the same length, so a comparison of file sizes
    // would miss the change.
    const juce::String loadedText ("Preset 1 :\r\n  Name : Bass\r\n");
    const juce::String otherText ("Preset 1 :\r\n  Name : Bast\r\n");   // the same size
    enum class Answer { overwrite, cancel, returnKey, escapeKey };
    struct Case
    {
        bool emptySlot;
        test::ExternalChange change;
    };
    // Three kinds of change to a loaded file, and one file that turns up in a slot that was empty.
    // For the empty slot the file is written directly below and the change value is not applied.
    for (const auto& [emptySlot, change] : { Case { false, test::ExternalChange::changed }, Case { false, test::ExternalChange::replaced },
                                             Case { false, test::ExternalChange::removed }, Case { true, test::ExternalChange::changed } })
    {
        for (const auto answer : { Answer::overwrite, Answer::cancel, Answer::returnKey, Answer::escapeKey })
        {
            SCOPED_TRACE (juce::String (emptySlot ? "created in an empty slot" : test::nameOf (change)) + ", answer " + juce::String ((int) answer));
            PresetEditorRig rig;
            const auto file = rig.slotFile (1);
            if (! emptySlot)
                ASSERT_TRUE (file.replaceWithText (loadedText));
            rig.load (emptySlot ? juce::StringArray { "Preset 1 :" } : juce::StringArray { "Preset 1 :", "  Name : Bass" }, file);
            // Records what the disk holds at the moment of loading; the rig's load() does not do
            // this. It must come before the file is changed, or the new content would count as the
            // loaded one and no question would appear. For the empty slot it records a file that
            // does not exist.
            PresetManagerProperties (rig.trees.getRuntimeRootTree (), WrapMode::existingOnly)
                .setLoadedFileContent (PresetManagerProperties::readFileContent (file));
            test::typeText (rig.editor.getNameEditor (), "Lead");
            ASSERT_TRUE (rig.saveEnabledWithin (true));

            ASSERT_TRUE (emptySlot ? file.replaceWithText (otherText) : test::changeOnDisk (file, change, otherText));
            // The state the other program left, with an empty string for a removed file. Each
            // answer but "Overwrite" must leave exactly this.
            const auto onDisk = file.exists () ? file.loadFileAsString () : juce::String ();
            // False here means "not saved yet", not a failure: the question is on the screen and
            // the write depends on the answer.
            EXPECT_FALSE (rig.editor.save ()) << "nothing is written before the answer";

            auto* alert = test::findAlertWindow ();
            ASSERT_NE (alert, nullptr);
            EXPECT_EQ (alert->getName (), "Preset File Changed");
            const auto expectedWhat = emptySlot ? "was created by another program since this empty slot was opened"
                                    : change == test::ExternalChange::removed ? "was removed by another program since it was loaded"
                                                                              : "was changed or replaced by another program since it was loaded";
            EXPECT_TRUE (alert->getDescription ().contains ("'" + file.getFullPathName () + "' " + expectedWhat)) << alert->getDescription ();
            EXPECT_EQ (file.exists () ? file.loadFileAsString () : juce::String (), onDisk);

            switch (answer)
            {
                case Answer::overwrite: alert->triggerButtonClick ("Overwrite"); break;
                case Answer::cancel: alert->triggerButtonClick ("Cancel"); break;
                // Return must not choose "Overwrite": a key pressed out of habit would destroy the
                // other program's work. It is expected to act like "Cancel".
                case Answer::returnKey: EXPECT_TRUE (test::pressKeyIn (*alert, juce::KeyPress::returnKey)); break;
                case Answer::escapeKey: EXPECT_TRUE (test::pressKeyIn (*alert, juce::KeyPress::escapeKey)); break;
            }
            ASSERT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () == nullptr; }));
            // The window being gone does not mean that its answer has been dealt with; the posted
            // calls are run so that a write after "Overwrite" is complete before the checks.
            test::runPostedCalls ();

            if (answer == Answer::overwrite)
            {
                EXPECT_EQ (PresetProperties (parse (readBack (file))).getName (), "Lead");
                EXPECT_FALSE (rig.editor.isPresetEdited ());
                // what SAVE wrote is what it now compares with: the next SAVE asks nothing
                test::typeText (rig.editor.getNameEditor (), "Lead 2");
                EXPECT_TRUE (rig.editor.save ());
                EXPECT_EQ (test::findAlertWindow (), nullptr);
            }
            else
            {
                EXPECT_EQ (file.exists () ? file.loadFileAsString () : juce::String (), onDisk) << "the other program's file stays";
                // The file is missing only where it was removed from a loaded slot. "Cancel" must
                // not bring it back, and it must not delete the file created in an empty slot.
                EXPECT_EQ (file.exists (), change != test::ExternalChange::removed || emptySlot);
                EXPECT_TRUE (rig.editor.isPresetEdited ()) << "the edits stay";
                EXPECT_EQ (rig.edit ().getName (), "Lead");
            }
        }
    }
}

// A file that is still what was loaded is written at once, without a question; so is the file
// of an empty slot that is still empty.
TEST (PresetEditorSave, AnUnchangedFileIsWrittenWithoutAQuestion)
{
    // The counterpart of the test above: the content is recorded and then nothing touches the
    // disk. For the empty slot, "no file then, no file now" has to count as unchanged.
    for (const auto emptySlot : { false, true })
    {
        SCOPED_TRACE (emptySlot);
        PresetEditorRig rig;
        const auto file = rig.slotFile (1);
        if (! emptySlot)
            ASSERT_TRUE (file.replaceWithText ("Preset 1 :\r\n  Name : Bass\r\n"));
        PresetManagerProperties (rig.trees.getRuntimeRootTree (), WrapMode::existingOnly)
            .setLoadedFileContent (PresetManagerProperties::readFileContent (file));
        rig.edit ().setName ("Lead");
        // save() is called directly, with no wait for the poll to enable the button; it does not
        // depend on the button's state.
        EXPECT_TRUE (rig.editor.save ());
        EXPECT_EQ (test::findAlertWindow (), nullptr);
        EXPECT_EQ (PresetProperties (parse (readBack (file))).getName (), "Lead");
    }
}

// ---------------------------------------------------------------------------------------------
// the unsaved-edits guard and the quit hook

TEST (PresetEditorGuard, NothingEditedContinuesAtOnceWithoutABox)
{
    PresetEditorRig rig;
    auto continued = 0, cancelled = 0;
    rig.editor.overwritePresetOrCancel ([&] { ++continued; }, [&] { ++cancelled; });
    EXPECT_EQ (continued, 1) << "before the guard returns";
    EXPECT_EQ (test::findAlertWindow (), nullptr);
    // The queue is run to show that the action, already called directly, was not posted as well.
    test::runPostedCalls ();
    EXPECT_EQ (continued, 1);
    EXPECT_EQ (cancelled, 0);
}

TEST (PresetEditorGuardDesktop, EditsAskAndEachWayOutRunsExactlyOneActionFromTheQueue)
{
    // The ways to leave the box. Three of the four have to end in the cancel action: a box that
    // goes without a clear "Continue" must not cost the user the edits.
    enum class Way { continueButton, cancelButton, escapeKey, closed };
    for (const auto way : { Way::continueButton, Way::cancelButton, Way::escapeKey, Way::closed })
    {
        SCOPED_TRACE ((int) way);
        PresetEditorRig rig;
        rig.edit ().setName ("Edited");
        auto continued = 0, cancelled = 0;
        rig.editor.overwritePresetOrCancel ([&] { ++continued; }, [&] { ++cancelled; });

        auto* alert = test::findAlertWindow ();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName (), "Overwriting Edited Preset");
        // Neither action may run while the box is open; the guard returns at once and the answer
        // comes later.
        EXPECT_EQ (continued + cancelled, 0);

        switch (way)
        {
            case Way::continueButton: alert->triggerButtonClick ("Continue (lose changes)"); break;
            case Way::cancelButton: alert->triggerButtonClick ("Cancel"); break;
            // Called through Component, where keyPressed is public; the call is virtual and still
            // reaches the alert's own handling of the key.
            case Way::escapeKey: static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); break;
            case Way::closed: alert->exitModalState (0); break;
        }
        // Run twice because delivering the box's result can itself post the action, which then
        // needs another round. Exactly one of the two counters must have moved after that, and by
        // one.
        test::runPostedCalls ();
        test::runPostedCalls ();
        EXPECT_EQ (test::findAlertWindow (), nullptr);
        EXPECT_EQ (continued, way == Way::continueButton ? 1 : 0);
        EXPECT_EQ (cancelled, way == Way::continueButton ? 0 : 1);
        EXPECT_EQ (rig.edit ().getName (), "Edited") << "the guard changes nothing";
    }
}

TEST (PresetEditorGuardDesktop, AnActionArrivingAfterTheEditorHasGoneIsDropped)
{
    // Held by pointer so that the editor can be destroyed in the middle of the test.
    auto rig = std::make_unique<PresetEditorRig> ();
    rig->edit ().setName ("Edited");
    auto ran = 0;
    rig->editor.overwritePresetOrCancel ([&] { ++ran; }, [&] { ++ran; });
    auto* alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    alert->triggerButtonClick ("Cancel");
    // The click's result is still in the queue when the editor goes. Both actions count in ran,
    // which outlives the rig, so an action of either kind that still ran would be seen.
    rig.reset ();
    test::runPostedCalls ();
    test::runPostedCalls ();
    EXPECT_EQ (ran, 0);
}

TEST (PresetEditorGuardDesktop, QuitHoldsTheApplicationUntilTheUserAgrees)
{
    PresetEditorRig rig;
    auto& runtimeRoot = rig.runtimeRootProperties;

    // nothing edited: the quit goes on through a posted call
    runtimeRoot.setPreferredQuitState (QuitState::now);
    // The editor takes the request over: it sets the preferred state back to idle, which holds the
    // quit, and sets the actual quit state later once the guard lets it pass. That the state is
    // still idle right after this call shows that the second step is posted.
    runtimeRoot.triggerSystemRequestedQuit ();
    EXPECT_EQ (runtimeRoot.getPreferredQuitState (), QuitState::idle);
    EXPECT_EQ (runtimeRoot.getQuitState (), QuitState::idle);
    EXPECT_EQ (test::findAlertWindow (), nullptr);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return runtimeRoot.getQuitState () == QuitState::now; }));

    // edited: "Cancel" keeps running with the edits, "Continue (lose changes)" quits unsaved
    runtimeRoot.setQuitState (QuitState::idle);
    rig.edit ().setName ("Edited");
    // "Cancel" has to come first. It leaves the edits and the idle state in place, so the second
    // pass starts from the same position and is asked again.
    for (const auto* button : { "Cancel", "Continue (lose changes)" })
    {
        runtimeRoot.setPreferredQuitState (QuitState::now);
        runtimeRoot.triggerSystemRequestedQuit ();
        EXPECT_EQ (runtimeRoot.getPreferredQuitState (), QuitState::idle);
        auto* alert = test::findAlertWindow ();
        ASSERT_NE (alert, nullptr);
        alert->triggerButtonClick (button);
        // One round more than the guard tests use, because the quit that follows the answer goes
        // through a posted call of its own.
        test::runPostedCalls ();
        test::runPostedCalls ();
        test::runPostedCalls ();
        EXPECT_EQ (runtimeRoot.getQuitState () == QuitState::now, juce::String (button) != "Cancel") << button;
        EXPECT_EQ (rig.edit ().getName (), "Edited");
    }
    EXPECT_FALSE (rig.slotFile (1).exists ()) << "nothing is saved at quit";
}

// ---------------------------------------------------------------------------------------------
// menus

TEST (PresetEditorMenus, PresetToolsMenu)
{
    // Several values differ from their defaults, on the preset, a channel and a zone, so that
    // "Default" and "Revert" have something to change at each level.
    PresetEditorRig rig ({ "Preset 9 :", "  Name : Bass", "  XfadeAWidth : 3.00", "  Channel 2 :", "    Pitch : 5.00",
                           "    Zone 1 :", "      Sample : a.wav" });
    const auto menu = rig.editor.createPresetToolsMenu ();
    EXPECT_EQ (test::itemTexts (menu), juce::StringArray ({ "Preset", "", "Import>", "Export>", "Default", "Revert", "Midi Setups" }));

    // The one menu object is used for all three choices, so its entries have to act on the preset
    // as it is when they are chosen, not as it was when the menu was made.
    ASSERT_TRUE (test::chooseMenuItem (menu, { "Default" }));
    // "Default" clears the name, the parameters and the samples, but not the number, which ties
    // the preset to its slot.
    EXPECT_EQ (rig.edit ().getId (), 9) << "the preset keeps its number";
    EXPECT_EQ (rig.edit ().getName (), "New");
    EXPECT_DOUBLE_EQ (rig.edit ().getXfadeAWidth (), 1.0);
    EXPECT_DOUBLE_EQ (rig.channel (1).getPitch (), 0.0);
    EXPECT_EQ (rig.zone (1, 0).getSample (), "");
    EXPECT_EQ (rig.editor.getPresetNumberLabel ().getText (), "Preset 9");
    EXPECT_EQ (rig.editor.getNameEditor ().getText (), "New");

    ASSERT_TRUE (test::chooseMenuItem (menu, { "Revert" }));
    // "Revert" has to undo "Default" completely, including the sample in channel 2, so the whole
    // trees are compared before single values are looked at.
    EXPECT_TRUE (arePresetsEqual (rig.unedited.getValueTree (), rig.edit ().getValueTree ()));
    EXPECT_EQ (rig.edit ().getName (), "Bass");
    EXPECT_EQ (rig.editor.getXfadeWidthEditor (0).getText (), "3.0V");
    EXPECT_EQ (rig.zone (1, 0).getSample (), "a.wav");

    ASSERT_TRUE (test::chooseMenuItem (menu, { "Midi Setups" }));
    EXPECT_TRUE (rig.guiControl.getShowMidiConfigWindow ());
}

TEST (PresetEditorMenusDesktop, BothImportsAskFirstWhileThePresetIsEdited)
{
    for (const auto* entry : { "Settings and Samples", "Settings Only" })
    {
        SCOPED_TRACE (entry);
        PresetEditorRig rig;
        ASSERT_TRUE (test::chooseMenuItem (rig.editor.createPresetToolsMenu (), { "Import", entry }));
        EXPECT_EQ (test::findAlertWindow (), nullptr) << "nothing edited";

        // The name is changed only now, so the first choice above and this one differ in nothing
        // but the edit.
        rig.edit ().setName ("Edited");
        ASSERT_TRUE (test::chooseMenuItem (rig.editor.createPresetToolsMenu (), { "Import", entry }));
        auto* alert = test::findAlertWindow ();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName (), "Overwriting Edited Preset");
        alert->triggerButtonClick ("Cancel");
        test::runPostedCalls ();
        test::runPostedCalls ();
        // After "Cancel" the import must not go ahead; the edited name would be the first thing it
        // replaces.
        EXPECT_EQ (rig.edit ().getName (), "Edited");

        // the exports never ask
        ASSERT_TRUE (test::chooseMenuItem (rig.editor.createPresetToolsMenu (), { "Export", entry }));
        EXPECT_EQ (test::findAlertWindow (), nullptr);
    }
}

TEST (PresetEditorMenus, ChannelToolsMenuAvailability)
{
    PresetEditorRig rig;
    struct Case
    {
        int channelIndex;
        juce::StringArray cloneTargets;
        juce::StringArray explodeEntries;
    };
    // Clone offers every channel but the source itself, then "To All". Explode offers 2 up to the
    // number of channels from the source to the last: from index 4 that is 8 - 4 = 4, hence "2
    // channels" to "4 channels". Index 7 has no channel after it and gets an empty list.
    const Case cases[] = {
        { 0, { "To Channel 2", "To Channel 3", "To Channel 4", "To Channel 5", "To Channel 6", "To Channel 7", "To Channel 8", "To All" },
          { "2 channels", "3 channels", "4 channels", "5 channels", "6 channels", "7 channels", "8 channels" } },
        { 4, { "To Channel 1", "To Channel 2", "To Channel 3", "To Channel 4", "To Channel 6", "To Channel 7", "To Channel 8", "To All" },
          { "2 channels", "3 channels", "4 channels" } },
        { 6, { "To Channel 1", "To Channel 2", "To Channel 3", "To Channel 4", "To Channel 5", "To Channel 6", "To Channel 8", "To All" },
          { "2 channels" } },
        { 7, { "To Channel 1", "To Channel 2", "To Channel 3", "To Channel 4", "To Channel 5", "To Channel 6", "To Channel 7", "To All" },
          {} },
    };
    // Looks at the top level alone. The pointer refers to an item owned by the menu passed in, so
    // that menu has to stay alive while the result is used.
    const auto findSubMenu = [] (const juce::PopupMenu& menu, const juce::String& text) -> const juce::PopupMenu::Item*
    {
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next ();)
            if (items.getItem ().text == text)
                return &items.getItem ();
        return nullptr;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channelIndex);
        const auto menu = rig.editor.createChannelToolsMenu (c.channelIndex);
        auto expectedItems = juce::StringArray ({ "", "Clone>", "Edit>", "Explode>", "Default", "Revert" });
        expectedItems.insert (0, "Channel " + juce::String (c.channelIndex + 1));
        EXPECT_EQ (test::itemTexts (menu), expectedItems);
        const auto* clone = findSubMenu (menu, "Clone");
        ASSERT_NE (clone, nullptr);
        EXPECT_EQ (test::itemTexts (*clone->subMenu), juce::StringArray ({ "Channel Settings>", "Zones>", "Settings and Zones>", "MinVoltages>" }));
        for (juce::PopupMenu::MenuItemIterator kinds (*clone->subMenu); kinds.next ();)
            EXPECT_EQ (test::itemTexts (*kinds.getItem ().subMenu), c.cloneTargets) << kinds.getItem ().text;

        const auto* explode = findSubMenu (menu, "Explode");
        ASSERT_NE (explode, nullptr);
        // The entry stays in the menu of channel 8 but is disabled, so the layout of the menu is
        // the same for each channel.
        EXPECT_EQ (explode->isEnabled, c.channelIndex < 7);
        EXPECT_EQ (test::itemTexts (*explode->subMenu), c.explodeEntries);
    }

    // "Paste" waits for a copied channel
    const auto pasteEnabled = [&rig]
    {
        // The menu is made anew on each call, because an entry's enabled state is fixed when the
        // menu is built. The iterator goes into submenus here, since "Paste" is inside "Edit".
        const auto menu = rig.editor.createChannelToolsMenu (2);
        for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next ();)
            if (items.getItem ().text == "Paste")
                return items.getItem ().isEnabled;
        return false;
    };
    EXPECT_FALSE (pasteEnabled ());
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (5), { "Edit", "Copy" }));
    EXPECT_TRUE (pasteEnabled ());
}

TEST (PresetEditorMenus, ChannelCopyPasteCloneDefaultAndRevert)
{
    // Channel 5 is the one channel with a loaded value of its own. It serves "Revert" at the end;
    // the other changes are made after loading and are unknown to the unedited preset.
    PresetEditorRig rig ({ "Preset 1 :", "  Channel 5 :", "    Pitch : 2.00" });
    rig.channel (0).setPitch (7.0, false);
    rig.channel (0).setLevel (-3.0, false);
    rig.publishSample (0, 0, "a.wav", 1000);
    rig.zone (0, 0).setLevelOffset (-2.0, false);

    // the copy buffer keeps the channel as copied
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (0), { "Edit", "Copy" }));
    // Changed after the copy: the paste below must give 7.0 from the buffer. The clone after that
    // reads the channel itself and gives 1.0.
    rig.channel (0).setPitch (1.0, false);
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (3), { "Edit", "Paste" }));
    EXPECT_DOUBLE_EQ (rig.channel (3).getPitch (), 7.0);
    // The number belongs to the place, not to the settings: a pasted channel keeps the id of its
    // destination, here 4 for index 3.
    EXPECT_EQ (rig.channel (3).getId (), 4);
    EXPECT_EQ (rig.zone (3, 0).getSample (), "") << "parameters only";

    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (0), { "Clone", "Channel Settings", "To Channel 3" }));
    EXPECT_DOUBLE_EQ (rig.channel (2).getPitch (), 1.0);
    EXPECT_EQ (rig.zone (2, 0).getSample (), "");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (0), { "Clone", "Zones", "To Channel 7" }));
    EXPECT_EQ (rig.zone (6, 0).getSample (), "a.wav");
    EXPECT_DOUBLE_EQ (rig.zone (6, 0).getLevelOffset (), -2.0);
    // The pitch stays at its default, which shows that "Zones" leaves the channel's parameters
    // alone, the reverse of "Channel Settings" above.
    EXPECT_DOUBLE_EQ (rig.channel (6).getPitch (), 0.0);
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (0), { "Clone", "Settings and Zones", "To All" }));
    // Starts at 1, as the source is not a target. Channels that already got something from an
    // earlier paste or clone are overwritten as well.
    for (auto channelIndex = 1; channelIndex < 8; ++channelIndex)
    {
        EXPECT_DOUBLE_EQ (rig.channel (channelIndex).getLevel (), -3.0) << channelIndex;
        EXPECT_EQ (rig.zone (channelIndex, 0).getSample (), "a.wav") << channelIndex;
        EXPECT_EQ (rig.channel (channelIndex).getId (), channelIndex + 1);
    }

    // "Revert" of channel 5 restores its parameters, its zones stay
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (4), { "Revert" }));
    EXPECT_DOUBLE_EQ (rig.channel (4).getPitch (), 2.0);
    // The level -3.0 came from the clone. Channel 5's text names no level, so reverting gives the
    // default 0.0, while the pitch returns to the loaded 2.0.
    EXPECT_DOUBLE_EQ (rig.channel (4).getLevel (), 0.0);
    EXPECT_EQ (rig.zone (4, 0).getSample (), "a.wav");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (1), { "Default" }));
    EXPECT_DOUBLE_EQ (rig.channel (1).getLevel (), 0.0);
    EXPECT_EQ (rig.channel (1).getId (), 2);
    // "Default" works on the channel's parameters alone, so the sample that was cloned into zone 1
    // remains.
    EXPECT_EQ (rig.zone (1, 0).getSample (), "a.wav");
}

TEST (PresetEditorMenus, CloneMinVoltagesKeepsTheVoltagesFalling)
{
    // Minimum voltages of the used zones, from zone 1 down. The length of each list is the number
    // of used zones, and in each list the last one is at -5.
    struct Case
    {
        std::vector<double> source, destination, expected;
    };
    // The last used zone of either channel takes no part in the copy. In the third case, zone 2
    // would get -4.0 above zone 3's 2.0 and keeps 3.0. In the fourth, zone 3 takes -4.5 first, so
    // -4.0 now fits above it and is copied. Each copy is therefore judged by what the zone below
    // ends up with, not by what it had.
    const Case cases[] = {
        // three used zones: zones 1 and 2 are copied, the last keeps its -5
        { { 4.0, 2.0, 1.0, -5.0 }, { 3.0, 0.0, -5.0 }, { 4.0, 2.0, -5.0 } },
        // a source with fewer used zones: its -5 is no voltage of a middle zone
        { { 4.0, -5.0 }, { 3.0, 1.0, 0.0, -5.0 }, { 4.0, 1.0, 0.0, -5.0 } },
        // a copy that would not stay above the zone below it is left out
        { { 4.0, -4.0, -5.0 }, { 4.5, 3.0, 2.0, -5.0 }, { 4.0, 3.0, 2.0, -5.0 } },
        { { 4.0, -4.0, -4.5, -5.0 }, { 4.5, 3.0, 2.0, -5.0 }, { 4.0, -4.0, -4.5, -5.0 } },
        { { 4.0, -4.0, -4.5, -4.8, -5.0 }, { 4.5, 3.0, -5.0 }, { 4.0, -4.0, -5.0 } },
        // fewer than two used zones: nothing
        { { 4.0, 2.0, -5.0 }, { -5.0 }, { -5.0 } },
    };
    for (const auto& c : cases)
    {
        PresetEditorRig rig;
        const auto fill = [&rig] (int channelIndex, const std::vector<double>& voltages)
        {
            for (size_t zoneIndex = 0; zoneIndex < voltages.size (); ++zoneIndex)
            {
                // The sample comes first because it is what makes the zone a used one; a voltage
                // alone would not.
                rig.zone (channelIndex, (int) zoneIndex).setSample ("z" + juce::String ((int) zoneIndex) + ".wav");
                rig.zone (channelIndex, (int) zoneIndex).setMinVoltage (voltages[zoneIndex], false);
            }
        };
        fill (0, c.source);
        fill (5, c.destination);
        ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (0), { "Clone", "MinVoltages", "To Channel 6" }));
        std::vector<double> result;
        for (size_t zoneIndex = 0; zoneIndex < c.destination.size (); ++zoneIndex)
            result.push_back (rig.zone (5, (int) zoneIndex).getMinVoltage ());
        // Voltages are copied, not calculated, so they can be compared exactly.
        EXPECT_EQ (result, c.expected);
        // States the rule apart from the table: each zone's minimum is strictly above the next
        // one's, so equal neighbours are wrong too.
        for (size_t zoneIndex = 1; zoneIndex < result.size (); ++zoneIndex)
            EXPECT_GT (result[zoneIndex - 1], result[zoneIndex]);
    }
}

TEST (PresetEditorMenus, ExplodeSlicesEachLoadedSampleOverTheChannels)
{
    PresetEditorRig rig;
    rig.channel (2).setPitch (3.0, false);
    // 1000 samples over 3 channels give slices of 1000 / 3 = 333. They cover 0 to 333, 333 to 666
    // and 666 to 999, and the sample left over belongs to no slice.
    rig.publishSample (2, 0, "loop.wav", 1000);
    rig.zone (2, 1).setSample ("missing.wav");   // never loaded
    // Values that no slice would produce, so it shows if the explode touches a zone whose length
    // is not known.
    rig.zone (2, 1).setSampleStart (10, false);
    rig.zone (2, 1).setSampleEnd (20, false);
    rig.zone (2, 1).setLoopLength (8.0, false);

    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createChannelToolsMenu (2), { "Explode", "3 channels" }));
    // The source channel is the first of the three: it is cut down to its own slice, and the next
    // two channels receive copies of it with the later slices.
    for (auto offset = 0; offset < 3; ++offset)
    {
        SCOPED_TRACE (offset);
        const auto zone = rig.zone (2 + offset, 0);
        EXPECT_EQ (zone.getSample (), "loop.wav");
        EXPECT_EQ (zone.getSampleStart (), 333 * offset);
        EXPECT_EQ (zone.getSampleEnd (), 333 * (offset + 1));
        EXPECT_EQ (zone.getLoopStart (), 333 * offset);
        EXPECT_EQ (zone.getLoopLength (), 333.0);
        EXPECT_DOUBLE_EQ (rig.channel (2 + offset).getPitch (), 3.0);

        // the zone whose sample is not loaded keeps its points
        const auto unloaded = rig.zone (2 + offset, 1);
        EXPECT_EQ (unloaded.getSample (), "missing.wav");
        EXPECT_EQ (unloaded.getSampleStart (), 10);
        EXPECT_EQ (unloaded.getSampleEnd (), 20);
        EXPECT_EQ (unloaded.getLoopLength (), 8.0);
        // No loop start was set for this zone, and it has to stay unset. A stored 0 would be a
        // different state from "no value".
        EXPECT_FALSE (unloaded.getLoopStart ().has_value ());
    }
    EXPECT_EQ (rig.zone (5, 0).getSample (), "") << "no fourth channel";
    EXPECT_EQ (rig.channel (3).getId (), 4);
}

TEST (PresetEditorMenus, CrossfadeAndData2Menus)
{
    // The loaded values, the edited ones set next and the defaults all differ, so each menu action
    // leaves a result that could not have come from another.
    PresetEditorRig rig ({ "Preset 1 :", "  XfadeBCV : 2A", "  XfadeBWidth : 2.50", "  Data2asCV : 1C" });
    rig.edit ().setXfadeBCV ("5C", false);
    rig.edit ().setXfadeBWidth (4.0, false);

    EXPECT_EQ (test::itemTexts (rig.editor.createXfadeCvMenu (1)), juce::StringArray ({ "Clone>", "Default", "Revert" }));
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createXfadeCvMenu (1), { "Clone", "To Group D" }));
    EXPECT_EQ (rig.edit ().getXfadeDCV (), "5C");
    EXPECT_EQ (rig.editor.getXfadeCvComboBox (3).getSelectedItemText (), "5C");
    EXPECT_EQ (rig.edit ().getXfadeACV (), "Off");
    // chooseMenuItem gives false because group B's own menu has no such entry; the other clone
    // target in this menu was found.
    EXPECT_FALSE (test::chooseMenuItem (rig.editor.createXfadeCvMenu (1), { "Clone", "To Group B" })) << "not to itself";
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createXfadeWidthMenu (1), { "Clone", "To All" }));
    for (auto group = 0; group < 4; ++group)
        EXPECT_EQ (rig.editor.getXfadeWidthEditor (group).getText (), "4.0V") << group;

    // The clone did not change what was loaded: "Revert" gives "2A" from the unedited preset, and
    // "Default" then gives "Off" regardless of it.
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createXfadeCvMenu (1), { "Revert" }));
    EXPECT_EQ (rig.edit ().getXfadeBCV (), "2A");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createXfadeCvMenu (1), { "Default" }));
    EXPECT_EQ (rig.edit ().getXfadeBCV (), "Off");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createXfadeWidthMenu (1), { "Revert" }));
    EXPECT_DOUBLE_EQ (rig.edit ().getXfadeBWidth (), 2.5);
    EXPECT_EQ (rig.editor.getXfadeWidthEditor (1).getText (), "2.5V");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createXfadeWidthMenu (2), { "Default" }));
    // Group C held 4.0 from "To All" above, so reaching 1.0 is a real change.
    EXPECT_DOUBLE_EQ (rig.edit ().getXfadeCWidth (), 1.0);

    rig.edit ().setData2asCV ("7A", false);
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createData2asCvMenu (), { "Revert" }));
    EXPECT_EQ (rig.edit ().getData2asCV (), "1C");
    EXPECT_EQ (rig.editor.getData2asCvComboBox ().getSelectedItemText (), "1C");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createData2asCvMenu (), { "Default" }));
    EXPECT_EQ (rig.edit ().getData2asCV (), "Off");
}

TEST (PresetEditorMenus, AMenuChosenAfterTheEditorHasGoneDoesNothing)
{
    PresetEditorRig rig;
    // A second editor on the same trees, so that it can be destroyed while the trees and the two
    // menus made from it remain for the checks.
    auto editor = std::make_unique<Assimil8orEditorComponent> ();
    editor->init (rig.trees.root);
    const auto toolsMenu = editor->createPresetToolsMenu ();
    const auto channelMenu = editor->createChannelToolsMenu (0);
    editor.reset ();

    // True means that the entry was found and chosen. Its action must notice that the editor has
    // gone and leave the trees alone.
    EXPECT_TRUE (test::chooseMenuItem (toolsMenu, { "Midi Setups" }));
    EXPECT_FALSE (rig.guiControl.getShowMidiConfigWindow ());
    // Moved off the default first; at 0.0 a "Default" that still ran would leave no trace.
    rig.channel (0).setPitch (4.0, false);
    EXPECT_TRUE (test::chooseMenuItem (channelMenu, { "Default" }));
    EXPECT_DOUBLE_EQ (rig.channel (0).getPitch (), 4.0);
}

// Tab goes through the preset's own fields in reading order: the top row from the left, then the
// bottom row from the left; each field shows the framework's focus outline while it has the keyboard.
TEST (PresetEditorWidgets, TabGoesThroughTheFieldsInReadingOrderAndEachShowsItsFocus)
{
    PresetEditorRig rig;
    auto& editor = rig.editor;
    // The tightest layout allowed, where rows and columns are closest together and an order taken
    // from positions is most easily upset.
    editor.setSize (Assimil8orEditorComponent::minimumWidth, Assimil8orEditorComponent::minimumHeight);

    // The expected order. Where a selector wraps a combo box, the inner box is listed, since that
    // is what takes the keyboard focus.
    std::vector<juce::Component*> fields { &editor.getNameEditor (), &editor.getMidiSetupComboBox (),
                                           &editor.getData2asCvComboBox ().getComboBox () };
    for (int group = 0; group < 4; ++group)
    {
        fields.push_back (&editor.getXfadeCvComboBox (group).getComboBox ());
        fields.push_back (&editor.getXfadeWidthEditor (group));
    }

    const auto traverser = editor.createKeyboardFocusTraverser ();
    ASSERT_NE (traverser, nullptr);
    const auto order = traverser->getAllComponents (&editor);
    // The end position means that there is no previous field yet. Just the relative order is
    // checked, so other components may lie between two of these fields.
    auto previous = order.end ();
    for (auto* field : fields)
    {
        SCOPED_TRACE (typeid (*field).name ());
        EXPECT_TRUE (field->hasFocusOutline ());
        const auto place = std::find (order.begin (), order.end (), field);
        ASSERT_NE (place, order.end ()) << "Tab reaches it";
        if (previous != order.end ())
            EXPECT_GT (place, previous) << "after the field to its left or above";
        previous = place;
    }
}

TEST (PresetEditorWidgets, LabelsAndTooltipsShowTheirWholeText)
{
    // Three digits, the longest number the label has to show; the width checks below depend on
    // this caption.
    PresetEditorRig rig ({ "Preset 199 :" });
    auto& editor = rig.editor;
    test::deliverPostedMessages ();

    // the number label has room for the longest caption in its own font
    auto& numberLabel = editor.getPresetNumberLabel ();
    ASSERT_EQ (numberLabel.getText (), "Preset 199");
    // The text may use only what the look-and-feel's border leaves of the label. Measuring with
    // the label's own font makes the check follow a change of either.
    const auto area = numberLabel.getLookAndFeel ().getLabelBorderSize (numberLabel).subtractedFrom (numberLabel.getLocalBounds ());
    EXPECT_LE (numberLabel.getLookAndFeel ().getLabelFont (numberLabel).getStringWidthFloat ("Preset 199"), (float) area.getWidth ());
    EXPECT_GT (editor.getNameEditor ().getX (), numberLabel.getRight ());

    // tooltips are the texts of their parameters, never their keys
    const auto data2Tip = ParameterToolTipData::getEmbeddedToolTips ().getToolTip ("Preset", "Data2asCV");
    // Makes sure that the lookup found the real text before the widgets are compared with it; two
    // equal results prove little if both are just the key.
    ASSERT_TRUE (data2Tip.startsWith ("Data 2 as CV"));
    EXPECT_EQ (editor.getData2asCvComboBox ().getComboBox ().getTooltip (), data2Tip);
    for (auto* child : editor.getChildren ())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText () == "Data2 As")
            EXPECT_EQ (label->getTooltip (), data2Tip);
}

// Three zones filled after an empty channel was loaded: "Revert" on one zone's file empties it
// and closes the gap, so SAVE writes every other sample, with the last used zone at -5.0.
TEST (PresetEditorSave, RevertingAFilledZonesFileKeepsEverySampleOfTheChannelInTheFile)
{
    struct Case
    {
        int revertedZone;
        std::vector<std::pair<juce::String, double>> savedZones;   // sample and minimum voltage from zone 1 on
    };
    // Zones start as a 2.0, b 0.0, c -5.0. Emptying zone 1 moves b and c up with their voltages.
    // Emptying zone 3 makes b the last used zone, and its 0.0 becomes -5.0.
    const Case cases[] = {
        { 0, { { "b.wav", 0.0 }, { "c.wav", -5.0 } } },
        { 1, { { "a.wav", 2.0 }, { "c.wav", -5.0 } } },
        { 2, { { "a.wav", 2.0 }, { "b.wav", -5.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("Revert on zone " + juce::String (c.revertedZone + 1));
        PresetEditorRig rig ({ "Preset 11 :", "  Name : New" });
        // The save writes to the most recent slot, and the rig's constructor entered slot 1;
        // without this line the file read back below would not exist.
        rig.trees.app.addMruEntry (rig.slotFile (11).getFullPathName ());
        const std::pair<const char*, double> filled[] = { { "a.wav", 2.0 }, { "b.wav", 0.0 }, { "c.wav", -5.0 } };
        for (int zoneIndex = 0; zoneIndex < 3; ++zoneIndex)
        {
            rig.publishSample (0, zoneIndex, filled[zoneIndex].first, 1000);
            rig.zone (0, zoneIndex).setMinVoltage (filled[zoneIndex].second, false);
        }
        rig.channel (0).setLevel (-6.0, false);

        // The panels are built on request here. "Revert" is a zone panel's menu, so the zone's
        // panel has to exist before the menu can be made.
        auto& zoneEditor = rig.editor.getChannelEditor (0).getZoneEditor (c.revertedZone);
        const auto menu = zoneEditor.createParameterMenu (ZoneEditor::Parameter::sample);
        ASSERT_TRUE (menu.has_value ());
        ASSERT_TRUE (test::chooseMenuItem (*menu, { "Revert" }));

        ASSERT_TRUE (rig.editor.save ());
        EXPECT_EQ (test::findAlertWindow (), nullptr);
        const PresetProperties saved (parse (readBack (rig.slotFile (11))));
        const ChannelProperties savedChannel (saved.getChannelVT (0));
        EXPECT_DOUBLE_EQ (savedChannel.getLevel (), -6.0);
        // Goes on past the used zones, so a sample left behind in its old zone by the move, and so
        // stored twice, would be found.
        for (int zoneIndex = 0; zoneIndex < 8; ++zoneIndex)
        {
            const ZoneProperties savedZone (savedChannel.getZoneVT (zoneIndex), WrapMode::existingOnly);
            if (zoneIndex < (int) c.savedZones.size ())
            {
                EXPECT_EQ (savedZone.getSample (), c.savedZones[(size_t) zoneIndex].first) << "zone " << zoneIndex + 1;
                EXPECT_DOUBLE_EQ (savedZone.getMinVoltage (), c.savedZones[(size_t) zoneIndex].second) << "zone " << zoneIndex + 1;
            }
            else
            {
                EXPECT_EQ (savedZone.getSample (), "") << "zone " << zoneIndex + 1;
            }
        }
    }
}

TEST (PresetEditorSaveDesktop, AChannelTheFileWouldLeaveOutIsRefusedByName)
{
    PresetEditorRig rig ({ "Preset 1 :", "  Name : Bass" });
    // Zone 1 stays empty, and that is what would keep the whole channel, with its level, out of
    // the file.
    rig.publishSample (1, 1, "kick.wav", 1000);   // channel 2, zone 2 only
    rig.channel (1).setLevel (-6.0, false);
    // The names count from 1, as the user sees them, so index 1 is reported as "channel 2".
    EXPECT_EQ (Assimil8orEditorComponent::getChannelsTheFileWouldLeaveOut (rig.edit ().getValueTree ()), juce::StringArray ("channel 2"));

    EXPECT_FALSE (rig.editor.save ());
    auto* alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName (), "Save Failed");
    dismissAlerts ();
    // The save is refused before the file is made: a file without the channel would look like a
    // success and lose the sample.
    EXPECT_FALSE (rig.slotFile (1).exists ()) << "nothing is written";
    EXPECT_TRUE (rig.editor.isPresetEdited ());

    // with zone 1 filled the channel is written whole
    rig.publishSample (1, 0, "snare.wav", 1000);
    // Filling the gap is enough to pass the check, although the level and zone 2 are the same as
    // before.
    EXPECT_TRUE (Assimil8orEditorComponent::getChannelsTheFileWouldLeaveOut (rig.edit ().getValueTree ()).isEmpty ());
    ASSERT_TRUE (rig.editor.save ());
    const ChannelProperties savedChannel (PresetProperties (parse (readBack (rig.slotFile (1)))).getChannelVT (1));
    EXPECT_EQ (ZoneProperties (savedChannel.getZoneVT (1), WrapMode::existingOnly).getSample (), "kick.wav");
    EXPECT_DOUBLE_EQ (savedChannel.getLevel (), -6.0);
}

// Every change of channel tab stops the audition, whether the tab's panel was built before or
// is built by the change.
TEST (PresetEditor, EveryChannelTabChangeStopsTheAudition)
{
    PresetEditorRig rig;
    auto& tabs = rig.editor.getChannelTabs ();
    struct Step
    {
        int tab;
        bool builtBefore;
    };
    // Covers moves to unbuilt tabs and back to built ones. The first 0 counts as built because
    // channel 1's panel comes with the editor. The flag just labels the step in a failure message.
    const Step steps[] = { { 1, false }, { 0, true }, { 1, true }, { 2, false }, { 1, true } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE ("to CH " + juce::String (step.tab + 1) + (step.builtBefore ? ", built before" : ", not built before"));
        // Started again for each step, since the change before it has stopped the playback.
        rig.audioPlayer.setPlayState (AudioPlayerProperties::PlayState::loop, false);
        tabs.setCurrentTabIndex (step.tab);
        EXPECT_EQ (rig.audioPlayer.getPlayState (), AudioPlayerProperties::PlayState::stop);
    }
}
