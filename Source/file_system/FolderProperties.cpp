/*
 * Builds "Folder" trees, reads their properties through the wrapper and takes copies one level
 * deep. The trees are written without an undo manager, so none of these changes can be undone.
 */
#include "FolderProperties.h"

FolderProperties::FolderProperties (juce::ValueTree tree, WrapMode wrapMode)
    : ValueTreeWrapper (FolderTypeId, tree, wrapMode)
{
}

juce::ValueTree FolderProperties::create (juce::String name, juce::int64 createTime, juce::int64 modificationTime)
{
    juce::ValueTree folder (FolderTypeId);
    folder.setProperty (NamePropertyId, name, nullptr);
    folder.setProperty (StatusPropertyId, unscannedStatus, nullptr);
    folder.setProperty (CreateTimePropertyId, createTime, nullptr);
    folder.setProperty (ModificationTimePropertyId, modificationTime, nullptr);
    return folder;
}

bool FolderProperties::isFolderTree (const juce::ValueTree& tree)
{
    return tree.getType () == FolderTypeId;
}

juce::String FolderProperties::getName () const { return getValue<juce::String> (NamePropertyId); }
juce::String FolderProperties::getStatus () const { return getValue<juce::String> (StatusPropertyId); }
juce::int64 FolderProperties::getCreateTime () const { return getValue<juce::int64> (CreateTimePropertyId); }
juce::int64 FolderProperties::getModificationTime () const { return getValue<juce::int64> (ModificationTimePropertyId); }

juce::ValueTree FolderProperties::copyOwnEntries (const juce::ValueTree& folder)
{
    juce::ValueTree copy (FolderTypeId);
    copy.copyPropertiesFrom (folder, nullptr);
    for (const auto& child : folder)
    {
        // Each entry is built anew because createCopy would bring everything below it along, and a
        // tree that already has a parent cannot be added to a second one. For a folder with a file
        // b and a subfolder C that holds d, the copy has b and an empty C.
        juce::ValueTree entry (child.getType ());
        entry.copyPropertiesFrom (child, nullptr);
        copy.appendChild (entry, nullptr);
    }
    return copy;
}
