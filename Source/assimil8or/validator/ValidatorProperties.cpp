/*
 * Keeps the validator's status and progress text in a tree and turns changes of them into
 * callbacks. A value set through one wrapper reaches the listening others by way of
 * valueTreePropertyChanged, which reads it back with the getter. The results are a child tree,
 * handed out for ValidatorResultListProperties to wrap, and changing them calls neither callback.
 */
#include "ValidatorProperties.h"

ValidatorProperties::ValidatorProperties ()
    : ValueTreeWrapper (ValidatorTypeId)
{
}

ValidatorProperties::ValidatorProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (ValidatorTypeId, tree, wrapMode, changeCallbacks)
{
}

ValidatorProperties::~ValidatorProperties () = default;

juce::String ValidatorProperties::getScanStatus () const { return getValue<juce::String> (ScanStatusPropertyId); }
juce::String ValidatorProperties::getProgressUpdate () const { return getValue<juce::String> (ProgressUpdatePropertyId); }
void ValidatorProperties::setScanStatus (juce::String scanStatus) { setValue (scanStatus, ScanStatusPropertyId, false); }
void ValidatorProperties::setProgressUpdate (juce::String progressUpdate) { setValue (progressUpdate, ProgressUpdatePropertyId, false); }

juce::ValueTree ValidatorProperties::getValidatorResultListVT () const
{
    return data.getChildWithName (ValidatorResultListTypeId);
}

// Sets no progress text: that property is absent until the first setProgressUpdate.
void ValidatorProperties::initValueTree (juce::ValueTree& tree)
{
    tree.setProperty (ScanStatusPropertyId, idleStatus, nullptr);
    tree.appendChild (juce::ValueTree (ValidatorResultListTypeId), nullptr);
}

void ValidatorProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears of changes in the trees below, here the results and their
    // fixes. The comparison is by identity, not by content.
    if (tree != data)
        return;

    if (property == ProgressUpdatePropertyId)
    {
        if (onProgressUpdateChange != nullptr)
            onProgressUpdateChange (getProgressUpdate ());
    }
    else if (property == ScanStatusPropertyId)
    {
        if (onScanStatusChange != nullptr)
            onScanStatusChange (getScanStatus ());
    }
}
