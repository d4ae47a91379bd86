/*
 * Runs a channel editor panel against a loaded preset and checks its menus, locking, layout and
 * zone tabs. A rig loads preset lines and binds the panel to one channel; a test then picks a menu
 * item, changes a property or switches a tab, and reads the result from the property trees, the
 * widgets or the painted image. Some tests bind a second panel to another channel, so a change has
 * to reach it through the shared trees. Channel and zone indexes count from 0, while preset lines,
 * menu texts and the _id property count from 1. Clicks and some updates are posted, so those tests
 * run the message queue before checking.
 */
#include <gtest/gtest.h>

#include "gui/editor/channel/ChannelEditorRig.h"
#include "gui/editor/EditorViewTestHelpers.h"
#include "gui/widgets/WidgetTestHelpers.h"

#include "audio/AudioFixtures.h"
#include "assimil8or/preset/FormatDouble.h"
#include "assimil8or/preset/PropertyChangeRecorder.h"

#include <map>

namespace
{
    using test::ChannelEditorRig;
    using Part = ChannelEditor::ParameterPart;

    // Records which channels (by _id) a preset's property changes reached, in order.
    class ChannelChangeRecorder : public juce::ValueTree::Listener
    {
    public:
        // The listener is attached to the member, not to the parameter: JUCE ties a listener to
        // one ValueTree object, and the parameter is gone once the constructor returns. A listener
        // on the preset also hears changes in the trees below it.
        explicit ChannelChangeRecorder (juce::ValueTree preset) : tree (preset) { tree.addListener (this); }
        ~ChannelChangeRecorder () override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&) override
        {
            // The callback passes the tree that changed, not the one listened to, so this is the
            // channel's own number, counted from 1. A channel written twice would appear twice.
            channelIds.push_back (changed.getProperty ("_id"));
        }

        juce::ValueTree tree;
        std::vector<int> channelIds;
    };

    // Builds the texts expected in a Clone submenu: the given channel numbers in the given order,
    // closed by "To All".
    juce::StringArray cloneTargets (std::initializer_list<int> channelNumbers)
    {
        juce::StringArray texts;
        for (const auto number : channelNumbers)
            texts.add ("To Channel " + juce::String (number));
        texts.add ("To All");
        return texts;
    }

    // Looks at the top level only and returns null both when no item has the text and when the
    // item has no submenu. The result belongs to the menu, so callers keep the menu in a local
    // variable while they use it. The text is the plain "Clone"; the ">" in the tests' lists comes
    // from itemTexts, which marks submenus that way.
    const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next ();)
            if (items.getItem ().text == text)
                return items.getItem ().subMenu.get ();
        return nullptr;
    }

    // The 59 children that a "Stereo/Right" channel disables.
    const juce::StringArray stereoRightLocked {
        "aliasingTextEditor", "aliasingModComboBox", "aliasingModTextEditor", "attackTextEditor", "attackFromCurrentComboBox",
        "attackModComboBox", "attackModTextEditor", "autoTriggerComboBox", "bitsTextEditor", "bitsModComboBox",
        "bitsModTextEditor", "expAMComboBox", "expAMTextEditor", "expFMComboBox", "expFMTextEditor", "levelTextEditor",
        "linAMComboBox", "linAMTextEditor", "linAMisExtEnvComboBox", "linFMComboBox", "linFMTextEditor",
        "loopLengthIsEndComboBox", "loopLengthModComboBox", "loopLengthModTextEditor", "loopModeComboBox",
        "loopStartModComboBox", "loopStartModTextEditor", "mixLevelTextEditor", "mixModComboBox", "mixModTextEditor",
        "mixModIsFaderComboBox", "panTextEditor", "panModComboBox", "panModTextEditor", "phaseCVComboBox",
        "phaseCVTextEditor", "pitchTextEditor", "pitchCVComboBox", "pitchCVTextEditor", "playModeComboBox",
        "pMIndexTextEditor", "pMIndexModComboBox", "pMIndexModTextEditor", "pMSourceComboBox", "releaseTextEditor",
        "releaseModComboBox", "releaseModTextEditor", "reverseButton", "sampleEndModComboBox", "sampleEndModTextEditor",
        "sampleStartModComboBox", "sampleStartModTextEditor", "spliceSmoothingButton", "xfadeGroupComboBox",
        "zonesCVComboBox", "zonesRTComboBox", "arEnvelopeComponent", "waveformDisplay", "toolsButton",
    };
}

//==============================================================================
TEST (ChannelEditorMenus, EveryParameterWidgetOffersCloneDefaultAndRevert)
{
    ChannelEditorRig rig;
    // Counts menus, not table rows: a CV pair adds two, one for its input and one for its amount.
    auto count = 0;
    for (const auto& row : ChannelParameterTable::getRows ())
    {
        const auto parts = row.kind == ChannelParameterTable::Kind::cvPair ? std::vector<Part> { Part::cvInput, Part::amount }
                                                                              : std::vector<Part> { Part::value };
        for (const auto part : parts)
        {
            const auto menu = rig.editor.createParameterMenu (row.property, part);
            EXPECT_EQ (test::itemTexts (menu), juce::StringArray ({ "Clone>", "Default", "Revert" })) << row.property.toString ();
            ++count;
        }
    }
    // The total guards the table itself: if a row were dropped, the loop would just check fewer
    // menus and still pass.
    EXPECT_EQ (count, 57);
}

