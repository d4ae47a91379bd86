/*
 * Exercises the channel editor's parameter widgets against the stored channel, in both directions:
 * user input must reach the model, and model changes must reach the widgets. Each test builds its
 * own ChannelEditorRig, finds widgets by the parameter name plus a suffix such as "TextEditor",
 * "ComboBox" or "Button", and acts through test helpers or the widgets' own callbacks. It then
 * compares the stored value, including its type where that matters, with the text shown. Some
 * widget work arrives as posted messages, so those tests deliver the messages before their last
 * checks. The parameter presets that supply limits are shared between rigs, so a test that alters
 * one has to restore it.
 */
#include <gtest/gtest.h>

#include "gui/editor/channel/ChannelEditorRig.h"
#include "gui/widgets/WidgetTestHelpers.h"

#include "assimil8or/preset/ParameterToolTipData.h"
#include "assimil8or/preset/PresetFixtures.h"
#include "assimil8or/preset/PropertyChangeRecorder.h"
#include "assimil8or/preset/PresetComparison.h"
#include "gui/editor/AREnvelopeLink.h"

#include <cmath>
#include <optional>

namespace
{
    using Kind = ChannelParameterTable::Kind;
    using test::ChannelEditorRig;

    // The order matches the slowUp, mediumUp and fastUp columns of NumberCase, because the drag
    // loop uses one index for both arrays.
    constexpr DragSpeed speeds[] { DragSpeed::slow, DragSpeed::medium, DragSpeed::fast };

    // The returned ValueTree is a reference-counted handle to the preset's own data, so it stays
    // usable after the temporary wrapper is gone, and a write through it is seen by other readers
    // of that preset.
    juce::ValueTree parameterPresetChannel (const juce::String& name)
    {
        return ChannelProperties (test::getParameterPreset (name)).getValueTree ();
    }

    // Changes one value of a shared parameter preset for the life of the object.
    class ScopedParameterPresetValue
    {
    public:
        // The initialisers run in the order the members are declared, so channel must stay
        // declared before previous, which is read from it. The old value is captured before the
        // body overwrites it.
        ScopedParameterPresetValue (const juce::String& presetName, const juce::Identifier& property, const juce::var& value)
            : channel (parameterPresetChannel (presetName)), property (property), previous (channel.getProperty (property))
        {
            channel.setProperty (property, value, nullptr);
        }

        // Restoring in the destructor also covers a test that leaves its scope early through a
        // failed ASSERT. Without it, later tests in the same process would see the altered limits.
        ~ScopedParameterPresetValue () { channel.setProperty (property, previous, nullptr); }

    private:
        juce::ValueTree channel;
        juce::Identifier property;
        juce::var previous;
    };

    // The forty parameters in the order the editor builds them, with their widget kind.
    const std::vector<std::pair<const char*, Kind>> expectedParameters {
        { "pitch", Kind::number }, { "pitchCV", Kind::cvPair }, { "linFM", Kind::cvPair }, { "expFM", Kind::cvPair },
        { "level", Kind::number }, { "linAMisExtEnv", Kind::choiceBool }, { "linAM", Kind::cvPair }, { "expAM", Kind::cvPair },
        { "pMSource", Kind::choiceIndex }, { "phaseCV", Kind::cvPair }, { "pMIndex", Kind::number }, { "pMIndexMod", Kind::cvPair },
        { "attackFromCurrent", Kind::choiceBool }, { "attack", Kind::number }, { "attackMod", Kind::cvPair },
        { "release", Kind::number }, { "releaseMod", Kind::cvPair }, { "bits", Kind::number }, { "bitsMod", Kind::cvPair },
        { "aliasing", Kind::integer }, { "aliasingMod", Kind::cvPair }, { "reverse", Kind::toggle },
        { "spliceSmoothing", Kind::toggle }, { "pan", Kind::number }, { "panMod", Kind::cvPair }, { "mixLevel", Kind::number },
        { "mixModIsFader", Kind::choiceBool }, { "mixMod", Kind::cvPair }, { "channelMode", Kind::choiceIndex },
        { "autoTrigger", Kind::choiceBool }, { "playMode", Kind::choiceIndex }, { "sampleStartMod", Kind::cvPair },
        { "sampleEndMod", Kind::cvPair }, { "loopMode", Kind::choiceIndex }, { "loopStartMod", Kind::cvPair },
        { "loopLengthMod", Kind::cvPair }, { "xfadeGroup", Kind::choiceText }, { "zonesCV", Kind::cvInput },
        { "zonesRT", Kind::choiceIndex }, { "loopLengthIsEnd", Kind::choiceBool },
    };

    // Numbers: limits, one step of each speed up from 'from', and texts of a few values.
    struct NumberCase
    {
        // Also the stem of the widget's ID: "pitch" leads to "pitchTextEditor".
        const char* parameter;
        double min, max;
        double from;
        // Expected results of one upward step, not step sizes. Each is measured afresh from
        // 'from', so for pitch 0.1 is the medium step alone and not slow plus medium.
        double slowUp, mediumUp, fastUp;
        std::vector<std::pair<double, const char*>> texts;
        // The characters the field lets through, used to work out what remains of a mixed typed
        // string.
        const char* inputFilter;
    };

