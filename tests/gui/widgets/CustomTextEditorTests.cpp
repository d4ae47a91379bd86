#include <gtest/gtest.h>

#include "WidgetTestHelpers.h"
#include "gui/widgets/CustomTextEditor.h"
#include "gui/widgets/CvOffsetTextEditor.h"

#include <limits>
#include <optional>
#include <vector>

namespace
{
    // A value field wired as an owner wires it, with the stored value and what arrived.
    template <typename Editor, typename T>
    struct Field
    {
        Editor editor;
        T min, max;
        std::vector<T> stored;
        int popups { 0 };

        Field (T minimum, T maximum) : min (minimum), max (maximum)
        {
            editor.getMinValueCallback = [this] { return min; };
            editor.getMaxValueCallback = [this] { return max; };
            if (! editor.toStringCallback)
                editor.toStringCallback = [] (T v) { return juce::String (v); };
            editor.updateDataCallback = [this] (T v) { stored.push_back (v); };
            editor.setSize (80, 20);
        }

        // what the user typing does to the field
        void type (const juce::String& text)
        {
            test::deliverPostedMessages (); // what was shown before has settled, as it has for a user
            editor.selectAll ();
            editor.insertTextAtCaret (text);
            test::deliverPostedMessages ();
        }

        void pressReturn ()
        {
            editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            test::deliverPostedMessages ();
        }

        void loseFocus ()
        {
            static_cast<juce::Component&> (editor).focusLost (juce::Component::focusChangedByMouseClick);
            test::deliverPostedMessages ();
        }

        juce::Colour textColour () const { return editor.findColour (juce::TextEditor::textColourId); }
    };

    using DoubleField = Field<CustomTextEditorDouble, double>;
    using IntField = Field<CustomTextEditorInt, int>;
    using Int64Field = Field<CustomTextEditorInt64, juce::int64>;
    using AmountField = Field<CvOffsetTextEditor, double>;

    constexpr juce::uint32 white = 0xffffffff, red = 0xffff0000;
}

TEST (CustomTextEditor, SetValueClampsMaxFirstThenMinThenSnapsAndAlwaysStores)
{
    const struct Case { double min, max, value; bool snap; double expected; } cases[] = {
        { 0.0, 100.0, 50.0, false, 50.0 },
        { 0.0, 100.0, 150.0, false, 100.0 },
        { 0.0, 100.0, -3.0, false, 0.0 },
        { 0.0, 100.0, 100.0, false, 100.0 },
        // min above max: above max gives max, anything else min
        { 10.0, 5.0, 20.0, false, 5.0 },
        { 10.0, 5.0, 5.0, false, 10.0 },
        { 10.0, 5.0, 1.0, false, 10.0 },
        // the snap (to whole numbers here) runs on the clamped value and is not clamped again
        { 0.0, 100.0, 42.4, true, 42.0 },
        { 0.0, 99.6, 150.0, true, 100.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.min) + ".." + juce::String (c.max) + " set " + juce::String (c.value));
        DoubleField field (c.min, c.max);
        if (c.snap)
            field.editor.snapValueCallback = [] (double v) { return std::round (v); };
        field.editor.setValue (c.value);
        ASSERT_EQ (field.stored.size (), 1u);
        EXPECT_EQ (field.stored[0], c.expected);
        EXPECT_EQ (field.editor.getText (), juce::String (c.expected));
    }

    DoubleField field (0.0, 10.0);
    field.editor.setValue (5.0);
    field.editor.setValue (5.0);
    EXPECT_EQ (field.stored, (std::vector<double> { 5.0, 5.0 })) << "stored even when unchanged";

    // no limit catches a NaN: it counts as no number, 0, and is then clamped
    DoubleField shifted (1.0, 10.0);
    shifted.editor.setValue (std::numeric_limits<double>::quiet_NaN ());
    shifted.type ("nan");
    shifted.pressReturn ();
    EXPECT_EQ (shifted.stored, (std::vector<double> { 1.0, 1.0 }));
}