TEST (ChannelEditorMenus, TheCloneSubmenuListsEveryOtherChannelInOrderThenToAll)
{
    ChannelEditorRig rig;
    const auto menu = rig.editor.createParameterMenu (ChannelProperties::PitchPropertyId, Part::value);
    const auto* clone = findSubMenu (menu, "Clone");
    ASSERT_NE (clone, nullptr);
    EXPECT_EQ (test::itemTexts (*clone), cloneTargets ({ 2, 3, 4, 5, 6, 7, 8 }));

    // A second panel bound to index 4 is channel 5, so 5 is the number left out of its list. The
    // first panel leaves out 1.
    ChannelEditor fifth;
    rig.bind (fifth, 4);
    EXPECT_EQ (fifth.getChannelIndex (), 4);
    const auto fifthMenu = fifth.createParameterMenu (ChannelProperties::PitchPropertyId, Part::value);
    const auto* fifthClone = findSubMenu (fifthMenu, "Clone");
    ASSERT_NE (fifthClone, nullptr);
    EXPECT_EQ (test::itemTexts (*fifthClone), cloneTargets ({ 1, 2, 3, 4, 6, 7, 8 }));

    // predicates thin out the single items; "To All" needs one accepted channel
    const auto noop = [] (ChannelProperties&) {};
    // The second argument filters the single channels and the third decides about "To All".
    // Channel 3 is turned down here and channel 1 is the panel's own, so six items remain; with
    // the third predicate rejecting every channel, "To All" is dropped.
    const auto notThird = [] (ChannelProperties& channel) { return channel.getId () != 3; };
    const auto none = [] (ChannelProperties&) { return false; };
    EXPECT_EQ (test::itemTexts (rig.editor.createChannelCloneToMenu (noop, notThird, none)),
               juce::StringArray ({ "To Channel 2", "To Channel 4", "To Channel 5", "To Channel 6", "To Channel 7", "To Channel 8" }));
    // An empty function leaves its item out: without a revert action only "Default" follows the
    // submenu, and without either one the submenu stands alone.
    EXPECT_EQ (test::itemTexts (rig.editor.createChannelCloneMenu (noop, [] {}, {})), juce::StringArray ({ "Clone>", "Default" }));
    EXPECT_EQ (test::itemTexts (rig.editor.createChannelCloneMenu (noop, {}, {})), juce::StringArray ({ "Clone>" }));
}

TEST (ChannelEditorMenus, ToAllWritesTheOtherChannelsInOrderAndNotThisOne)
{
    // The panel is bound to index 2, so channel 3 is the source and holds the only pitch the
    // preset sets.
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 3 :", "    Pitch : 7.5" }, 2);
    // Attached after the rig has loaded the preset, so the writes of loading are not recorded.
    ChannelChangeRecorder recorder (rig.trees.getEditPresetTree ());
    const auto menu = rig.editor.createParameterMenu (ChannelProperties::PitchPropertyId, Part::value);
    ASSERT_TRUE (test::chooseMenuItem (menu, { "Clone", "To All" }));

    // Exact equality covers three things: the order, one write per channel, and no write to
    // channel 3, not even of its own value.
    EXPECT_EQ (recorder.channelIds, std::vector<int> ({ 1, 2, 4, 5, 6, 7, 8 }));
    for (auto channelIndex = 0; channelIndex < 8; ++channelIndex)
        EXPECT_EQ (rig.channel (channelIndex).getPitch (), 7.5);
}

// An input and an amount are stored together as one property, so changing one half means writing
// both. Each row checks that the other half comes through unchanged.
TEST (ChannelEditorMenus, ACvPairsTwoMenusEachActOnTheirOwnHalf)
{
    struct Case
    {
        // The part says which of the pair's two widgets the menu belongs to, and the path is the
        // chain of item texts to choose. The expected values are the raw stored strings of
        // channels 1 and 2.
        Part part;
        juce::StringArray path;
        const char* expectedThis;
        const char* expectedChannel2;
    };

    // Channel 1 holds 1A 0.25 when the item is chosen, and channel 2 holds Off -1.0. Cloning the
    // input gives channel 2 the 1A but leaves its -1.0; cloning the amount gives it 0.25 but
    // leaves Off. Default sets Off or 0.5, and Revert brings back 2C or 0.75 from the preset.
    const Case cases[] {
        { Part::cvInput, { "Clone", "To Channel 2" }, "1A 0.2500", "1A -1.0000" },
        { Part::amount, { "Clone", "To Channel 2" }, "1A 0.2500", "Off 0.2500" },
        { Part::cvInput, { "Default" }, "Off 0.2500", "Off -1.0000" },
        { Part::amount, { "Default" }, "1A 0.5000", "Off -1.0000" },
        { Part::cvInput, { "Revert" }, "2C 0.2500", "Off -1.0000" },
        { Part::amount, { "Revert" }, "1A 0.7500", "Off -1.0000" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.path.joinIntoString (">") + (testCase.part == Part::cvInput ? " of the input" : " of the amount"));
        ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    PitchCV : 2C 0.75", "  Channel 2 :", "    PitchCV : Off -1.0" });
        ChannelEditor second;
        rig.bind (second, 1);
        // Edited after loading, so current, preset and default values all differ in both halves
        // and no action can be mistaken for another.
        rig.channel ().setPitchCV ("1A", 0.25, false);

        // the menu reads the values when an item is chosen
        const auto menu = rig.editor.createParameterMenu (ChannelProperties::PitchCVPropertyId, testCase.part);
        ASSERT_TRUE (test::chooseMenuItem (menu, testCase.path));
        EXPECT_EQ (rig.channel ().getValueTree ().getProperty ("pitchCV").toString (), testCase.expectedThis);
        EXPECT_EQ (rig.channel (1).getValueTree ().getProperty ("pitchCV").toString (), testCase.expectedChannel2);

        // both panels show what their channels hold
        const auto [thisInput, thisAmount] = rig.channel ().getPitchCV ();
        EXPECT_EQ (rig.widget<CvInputChannelComboBox> ("pitchCVComboBox").getSelectedItemText (), thisInput);
        // The field shows two decimals while the property stores four, so the expected text goes
        // through the same formatting and not through the stored string.
        EXPECT_EQ (rig.widget<CvOffsetTextEditor> ("pitchCVTextEditor").getText (), formatDouble (thisAmount, 2, true));
        // The rig's widget lookup works on its own panel, so the second panel is searched by
        // component ID.
        auto* secondInput = dynamic_cast<CvInputChannelComboBox*> (second.findChildWithID ("pitchCVComboBox"));
        EXPECT_EQ (secondInput->getSelectedItemText (), std::get<0> (rig.channel (1).getPitchCV ()));
    }
}