    // Most fast steps are a tenth of the range: pitch spans 156, giving 15.6, and bits spans 31,
    // so 9.9 becomes 13.0. The exceptions are pMIndex, which goes 0 to 1 in one step, and pan,
    // which moves by 0.5. Attack and release change their number of decimals with the size of the
    // value: 0.005 shows four, 0.01 and 0.05 show three, 1.5 shows two.
    const std::vector<NumberCase> numberCases {
        { "pitch", -96.0, 60.0, 0.0, 0.01, 0.1, 15.6, { { 12.0, "+12.00" }, { 0.0, "+0.00" }, { -3.25, "-3.25" } }, "+-.0123456789" },
        { "level", -90.0, 6.0, -10.0, -9.9, -9.0, -0.4, { { 0.0, "0.0" }, { -3.0, "-3.0" } }, "+-.0123456789" },
        { "pMIndex", 0.0, 1.0, 0.0, 0.01, 0.1, 1.0, { { 0.25, "+0.25" } }, "+-.0123456789" },
        { "attack", 0.0, 99.0, 0.5, 0.6, 1.0, 10.4, { { 0.005, "0.0050" }, { 0.05, "0.050" }, { 0.01, "0.010" }, { 1.5, "1.50" }, { 99.0, "99.00" } }, ".0123456789" },
        { "release", 0.0, 99.0, 0.5, 0.6, 1.0, 10.4, { { 0.005, "0.0050" }, { 12.5, "12.50" } }, ".0123456789" },
        { "bits", 1.0, 32.0, 9.9, 10.0, 10.4, 13.0, { { 9.9, "9.9" }, { 32.0, "32.0" } }, "+-.0123456789" },
        { "aliasing", 0.0, 100.0, 50.0, 51.0, 55.0, 60.0, { { 42.0, "42" } }, "0123456789" },
        { "pan", -1.0, 1.0, 0.0, 0.01, 0.1, 0.5, { { 0.5, "+0.50" }, { -0.5, "-0.50" } }, "+-.0123456789" },
        { "mixLevel", -90.0, 6.0, -10.0, -9.9, -9.0, -0.4, { { 1.0, "1.0" } }, "+-.0123456789" },
    };

    // The value field of a number or integer parameter, as its base class.
    struct NumberField
    {
        // Looks the component up once and casts it to each possible type, so the cast that does
        // not fit leaves a null pointer. The pointers belong to the rig's editor, so a NumberField
        // must not outlive its rig.
        NumberField (ChannelEditorRig& rig, const juce::String& parameter)
        {
            auto* component = rig.editor.findChildWithID (parameter + "TextEditor");
            doubleEditor = dynamic_cast<CustomTextEditor<double>*> (component);
            intEditor = dynamic_cast<CustomTextEditor<int>*> (component);
            textEditor = dynamic_cast<juce::TextEditor*> (component);
        }

        // Falls through to intEditor whenever doubleEditor is null, so one of the two must have
        // been found before this is called. The same holds for max, text and drag.
        double min () const { return doubleEditor != nullptr ? doubleEditor->getMinValueCallback () : intEditor->getMinValueCallback (); }
        double max () const { return doubleEditor != nullptr ? doubleEditor->getMaxValueCallback () : intEditor->getMaxValueCallback (); }
        // The cast drops any fraction before an integer field formats the value, so 42.0 is shown
        // as "42".
        juce::String text (double value) const { return doubleEditor != nullptr ? doubleEditor->toStringCallback (value) : intEditor->toStringCallback ((int) value); }
        // Calls the drag callback directly with a speed and a direction of +1 or -1, so no mouse
        // events are needed.
        void drag (DragSpeed speed, int direction) const
        {
            if (doubleEditor != nullptr)
                doubleEditor->onDragCallback (speed, direction);
            else
                intEditor->onDragCallback (speed, direction);
        }

        CustomTextEditor<double>* doubleEditor { nullptr };
        CustomTextEditor<int>* intEditor { nullptr };
        // Common base of both editor types, for reading and typing text. It is null when no text
        // field has the ID, which makes it the one pointer to test for presence.
        juce::TextEditor* textEditor { nullptr };
    };

    // Collects the item texts and at the same time checks that the IDs run 1, 2, 3 and so on.
    // Tests that pick an item by ID rely on this: ID 3 is the item at index 2.
    juce::StringArray comboItems (const juce::ComboBox& comboBox)
    {
        juce::StringArray items;
        for (int i = 0; i < comboBox.getNumItems (); ++i)
        {
            EXPECT_EQ (comboBox.getItemId (i), i + 1);
            items.add (comboBox.getItemText (i));
        }
        return items;
    }
}

