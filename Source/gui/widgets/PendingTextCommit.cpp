/*
 * Finds the focused component and passes it on when it is a field with text to commit.
 */
#include "PendingTextCommit.h"

#include <juce_gui_basics/juce_gui_basics.h>

void PendingTextCommit::commitFocusedField ()
{
    commit (juce::Component::getCurrentlyFocusedComponent ());
}

void PendingTextCommit::commit (juce::Component* component)
{
    // The cast gives null for no component or another kind, so nothing happens.
    if (auto* field = dynamic_cast<PendingTextCommit*> (component))
        field->commitPendingText ();
}

bool PendingTextCommit::focusedFieldHasPendingText ()
{
    const auto* field = dynamic_cast<const PendingTextCommit*> (juce::Component::getCurrentlyFocusedComponent ());
    return field != nullptr && field->hasPendingText ();
}