TEST (ChannelEditorMenus, DefaultAndRevertRefreshThePanelAndSendNothingForAnEqualValue)
{
    // None of the three loaded values is its parameter's default, so choosing Default below has to
    // change each of them.
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    Level : -3.0", "    LoopMode : 2", "    XfadeGroup : B" });
    auto channel = rig.channel ();
    auto& level = rig.widget<CustomTextEditorDouble> ("levelTextEditor");

    // -12 differs from both the loaded -3.0 and the default 0.0, so the two menu actions lead to
    // different results.
    test::typeAndCommit (level, "-12");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createParameterMenu (ChannelProperties::LevelPropertyId, Part::value), { "Revert" }));
    EXPECT_EQ (channel.getLevel (), -3.0);
    EXPECT_EQ (level.getText (), "-3.0");
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createParameterMenu (ChannelProperties::LevelPropertyId, Part::value), { "Default" }));
    EXPECT_EQ (channel.getLevel (), 0.0);
    EXPECT_EQ (level.getText (), "0.0");

    // Combo boxes are checked by their shown text, as it has to follow the property. A widget's ID
    // is the property's name plus its kind, which lets the loop find them.
    for (const auto& [parameter, shown] : { std::pair { ChannelProperties::LoopModePropertyId, "No Loop" },
                                            std::pair { ChannelProperties::XfadeGroupPropertyId, "None" } })
    {
        ASSERT_TRUE (test::chooseMenuItem (rig.editor.createParameterMenu (parameter, Part::value), { "Default" }));
        EXPECT_EQ (rig.widget<CustomComboBox> (parameter.toString () + "ComboBox").getText (), shown);
    }

    // a value already at its default stays as it is and nobody hears of it
    test::PropertyChangeRecorder recorder (channel.getValueTree ());
    // The steps above left these three at their defaults, so choosing Default again writes equal
    // values, and the recorder must stay empty.
    for (const auto& parameter : { ChannelProperties::LevelPropertyId, ChannelProperties::LoopModePropertyId, ChannelProperties::XfadeGroupPropertyId })
        ASSERT_TRUE (test::chooseMenuItem (rig.editor.createParameterMenu (parameter, Part::value), { "Default" }));
    EXPECT_TRUE (recorder.changes.empty ());

    // nothing is clamped on the way
    channel.setLevel (40.0, false);
    // The value was put into the tree directly, past the text field. Cloning has to copy it as it
    // stands, so channel 4 gets the same 40.0.
    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createParameterMenu (ChannelProperties::LevelPropertyId, Part::value), { "Clone", "To Channel 4" }));
    EXPECT_EQ (rig.channel (3).getLevel (), 40.0);
}

TEST (ChannelEditorMenus, CloningTheChannelModeLocksTheDestinationsPanel)
{
    ChannelEditorRig rig;
    ChannelEditor second;
    rig.bind (second, 1);
    // Mode 2 is "Stereo/Right". It locks the source panel's pitch field, yet the mode's own menu
    // must still work for the clone that follows.
    rig.channel ().setChannelMode (2, false);
    EXPECT_FALSE (rig.widget<CustomTextEditorDouble> ("pitchTextEditor").isEnabled ());

    ASSERT_TRUE (test::chooseMenuItem (rig.editor.createParameterMenu (ChannelProperties::ChannelModePropertyId, Part::value), { "Clone", "To Channel 2" }));
    EXPECT_EQ (rig.channel (1).getChannelMode (), 2);
    // Nothing here touches the second panel directly, so its lock, overlay and text have to follow
    // from the change in channel 2's tree.
    EXPECT_FALSE (second.findChildWithID ("pitchTextEditor")->isEnabled ());
    EXPECT_TRUE (second.findChildWithID ("stereoRightOverlay")->isVisible ());
    EXPECT_EQ (dynamic_cast<juce::ComboBox*> (second.findChildWithID ("channelModeComboBox"))->getText (), "Stereo/Right");
}

