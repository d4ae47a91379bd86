#include "CustomTextEditor.h"

#include "utility/IntegerText.h"

#include <cmath>

template <>
double CustomTextEditor<double>::textToValue (const juce::String& text)
{
    // the framework's reading also takes "nan", which no limit would catch: it counts as no number
    const auto value = text.getDoubleValue ();
    return std::isnan (value) ? 0.0 : value;
}

template <>
int CustomTextEditor<int>::textToValue (const juce::String& text)
{
    return parseSaturatedInt (text);
}

template <>
juce::int64 CustomTextEditor<juce::int64>::textToValue (const juce::String& text)
{
    return parseSaturatedInt64 (text);
}

namespace
{
    constexpr juce::uint32 validColour { 0xffffffff };
    constexpr juce::uint32 invalidColour { 0xffff0000 };
    constexpr juce::uint8 disabledAlpha { 0x80 };

    void applyTextColour (juce::TextEditor& textEditor, juce::Colour colour)
    {
        if (! textEditor.isEnabled ())
            colour = colour.withAlpha (disabledAlpha);
        textEditor.applyColourToAllText (colour, true);
        // (setting the editor's text colour alone repaints nothing: the old colour stayed on
        // the screen until something else repainted the field)
        textEditor.repaint ();
    }

    template <typename T>
    bool checkRange (juce::TextEditor& textEditor, T min, T max)
    {
        const auto value = CustomTextEditor<T>::textToValue (textEditor.getText ());
        return setTextEditorValidColour (textEditor, min <= value && value <= max);
    }
}

bool setTextEditorValidColour (juce::TextEditor& textEditor, bool valid)
{
    applyTextColour (textEditor, juce::Colour (valid ? validColour : invalidColour));
    return valid;
}

bool checkTextEditorRange (juce::TextEditor& textEditor, double min, double max) { return checkRange (textEditor, min, max); }
bool checkTextEditorRange (juce::TextEditor& textEditor, int min, int max) { return checkRange (textEditor, min, max); }
bool checkTextEditorRange (juce::TextEditor& textEditor, juce::int64 min, juce::int64 max) { return checkRange (textEditor, min, max); }

template <typename T>
CustomTextEditor<T>::CustomTextEditor ()
    : juce::TextEditor ({}, 0)
{
    setSelectAllWhenFocused (true);
    // the field that the keyboard types into shows it
    setHasFocusOutline (true);
    onTextChange = [this] { checkValueRange (); };
    applyColourToAllText (textColour, true);
}

template <typename T>
void CustomTextEditor<T>::setValue (T value)
{
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan (value))
            value = T {};

    const auto max = getMaxValueCallback ();
    const auto min = getMinValueCallback ();
    if (value > max)
        value = max;
    else if (value < min)
        value = min;

    if (snapValueCallback)
        value = snapValueCallback (value);

    editedText.reset ();
    updateDataCallback (value);
    setText (toStringCallback (value), true);
}

template <typename T>
bool CustomTextEditor<T>::hasUncommittedEdit () const
{
    // an owner that sets the text directly after an edit replaces that edit
    return editedText.has_value () && *editedText == getText ();
}

template <typename T>
void CustomTextEditor<T>::checkValueRange ()
{
    const auto max = getMaxValueCallback ();
    const auto min = getMinValueCallback ();
    const auto value = textToValue (getText ());
    const auto valid = value >= min && value <= max;
    setTextEditorValidColour (*this, valid);
    if (valid && customValidationCallback)
        customValidationCallback ();
}

template <typename T>
void CustomTextEditor<T>::commitText ()
{
    if (hasUncommittedEdit ())
        setValue (textToValue (getText ()));
}

template <typename T>
void CustomTextEditor<T>::installCommitHandler ()
{
    onReturnKey = [this] { commitText (); };
    onFocusLost = [this] { commitText (); };
}

template <typename T>
template <typename Edit>
auto CustomTextEditor<T>::noteUserEdit (Edit&& edit)
{
    const auto before = getText ();
    auto result = edit ();
    if (const auto after = getText (); after != before)
        editedText = after;
    return result;
}

template <typename T>
void CustomTextEditor<T>::insertTextAtCaret (const juce::String& textToInsert)
{
    noteUserEdit ([&] { juce::TextEditor::insertTextAtCaret (textToInsert); return true; });
}

template <typename T>
bool CustomTextEditor<T>::keyPressed (const juce::KeyPress& key)
{
    return noteUserEdit ([&] { return juce::TextEditor::keyPressed (key); });
}

template <typename T>
void CustomTextEditor<T>::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled ())
        return;

    if (! dragStepper.mouseDown (e, onPopupMenuCallback, onFocusLost))
        juce::TextEditor::mouseDown (e);
}

template <typename T>
void CustomTextEditor<T>::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled ())
        return;

    if (! dragStepper.mouseDrag (e, onDragCallback))
        juce::TextEditor::mouseDrag (e);
}

template <typename T>
void CustomTextEditor<T>::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled ())
        return;

    if (! dragStepper.mouseUp ())
        juce::TextEditor::mouseUp (e);
}

template <typename T>
void CustomTextEditor<T>::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isEnabled ())
        return;

    if (! dragStepper.active)
        juce::TextEditor::mouseDoubleClick (e);
}

template <typename T>
void CustomTextEditor<T>::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled ())
        return;

    dragStepper.mouseWheelMove (e, wheel, onDragCallback);
}

template <typename T>
void CustomTextEditor<T>::enablementChanged ()
{
    applyTextColour (*this, textColour);
    juce::TextEditor::enablementChanged ();
}

template <typename T>
void CustomTextEditor<T>::focusLost (FocusChangeType cause)
{
    if (takeBackFocusFromOwnWindow (cause))
        return;

    setHighlightedRegion ({});
    // The framework hands the loss on through a posted message; the click that took the focus
    // acts before that message runs (a slot click compares the presets on mouse-down), so the
    // typed value is stored now. The posted handler finds nothing left to commit.
    commitText ();
    juce::TextEditor::focusLost (cause);
}

template <typename T>
bool CustomTextEditor<T>::takeBackFocusFromOwnWindow (FocusChangeType cause)
{
    // When the window system activates the window (its first activation, or the one that follows
    // a click into this field while another window was active), the framework hands the focus
    // to the window itself unless it still knows a component of its own that had it. The user
    // never moves the focus to the bare window, so the field keeps it, with its text, caret and
    // selection as they were: the next keys still arrive here.
    auto* window = getTopLevelComponent ();
    if (cause != focusChangedDirectly || window == this || juce::Component::getCurrentlyFocusedComponent () != window
        || ! isShowing () || ! isEnabled () || ! getWantsKeyboardFocus ())
        return false;

    const auto caret = getCaretPosition ();
    const auto selection = getHighlightedRegion ();
    grabKeyboardFocus ();
    if (! hasKeyboardFocus (false))
        return false;
    setCaretPosition (caret);
    if (! selection.isEmpty ())
        setHighlightedRegion (selection);
    return true;
}

template class CustomTextEditor<double>;
template class CustomTextEditor<int>;
template class CustomTextEditor<juce::int64>;

CustomTextEditorDouble::CustomTextEditorDouble ()
{
    installCommitHandler ();
}

CustomTextEditorInt::CustomTextEditorInt ()
{
    installCommitHandler ();
}

CustomTextEditorInt64::CustomTextEditorInt64 ()
{
    installCommitHandler ();
}