//==============================================================================
TEST (ChannelEditorParameters, TheTableHoldsTheFortyParametersInBuildingOrderWithTheirWidgets)
{
    ChannelEditorRig rig;
    const ParameterToolTipData toolTips (ParameterToolTipData::parseEmbeddedToolTips ());

    const auto& rows = ChannelParameterTable::getRows ();
    // An ASSERT rather than an EXPECT, because the loop indexes both lists with the same i and
    // would run past the shorter one.
    ASSERT_EQ (rows.size (), expectedParameters.size ());
    for (size_t i = 0; i < rows.size (); ++i)
    {
        const auto& row = rows[i];
        const auto name = juce::String (expectedParameters[i].first);
        SCOPED_TRACE (name);
        EXPECT_EQ (row.property.toString (), name);
        EXPECT_EQ (row.kind, expectedParameters[i].second);

        // every tooltip key is the parameter's name with a capital and exists in "Channel"
        EXPECT_EQ (row.toolTipKey, name.substring (0, 1).toUpperCase () + name.substring (1));
        // Looked up from the embedded data rather than written out here, so a changed tooltip text
        // needs no change in this test. The check that it is not empty keeps two missing texts
        // from counting as a match.
        const auto toolTip = toolTips.getToolTip ("Channel", row.toolTipKey);
        EXPECT_TRUE (toolTip.isNotEmpty ());

        switch (row.kind)
        {
            case Kind::number:
                EXPECT_EQ (rig.widget<CustomTextEditorDouble> (name + "TextEditor").getTooltip (), toolTip);
                break;
            case Kind::integer:
                EXPECT_EQ (rig.widget<CustomTextEditorInt> (name + "TextEditor").getTooltip (), toolTip);
                break;
            case Kind::cvPair:
            {
                // both widgets of a pair carry the same tooltip; the amount limits are the presets'
                auto& amount = rig.widget<CvOffsetTextEditor> (name + "TextEditor");
                auto& cvInput = rig.widget<CvInputChannelComboBox> (name + "ComboBox");
                EXPECT_EQ (amount.getTooltip (), toolTip);
                EXPECT_EQ (cvInput.getComboBox ().getTooltip (), toolTip);
                // "Off" plus the inputs 0 to 8 with the letters A, B and C: 1 + 9 * 3 = 28.
                EXPECT_EQ (cvInput.getNumItems (), 28);
                EXPECT_EQ (amount.getMinValueCallback (), -1.0);
                EXPECT_EQ (amount.getMaxValueCallback (), 1.0);
                // The letters are filtered out while the sign and the digit stay, so "a-1x" leaves
                // "-1".
                test::typeText (amount, "a-1x");
                EXPECT_EQ (amount.getText (), "-1");
                break;
            }
            case Kind::choiceIndex:
            case Kind::choiceBool:
            case Kind::choiceText:
            {
                auto& comboBox = rig.widget<CustomComboBox> (name + "ComboBox");
                EXPECT_EQ (comboBox.getTooltip (), toolTip);
                // Compares with the table's own item list, which proves that table and widget
                // agree but not that the texts are right. Two lists are therefore spelled out
                // after the loop.
                EXPECT_EQ (comboItems (comboBox), row.items);
                if (row.kind == Kind::choiceBool)
                    EXPECT_EQ (comboBox.getNumItems (), 2);
                break;
            }
            case Kind::cvInput:
                EXPECT_EQ (rig.widget<CvInputChannelComboBox> (name + "ComboBox").getComboBox ().getTooltip (), toolTip);
                break;
            case Kind::toggle:
            {
                auto& button = rig.widget<CustomTextButton> (name + "Button");
                EXPECT_EQ (button.getTooltip (), toolTip);
                // Without this state a click would not flip the button, so it could not hold an on
                // or off value.
                EXPECT_TRUE (button.getClickingTogglesState ());
                break;
            }
        }
    }

    // Literal texts, independent of the table. Order matters as much as wording, since a
    // choiceIndex parameter stores the position: "Channel 3" is stored as 2.
    EXPECT_EQ (comboItems (rig.widget<CustomComboBox> ("pMSourceComboBox")),
               juce::StringArray ({ "Channel 1", "Channel 2", "Channel 3", "Channel 4", "Channel 5", "Channel 6", "Channel 7",
                                    "Channel 8", "Left Input", "Right Input", "Phase CV" }));
    EXPECT_EQ (comboItems (rig.widget<CustomComboBox> ("channelModeComboBox")), juce::StringArray ({ "Master", "Link", "Stereo/Right", "Cycle" }));
    EXPECT_EQ (rig.widget<CustomTextButton> ("reverseButton").getButtonText (), "REV");
    EXPECT_EQ (rig.widget<CustomTextButton> ("spliceSmoothingButton").getButtonText (), "SMOOTH");
}

