/*
 * Appends, walks and removes results directly in the validator's tree, without undo.
 */
#include "ValidatorResultListProperties.h"

#include "ValidatorResultProperties.h"
#include "utility/ValueTreeHelpers.h"

ValidatorResultListProperties::ValidatorResultListProperties ()
    : ValueTreeWrapper (ValidatorProperties::ValidatorResultListTypeId)
{
}

ValidatorResultListProperties::ValidatorResultListProperties (juce::ValueTree tree)
    : ValueTreeWrapper (ValidatorProperties::ValidatorResultListTypeId, tree, WrapMode::existingOnly, ChangeCallbacks::off)
{
}

void ValidatorResultListProperties::forEachValidatorResult (std::function<bool (juce::ValueTree resultTree)> function) const
{
    forEachChildOfType (data, ValidatorResultProperties::ValidatorResultTypeId, std::move (function));
}

void ValidatorResultListProperties::addValidatorResult (juce::ValueTree resultTree)
{
    // The tree is not copied, so the caller's handle still reaches the listed result. It must have
    // no other parent, since a ValueTree can have just one.
    data.appendChild (resultTree, nullptr);
}

void ValidatorResultListProperties::clear ()
{
    // Removed results live on for as long as someone holds a handle to them.
    data.removeAllChildren (nullptr);
}