//==============================================================================
TEST (ChannelEditorPanel, StereoRightDisablesExactlyTheListedChildren)
{
    ChannelEditorRig rig;
    // The overlay is the panel's last child, which JUCE paints on top. It signals the lock but
    // does not do the locking: the children are disabled one by one.
    auto& overlay = rig.widget<TransparantOverlay> ("stereoRightOverlay");
    EXPECT_FALSE (overlay.isVisible ());

    // Mode 2 is entered again between other modes, so locking and unlocking are both tested more
    // than once. Any value other than 2 must leave the children enabled, including 7.
    for (const auto mode : { 2, 0, 2, 1, 2, 3, 7 })
    {
        SCOPED_TRACE (mode);
        rig.channel ().setChannelMode (mode, false);
        const auto stereoRight = mode == 2;
        EXPECT_EQ (overlay.isVisible (), stereoRight);
        auto locked = 0;
        for (auto* child : rig.editor.getChildren ())
        {
            if (child == &overlay)
                continue;
            // isEnabled is also false when a parent is disabled, so this holds only while the
            // panel itself stays enabled and just the listed children are switched off.
            const auto listed = stereoRightLocked.contains (child->getComponentID ());
            EXPECT_EQ (child->isEnabled (), ! (stereoRight && listed)) << child->getComponentID ();
            locked += listed ? 1 : 0;
        }
        // Counts the listed names that were found among the children. A misspelt name in the list
        // would match no child and otherwise go unnoticed.
        EXPECT_EQ (locked, 59);
        // The mode chooser has to stay usable, or a channel in Stereo/Right could not be switched
        // back from its own panel.
        EXPECT_TRUE (rig.widget<CustomComboBox> ("channelModeComboBox").isEnabled ());
        EXPECT_TRUE (rig.editor.getZoneTabs ().isEnabled ());
    }

    // the overlay lies above everything and lets clicks through
    EXPECT_EQ (rig.editor.getChildren ().getLast (), &overlay);
    // Both start as true, so a false below must have come from the call.
    bool clicksSelf = true, clicksChildren = true;
    overlay.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_FALSE (clicksChildren);
}

TEST (ChannelEditorPanel, LayoutOfAnEightHundredByFourHundredPanel)
{
    ChannelEditorRig rig;
    struct Place
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };

    // The numbers belong together. The choosers at the right keep 3 pixels from the edge (732 + 65
    // = 797) and are 23 rows apart (6, 29, 52). The zone tabs fill the corner: 587 + 213 = 800 and
    // 78 + 322 = 400. The zones label ends at 655, two pixels before the chooser labels at 657. A
    // change to one of them usually moves its neighbours.
    const Place places[] {
        { "stereoRightOverlay", { 0, 0, 800, 400 } },
        { "toolsButton", { 5, 375, 40, 20 } },
        { "zonesLabel", { 602, 28, 53, 14 } },   // up to the chooser labels, not under them
        { "cvLabel", { 657, 6, 72, 20 } },
        { "zonesCVComboBox", { 732, 6, 65, 20 } },
        { "selectLabel", { 657, 29, 72, 20 } },
        { "zonesRTComboBox", { 732, 29, 65, 20 } },
        { "lengthEndLabel", { 657, 52, 72, 20 } },
        { "loopLengthIsEndComboBox", { 732, 52, 65, 20 } },
        { "zoneMaxVoltageLabel", { 589, 66, 40, 11 } },
        { "zoneTabs", { 587, 78, 213, 322 } },
        { "waveformDisplay", { 295, 293, 277, 97 } },
        { "pitchLabel", { 15, 5, 100, 20 } },
        { "pitchCVTextEditor", { 68, 48, 50, 20 } },
        { "linAMisExtEnvComboBox", { 51, 232, 66, 20 } },
        { "expAMTextEditor", { 68, 299, 50, 20 } },
        { "pMSourceComboBox", { 183, 26, 75, 20 } },
        { "phaseModIndexLabel", { 155, 73, 100, 20 } },
        { "arEnvelopeComponent", { 155, 272, 103, 44 } },
        { "spliceSmoothingButton", { 338, 114, 60, 20 } },
        { "mixModTextEditor", { 348, 248, 50, 20 } },
        { "channelModeComboBox", { 435, 21, 103, 20 } },
        { "autoTriggerComboBox", { 493, 46, 45, 20 } },
        { "xfadeGroupComboBox", { 488, 266, 50, 20 } },
    };

    for (const auto& place : places)
        EXPECT_EQ (rig.editor.findChildWithID (place.name)->getBounds (), place.bounds) << place.name;

    // every child has a place; among them 36 captions: 11 headings of 20 points, 5 labels of 12
    // and 20 of 14
    std::map<int, int> captionsByPointHeight;
    // Runs over the real children and not over the table above, so a newly added child without
    // bounds fails here even if nobody lists it. The two zone labels are left out of the caption
    // count.
    for (auto* child : rig.editor.getChildren ())
    {
        EXPECT_FALSE (child->getBounds ().isEmpty ()) << child->getComponentID ();
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && child->getComponentID () != "zonesLabel"
                                                                && child->getComponentID () != "zoneMaxVoltageLabel")
            ++captionsByPointHeight[juce::roundToInt (label->getFont ().getHeightInPoints ())];
    }
    // The whole map is compared, so a caption in an unexpected size fails by adding a key, even
    // when the total is still 36.
    EXPECT_EQ (captionsByPointHeight, (std::map<int, int> { { 12, 5 }, { 14, 20 }, { 20, 11 } }));
    EXPECT_EQ (rig.widget<juce::Label> ("phaseModSourceLabel").getText (), "PHASE MOD");
    EXPECT_EQ (rig.widget<juce::Label> ("lengthEndLabel").getText (), "LENGTH/END");
    EXPECT_FLOAT_EQ (rig.widget<juce::Label> ("pitchLabel").getFont ().getHeightInPoints (), 20.0f);
    EXPECT_EQ (rig.widget<juce::Label> ("semiLabel").getJustificationType (), juce::Justification::centredLeft);
    EXPECT_EQ (rig.widget<juce::Label> ("pitchLabel").findColour (juce::Label::textColourId), juce::Colours::black);
}

