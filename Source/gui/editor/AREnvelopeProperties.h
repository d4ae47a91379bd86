#pragma once

#include "assimil8or/preset/PropertyKinds.h"

// The attack and release of a channel as the envelope view draws them: each segment's width as
// a fraction of the view's drawing width. The tree ("Envelope") belongs to the envelope view;
// the channel editor wraps the same tree to turn the fractions into the channel's attack and
// release and back. It is never saved.
#define VELTRANE_ENVELOPE_PROPERTIES(X) \
    X (AttackPercent,  "attackPercent",  Double, NoFlag) \
    X (ReleasePercent, "releasePercent", Double, NoFlag)

class AREnvelopeProperties : public ValueTreeWrapper<AREnvelopeProperties>
{
public:
    static inline const juce::Identifier EnvelopeTypeId { "Envelope" };
    VELTRANE_ENVELOPE_PROPERTIES (VELTRANE_PROPERTY_IDENTIFIER)

    // A new "Envelope" tree of its own (attack 0.0, release 1.0); does not listen.
    AREnvelopeProperties ();
    AREnvelopeProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);

    // The getters, and setters that tell every other wrapper of the tree but not this one.
    VELTRANE_ENVELOPE_PROPERTIES (VELTRANE_PROPERTY_GETTER)
    VELTRANE_ENVELOPE_PROPERTIES (VELTRANE_PROPERTY_SETTER)

    // Called, while listening, when another wrapper changes the value.
    VELTRANE_ENVELOPE_PROPERTIES (VELTRANE_PROPERTY_CALLBACK)

    static void initValueTree (juce::ValueTree& tree);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
