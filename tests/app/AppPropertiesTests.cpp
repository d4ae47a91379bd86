/*
 * Checks how AppProperties keeps the list of recent files and the two remembered folders in an
 * "App" tree, and which objects hear of a change. A juce::ValueTree is a handle to shared data, so
 * objects wrapped around one tree see each other's writes; the list and callback tests rely on
 * this by writing through one object and reading or listening through another. makeLoadedApp
 * builds a tree as loading would leave it, and Listening wraps a tree and records, in order, the
 * paths its callbacks deliver. The remaining tests cover the defaults, the trimming of the list
 * and the completion of trees that lack children.
 */
#include <gtest/gtest.h>

#include "app/AppProperties.h"

#include <vector>

namespace
{
    // An "App" tree as a settings file may hold it: "App" / "Files" / "MRUList" with entries.
    juce::ValueTree makeLoadedApp (int maxEntries, const juce::StringArray& entries)
    {
        juce::ValueTree mruList ("MRUList");
        mruList.setProperty ("maxMruEntries", juce::String (maxEntries), nullptr);   // XML gives text
        // Appended in the given order, so the first name is the head of the list, the most recent
        // one.
        for (const auto& name : entries)
            mruList.appendChild (juce::ValueTree ("MRUEntry", { { "name", name } }), nullptr);
        juce::ValueTree files ("Files", { { "mostRecentFolder", "/cards/A" }, { "importExportMruFolder", "" } });
        files.appendChild (mruList, nullptr);
        juce::ValueTree app ("App");
        app.appendChild (files, nullptr);
        return app;
    }

    // The callbacks capture this, so an instance has to stay where it was constructed; a copy
    // would go on writing into the first one's arrays.
    struct Listening
    {
        AppProperties app;
        juce::StringArray added;
        juce::StringArray folders;

        explicit Listening (juce::ValueTree tree)
        {
            app.wrap (tree, WrapMode::existingOnly, ChangeCallbacks::on);
            // Set after wrap, so the arrays hold only what happens once the object is built.
            app.onMruListChange = [this] (const juce::String& path) { added.add (path); };
            app.onMostRecentFolderChange = [this] (const juce::String& folder) { folders.add (folder); };
        }
    };
}

TEST (AppProperties, NewTree)
{
    AppProperties app;
    const auto files = app.getValueTree ().getChildWithName ("Files");
    ASSERT_TRUE (files.isValid ());
    EXPECT_TRUE (files.hasProperty ("mostRecentFolder"));
    EXPECT_TRUE (files.hasProperty ("importExportMruFolder"));
    EXPECT_EQ (app.getMostRecentFolder (), "");
    EXPECT_EQ (app.getImportExportMruFolder (), "");
    // ValueTree's == compares the node itself, not its content: the list must hang in this very
    // "Files" node.
    EXPECT_EQ (app.getMruListVT ().getParent (), files);
    EXPECT_EQ (app.getMaxMruEntries (), 1);
    EXPECT_EQ (app.getNumMruEntries (), 0);
}