TEST (CustomTextEditor, ReadsTextPerType)
{
    constexpr auto intMax = std::numeric_limits<int>::max ();
    constexpr auto intMin = std::numeric_limits<int>::min ();
    constexpr auto int64Max = std::numeric_limits<juce::int64>::max ();
    const struct Case { const char* text; double asDouble; int asInt; juce::int64 asInt64; } cases[] = {
        { "1.5abc", 1.5, 1, 1 },
        { "abc", 0.0, 0, 0 },
        { "  -12x", -12.0, -12, -12 },
        { "", 0.0, 0, 0 },
        { "+7", 7.0, 7, 7 },
        { "nan", 0.0, 0, 0 },
        { "4294967395", 4294967395.0, intMax, 4294967395LL },
        { "-4294967295", -4294967295.0, intMin, -4294967295LL },
        { "99999999999999999999", 1e20, intMax, int64Max },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (CustomTextEditor<double>::textToValue (c.text), c.asDouble);
        EXPECT_EQ (CustomTextEditor<int>::textToValue (c.text), c.asInt);
        EXPECT_EQ (CustomTextEditor<juce::int64>::textToValue (c.text), c.asInt64);
    }
}

TEST (CustomTextEditor, TypedIntegersSaturateInsteadOfWrapping)
{
    // read as a long narrowed to int, 4294967395 would be 99, well inside the limits
    IntField field (-100, 100);
    field.type ("4294967395");
    EXPECT_EQ (field.textColour (), juce::Colour (red));
    field.pressReturn ();
    EXPECT_EQ (field.stored, (std::vector<int> { 100 }));

    Int64Field wide (0, 5000000000LL);
    wide.type ("4294967395");
    wide.pressReturn ();
    EXPECT_EQ (wide.stored, (std::vector<juce::int64> { 4294967395LL }));
    wide.type ("99999999999999999999");
    wide.pressReturn ();
    EXPECT_EQ (wide.stored.back (), 5000000000LL);
}

TEST (CustomTextEditor, OutOfRangeTypingIsRedUntilCommittedThenClampedAndWhite)
{
    IntField field (0, 100);
    field.editor.setValue (10);
    field.stored.clear ();

    field.type ("150");
    EXPECT_EQ (field.textColour (), juce::Colour (red));
    EXPECT_TRUE (field.stored.empty ()) << "typing stores nothing";

    field.pressReturn ();
    EXPECT_EQ (field.stored, (std::vector<int> { 100 }));
    EXPECT_EQ (field.editor.getText (), "100");
    EXPECT_EQ (field.textColour (), juce::Colour (white));

    field.type ("abc");
    EXPECT_EQ (field.textColour (), juce::Colour (white)) << "unreadable text reads as 0, inside 0..100";
    field.loseFocus ();
    EXPECT_EQ (field.stored.back (), 0);
    EXPECT_EQ (field.editor.getText (), "0");
}

TEST (CustomTextEditor, CustomValidationRunsOnlyForValuesInRange)
{
    IntField field (0, 10);
    int validations = 0;
    field.editor.customValidationCallback = [&] { ++validations; setTextEditorValidColour (field.editor, false); };
    field.type ("5");
    EXPECT_EQ (validations, 1);
    EXPECT_EQ (field.textColour (), juce::Colour (red)) << "the owner's rule coloured it";
    field.type ("50");
    EXPECT_EQ (validations, 1);
}

