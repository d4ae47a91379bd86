#pragma once

#include "DragStepper.h"
#include "PendingTextCommit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// Colours all of a text editor's text (and the text still to come) white when valid, red when
// not, half transparent when the editor or one of its parents is disabled. Returns valid.
bool setTextEditorValidColour (juce::TextEditor& textEditor, bool valid);

// Reads the editor's text as a number of the overload's type (as the value editors below read
// it), colours it with setTextEditorValidColour by min <= value <= max and returns that.
bool checkTextEditorRange (juce::TextEditor& textEditor, double min, double max);
bool checkTextEditorRange (juce::TextEditor& textEditor, int min, int max);
bool checkTextEditorRange (juce::TextEditor& textEditor, juce::int64 min, juce::int64 max);

// A one-line field for one number of type T (double, int or juce::int64), used through its forms
// CustomTextEditorDouble, CustomTextEditorInt and CustomTextEditorInt64 below.
//
// It keeps no model value: its owner fills the callbacks after construction (the minimum,
// maximum, to-string and update-data callbacks are required) and pushes model changes in with
// setValue. Typed text is shown red while it lies outside the limits and is committed, clamped,
// on Return, on loss of focus (at once, before whatever took the focus acts) and before the
// owner's context menu opens, or by commitPendingText; a commit happens only
// when the text was edited since it was last set, so a shown (rounded) value is never written
// back over the stored one. The focus that the window system's activation of the window hands to
// the bare window is taken back at once, with the text, caret and selection as they were, so the
// user's next keys still land in the field. Ctrl with a vertical drag and the mouse wheel step
// the value through onDragCallback; a right click calls onPopupMenuCallback instead of the
// editor's own menu.
template <typename T>
class CustomTextEditor : public juce::TextEditor,
                         public PendingTextCommit
{
public:
    CustomTextEditor ();

    // Clamps to the limits (the maximum tested first), snaps, hands the value to
    // updateDataCallback (always, even when unchanged) and shows toStringCallback (value).
    void setValue (T value);

    // The number the text reads as: digits up to the first character that cannot continue the
    // number, no number giving 0; integers saturate at their type's limits.
    static T textToValue (const juce::String& text);

    // True while the text holds an edit of the user's own that a commit would store.
    bool hasUncommittedEdit () const;

    // Commits the typed text now, as Return does.
    void commitPendingText () override { commitText (); }
    bool hasPendingText () const override { return hasUncommittedEdit (); }

    // Colours the text again, as a change of it does: for limits or a validation that depend on
    // more than the text itself.
    void recheckValue () { checkValueRange (); }

    std::function<T ()> getMinValueCallback;
    std::function<T ()> getMaxValueCallback;
    std::function<juce::String (T)> toStringCallback;
    std::function<void (T)> updateDataCallback;
    std::function<void ()> customValidationCallback;
    std::function<T (T)> snapValueCallback;
    std::function<void (DragSpeed, int direction)> onDragCallback;
    std::function<void ()> onPopupMenuCallback;

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged () override;
    void focusLost (FocusChangeType cause) override;

    // the two ways the user changes the text: typing (and pasting) and editing keys
    void insertTextAtCaret (const juce::String& textToInsert) override;
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    // The text-change handler: colours the text by the limits, then runs customValidationCallback
    // when the value lies within them.
    void checkValueRange ();

    // The commit handler of Return and focus loss: setValue (the text read as T), when edited.
    void commitText ();

    // Installs commitText as the Return-key and the focus-lost handler.
    void installCommitHandler ();

    DragStepper dragStepper;
    juce::Colour textColour { 0xffffffff };

private:
    template <typename Edit>
    auto noteUserEdit (Edit&& edit);

    // Takes the focus back when the window system's activation of the window gave it to the bare
    // window; true when the field has it again (nothing is committed then).
    bool takeBackFocusFromOwnWindow (FocusChangeType cause);

    // the text as the user last left it, until the next setValue
    std::optional<juce::String> editedText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTextEditor)
};

template <> double CustomTextEditor<double>::textToValue (const juce::String& text);
template <> int CustomTextEditor<int>::textToValue (const juce::String& text);
template <> juce::int64 CustomTextEditor<juce::int64>::textToValue (const juce::String& text);

class CustomTextEditorDouble : public CustomTextEditor<double>
{
public:
    CustomTextEditorDouble ();
};

class CustomTextEditorInt : public CustomTextEditor<int>
{
public:
    CustomTextEditorInt ();
};

class CustomTextEditorInt64 : public CustomTextEditor<juce::int64>
{
public:
    CustomTextEditorInt64 ();
};