TEST (AppProperties, AddMruEntry)
{
    struct Case
    {
        // The paths in 'added' go in one by one from left to right; 'expectedList' is read from
        // the head, so the last addition comes first.
        const char* name;
        int maxEntries;
        juce::StringArray loaded;
        juce::StringArray added;
        juce::StringArray expectedList;
    };
    // With a limit of 3, adding A, B, C and D gives D, C, B: each goes in at the head and the tail
    // drops off. Adding Z to X, Y, Z moves it, giving Z, X, Y, with no second Z. Paths that differ
    // in case stay separate entries.
    const std::vector<Case> cases {
        { "A then B keeps B", 1, {}, { "/c/A.yml", "/c/B.yml" }, { "/c/B.yml" } },
        { "the head again", 1, {}, { "/c/A.yml", "/c/A.yml" }, { "/c/A.yml" } },
        { "longer loaded list is trimmed", 1, { "/c/X.yml", "/c/Y.yml", "/c/Z.yml" }, { "/c/N.yml" }, { "/c/N.yml" } },
        { "entry already in a long list", 1, { "/c/X.yml", "/c/Y.yml", "/c/Z.yml" }, { "/c/Y.yml" }, { "/c/Y.yml" } },
        { "letter case differs", 3, {}, { "/c/P.yml", "/c/p.yml" }, { "/c/p.yml", "/c/P.yml" } },
        { "oldest goes first", 3, {}, { "/c/A.yml", "/c/B.yml", "/c/C.yml", "/c/D.yml" }, { "/c/D.yml", "/c/C.yml", "/c/B.yml" } },
        { "moved to the head", 3, { "/c/X.yml", "/c/Y.yml", "/c/Z.yml" }, { "/c/Z.yml" }, { "/c/Z.yml", "/c/X.yml", "/c/Y.yml" } },
        { "a limit below one keeps the new entry", 0, { "/c/X.yml" }, { "/c/N.yml" }, { "/c/N.yml" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto tree = makeLoadedApp (c.maxEntries, c.loaded);
        // The additions go through 'quiet', so what this object records has reached it through the
        // shared tree.
        Listening listener (tree);
        AppProperties quiet;
        quiet.wrap (tree, WrapMode::existingOnly, ChangeCallbacks::off);

        for (const auto& path : c.added)
            quiet.addMruEntry (path);

        EXPECT_EQ (listener.app.getMruList (), c.expectedList);
        EXPECT_EQ (listener.app.getNumMruEntries (), c.expectedList.size ());
        EXPECT_EQ (listener.added, c.added);   // every addition is announced, repeats included
    }
}

TEST (AppProperties, SettingTheLimitTrimsTheList)
{
    auto tree = makeLoadedApp (5, { "/c/1.yml", "/c/2.yml", "/c/3.yml", "/c/4.yml", "/c/5.yml" });
    AppProperties app;
    app.wrap (tree, WrapMode::createIfMissing, ChangeCallbacks::on);
    app.setMaxMruEntries (1);
    EXPECT_EQ (app.getMaxMruEntries (), 1);
    // Trimming takes from the tail, so the head survives.
    EXPECT_EQ (app.getMruList (), juce::StringArray ({ "/c/1.yml" }));
}

TEST (AppProperties, MissingChildrenOfALoadedTreeAreRepaired)
{
    {   // no "Files"
        juce::ValueTree persistentRoot ("PersistentRoot");
        persistentRoot.appendChild (juce::ValueTree ("App"), nullptr);
        AppProperties app;
        app.wrap (persistentRoot, WrapMode::createIfMissing, ChangeCallbacks::on);
        // The wrapped tree is the parent here; its existing "App" is completed, and no second one
        // is added beside it.
        EXPECT_EQ (persistentRoot.getNumChildren (), 1);
        EXPECT_EQ (app.getMaxMruEntries (), 1);

        auto folders = 0;
        app.onMostRecentFolderChange = [&] (const juce::String&) { ++folders; };
        app.setMostRecentFolder ("/cards/B");
        EXPECT_EQ (app.getMostRecentFolder (), "/cards/B");
        EXPECT_EQ (folders, 1);
        app.addMruEntry ("/cards/B/prst001.yml");
        EXPECT_EQ (app.getMruList (), juce::StringArray ({ "/cards/B/prst001.yml" }));
    }
    {   // "Files" without "MRUList": the folders stay, the list is added
        juce::ValueTree app ("App");
        app.appendChild (juce::ValueTree ("Files", { { "mostRecentFolder", "/cards/C" }, { "importExportMruFolder", "/exports" } }), nullptr);
        AppProperties properties;
        // Even existingOnly adds the missing list to a tree that is itself the "App" node.
        properties.wrap (app, WrapMode::existingOnly, ChangeCallbacks::off);
        EXPECT_EQ (properties.getMostRecentFolder (), "/cards/C");
        EXPECT_EQ (properties.getImportExportMruFolder (), "/exports");
        ASSERT_TRUE (properties.getMruListVT ().isValid ());
        EXPECT_EQ (properties.getMaxMruEntries (), 1);
        properties.addMruEntry ("/cards/C/prst002.yml");
        EXPECT_EQ (properties.getNumMruEntries (), 1);
    }
}

TEST (AppProperties, FolderCallbacks)
{
    // Three objects share one tree: 'owner' creates it, 'self' writes, 'other' only listens.
    AppProperties owner;
    Listening self (owner.getValueTree ());
    Listening other (owner.getValueTree ());

    self.app.setMostRecentFolder ("/cards/A");
    EXPECT_EQ (self.folders, juce::StringArray ({ "/cards/A" }));   // the caller is told too
    EXPECT_EQ (other.folders, juce::StringArray ({ "/cards/A" }));

    self.app.setMostRecentFolder ("/cards/A");   // unchanged: no rescan
    EXPECT_EQ (other.folders.size (), 1);

    self.app.setImportExportMruFolder ("/exports");   // no callback
    self.app.setMaxMruEntries (2);
    EXPECT_EQ (other.folders.size (), 1);
    EXPECT_EQ (other.app.getImportExportMruFolder (), "/exports");
}
