/*
 * Binds the wrapper to its tree type, on a tree of its own or an existing one.
 */
#include "PersistentRootProperties.h"

PersistentRootProperties::PersistentRootProperties ()
    : ValueTreeWrapper (PersistentRootTypeId)
{
}

PersistentRootProperties::PersistentRootProperties (juce::ValueTree tree)
    : ValueTreeWrapper (PersistentRootTypeId, tree, WrapMode::existingOnly, ChangeCallbacks::off)
{
}