TEST (ChannelEditorPanel, SmallPanelsShrinkTheZoneAreaAndTheWaveform)
{
    ChannelEditorRig rig;
    // Smaller than the 213 columns and 78 rows that the zone tabs normally need at the left and
    // above, so the subtractions in the layout would go below zero without a limit.
    rig.editor.setSize (150, 50);
    // The tabs keep the full width of 150 from column 0, and their top is held at the panel's
    // bottom edge with a height of 0.
    EXPECT_EQ (rig.editor.findChildWithID ("zoneTabs")->getBounds (), juce::Rectangle<int> (0, 50, 150, 0));
    EXPECT_EQ (rig.editor.findChildWithID ("zonesLabel")->getY (), 14);
    // The voltage label keeps its 12 rows above the tabs: 78 - 66 in the large panel, 50 - 38
    // here.
    EXPECT_EQ (rig.editor.findChildWithID ("zoneMaxVoltageLabel")->getY (), 38);
    EXPECT_EQ (rig.editor.findChildWithID ("zonesCVComboBox")->getX (), 150 - 3 - 65);
    EXPECT_TRUE (rig.editor.findChildWithID ("waveformDisplay")->getBounds ().isEmpty ());
    // The waveform shrinks to nothing but keeps its corner, so it has the same place again when
    // the panel grows.
    EXPECT_EQ (rig.editor.findChildWithID ("waveformDisplay")->getPosition (), juce::Point<int> (295, 293));
}

TEST (ChannelEditorPanel, BindingSetsTheChannelIndexToolsAndTabs)
{
    ChannelEditor unbound;
    EXPECT_EQ (unbound.getChannelIndex (), -1);
    // No tools callback is set and no channel is bound, so the click must simply do nothing.
    // triggerClick posts its click, which is why the messages are delivered before the test goes
    // on.
    dynamic_cast<juce::Button*> (unbound.findChildWithID ("toolsButton"))->triggerClick ();
    test::deliverPostedMessages ();

    ChannelEditorRig rig ({ "Preset 1 :" }, 2);
    EXPECT_EQ (rig.editor.getChannelIndex (), 2);
    std::vector<int> toolsCalls;
    // The callback receives the index counted from 0, so the panel of channel 3 reports 2.
    rig.editor.displayToolsMenu = [&toolsCalls] (int channelIndex) { toolsCalls.push_back (channelIndex); };
    auto& tools = rig.widget<juce::TextButton> ("toolsButton");
    EXPECT_EQ (tools.getButtonText (), "TOOLS");
    EXPECT_EQ (tools.getTooltip (), "Channel Tools");
    tools.triggerClick ();
    test::deliverPostedMessages ();
    EXPECT_EQ (toolsCalls, std::vector<int> ({ 2 }));

    auto& tabs = rig.editor.getZoneTabs ();
    ASSERT_EQ (tabs.getNumTabs (), 8);
    EXPECT_EQ (tabs.getOrientation (), juce::TabbedButtonBar::TabsAtLeft);
    EXPECT_EQ (tabs.getTabBackgroundColour (0), juce::Colour (0xff464646));
    // Asking for a zone editor also builds it when needed, and it must then sit in the content
    // component of its own tab.
    EXPECT_EQ (rig.editor.getZoneEditor (3).getParentComponent (), tabs.getTabContentComponent (3));
    EXPECT_EQ (rig.widget<juce::Label> ("zoneMaxVoltageLabel").findColour (juce::Label::textColourId), juce::Colour (0xffe7e7e7));
}

TEST (ChannelEditorPanel, ShowingThePanelOrChangingTheZoneTabStopsTheAudition)
{
    ChannelEditorRig rig;
    // The state is set before the panel becomes visible, so the stop seen below can only come from
    // showing it.
    rig.audioPlayer.setPlayState (AudioPlayerProperties::PlayState::loop, false);
    juce::Component parent;
    // addChildComponent does not make the child visible, unlike addAndMakeVisible, so the change
    // of visibility happens in the setVisible call.
    parent.addChildComponent (rig.editor);
    rig.editor.setVisible (true);
    EXPECT_EQ (rig.audioPlayer.getPlayState (), AudioPlayerProperties::PlayState::stop);

    // the waveform follows the zone tab: zone 1's sample is loaded, zone 3 has none
    auto buffer = test::makeDecayingSine (1, 1000, 100.0);
    SampleProperties sample (rig.trees.getSampleTree (0, 0), WrapMode::existingOnly, ChangeCallbacks::off);
    sample.setLengthInSamples (buffer.getNumSamples ());
    sample.setAudioBufferPtr (&buffer);
    // Set after the length and buffer, so the waveform finds a complete sample when it hears of
    // the loaded state.
    sample.setStatus (SampleStatus::loaded);
    auto& waveform = rig.widget<WaveformDisplay> ("waveformDisplay");
    EXPECT_TRUE (waveform.isSampleShown ());

    rig.audioPlayer.setPlayState (AudioPlayerProperties::PlayState::play, false);
    // Index 2 is zone 3. One tab change has two effects to check: the audition stops and the
    // waveform turns to a zone without a loaded sample.
    rig.editor.getZoneTabs ().setCurrentTabIndex (2);
    EXPECT_EQ (rig.audioPlayer.getPlayState (), AudioPlayerProperties::PlayState::stop);
    EXPECT_FALSE (waveform.isSampleShown ());
    rig.editor.getZoneTabs ().setCurrentTabIndex (0);
    EXPECT_TRUE (waveform.isSampleShown ());

    // a visible panel bound again stops it as well
    rig.audioPlayer.setPlayState (AudioPlayerProperties::PlayState::play, false);
    // Binding to the same channel again counts too: the panel is already visible here, so no
    // change of visibility could cause the stop.
    rig.bind (rig.editor, 0);
    EXPECT_EQ (rig.audioPlayer.getPlayState (), AudioPlayerProperties::PlayState::stop);
}