TEST (CustomTextEditor, NothingIsCommittedUnlessTheTextWasEdited)
{
    // a stored 0.1234 shows as +0.12: losing focus, a right click or Return must not store 0.12
    AmountField field (-1.0, 1.0);
    field.editor.onPopupMenuCallback = [&] { ++field.popups; };
    field.editor.setValue (0.1234);
    EXPECT_EQ (field.editor.getText (), "+0.12");
    field.stored.clear ();

    field.loseFocus ();
    field.editor.mouseDown (test::mouseEvent (field.editor, 5, 5, test::rightButton));
    field.pressReturn ();
    EXPECT_TRUE (field.stored.empty ());
    EXPECT_EQ (field.popups, 1);

    // an edit that the owner replaced by setting the text directly is no longer the user's
    field.type ("0.5");
    field.editor.setText ("+0.12", false);
    field.loseFocus ();
    EXPECT_TRUE (field.stored.empty ());

    // a real edit is committed once
    field.type ("0.5");
    EXPECT_TRUE (field.editor.hasUncommittedEdit ());
    field.loseFocus ();
    field.loseFocus ();
    EXPECT_EQ (field.stored, (std::vector<double> { 0.5 }));
    EXPECT_EQ (field.editor.getText (), "+0.50");
    EXPECT_FALSE (field.editor.hasUncommittedEdit ());

    // editing keys count as edits too
    field.editor.moveCaretToEnd (false);
    field.editor.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    field.pressReturn ();
    EXPECT_EQ (field.stored.back (), 0.5) << "+0.5 read back";
    EXPECT_EQ (field.stored.size (), 2u);
}

TEST (CustomTextEditor, RightClickCommitsThenCallsTheMenuOrDoesNothing)
{
    IntField field (0, 100);
    field.editor.setValue (1);
    field.stored.clear ();

    // without a popup callback: nothing, and the typed text stays uncommitted
    field.type ("42");
    field.editor.mouseDown (test::mouseEvent (field.editor, 5, 5, test::rightButton));
    test::deliverPostedMessages ();
    EXPECT_TRUE (field.stored.empty ());
    EXPECT_EQ (field.editor.getText (), "42");
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus ()) << "the editor's own menu does not open";

    // with one: the typed text is committed first, then the menu runs
    std::vector<juce::String> order;
    field.editor.updateDataCallback = [&] (int v) { order.push_back ("stored " + juce::String (v)); };
    field.editor.onPopupMenuCallback = [&] { order.push_back ("menu"); };
    field.editor.mouseDown (test::mouseEvent (field.editor, 5, 5, test::rightButton));
    EXPECT_EQ (order, (std::vector<juce::String> { "stored 42", "menu" }));
}

TEST (CustomTextEditor, CtrlDragAndWheelSteps)
{
    IntField field (0, 100);
    std::vector<std::pair<DragSpeed, int>> steps;
    field.editor.onDragCallback = [&] (DragSpeed speed, int direction) { steps.emplace_back (speed, direction); };

    auto& editor = field.editor;
    editor.mouseDown (test::mouseEvent (editor, 10, 50, test::ctrlLeftButton));
    // y after each drag event and the step it gives
    const struct { int y; DragSpeed speed; int direction; } drags[] = {
        { 46, DragSpeed::slow, 1 },    // up 4
        { 51, DragSpeed::medium, -1 }, // down 5
        { 42, DragSpeed::medium, 1 },  // up 9
        { 32, DragSpeed::fast, 1 },    // up 10
        { 132, DragSpeed::fast, -1 },  // down 100
        { 132, DragSpeed::slow, -1 },  // sideways only: one slow step down
    };
    for (const auto& d : drags)
    {
        SCOPED_TRACE (d.y);
        steps.clear ();
        editor.mouseDrag (test::mouseEvent (editor, 10, d.y, test::ctrlLeftButton));
        ASSERT_EQ (steps.size (), 1u);
        EXPECT_EQ (steps[0].first, d.speed);
        EXPECT_EQ (steps[0].second, d.direction);
    }
    editor.mouseUp (test::mouseEvent (editor, 10, 132, {}));

    steps.clear ();
    editor.mouseDrag (test::mouseEvent (editor, 10, 20));
    EXPECT_TRUE (steps.empty ()) << "a plain drag selects text";

    // the wheel: one slow step per event whatever its delta; a zero delta counts as up
    const struct { float deltaY; bool reversed; int direction; } wheels[] = {
        { 0.5f, false, 1 }, { 0.01f, false, 1 }, { -3.0f, false, -1 }, { 0.0f, false, 1 },
        { 0.5f, true, -1 }, { 0.0f, true, -1 }, { -0.2f, true, 1 },
    };
    for (const auto& w : wheels)
    {
        steps.clear ();
        editor.mouseWheelMove (test::mouseEvent (editor, 10, 10, {}), test::wheel (w.deltaY, w.reversed));
        ASSERT_EQ (steps.size (), 1u);
        EXPECT_EQ (steps[0].first, DragSpeed::slow);
        EXPECT_EQ (steps[0].second, w.direction) << w.deltaY << (w.reversed ? " reversed" : "");
    }

    // without a callback the wheel is still taken (the field never scrolls) and nothing happens
    field.editor.onDragCallback = nullptr;
    editor.mouseWheelMove (test::mouseEvent (editor, 10, 10, {}), test::wheel (1.0f));
}

