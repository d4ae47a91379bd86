/*
 * Flattens the scanned tree into one vector in a single recursive walk, each folder ahead of its
 * contents. Nesting survives as the 'end' index, with which a reader can step over everything
 * below an entry. No ValueTree is kept, so later changes to the scanned tree do not reach the
 * snapshot.
 */
#include "ScannedCardSnapshot.h"

#include "file_system/FolderProperties.h"

ScannedCardSnapshot ScannedCardSnapshot::take (const juce::ValueTree& rootFolder)
{
    ScannedCardSnapshot snapshot;
    if (rootFolder.isValid ())
        snapshot.add (rootFolder);
    return snapshot;
}

void ScannedCardSnapshot::add (const juce::ValueTree& tree)
{
    // Kept as an index because adding children may reallocate the vector, after which the
    // reference 'entry' dangles.
    const auto index = entries.size ();
    auto& entry = entries.emplace_back ();
    entry.path = tree[FolderProperties::NamePropertyId].toString ();
    entry.isFolder = tree.hasType (FolderProperties::FolderTypeId);
    entry.isFileTree = tree.hasType (FileProperties::FileTypeId);
    if (entry.isFileTree)
    {
        // read as the property class reads them
        if (const auto* type = tree.getPropertyPointer (FileProperties::TypePropertyId))
        {
            // Tells a stored type of 0 from no type at all.
            entry.hasFileType = true;
            entry.fileType = (int) *type;
        }
        if (tree.hasProperty (FileProperties::DataTypePropertyId))
            entry.format = FileProperties::AudioFormat {
                tree[FileProperties::DataTypePropertyId].toString () == FileProperties::floatingPointDataType,
                (int) tree[FileProperties::BitDepthPropertyId], (int) tree[FileProperties::NumChannelsPropertyId],
                (int) tree[FileProperties::SampleRatePropertyId], (juce::int64) tree[FileProperties::LengthSamplesPropertyId] };
    }

    if (entry.isFolder)
        for (const auto& child : tree)
            add (child);
    // For a folder holding two files, at indexes 0, 1 and 2, the ends are 3, 2 and 3.
    entries[index].end = entries.size ();
}
