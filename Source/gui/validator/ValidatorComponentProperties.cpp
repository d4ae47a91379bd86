/*
 * Gives a new settings tree its starting values and turns property changes into callbacks. The
 * header's flag and trigger lists drive the dispatch, while the starting values are written out by
 * hand.
 */
#include "ValidatorComponentProperties.h"

#include "utility/PropertyTableMacros.h"

ValidatorComponentProperties::ValidatorComponentProperties ()
    : ValueTreeWrapper (ValidatorComponentTypeId)
{
}

ValidatorComponentProperties::ValidatorComponentProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (ValidatorComponentTypeId, tree, wrapMode, changeCallbacks)
{
}

ValidatorComponentProperties::~ValidatorComponentProperties () = default;

void ValidatorComponentProperties::initValueTree (juce::ValueTree& tree)
{
    tree.setProperty (ViewInfoPropertyId, true, nullptr);
    tree.setProperty (ViewWarningPropertyId, true, nullptr);
    tree.setProperty (ViewErrorPropertyId, true, nullptr);
    // fired once, so the property exists; the enable flags and the other triggers stay absent
    VELTRANE_FIRE_TRIGGER_IN_TREE (RenameAll, "renameAll")
}

void ValidatorComponentProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears of changes in the tree's children; only properties of the
    // wrapped tree itself are dispatched.
    if (tree != data)
        return;

    // Each list expands to one dispatch entry per name, so a name added to it is covered here too.
    VELTRANE_VALIDATOR_COMPONENT_FLAGS (VELTRANE_DISPATCH_FLAG)
    VELTRANE_VALIDATOR_COMPONENT_TRIGGERS (VELTRANE_DISPATCH_TRIGGER)
}