TEST (ChannelEditorParameters, NumberFieldsTakeLimitsLiveFromTheParameterPresetsAndStepFromTheStoredValue)
{
    ChannelEditorRig rig;
    auto channel = rig.channel ();

    for (const auto& numberCase : numberCases)
    {
        SCOPED_TRACE (numberCase.parameter);
        const juce::Identifier parameter (numberCase.parameter);
        NumberField field (rig, numberCase.parameter);
        // Stops the test here if the field is missing, because the calls below would go through a
        // null pointer.
        ASSERT_NE (field.textEditor, nullptr);

        EXPECT_EQ (field.min (), numberCase.min);
        EXPECT_EQ (field.max (), numberCase.max);
        {
            // limits are read at each use
            ScopedParameterPresetValue lower ("min", parameter, numberCase.min + 1.0);
            ScopedParameterPresetValue upper ("max", parameter, numberCase.max - 1.0);
            // For pMIndex the two changes cross over, giving a minimum of 1 and a maximum of 0.
            // That does no harm because the limits are only read in this block, and both presets
            // are restored before any drag.
            EXPECT_EQ (field.min (), numberCase.min + 1.0);
            EXPECT_EQ (field.max (), numberCase.max - 1.0);
        }

        for (const auto& [value, text] : numberCase.texts)
            EXPECT_EQ (field.text (value), text) << value;

        // Shares its index with the speeds array.
        const double expectedUp[] { numberCase.slowUp, numberCase.mediumUp, numberCase.fastUp };
        for (size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE ((int) i);
            // Written in the type the parameter is stored as, so an integer field starts from an
            // int and not from a double.
            if (field.intEditor != nullptr)
                channel.setValue<int> ((int) numberCase.from, parameter, false);
            else
                channel.setValue<double> (numberCase.from, parameter, false);
            field.drag (speeds[i], +1);
            // The tolerance absorbs floating-point error, since a result such as 0.5 + 0.1 need
            // not equal the literal exactly.
            EXPECT_NEAR (channel.getValue<double> (parameter), expectedUp[i], 1e-9);
            // The field must show the new value in its own format straight after the step, with no
            // message delivery in between.
            EXPECT_EQ (field.textEditor->getText (), field.text (channel.getValue<double> (parameter)));
        }

        // stepping past a limit stops there
        channel.setValue<double> (numberCase.max, parameter, false);
        field.drag (DragSpeed::fast, +1);
        // Compared exactly, unlike the steps above, because a step that hits a limit must give the
        // limit itself and not a rounded sum.
        EXPECT_EQ (channel.getValue<double> (parameter), numberCase.max);
        channel.setValue<double> (numberCase.min, parameter, false);
        field.drag (DragSpeed::fast, -1);
        EXPECT_EQ (channel.getValue<double> (parameter), numberCase.min);

        // the characters a field accepts
        test::typeText (*field.textEditor, "a+-.1x");
        // Keeps the characters of "+-.1" that the filter allows: all four for pitch, ".1" for
        // attack and "1" for aliasing. The letters are left out beforehand because no filter holds
        // them.
        const auto accepted = juce::String ("+-.1").retainCharacters (numberCase.inputFilter);
        EXPECT_EQ (field.textEditor->getText (), accepted);
    }
}

TEST (ChannelEditorParameters, SpotValuesOfTheStepRules)
{
    ChannelEditorRig rig;
    auto channel = rig.channel ();

    // One drag from a given stored value. The table aims at places where the step size changes or
    // a limit cuts the step short.
    struct Step
    {
        const char* parameter;
        double from;
        DragSpeed speed;
        int direction;
        double expected;
    };

    // The step size depends on the value the drag starts from. Bits moves by 0.1 below 10 and by 1
    // from 10 up, so 10.0 goes down to 9.0, but 9.0 goes down to 8.9. Attack moves by 0.0001 at
    // 0.005, by 0.001 at 0.01 and 0.05, by 0.1 at 0.5 and by 1 at 1.0. A medium step there is five
    // slow ones: release 0.05 becomes 0.055.
    const Step steps[] {
        { "pitch", 0.0, DragSpeed::fast, +1, 15.6 },
        { "pitch", 55.0, DragSpeed::fast, +1, 60.0 },
        { "bits", 9.9, DragSpeed::slow, +1, 10.0 },
        { "bits", 10.0, DragSpeed::slow, -1, 9.0 },
        { "bits", 9.0, DragSpeed::slow, -1, 8.9 },
        { "attack", 0.5, DragSpeed::slow, +1, 0.6 },
        { "attack", 0.5, DragSpeed::medium, +1, 1.0 },
        { "attack", 0.05, DragSpeed::slow, +1, 0.051 },
        { "attack", 0.005, DragSpeed::slow, +1, 0.0051 },
        { "attack", 0.01, DragSpeed::slow, +1, 0.011 },
        { "attack", 1.0, DragSpeed::slow, +1, 2.0 },
        { "attack", 0.0, DragSpeed::slow, -1, 0.0 },
        { "attack", 0.0, DragSpeed::fast, +1, 9.9 },
        { "release", 0.05, DragSpeed::medium, +1, 0.055 },
        { "aliasing", 95.0, DragSpeed::fast, +1, 100.0 },
        { "aliasing", 5.0, DragSpeed::fast, -1, 0.0 },
        { "pMIndex", 0.3, DragSpeed::fast, +1, 1.0 },
        { "pan", 0.0, DragSpeed::fast, +1, 0.5 },
        { "level", 0.0, DragSpeed::fast, -1, -9.6 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.parameter) + " from " + juce::String (step.from));
        const juce::Identifier parameter (step.parameter);
        // Looked up again for each row, as consecutive rows may switch between a double field and
        // the integer field of aliasing.
        NumberField field (rig, step.parameter);
        if (field.intEditor != nullptr)
            channel.setValue<int> ((int) step.from, parameter, false);
        else
            channel.setValue<double> (step.from, parameter, false);
        field.drag (step.speed, step.direction);
        EXPECT_NEAR (channel.getValue<double> (parameter), step.expected, 1e-9);
    }
}

