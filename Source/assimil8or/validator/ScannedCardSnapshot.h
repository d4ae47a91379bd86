#pragma once

#include "file_system/FileProperties.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// What a validation pass reads of the scanned folder-and-file tree, as plain data: taken on the
// message thread when the pass is requested, read by the pass on its worker. Only the properties
// the checks look at are taken.
class ScannedCardSnapshot
{
public:
    struct Entry
    {
        juce::String path;          // the tree's "name": the entry's full path as the scan gives it
        bool isFolder { false };    // a "Folder" tree; any other tree counts as a file
        bool isFileTree { false };  // a "File" tree
        int fileType { 0 };         // a "File" tree's "type"; 0 when it has none
        bool hasFileType { false };
        // a "File" tree's audio format, when the scan stored one ("dataType" and the four numbers)
        std::optional<FileProperties::AudioFormat> format;
        size_t end { 0 };           // one past the last entry below this one (itself + 1 for a file)
    };

    ScannedCardSnapshot () = default;

    // 'rootFolder' and every "Folder" below it with their entries, depth-first in child order.
    static ScannedCardSnapshot take (const juce::ValueTree& rootFolder);

    bool isEmpty () const noexcept { return entries.empty (); }
    // The root folder first; a folder's entries follow it, each folder's own entries after it.
    const std::vector<Entry>& getEntries () const noexcept { return entries; }

private:
    void add (const juce::ValueTree& tree);

    std::vector<Entry> entries;
};