TEST (CustomTextEditor, DisabledFieldIgnoresTheMouse)
{
    juce::Component parent;
    IntField field (0, 100);
    parent.addAndMakeVisible (field.editor);
    int steps = 0, popups = 0;
    field.editor.onDragCallback = [&] (DragSpeed, int) { ++steps; };
    field.editor.onPopupMenuCallback = [&] { ++popups; };

    parent.setEnabled (false);
    auto& editor = field.editor;
    editor.mouseDown (test::mouseEvent (editor, 10, 50, test::ctrlLeftButton));
    editor.mouseDrag (test::mouseEvent (editor, 10, 10, test::ctrlLeftButton));
    editor.mouseWheelMove (test::mouseEvent (editor, 10, 10, {}), test::wheel (1.0f));
    editor.mouseDown (test::mouseEvent (editor, 10, 50, test::rightButton));
    EXPECT_EQ (steps, 0);
    EXPECT_EQ (popups, 0);

    // a drag started while enabled is not ended by a mouse-up on the disabled field, nor is
    // one started by a mouse-up without a drag
    parent.setEnabled (true);
    editor.mouseUp (test::mouseEvent (editor, 10, 10, {}));
    editor.mouseDown (test::mouseEvent (editor, 10, 50, test::ctrlLeftButton));
    editor.mouseDrag (test::mouseEvent (editor, 10, 40, test::ctrlLeftButton));
    EXPECT_EQ (steps, 1);
    editor.mouseUp (test::mouseEvent (editor, 10, 40, {}));
    editor.mouseDrag (test::mouseEvent (editor, 10, 30, test::ctrlLeftButton));
    EXPECT_EQ (steps, 1) << "the drag ended with the button";
}

TEST (CustomTextEditor, ColoursFollowRangeAndEnablement)
{
    juce::Component parent;
    IntField field (0, 100);
    parent.addAndMakeVisible (field.editor);
    EXPECT_EQ (field.textColour (), juce::Colour (white));

    field.type ("150");
    EXPECT_EQ (field.textColour (), juce::Colour (red));

    // disabling replaces the red with half-transparent white, without a new range check
    parent.setEnabled (false);
    EXPECT_EQ (field.textColour (), juce::Colour (0x80ffffff));
    parent.setEnabled (true);
    EXPECT_EQ (field.textColour (), juce::Colour (white));

    // a range check on a disabled field is half transparent
    field.editor.setEnabled (false);
    EXPECT_FALSE (checkTextEditorRange (field.editor, 0, 100));
    EXPECT_EQ (field.textColour (), juce::Colour (0x80ff0000));
    EXPECT_TRUE (setTextEditorValidColour (field.editor, true));
    EXPECT_EQ (field.textColour (), juce::Colour (0x80ffffff));
    field.editor.setEnabled (true);

    juce::TextEditor plain;
    plain.setText ("2.5");
    EXPECT_TRUE (checkTextEditorRange (plain, 0.0, 2.5));
    EXPECT_FALSE (checkTextEditorRange (plain, juce::int64 { 3 }, juce::int64 { 4 }));
    EXPECT_EQ (plain.findColour (juce::TextEditor::textColourId), juce::Colour (red));
}