TEST (ChannelEditorParameters, DragsStartFromTheStoredValueNotFromTypedText)
{
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    Pitch : 2.00", "    PitchCV : 1A 0.5" });
    auto& pitch = rig.widget<CustomTextEditorDouble> ("pitchTextEditor");
    // Typed but not committed, so the model still holds 2.00. A drag that read the field would
    // give 30.01.
    test::typeText (pitch, "30");
    pitch.onDragCallback (DragSpeed::slow, +1);
    EXPECT_DOUBLE_EQ (rig.channel ().getPitch (), 2.01);
    EXPECT_EQ (pitch.getText (), "+2.01");

    // the amount field steps the stored amount: medium 0.5 -> 0.75 -> 1.0 -> 1.0
    auto& amount = rig.widget<CvOffsetTextEditor> ("pitchCVTextEditor");
    test::typeText (amount, "-0.9");
    // The third pass starts at the upper limit and has to stay there. The input "1A" must survive
    // each amount step, since both halves are stored as one value.
    for (const auto expected : { 0.75, 1.0, 1.0 })
    {
        amount.onDragCallback (DragSpeed::medium, +1);
        EXPECT_EQ (rig.channel ().getPitchCV (), CvInputAndAmount ("1A", expected));
    }
    EXPECT_EQ (amount.getText (), "+1.00");
}

// Covers steps on index, bool, text and CV input choices. A slow or medium step moves one item and
// a fast step two, stopping at the ends of the list.
TEST (ChannelEditorParameters, ChoiceStepsMoveTheStoredChoiceAndTheWidgetFollowsTheModel)
{
    struct Case
    {
        const char* presetLine;
        const char* widget;
        DragSpeed speed;
        int direction;
        // Its type carries meaning: an int, a bool or a string selects how the stored value is
        // compared below.
        juce::var expectedStored;
        juce::String expectedShown;
    };

    // A value without an item counts as position -1. PlayMode 7 therefore goes to 0 with a slow
    // step up and to 1 with a fast one, while a step down stops at 0. A CV pair with no input
    // behaves alike: slow gives "Off" and fast gives "0A". Rows such as PlayMode 0 with a fast
    // step show the stop at the last item.
    const Case cases[] {
        // a stored index without an item leaves the box empty; a step down selects the first item
        { "PlayMode : 5", "playModeComboBox", DragSpeed::slow, -1, 0, "Gated" },
        { "PlayMode : 7", "playModeComboBox", DragSpeed::slow, +1, 0, "Gated" },
        { "PlayMode : 7", "playModeComboBox", DragSpeed::fast, +1, 1, "One Shot" },
        { "PlayMode : 0", "playModeComboBox", DragSpeed::fast, +1, 1, "One Shot" },
        { "PMSource : 0", "pMSourceComboBox", DragSpeed::fast, +1, 2, "Channel 3" },
        { "PMSource : 0", "pMSourceComboBox", DragSpeed::medium, -1, 0, "Channel 1" },
        { "AttackFromCurrent : 0", "attackFromCurrentComboBox", DragSpeed::fast, +1, true, "Current" },
        { "LoopLengthIsEnd : 1", "loopLengthIsEndComboBox", DragSpeed::slow, -1, false, "Length" },
        { "XfadeGroup : None", "xfadeGroupComboBox", DragSpeed::fast, +1, "B", "B" },
        { "XfadeGroup : D", "xfadeGroupComboBox", DragSpeed::slow, +1, "D", "D" },
        { "ZonesCV : Off", "zonesCVComboBox", DragSpeed::fast, +1, "0B", "0B" },
        { "ZonesRT : 3", "zonesRTComboBox", DragSpeed::slow, +1, 3, "Random" },
        // a CV input step keeps the stored amount exactly
        { "PitchCV : Off 0.1234", "pitchCVComboBox", DragSpeed::fast, +1, "0B 0.1234", "0B" },
        { "PitchCV : Off 0.5", "pitchCVComboBox", DragSpeed::slow, -1, "Off 0.5000", "Off" },
        { "PitchCV : 8C 0.5", "pitchCVComboBox", DragSpeed::slow, +1, "8C 0.5000", "8C" },
        { "PitchCV : 0.5", "pitchCVComboBox", DragSpeed::slow, +1, "Off 0.5000", "Off" },
        { "PitchCV : 0.5", "pitchCVComboBox", DragSpeed::fast, +1, "0A 0.5000", "0A" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String (testCase.presetLine) + " " + testCase.widget);
        // A new rig for each row, so that every step starts from the value in its preset line.
        ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", juce::String ("    ") + testCase.presetLine });
        const auto widgetName = juce::String (testCase.widget);
        // Cuts the suffix off the widget ID to get the property name: "playModeComboBox" gives
        // "playMode".
        const auto parameter = juce::Identifier (widgetName.upToLastOccurrenceOf ("ComboBox", false, false));
        auto* comboBox = dynamic_cast<juce::ComboBox*> (rig.editor.findChildWithID (widgetName));
        auto* cvInput = dynamic_cast<CvInputComboBox*> (rig.editor.findChildWithID (widgetName));
        // A CV input widget takes the drag itself but shows its text in an inner combo box, so the
        // pointer used for the text check is taken from it here.
        if (cvInput != nullptr)
        {
            cvInput->onDragCallback (testCase.speed, testCase.direction);
            comboBox = &cvInput->getComboBox ();
        }
        else
        {
            ASSERT_NE (comboBox, nullptr);
            dynamic_cast<CustomComboBox*> (comboBox)->onDragCallback (testCase.speed, testCase.direction);
        }

        const auto stored = rig.channel ().getValueTree ().getProperty (parameter);
        // The type is compared too for numbers and bools, because a stored 1 and a stored true
        // would look alike as text.
        if (testCase.expectedStored.isString ())
            EXPECT_EQ (stored.toString (), testCase.expectedStored.toString ());
        else
            EXPECT_TRUE (stored.equalsWithSameType (testCase.expectedStored)) << stored.toString ();
        EXPECT_EQ (comboBox->getText (), testCase.expectedShown);
        // Checks the stored value once more after the posted messages, so that a late change
        // notification from the box cannot overwrite the step unnoticed.
        test::deliverPostedMessages ();
        EXPECT_EQ (rig.channel ().getValueTree ().getProperty (parameter).toString (), testCase.expectedStored.toString ());
    }
}

