/*
 * Keeps two folder paths and a newest-first list of files in child nodes of the wrapped tree, and
 * turns changes of that tree into callbacks. The accessors look the child nodes up again on each
 * call, and since a ValueTree is a handle to shared data, editing the returned object edits the
 * state itself. When the child node is missing, the folder getters return an empty string and the
 * setters do nothing. Adding an entry and changing the limit both end in the same trimming step.
 */
#include "AppProperties.h"

#include "utility/IntegerText.h"
#include "utility/ValueTreeHelpers.h"

#include <algorithm>

namespace
{
    juce::ValueTree makeFilesTree ()
    {
        juce::ValueTree files (AppProperties::FilesTypeId);
        files.setProperty (AppProperties::MostRecentFolderPropertyId, juce::String (), nullptr);
        files.setProperty (AppProperties::ImportExportMruFolderPropertyId, juce::String (), nullptr);
        return files;
    }

    juce::ValueTree makeMruListTree ()
    {
        juce::ValueTree mruList (AppProperties::MruListTypeId);
        mruList.setProperty (AppProperties::MaxMruEntriesPropertyId, AppProperties::defaultMaxMruEntries, nullptr);
        return mruList;
    }
}

AppProperties::AppProperties ()
    : ValueTreeWrapper (AppTypeId)
{
}

void AppProperties::initValueTree (juce::ValueTree& tree)
{
    auto files = makeFilesTree ();
    files.addChild (makeMruListTree (), -1, nullptr);
    tree.addChild (files, -1, nullptr);
}

void AppProperties::processExistingTree (juce::ValueTree& tree)
{
    auto files = tree.getChildWithName (FilesTypeId);
    if (! files.isValid ())
    {
        files = makeFilesTree ();
        tree.addChild (files, -1, nullptr);
    }
    // This also covers a Files node created just above, which comes without a list.
    if (! files.getChildWithName (MruListTypeId).isValid ())
        files.addChild (makeMruListTree (), -1, nullptr);
}

juce::ValueTree AppProperties::getFilesVT () const
{
    return data.getChildWithName (FilesTypeId);
}

juce::String AppProperties::getMostRecentFolder () const
{
    return getFilesVT ().getProperty (MostRecentFolderPropertyId).toString ();
}

void AppProperties::setMostRecentFolder (const juce::String& folder)
{
    if (auto files = getFilesVT (); files.isValid ())
        files.setProperty (MostRecentFolderPropertyId, folder, nullptr);
}

juce::String AppProperties::getImportExportMruFolder () const
{
    return getFilesVT ().getProperty (ImportExportMruFolderPropertyId).toString ();
}

void AppProperties::setImportExportMruFolder (const juce::String& folder)
{
    if (auto files = getFilesVT (); files.isValid ())
        files.setProperty (ImportExportMruFolderPropertyId, folder, nullptr);
}

juce::ValueTree AppProperties::getMruListVT () const
{
    return getFilesVT ().getChildWithName (MruListTypeId);
}

int AppProperties::getMaxMruEntries () const
{
    // read from the settings file as text: out-of-range numbers saturate instead of wrapping
    return parseSaturatedInt (getMruListVT ().getProperty (MaxMruEntriesPropertyId).toString ());
}

void AppProperties::setMaxMruEntries (int maxEntries)
{
    auto mruList = getMruListVT ();
    if (! mruList.isValid ())
        return;
    mruList.setProperty (MaxMruEntriesPropertyId, maxEntries, nullptr);
    // Apply a lower limit at once instead of waiting for the next added entry.
    trimMruList (mruList);
}

void AppProperties::addMruEntry (const juce::String& path)
{
    auto mruList = getMruListVT ();
    if (! mruList.isValid ())
        return;

    forEachChildOfType (mruList, MruEntryTypeId, [&] (juce::ValueTree entry)
    {
        // The comparison is exact, so two paths that differ only in letter case are separate
        // entries.
        if (entry.getProperty (MruEntryNamePropertyId).toString () != path)
            return true;
        mruList.removeChild (entry, nullptr);
        return false;
    });

    juce::ValueTree entry (MruEntryTypeId);
    // The name must be set before addChild, because listeners are told during that call and read
    // the name from the child.
    entry.setProperty (MruEntryNamePropertyId, path, nullptr);
    mruList.addChild (entry, 0, nullptr);

    // Trimming comes after the insertion, so a callback run by addChild still sees the list over
    // its limit, for example with two entries at the default limit of 1.
    trimMruList (mruList);
}

// The count and the limit are read from the wrapped tree, but the removal works on the argument.
// Pass the list from getMruListVT: with any other tree the count would not fall and the loop would
// not end.
void AppProperties::trimMruList (juce::ValueTree mruList)
{
    // The head entry names the file SAVE writes to: a limit below one never removes it.
    const auto limit = std::max (1, getMaxMruEntries ());
    while (getNumMruEntries () > limit)
    {
        // Search from the back for the oldest entry, passing over children of other types, which
        // are not counted either. With a limit of 2, the list a, b, c, d loses d and then c.
        for (auto index = mruList.getNumChildren () - 1; index >= 0; --index)
        {
            if (mruList.getChild (index).hasType (MruEntryTypeId))
            {
                mruList.removeChild (index, nullptr);
                break;
            }
        }
    }
}

juce::StringArray AppProperties::getMruList () const
{
    juce::StringArray names;
    forEachChildOfType (getMruListVT (), MruEntryTypeId, [&names] (juce::ValueTree entry)
    {
        names.add (entry.getProperty (MruEntryNamePropertyId).toString ());
        return true;
    });
    return names;
}

int AppProperties::getNumMruEntries () const
{
    auto count = 0;
    forEachChildOfType (getMruListVT (), MruEntryTypeId, [&count] (juce::ValueTree)
    {
        ++count;
        return true;
    });
    return count;
}

void AppProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only a node directly below the wrapped tree counts, so a property of the same name deeper
    // down is ignored.
    if (tree.getParent () == data && property == MostRecentFolderPropertyId && onMostRecentFolderChange != nullptr)
        onMostRecentFolderChange (getMostRecentFolder ());
}

void AppProperties::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent.hasType (MruListTypeId) && onMruListChange != nullptr)
        onMruListChange (child.getProperty (MruEntryNamePropertyId).toString ());
}
