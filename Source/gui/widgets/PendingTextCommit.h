#pragma once

namespace juce { class Component; }

// A field whose typed text reaches the model only when it is committed (Return, loss of focus).
// Anything that compares or writes the model on the user's behalf (the unsaved-edits guard, SAVE,
// a reset of the preset) first commits the field that holds the keyboard focus, so the text the
// user typed counts as the edit it looks like.
class PendingTextCommit
{
public:
    virtual ~PendingTextCommit () = default;

    // Stores the typed text, when there is an uncommitted edit.
    virtual void commitPendingText () = 0;

    // True while the field holds typed text that a commit would store.
    virtual bool hasPendingText () const = 0;

    // Commits the field that has the keyboard focus, when it is such a field.
    static void commitFocusedField ();

    // True while the field with the keyboard focus holds typed text that a commit would store
    // (for a SAVE button that must be clickable before the text is stored).
    static bool focusedFieldHasPendingText ();

    // Commits 'component' when it is such a field.
    static void commit (juce::Component* component);
};