TEST (ChannelEditorParameters, ChannelModeStepsLockThePanelThroughTheModel)
{
    ChannelEditorRig rig;
    auto& mode = rig.widget<CustomComboBox> ("channelModeComboBox");
    auto& overlay = rig.widget<TransparantOverlay> ("stereoRightOverlay");

    // A fast step moves two items, from "Master" at 0 past "Link" to "Stereo/Right" at 2, the mode
    // that covers and disables the panel.
    mode.onDragCallback (DragSpeed::fast, +1);
    EXPECT_EQ (rig.channel ().getChannelMode (), 2);
    EXPECT_EQ (mode.getText (), "Stereo/Right");
    EXPECT_TRUE (overlay.isVisible ());
    EXPECT_FALSE (rig.widget<CustomTextEditorDouble> ("pitchTextEditor").isEnabled ());

    // the mode selector itself stays usable under the lock
    mode.onDragCallback (DragSpeed::slow, +1);
    EXPECT_EQ (rig.channel ().getChannelMode (), 3);
    EXPECT_FALSE (overlay.isVisible ());
    EXPECT_TRUE (rig.widget<CustomTextEditorDouble> ("pitchTextEditor").isEnabled ());

    // a locked plain box ignores steps
    rig.channel ().setChannelMode (2, false);
    // A slow step up would move the play mode from 0 to 1 if the lock were ignored, so the
    // unchanged 0 shows that nothing was written.
    rig.widget<CustomComboBox> ("playModeComboBox").onDragCallback (DragSpeed::slow, +1);
    EXPECT_EQ (rig.channel ().getPlayMode (), 0);
}

TEST (ChannelEditorParameters, AnEditIsWrittenWithoutEchoAndOtherWrappersAreTold)
{
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    PitchCV : 3A 0.1234" });
    // A second wrapper on the same channel tree, standing for another part of the program that
    // listens to the parameter.
    ChannelProperties otherView (rig.trees.getChannelTree (0), ChangeCallbacks::on);
    std::vector<CvInputAndAmount> heard;
    otherView.onPitchCVChange = [&heard] (CvInputAndAmount pair) { heard.push_back (pair); };

    auto& cvInput = rig.widget<CvInputChannelComboBox> ("pitchCVComboBox");
    auto& amount = rig.widget<CvOffsetTextEditor> ("pitchCVTextEditor");
    EXPECT_EQ (cvInput.getSelectedItemText (), "3A");
    EXPECT_EQ (amount.getText (), "+0.12");

    // an amount typed but not committed stays in its field: the input's write is not echoed
    test::typeText (amount, "0.7");
    test::choose (cvInput.getComboBox (), 3 * 3 + 1 + 2); // "3B"
    // The field shows "+0.12", yet the stored 0.1234 survives. The write takes its amount from the
    // model, since reading it back from the rounded text would lose the last digits.
    EXPECT_EQ (rig.channel ().getPitchCV (), CvInputAndAmount ("3B", 0.1234f));
    EXPECT_EQ (amount.getText (), "0.7");
    // Exactly one notification: choosing an input writes the pair once, not once for each half.
    ASSERT_EQ (heard.size (), 1u);
    EXPECT_EQ (std::get<0> (heard[0]), "3B");

    // committing the amount keeps the stored input
    amount.onReturnKey ();
    // The other direction of the same rule: the amount comes from the field and the input "3B"
    // from the model.
    EXPECT_EQ (rig.channel ().getPitchCV (), CvInputAndAmount ("3B", 0.7f));
    EXPECT_EQ (heard.size (), 2u);

    // a model change from elsewhere is shown
    otherView.setPitchCV ("1C", -0.5, false);
    EXPECT_EQ (cvInput.getSelectedItemText (), "1C");
    EXPECT_EQ (amount.getText (), "-0.50");
}