TEST (CvOffsetTextEditor, ShowsSignedAmountsAndStepsFromTheStoredAmount)
{
    AmountField field (-1.0, 1.0);
    double storedAmount = 0.0;
    field.editor.getCvInputAndAmountCallback = [&] { return std::tuple<juce::String, double> ("0A", storedAmount); };

    field.editor.setValue (0.0);
    EXPECT_EQ (field.editor.getText (), "+0.00");
    field.editor.setValue (-1.0);
    EXPECT_EQ (field.editor.getText (), "-1.00");

    const struct { double amount; DragSpeed speed; int direction; double expected; const char* shown; } cases[] = {
        { -1.0, DragSpeed::medium, 1, -0.75, "-0.75" },
        { 0.1234, DragSpeed::slow, 1, 0.1334, "+0.13" },  // from the stored amount, not the shown +0.12
        { 0.0, DragSpeed::fast, -1, -0.5, "-0.50" },
        { 0.9, DragSpeed::fast, 1, 1.0, "+1.00" },        // clamped
        { 0.5, static_cast<DragSpeed> (7), -1, 0.49, "+0.49" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        storedAmount = c.amount;
        field.stored.clear ();
        field.editor.onDragCallback (c.speed, c.direction);
        ASSERT_EQ (field.stored.size (), 1u);
        EXPECT_NEAR (field.stored[0], c.expected, 1e-12);
        EXPECT_EQ (field.editor.getText (), c.shown);
    }

    // the default right click only commits the typed text
    field.stored.clear ();
    field.type ("0.3");
    field.editor.mouseDown (test::mouseEvent (field.editor, 5, 5, test::rightButton));
    EXPECT_EQ (field.stored, (std::vector<double> { 0.3 }));
}

TEST (CustomTextEditorDesktop, WindowSystemMouseInputReachesTheField)
{
    // through the window's peer, as the system delivers it, over the field's text (the keyboard's
    // modifier keys come from the system itself, so Ctrl-drags are driven directly above)
    IntField field (0, 100);
    field.editor.setValue (10);
    std::vector<std::pair<DragSpeed, int>> steps;
    field.editor.onDragCallback = [&] (DragSpeed speed, int direction) { steps.emplace_back (speed, direction); };
    field.editor.onPopupMenuCallback = [&] { ++field.popups; };
    test::DesktopHost host (field.editor);

    host.press ({ 20, 10 }, juce::ModifierKeys::leftButtonModifier);
    host.drag ({ 20, 4 }, juce::ModifierKeys::leftButtonModifier);
    host.release ({ 20, 4 });
    EXPECT_TRUE (steps.empty ()) << "a drag without Ctrl is the editor's own";
    host.wheel ({ 20, 10 }, test::wheel (0.5f));
    host.wheel ({ 20, 10 }, test::wheel (-0.5f));
    EXPECT_EQ (steps, (std::vector<std::pair<DragSpeed, int>> { { DragSpeed::slow, 1 }, { DragSpeed::slow, -1 } }));

    host.click ({ 20, 10 }, test::rightButton);
    EXPECT_EQ (field.popups, 1);
    test::deliverPostedMessages ();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus ());
}

namespace
{
    // What takes the keyboard focus from a field while the user types into it, and where the
    // focus must be afterwards.
    enum class FocusTaker { windowActivation, clickOnOtherField, clickOnTitleBar, programToOtherField };
    enum class FocusHolder { typedField, otherField, window };

    struct FocusTakerCase
    {
        const char* name;
        FocusTaker taker;
        FocusHolder holder;
    };

    // Two value fields in a window with a title bar, as the main window holds the editor's.
    struct FieldWindow
    {
        FieldWindow ()
        {
            content.setSize (200, 20);
            typed.editor.setBounds (0, 0, 80, 20);
            other.editor.setBounds (100, 0, 80, 20);
            content.addAndMakeVisible (typed.editor);
            content.addAndMakeVisible (other.editor);
            window.setUsingNativeTitleBar (false);
            window.setContentNonOwned (&content, true);
            window.addToDesktop ();
            window.setVisible (true);
        }

        ~FieldWindow ()
        {
            send ({ -1, -1 }, {});
            window.removeFromDesktop ();
        }