TEST (ChannelEditorPanel, LoadsASampleIntoTheZoneOfTheCurrentTab)
{
    // Zone 1 already has a sample, which shows that loading goes by the current tab and leaves the
    // other zone's name alone.
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 2 :", "    Zone 1 :", "      Sample : first.wav" }, 1);
    const auto file = rig.trees.folder.get ().getChildFile ("hit.wav");
    // The file is written to the test's own folder first, as loading works on a real file. ASSERT
    // ends the test here if that fails.
    ASSERT_TRUE (test::writeAudioFile (file, test::AudioKind::wav, test::constantChannels ({ 0.5f }, 1000)));

    rig.editor.getZoneTabs ().setCurrentTabIndex (1);
    rig.editor.loadSampleIntoCurrentZone (file.getFullPathName ());
    // The zone keeps the bare file name although the full path was passed in.
    EXPECT_EQ (ZoneProperties (rig.trees.getZoneTree (1, 1), WrapMode::existingOnly).getSample (), "hit.wav");
    EXPECT_EQ (ZoneProperties (rig.trees.getZoneTree (1, 0), WrapMode::existingOnly).getSample (), "first.wav");
}

TEST (ChannelEditorPanel, AnUnboundPanelLeavesTheSharedTreesAlone)
{
    // Watches a tree shared across the program through a singleton. It is set up outside the inner
    // block so that it also hears what the panel's destructor might write.
    test::PropertyChangeRecorder recorder (ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getValueTree ());
    {
        ChannelEditor unbound;
        unbound.setSize (800, 400);
        EXPECT_FALSE (unbound.findChildWithID ("stereoRightOverlay")->isVisible ());
        auto* pitch = dynamic_cast<CustomTextEditorDouble*> (unbound.findChildWithID ("pitchTextEditor"));
        // Calls the drag callback directly to edit the pitch of a panel that was never bound. The
        // edit must not end up in the shared preset list.
        pitch->onDragCallback (DragSpeed::fast, +1);
    }
    EXPECT_TRUE (recorder.changes.empty ());
}

TEST (ChannelEditorPanel, PaintsTheBoxBehindTheTopVoltage)
{
    ChannelEditorRig rig;
    // The sampled point, (610, 65), is one row above the voltage label, which begins at row 66, so
    // it shows the box and no text. 0x46 is 70, and 70 / 1.2 is 58.3, cut to 58.
    const auto image = rig.editor.createComponentSnapshot (rig.editor.getLocalBounds ());
    // inside the box, above the label: the first tab's colour darkened once more
    EXPECT_EQ (image.getPixelAt (610, 65).getRed (), (juce::uint8) (0x46 / 1.2f));
    test::saveScreenshotIfAsked (rig.editor, "channel-editor-bare.png");
}

TEST (ChannelEditorPanel, PictureOfAChannelOnALoadedPreset)
{
    ChannelEditorRig rig ({ "Preset 12 :", "  Name : Picture", "  Channel 1 :", "    Pitch : -12.50", "    PitchCV : 1A 0.25",
                            "    LinFM : 2B -0.5", "    Level : -3.0", "    LinAMisExtEnv : 1", "    PMSource : 8",
                            "    PMIndex : 0.35", "    Attack : 12.5", "    Release : 40", "    AttackMod : 3C 0.5", "    Bits : 12.0",
                            "    Aliasing : 30", "    Reverse : 1", "    Pan : -0.25", "    MixLevel : -6.0", "    PlayMode : 1",
                            "    LoopMode : 1", "    XfadeGroup : A", "    ZonesCV : 4A", "    ZonesRT : 1", "    Zone 1 :",
                            "      Sample : kick.wav", "      MinVoltage : 1.5", "      SampleStart : 1000",
                            "      SampleEnd : 18000", "      LoopStart : 4000", "      LoopLength : 9000", "    Zone 2 :", "      Sample : snare.wav",
                            "      MinVoltage : -5.0" });
    // zone 1's sample as the sample cache publishes it once loaded
    auto buffer = test::makeDecayingSine (1, 20000, 700.0);
    // Only zone 1 gets audio. Zone 2 has a sample name in the preset but nothing published for it.
    SampleProperties sample (rig.trees.getSampleTree (0, 0), WrapMode::existingOnly, ChangeCallbacks::off);
    sample.setNumChannels (1);
    sample.setLengthInSamples (buffer.getNumSamples ());
    sample.setAudioBufferPtr (&buffer);
    sample.setStatus (SampleStatus::loaded);

    juce::Component background;
    background.setSize (800, 400);
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff9a9a9a)); }
    } backdrop;
    backdrop.setBounds (0, 0, 800, 400);
    // Children are painted in the order they are added, so the backdrop goes in before the editor
    // to lie behind it.
    background.addAndMakeVisible (backdrop);
    background.addAndMakeVisible (rig.editor);
    EXPECT_EQ (rig.widget<CustomTextEditorDouble> ("pitchTextEditor").getText (), "-12.50");
    // The preset stores PMSource as the number 8 and the chooser shows its name, so this checks
    // the translation as well as the binding.
    EXPECT_EQ (rig.widget<CustomComboBox> ("pMSourceComboBox").getText (), "Left Input");
    test::saveScreenshotIfAsked (background, "channel-editor.png");
}