TEST (ChannelEditorParameters, ChoosingACvInputKeepsTheStoredAmount)
{
    // typed out of range and not committed, the amount is neither stored nor clamped by a choice
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    LinFM : 2A 0.25" });
    auto& amount = rig.widget<CvOffsetTextEditor> ("linFMTextEditor");
    test::typeText (amount, "5");
    // Red marks a value outside -1 to 1 while it is being typed, before anything is stored.
    EXPECT_EQ (test::textColourOf (amount), juce::Colour (0xffff0000));
    // Item ID 1 is "Off", the first entry of the list.
    test::choose (rig.widget<CvInputChannelComboBox> ("linFMComboBox").getComboBox (), 1);
    EXPECT_EQ (rig.channel ().getLinFM (), CvInputAndAmount ("Off", 0.25));

    // Return commits it clamped
    amount.onReturnKey ();
    EXPECT_EQ (rig.channel ().getLinFM (), CvInputAndAmount ("Off", 1.0));
    EXPECT_EQ (amount.getText (), "+1.00");
}

TEST (ChannelEditorParameters, ShowingALoadedPresetWritesNothingBack)
{
    // an empty CV input (a pair without a blank) shows "--", an unknown group text as it is
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    PitchCV : 1A", "    XfadeGroup : Q", "    ZonesCV : ",
                            "    PlayMode : 9", "    MixLevel : 50", "  Channel 2 :", "    LinAM : 0.3" });
    // Attached after the rig has shown its preset, so it catches writes from the second editor and
    // from messages still waiting. Writes made earlier, while the rig was built, are caught by the
    // comparison with the unedited preset below.
    test::PropertyChangeRecorder recorder (rig.trees.getEditPresetTree ());
    // Bound to the second channel, whose LinAM holds an amount without an input, so that binding
    // another editor is covered as well.
    ChannelEditor second;
    rig.bind (second, 1);
    // what the widgets posted, and anything those messages post in turn
    ASSERT_TRUE (test::runNestedPostedCalls (2));

    // The streamed part is evaluated only when the check fails, which is when the list has a first
    // element to print.
    EXPECT_TRUE (recorder.changes.empty ()) << recorder.changes.front ();
    EXPECT_TRUE (arePresetsEqual (rig.trees.getEditPresetTree (), rig.unedited.getValueTree ()));
    EXPECT_EQ (rig.widget<CvInputChannelComboBox> ("pitchCVComboBox").getComboBox ().getText (), "--");
    EXPECT_EQ (rig.widget<CvOffsetTextEditor> ("pitchCVTextEditor").getText (), "+1.00");
    EXPECT_EQ (rig.widget<CustomComboBox> ("xfadeGroupComboBox").getText (), "Q");
    EXPECT_EQ (rig.widget<CustomComboBox> ("playModeComboBox").getText (), "");
    // a stored value outside the limits is shown unchanged, in the out-of-range colour
    EXPECT_EQ (rig.widget<CustomTextEditorDouble> ("mixLevelTextEditor").getText (), "50.0");
    EXPECT_EQ (test::textColourOf (rig.widget<CustomTextEditorDouble> ("mixLevelTextEditor")), juce::Colour (0xffff0000));
}

TEST (ChannelEditorParameters, AmountFieldsSetFromTheModelRecolourTheirText)
{
    ChannelEditorRig rig;
    for (const auto* parameter : { "phaseCV", "linAM", "loopLengthMod" })
    {
        SCOPED_TRACE (parameter);
        auto& amount = rig.widget<CvOffsetTextEditor> (juce::String (parameter) + "TextEditor");
        // Puts the field in the out-of-range colour first, so the test can tell whether a later
        // model change resets it.
        test::typeText (amount, "5");
        EXPECT_EQ (test::textColourOf (amount), juce::Colour (0xffff0000));
        // Writes the pair in its stored text form, input then amount, under the parameter's name.
        // That lets one loop cover several parameters without their own setters.
        rig.channel ().setValue<juce::String> ("Off -0.5000", parameter, false);
        test::deliverPostedMessages ();
        EXPECT_EQ (amount.getText (), "-0.50");
        // White again: setting the text from the model must also renew the colour, or a valid
        // -0.50 would stay red.
        EXPECT_EQ (test::textColourOf (amount), juce::Colour (0xffffffff));
    }
}

