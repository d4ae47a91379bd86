#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// "App" under "PersistentRoot": the most recent root folder, the folder last used to import or
// export presets, and the recent-file list whose first entry names the preset file the editor
// saves to. The properties live on the children:
//     App / Files ("mostRecentFolder", "importExportMruFolder")
//         / MRUList ("maxMruEntries")
//             / MRUEntry ("name"), newest first
class AppProperties : public ValueTreeWrapper<AppProperties>
{
public:
    // A private tree filled with the defaults, re-pointed at the real one with wrap().
    AppProperties ();

    // Both setters tell every listener, this wrapper included; an unchanged value tells none.
    juce::String getMostRecentFolder () const;
    void setMostRecentFolder (const juce::String& folder);
    juce::String getImportExportMruFolder () const;
    void setImportExportMruFolder (const juce::String& folder);

    juce::ValueTree getMruListVT () const;   // invalid when "Files" or "MRUList" is missing
    int getMaxMruEntries () const;
    // Also trims the list to the new limit, dropping the oldest entries.
    void setMaxMruEntries (int maxEntries);

    // Puts 'path' at the head of the list (an entry with exactly that name moves there) and
    // trims the list to its limit, dropping the oldest entries. The new entry always stays.
    void addMruEntry (const juce::String& path);
    juce::StringArray getMruList () const;   // newest first
    int getNumMruEntries () const;

    std::function<void (const juce::String& folder)> onMostRecentFolderChange;
    std::function<void (const juce::String& path)> onMruListChange;   // an entry was added

    static void initValueTree (juce::ValueTree& tree);
    // A loaded "App" tree missing "Files" or "MRUList" (an older or hand-edited settings file)
    // gets them with their defaults, so the folders and the list always have a place.
    static void processExistingTree (juce::ValueTree& tree);

    static inline const juce::Identifier AppTypeId { "App" };
    static inline const juce::Identifier FilesTypeId { "Files" };
    static inline const juce::Identifier MostRecentFolderPropertyId { "mostRecentFolder" };
    static inline const juce::Identifier ImportExportMruFolderPropertyId { "importExportMruFolder" };
    static inline const juce::Identifier MruListTypeId { "MRUList" };
    static inline const juce::Identifier MaxMruEntriesPropertyId { "maxMruEntries" };
    static inline const juce::Identifier MruEntryTypeId { "MRUEntry" };
    static inline const juce::Identifier MruEntryNamePropertyId { "name" };

    static constexpr int defaultMaxMruEntries = 1;

private:
    juce::ValueTree getFilesVT () const;
    void trimMruList (juce::ValueTree mruList);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
};
