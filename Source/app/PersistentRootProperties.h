#pragma once

#include "utility/ValueTreeWrapper.h"

// "PersistentRoot" under "Root": the part of the state that the settings file saves ("App",
// "AudioSettings", "GUI").
class PersistentRootProperties : public ValueTreeWrapper<PersistentRootProperties>
{
public:
    // A private tree, re-pointed at the real one with wrap().
    PersistentRootProperties ();
    // Reaches the existing "PersistentRoot" of a "Root" tree (or the tree itself), without
    // listening: the way components find the saved trees.
    explicit PersistentRootProperties (juce::ValueTree tree);

    static inline const juce::Identifier PersistentRootTypeId { "PersistentRoot" };
};