TEST (ChannelEditorParameters, ChoiceTogglesAndNumbersWriteTheirStoredForm)
{
    ChannelEditorRig rig;
    auto channel = rig.channel ();

    test::choose (rig.widget<CustomComboBox> ("loopModeComboBox"), 3);
    // Item IDs start at 1 and stored indices at 0, so ID 3 is stored as the int 2. For a two-item
    // bool choice, ID 2 is stored as true.
    EXPECT_TRUE (channel.getValueTree ().getProperty ("loopMode").equalsWithSameType (2));
    test::choose (rig.widget<CustomComboBox> ("autoTriggerComboBox"), 2);
    EXPECT_TRUE (channel.getValueTree ().getProperty ("autoTrigger").equalsWithSameType (true));
    // The list begins "None", "A", "B", "C", so ID 4 is "C", stored as text and not as an index.
    test::choose (rig.widget<CustomComboBox> ("xfadeGroupComboBox"), 4);
    EXPECT_EQ (channel.getXfadeGroup (), "C");
    // The last of the 28 items: "Off" is 1, "0A" is 2, and three items for each further input lead
    // to "8C".
    test::choose (rig.widget<CvInputChannelComboBox> ("zonesCVComboBox").getComboBox (), 28);
    EXPECT_EQ (channel.getZonesCV (), "8C");

    test::typeAndCommit (rig.widget<CustomTextEditorInt> ("aliasingTextEditor"), "250");
    // 250 is clamped to the upper limit of 100 on commit, and the result must be stored as an int.
    EXPECT_TRUE (channel.getValueTree ().getProperty ("aliasing").equalsWithSameType (100));
    test::typeAndCommit (rig.widget<CustomTextEditorDouble> ("levelTextEditor"), "-3.25");
    // The full -3.25 is stored although the field shows one decimal. Formatting the text must not
    // round the model.
    EXPECT_EQ (channel.getLevel (), -3.25);
    EXPECT_EQ (rig.widget<CustomTextEditorDouble> ("levelTextEditor").getText (), "-3.2");

    auto& reverse = rig.widget<CustomTextButton> ("reverseButton");
    reverse.triggerClick ();
    // triggerClick only posts the click, so the toggle has not changed until the messages are
    // delivered.
    test::deliverPostedMessages ();
    EXPECT_TRUE (channel.getReverse ());

    // the model's own changes set the toggle without a click
    test::PropertyChangeRecorder recorder (channel.getValueTree ());
    channel.setSpliceSmoothing (true, false);
    EXPECT_TRUE (rig.widget<CustomTextButton> ("spliceSmoothingButton").getToggleState ());
    channel.setReverse (false, false);
    EXPECT_FALSE (reverse.getToggleState ());
    test::deliverPostedMessages ();
    // One change for each of the two setter calls. Counting after the messages have run would
    // reveal a toggle that wrote its new state back as if it had been clicked.
    EXPECT_EQ (recorder.changes.size (), 2u);

    // a toggle lights up brighter than the framework's colour
    juce::TextButton plain;
    EXPECT_EQ (reverse.findColour (juce::TextButton::buttonOnColourId), plain.findColour (juce::TextButton::buttonOnColourId).brighter (0.5f));
}

TEST (ChannelEditorParameters, AttackAndReleaseFollowTheEnvelopeView)
{
    ChannelEditorRig rig ({ "Preset 1 :", "  Channel 1 :", "    Attack : 2.35", "    Release : 0.5" });
    auto& envelope = rig.widget<AREnvelopeComponent> ("arEnvelopeComponent");
    // Opens the envelope component's existing property tree, so setting a percentage through this
    // wrapper acts like moving a handle.
    AREnvelopeProperties view (envelope.getPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::off);
    // A handle position is the time divided by 198, twice the 99 limit of one parameter, so the
    // longest attack reaches 0.5.
    EXPECT_DOUBLE_EQ (view.getAttackPercent (), 2.35 / 198.0);
    EXPECT_DOUBLE_EQ (view.getReleasePercent (), 0.5 / 198.0);

    // a handle dragged to whole 5 keeps the stored fraction, snapped
    view.setAttackPercent (5.9 / 198.0);
    // The handle supplies the whole part and the stored value the fraction: 5.9 gives 5, the
    // stored 2.35 gives .35, and the sum 5.35 is snapped to 5.3.
    EXPECT_DOUBLE_EQ (rig.channel ().getAttack (), 5.3);
    EXPECT_EQ (rig.widget<CustomTextEditorDouble> ("attackTextEditor").getText (), "5.30");
    // The snapped value goes back to the view as well, so the handle moves from 5.9 to 5.3 and
    // agrees with the field.
    EXPECT_DOUBLE_EQ (view.getAttackPercent (), 5.3 / 198.0);

    view.setReleasePercent (0.02);
    // 0.02 * 198 = 3.96, so the whole part is 3, and the .5 of the stored 0.5 is kept, giving 3.5.
    EXPECT_DOUBLE_EQ (rig.channel ().getRelease (), 3.5);

    // a typed value is stored as it is and moves the handle
    test::typeAndCommit (rig.widget<CustomTextEditorDouble> ("attackTextEditor"), "0.123");
    EXPECT_DOUBLE_EQ (rig.channel ().getAttack (), 0.123);
    EXPECT_DOUBLE_EQ (view.getAttackPercent (), 0.123 / 198.0);
    // Only the shown text is shortened to two decimals. The model and the handle keep 0.123.
    EXPECT_EQ (rig.widget<CustomTextEditorDouble> ("attackTextEditor").getText (), "0.12");

    // a change from elsewhere too
    rig.channel ().setRelease (12.5, false);
    EXPECT_DOUBLE_EQ (view.getReleasePercent (), 12.5 / 198.0);
    EXPECT_EQ (rig.widget<CustomTextEditorDouble> ("releaseTextEditor").getText (), "12.50");
}
