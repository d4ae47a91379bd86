/*
 * Holds one flag on the wrapped tree and passes its changes to a callback. The setter leaves its
 * own wrapper out, so the callback reports changes made elsewhere.
 */
#include "GuiControlProperties.h"

GuiControlProperties::GuiControlProperties ()
    : ValueTreeWrapper (GuiControlTypeId)
{
}

bool GuiControlProperties::getShowMidiConfigWindow () const
{
    return getValue<bool> (ShowMidiConfigWindowPropertyId);
}

void GuiControlProperties::setShowMidiConfigWindow (bool show)
{
    setValue (show, ShowMidiConfigWindowPropertyId, false);
}

void GuiControlProperties::initValueTree (juce::ValueTree& tree)
{
    tree.setProperty (ShowMidiConfigWindowPropertyId, false, nullptr);
}

void GuiControlProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Comparing with data keeps out the same property on any other tree.
    if (tree == data && property == ShowMidiConfigWindowPropertyId && onShowMidiConfigWindowChange != nullptr)
        onShowMidiConfigWindowChange (getShowMidiConfigWindow ());
}
