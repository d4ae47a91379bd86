/*
 * Holds the settings, progress and triggers of a folder scan in one tree and passes changes on as
 * callbacks. A trigger is a property whose value means nothing: flipping it produces the change
 * that listeners react to. Since a setter or trigger leaves out the wrapper it is called on, a
 * request reaches its handler only when made through another wrapper of the same tree.
 */
#include "DirectoryDataProperties.h"

#include "FolderProperties.h"

DirectoryDataProperties::DirectoryDataProperties ()
    : ValueTreeWrapper (DirectoryDataTypeId)
{
}

DirectoryDataProperties::DirectoryDataProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (DirectoryDataTypeId, tree, wrapMode, changeCallbacks)
{
}

DirectoryDataProperties::~DirectoryDataProperties ()
{
    // stop listening before the callbacks go
    data.removeListener (this);
}

void DirectoryDataProperties::initValueTree (juce::ValueTree& tree)
{
    // Adds the root "Folder" child to a new tree, so getRootFolderVT finds one. The local wrapper
    // goes at the end of this function, the child stays in the tree.
    FolderProperties rootFolder (tree, WrapMode::createIfMissing);
    tree.setProperty (ProgressPropertyId, juce::String (), nullptr);
    rootFolder.getValueTree ().setProperty (FolderProperties::NamePropertyId, juce::String (), nullptr);
    tree.setProperty (RootFolderPropertyId, juce::String (), nullptr);
    tree.setProperty (ScanDepthPropertyId, -1, nullptr);
    // Only the start value of a trigger: the first toggle makes it false, the next true again, and
    // both count as a change.
    tree.setProperty (StartScanPropertyId, true, nullptr);
    tree.setProperty (RootScanCompletePropertyId, true, nullptr);
    tree.setProperty (StatusPropertyId, (int) notScanned, nullptr);
}

juce::String DirectoryDataProperties::getProgress () const { return getValue<juce::String> (ProgressPropertyId); }
juce::String DirectoryDataProperties::getRootFolder () const { return getValue<juce::String> (RootFolderPropertyId); }
int DirectoryDataProperties::getScanDepth () const { return getValue<int> (ScanDepthPropertyId); }
DirectoryDataProperties::ScanStatus DirectoryDataProperties::getStatus () const { return static_cast<ScanStatus> (getValue<int> (StatusPropertyId)); }

void DirectoryDataProperties::setProgress (juce::String progress) { setValue (progress, ProgressPropertyId, false); }
void DirectoryDataProperties::setScanDepth (int scanDepth) { setValue (scanDepth, ScanDepthPropertyId, false); }
void DirectoryDataProperties::setStatus (ScanStatus status) { setValue ((int) status, StatusPropertyId, false); }
void DirectoryDataProperties::triggerStartScan () { toggleValue (StartScanPropertyId); }
void DirectoryDataProperties::triggerRootScanComplete () { toggleValue (RootScanCompletePropertyId); }

void DirectoryDataProperties::setRootFolder (juce::String rootFolder)
{
    // The child is renamed first, so a listener to "rootFolder" already finds the new name on the
    // root "Folder". Without such a child only the property is written.
    if (auto folder = getRootFolderVT (); folder.isValid ())
        folder.setPropertyExcludingListener (this, FolderProperties::NamePropertyId, rootFolder, nullptr);
    setValue (rootFolder, RootFolderPropertyId, false);
}

juce::ValueTree DirectoryDataProperties::getRootFolderVT () const
{
    return data.getChildWithName (FolderProperties::FolderTypeId);
}

void DirectoryDataProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes anywhere below, such as the "name" of the root "Folder", arrive here as well and
    // must not be taken for changes of this tree's own properties.
    if (tree != data)
        return;

    if (property == ProgressPropertyId)
    {
        if (onProgressChange != nullptr)
            onProgressChange (getProgress ());
    }
    else if (property == RootFolderPropertyId)
    {
        if (onRootFolderChange != nullptr)
            onRootFolderChange (getRootFolder ());
    }
    else if (property == RootScanCompletePropertyId)
    {
        // The flipped value is not passed on; the change itself is the message.
        if (onRootScanComplete != nullptr)
            onRootScanComplete ();
    }
    else if (property == ScanDepthPropertyId)
    {
        if (onScanDepthChange != nullptr)
            onScanDepthChange (getScanDepth ());
    }
    else if (property == StatusPropertyId)
    {
        if (onStatusChange != nullptr)
            onStatusChange (getStatus ());
    }
    else if (property == StartScanPropertyId)
    {
        if (onStartScan != nullptr)
            onStartScan ();
    }
}