// Only the shown zone's editor is built with the panel; another is built when its tab is first
// shown or it is asked for, and then shows the channel as it is by then. Until it is built, the
// panel keeps that zone's side rule (a loaded mono sample has no right side).
TEST (ChannelEditorPanel, ZoneEditorsAreBuiltWhenFirstShownAndShowTheChannelAsItIsThen)
{
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      Sample : a.wav", "    Zone 2 :", "      Sample : b.wav",
                            "    Zone 3 :", "      Sample : c.wav" });
    EXPECT_TRUE (rig.editor.isZoneEditorBuilt (0));
    // Only tab 0 has been shown so far. Asking isZoneEditorBuilt does not build an editor, whereas
    // getZoneEditor does, so the order of the calls in this test matters.
    for (auto zoneIndex = 1; zoneIndex < 8; ++zoneIndex)
        EXPECT_FALSE (rig.editor.isZoneEditorBuilt (zoneIndex)) << zoneIndex;

    // changes of the channel and of a zone made while the zone editor is not built
    ZoneProperties zone2 (ChannelProperties (rig.trees.getChannelTree (0)).getZoneVT (1), WrapMode::existingOnly, ChangeCallbacks::off);
    // Zone 2's editor does not exist yet and cannot hear this, so it has to read the value when it
    // is built. The text "+1.25" further down checks that.
    zone2.setPitchOffset (1.25, false);
    rig.channel ().setChannelMode (2, false);   // Stereo/Right

    // a right side asked of zone 3's loaded mono sample becomes the left one
    SampleProperties sample3 (rig.trees.getSampleTree (0, 2), WrapMode::existingOnly, ChangeCallbacks::off);
    sample3.setNumChannels (1);
    sample3.setStatus (SampleStatus::loaded);
    ZoneProperties zone3 (ChannelProperties (rig.trees.getChannelTree (0)).getZoneVT (2), WrapMode::existingOnly, ChangeCallbacks::off);
    zone3.setSide (1);
    // The side was set to 1 and reads 0 right after, with no messages delivered. Zone 3's editor
    // is not built at this point, so the panel made the correction.
    EXPECT_EQ (zone3.getSide (), 0);

    auto& tabs = rig.editor.getZoneTabs ();
    tabs.setCurrentTabIndex (1);
    ASSERT_TRUE (rig.editor.isZoneEditorBuilt (1));
    auto& shown = rig.editor.getZoneEditor (1);
    EXPECT_EQ (shown.getParentComponent (), tabs.getTabContentComponent (1));
    // An editor built late must also be given its size, as the tab was laid out before the editor
    // existed.
    EXPECT_EQ (shown.getBounds (), tabs.getTabContentComponent (1)->getLocalBounds ());
    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (shown.findChildWithID ("PitchOffset"))->getText (), "+1.25");
    EXPECT_FALSE (shown.findChildWithID ("Tools")->isEnabled ()) << "built into a Stereo/Right channel: locked";
    // Showing zone 2 builds that editor and no other.
    EXPECT_FALSE (rig.editor.isZoneEditorBuilt (2));

    // asked for, it is built as well; the panel's later changes reach it
    auto& asked = rig.editor.getZoneEditor (2);
    EXPECT_TRUE (rig.editor.isZoneEditorBuilt (2));
    rig.channel ().setChannelMode (0, false);
    // This editor was built while the channel was locked and is unlocked by the later change, so
    // building it also connected it to the panel's updates.
    EXPECT_TRUE (asked.findChildWithID ("Tools")->isEnabled ());
    EXPECT_TRUE (shown.findChildWithID ("Tools")->isEnabled ());

    // the built editor keeps the side rule itself
    zone3.setSide (1);
    EXPECT_EQ (zone3.getSide (), 0);
    // With two channels the right side exists, so the same call that was turned back to 0 twice
    // now keeps 1.
    sample3.setNumChannels (2);
    zone3.setSide (1);
    EXPECT_EQ (zone3.getSide (), 1);
}

