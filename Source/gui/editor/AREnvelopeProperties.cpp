/*
 * Sets up the "Envelope" tree's start values and passes changes of its properties on to this
 * wrapper's callbacks.
 */
#include "AREnvelopeProperties.h"

AREnvelopeProperties::AREnvelopeProperties ()
    : ValueTreeWrapper (EnvelopeTypeId)
{
}

AREnvelopeProperties::AREnvelopeProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (EnvelopeTypeId, tree, wrapMode, changeCallbacks)
{
}

void AREnvelopeProperties::initValueTree (juce::ValueTree& tree)
{
    tree.setProperty (AttackPercentPropertyId, 0.0, nullptr);
    tree.setProperty (ReleasePercentPropertyId, 1.0, nullptr);
}

void AREnvelopeProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // JUCE also reports property changes in child trees to a tree's listener; those are dropped
    // here.
    if (tree != data)
        return;

    VELTRANE_ENVELOPE_PROPERTIES (VELTRANE_PROPERTY_DISPATCH)
}
