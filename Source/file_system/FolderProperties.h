#pragma once

#include "utility/ValueTreeWrapper.h"

// One folder of the scanned card: a "Folder" tree whose children are the folder's "Folder" and
// "File" entries. Never listens to its tree; it serves to read and to build trees.
class FolderProperties : public ValueTreeWrapper<FolderProperties>
{
public:
    FolderProperties (juce::ValueTree tree, WrapMode wrapMode);

    // A new "Folder" tree, properties written in this order: name, status "unscanned",
    // createTime, modificationTime (milliseconds since 1970).
    static juce::ValueTree create (juce::String name, juce::int64 createTime, juce::int64 modificationTime);
    static bool isFolderTree (const juce::ValueTree& tree);

    // A "Folder" tree with the properties of 'folder' and of each of its own entries, in their
    // order, without the entries' contents: what a pass over one folder reads on another thread,
    // taken on the message thread at a cost that does not grow with the folders below it.
    static juce::ValueTree copyOwnEntries (const juce::ValueTree& folder);

    juce::String getName () const;
    juce::String getStatus () const;
    juce::int64 getCreateTime () const;
    juce::int64 getModificationTime () const;

    static inline const juce::Identifier FolderTypeId { "Folder" };
    static inline const juce::Identifier NamePropertyId { "name" };
    static inline const juce::Identifier StatusPropertyId { "status" };
    static inline const juce::Identifier CreateTimePropertyId { "createTime" };
    static inline const juce::Identifier ModificationTimePropertyId { "modificationTime" };

    static inline const juce::String unscannedStatus { "unscanned" };
};