// A zone's minimum voltage is valid only between its used neighbours' (the last used zone's only
// at -5.00): its colour follows the other zones' voltages and samples, also where its own text
// stays the same, and an editor built later shows the colour of the channel as it is then.
TEST (ChannelEditorPanel, MinimumVoltageColoursFollowTheOtherZones)
{
    // four used zones, all at 0.00: only the lowest voltage is right for the last one, and no
    // voltage between two neighbours at 0.00
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      Sample : a.wav", "    Zone 2 :", "      Sample : b.wav",
                            "    Zone 3 :", "      Sample : c.wav", "    Zone 4 :", "      Sample : d.wav" });
    // Returns a fresh wrapper around the zone's tree on each call. Writes through it reach the
    // tree that the panel listens to.
    const auto zone = [&rig] (int zoneIndex)
    {
        return ZoneProperties (ChannelProperties (rig.trees.getChannelTree (0)).getZoneVT (zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
    };
    // The first call for a zone builds its editor, so the first check of zone 3 below tests a
    // newly built editor and the later ones test updates.
    const auto minVoltageColour = [&rig] (int zoneIndex)
    {
        // (at half alpha, as the field is disabled while no sample is loaded)
        return test::textColourOf (*dynamic_cast<juce::TextEditor*> (rig.editor.getZoneEditor (zoneIndex).findChildWithID ("MinVoltage")))
            .withAlpha ((juce::uint8) 0xff);
    };
    const juce::Colour red { 0xffff0000 }, white { 0xffffffff };
    // Calls posted while the preset was loaded are run first, so the colours below do not depend
    // on when those would have arrived.
    ASSERT_TRUE (test::runPostedCalls ());

    EXPECT_EQ (minVoltageColour (2), red) << "built after the preset came in, between two zones at 0.00";
    // Voltages have to fall from zone to zone. After both writes zone 3's 0.00 lies between 2.00
    // and -5.00, although zone 3 itself was not touched.
    zone (1).setMinVoltage (2.0, false);
    zone (3).setMinVoltage (-5.0, false);
    EXPECT_EQ (minVoltageColour (2), white) << "0.00 between 2.00 and -5.00, its own text unchanged";
    // Zone 4 is the last used zone and now holds -5.00, the one value allowed there.
    EXPECT_EQ (minVoltageColour (3), white);

    // the last zone's sample gone: zone 3 is the last used one, at 0.00 instead of -5.00
    zone (3).setSample ("");
    EXPECT_EQ (minVoltageColour (2), red);
}


// A sample put into the zone after the last used one makes it the last, at -5.00: its minimum
// voltage is valid, and the screen shows it white, not in the red that the zones' changes on the
// way there gave it for a moment; also when the panel of that zone is the one on the screen.
TEST (ChannelEditorPanel, AZoneThatBecomesTheLastUsedOneShowsItsVoltageValidOnTheScreen)
{
    // Zone 1 is the only used zone and so holds -5.00. Loading into zone 2 takes the last place
    // from it, which forces voltages to change on the way.
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      Sample : a.wav", "      MinVoltage : -5.00" });
    const auto file = rig.trees.folder.get ().getChildFile ("b.wav");
    std::vector<float> samples (2000, 0.25f);
    ASSERT_TRUE (test::writeAudioFile (file, test::AudioKind::wav, { samples }));

    // A look and feel that notes the text colour each editor is painted with. The test needs it
    // because a colour can be set correctly and still not be repainted.
    test::PaintedTextColours paintedColours;
    // Gives the panel a native window, and with it a peer that really paints. Without one no
    // repaint would ever happen.
    rig.editor.addToDesktop (0);
    rig.editor.setVisible (true);
    rig.editor.getZoneTabs ().setCurrentTabIndex (1);
    auto& zone2 = rig.editor.getZoneEditor (1);
    // Children without a look and feel of their own use their parent's, so setting it on the zone
    // editor covers the voltage field too.
    zone2.setLookAndFeel (&paintedColours);
    auto* minVoltage = dynamic_cast<juce::TextEditor*> (zone2.findChildWithID ("MinVoltage"));
    ASSERT_NE (minVoltage, nullptr);
    const auto painted = [&] (juce::uint32 colour)
    {
        // Keeps the message loop running until the colour appears or 2000 ms have passed, since
        // repaints come with later messages and not with the change itself.
        return test::runMessageLoopUntil ([&]
        {
            // Pending repaints are carried out before the comparison, so it sees the latest state.
            // A field that was never painted reads as 0, which becomes opaque black and cannot
            // pass for white.
            if (auto* peer = rig.editor.getPeer ())
                peer->performAnyPendingRepaintsNow ();
            // (whether enabled or not: the rig loads no samples)
            return (paintedColours.painted[minVoltage] | 0xff000000) == colour;
        }, 2000);
    };
    // A component that is not showing is not painted, so without this check the wait below would
    // just run out.
    ASSERT_TRUE (zone2.isShowing ());
    ASSERT_TRUE (painted (0xffffffff)) << "an unused zone's voltage is no error; painted "
                                       << juce::String::toHexString ((int) paintedColours.painted[minVoltage]);

    ASSERT_TRUE (zone2.loadSamples (1, { file.getFullPathName () }));
    ZoneProperties zone (ChannelProperties (rig.trees.getChannelTree (0)).getZoneVT (1), WrapMode::existingOnly, ChangeCallbacks::off);
    // The name and voltage are asserted first: the colour means something only if the zone was
    // filled and became the last one at -5.00.
    ASSERT_EQ (zone.getSample (), "b.wav");
    ASSERT_EQ (zone.getMinVoltage (), -5.0);
    // On failure the message gives both the colour last painted and the colour the field holds. If
    // they differ, a repaint did not happen; if they agree, the colour itself was chosen wrongly.
    EXPECT_TRUE (painted (0xffffffff)) << "painted " << juce::String::toHexString ((int) paintedColours.painted[minVoltage])
                                       << ", holds " << minVoltage->findColour (juce::TextEditor::textColourId).toString ();
    // The look and feel was declared after the rig and is destroyed before it, so the zone editor
    // has to let go of it first.
    zone2.setLookAndFeel (nullptr);
}