        // a click, as the window system delivers it, at a point of the window
        void click (juce::Point<int> position)
        {
            send (position, {});
            send (position, juce::ModifierKeys::leftButtonModifier);
            send (position, {});
        }

        void send (juce::Point<int> position, juce::ModifierKeys mods)
        {
            juce::Desktop::setMousePosition (window.localPointToGlobal (position));
            window.getPeer ()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat (), mods,
                                                 juce::MouseInputSource::defaultPressure, 0.0f, time += 1000);
        }

        DoubleField typed { -100.0, 100.0 };
        DoubleField other { -100.0, 100.0 };
        juce::Component content;
        juce::DocumentWindow window { "Fields", juce::Colours::darkgrey, 0 };
        juce::int64 time { juce::Time::currentTimeMillis () };
    };

    void PrintTo (const FocusTakerCase& testCase, std::ostream* out) { *out << testCase.name; }

    class FieldFocusDesktop : public ::testing::TestWithParam<FocusTakerCase> {};
}

// The window system activating the window (the framework then gives the focus to the bare window
// when it has lost track of the component that had it) leaves the field being typed into with the
// focus, its text and its caret; every move of the focus the user or the program asks for still
// takes it, and commits the typed text.
TEST_P (FieldFocusDesktop, OnlyAskedForMovesTakeTheFocusFromATypedField)
{
    const auto& testCase = GetParam ();
    FieldWindow rig;
    rig.typed.editor.setValue (5.0);
    rig.other.editor.setValue (7.0);
    auto& field = rig.typed.editor;
    rig.click (rig.window.getLocalPoint (&field, field.getLocalBounds ().getCentre ()));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return field.hasKeyboardFocus (false); }, 2000));
    test::deliverPostedMessages ();
    rig.typed.stored.clear ();
    field.selectAll ();
    field.insertTextAtCaret ("1");

    switch (testCase.taker)
    {
        case FocusTaker::windowActivation: rig.window.getPeer ()->handleFocusGain (); break;
        case FocusTaker::clickOnOtherField:
            rig.click (rig.window.getLocalPoint (&rig.other.editor, rig.other.editor.getLocalBounds ().getCentre ()));
            break;
        case FocusTaker::clickOnTitleBar: rig.click ({ rig.window.getWidth () / 2, rig.window.getTitleBarHeight () / 2 }); break;
        case FocusTaker::programToOtherField: rig.other.editor.grabKeyboardFocus (); break;
    }
    test::deliverPostedMessages ();

    switch (testCase.holder)
    {
        case FocusHolder::typedField:
            EXPECT_TRUE (field.hasKeyboardFocus (false));
            EXPECT_TRUE (rig.typed.stored.empty ()) << "nothing is committed while the user types";
            field.insertTextAtCaret ("2");
            EXPECT_EQ (field.getText ().toStdString (), "12") << "the next key lands after the first";
            field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            test::deliverPostedMessages ();
            EXPECT_EQ (rig.typed.stored, (std::vector<double> { 12.0 }));
            break;
        case FocusHolder::otherField:
            EXPECT_TRUE (rig.other.editor.hasKeyboardFocus (false));
            EXPECT_EQ (rig.typed.stored, (std::vector<double> { 1.0 }));
            break;
        case FocusHolder::window:
            EXPECT_TRUE (rig.window.hasKeyboardFocus (false));
            EXPECT_EQ (rig.typed.stored, (std::vector<double> { 1.0 }));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P (Takers, FieldFocusDesktop,
                          ::testing::Values (FocusTakerCase { "WindowActivation", FocusTaker::windowActivation, FocusHolder::typedField },
                                             FocusTakerCase { "ClickOnOtherField", FocusTaker::clickOnOtherField, FocusHolder::otherField },
                                             FocusTakerCase { "ClickOnTitleBar", FocusTaker::clickOnTitleBar, FocusHolder::window },
                                             FocusTakerCase { "ProgramToOtherField", FocusTaker::programToOtherField, FocusHolder::otherField }),
                          [] (const ::testing::TestParamInfo<FocusTakerCase>& info) { return std::string (info.param.name); });
