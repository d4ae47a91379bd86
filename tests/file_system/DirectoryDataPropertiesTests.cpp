/*
 * Checks the wrapper for the scanner's shared data, the folder and file trees beneath it, and
 * which changes reach a listener. Values notify other wrappers when they change, while the two
 * triggers notify others on each call but not the wrapper that fired them. The last tests look at
 * the property order of folder and file trees, at finding or creating them under a parent, and at
 * copying a folder without its subfolders' contents.
 */
#include <gtest/gtest.h>

#include "file_system/DirectoryDataProperties.h"
#include "file_system/FileProperties.h"
#include "file_system/FolderProperties.h"

namespace
{
    // Index order is the order in which the properties were added, so comparisons with this list
    // check the order too.
    juce::StringArray propertyNames (const juce::ValueTree& tree)
    {
        juce::StringArray names;
        for (int index = 0; index < tree.getNumProperties (); ++index)
            names.add (tree.getPropertyName (index).toString ());
        return names;
    }

    // Counts every callback a listening wrapper receives.
    struct Listener
    {
        // The callbacks hold this, so a Listener must stay where it was built: a copy's callbacks
        // would still write to the original's calls.
        explicit Listener (juce::ValueTree tree) : properties (tree, WrapMode::existingOnly, ChangeCallbacks::on)
        {
            properties.onProgressChange = [this] (juce::String) { calls.add ("progress"); };
            properties.onRootFolderChange = [this] (juce::String) { calls.add ("rootFolder"); };
            properties.onRootScanComplete = [this] { calls.add ("rootScanComplete"); };
            properties.onScanDepthChange = [this] (int) { calls.add ("scanDepth"); };
            properties.onStatusChange = [this] (DirectoryDataProperties::ScanStatus) { calls.add ("status"); };
            properties.onStartScan = [this] { calls.add ("startScan"); };
        }

        DirectoryDataProperties properties;
        juce::StringArray calls;
    };
}

TEST (DirectoryDataProperties, NewTreeHoldsTheDefaultsAndAnEmptyRootFolder)
{
    DirectoryDataProperties directoryData;
    const auto tree = directoryData.getValueTree ();
    EXPECT_EQ (tree.getType ().toString (), "DirectoryData");
    EXPECT_FALSE (tree.getParent ().isValid ());
    EXPECT_EQ (directoryData.getProgress (), "");
    EXPECT_EQ (directoryData.getRootFolder (), "");
    EXPECT_EQ (directoryData.getScanDepth (), -1);
    EXPECT_EQ (directoryData.getStatus (), DirectoryDataProperties::notScanned);

    ASSERT_EQ (tree.getNumChildren (), 1);
    const auto rootFolder = directoryData.getRootFolderVT ();
    EXPECT_EQ (rootFolder, tree.getChild (0));
    EXPECT_EQ (rootFolder.getType ().toString (), "Folder");
    // A default root folder has just a name, unlike one from FolderProperties::create, which also
    // carries a status and two times.
    EXPECT_EQ (propertyNames (rootFolder), juce::StringArray { "name" });
    EXPECT_EQ (rootFolder.getProperty ("name").toString (), "");
}

TEST (DirectoryDataProperties, SetRootFolderNamesTheRootFolderChildOnlyWhenThereIsOne)
{
    DirectoryDataProperties directoryData;
    directoryData.setRootFolder ("/card");
    EXPECT_EQ (directoryData.getRootFolder (), "/card");
    EXPECT_EQ (directoryData.getRootFolderVT ().getProperty ("name").toString (), "/card");

    // existingOnly adds no Folder child to this tree, so setRootFolder stores the path in
    // DirectoryData's own property and has no child to name.
    juce::ValueTree bare ("DirectoryData");
    DirectoryDataProperties bareData (bare, WrapMode::existingOnly, ChangeCallbacks::off);
    bareData.setRootFolder ("/card");
    EXPECT_EQ (bareData.getRootFolder (), "/card");
    EXPECT_FALSE (bareData.getRootFolderVT ().isValid ());
    EXPECT_EQ (bare.getNumChildren (), 0);
}

TEST (DirectoryDataProperties, SettersNotifyOthersOnChangeTriggersAlways)
{
    DirectoryDataProperties writer;
    Listener self (writer.getValueTree ());   // the writer of the calls below is 'writer', so 'self' hears them
    Listener other (writer.getValueTree ());

    struct Case { const char* callback; std::function<void (DirectoryDataProperties&)> change; bool notifiesTwice; };
    // Each first value differs from the default, such as depth 0 against -1, so the first call is
    // a real change and the second a repeat.
    const std::vector<Case> cases {
        { "progress", [] (auto& p) { p.setProgress ("Reading File System: a"); }, false },
        { "rootFolder", [] (auto& p) { p.setRootFolder ("/card"); }, false },
        { "scanDepth", [] (auto& p) { p.setScanDepth (0); }, false },
        { "status", [] (auto& p) { p.setStatus (DirectoryDataProperties::scanning); }, false },
        { "startScan", [] (auto& p) { p.triggerStartScan (); }, true },
        { "rootScanComplete", [] (auto& p) { p.triggerRootScanComplete (); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.callback);
        other.calls.clear ();
        c.change (writer);
        c.change (writer);   // the same value again
        // A value shows up once, as "scanDepth"; a trigger twice, as "startScan,startScan". The
        // new name that setRootFolder gives the child adds no entry of its own.
        EXPECT_EQ (other.calls.joinIntoString (","), c.notifiesTwice ? juce::String (c.callback) + "," + c.callback : juce::String (c.callback));

        // the wrapper that makes a change does not hear its own change
        self.calls.clear ();
        c.change (self.properties);
        // By now the tree holds the values already, so silence would say nothing about them; a
        // trigger notifies on each call, which makes its silence here meaningful.
        if (c.notifiesTwice)
            EXPECT_TRUE (self.calls.isEmpty ());
    }
}

TEST (DirectoryDataProperties, ChangesInsideTheRootFolderAreNotDispatched)
{
    DirectoryDataProperties directoryData;
    Listener listener (directoryData.getValueTree ());
    auto rootFolder = directoryData.getRootFolderVT ();
    // JUCE reports each of these steps to listeners of the parent tree as well, so the wrapper has
    // to tell its own tree from the trees below it.
    rootFolder.setProperty ("name", "/elsewhere", nullptr);
    rootFolder.setProperty ("status", "x", nullptr);
    rootFolder.appendChild (FileProperties::create ("/elsewhere/a.wav", 3, 0, 0), nullptr);
    EXPECT_TRUE (listener.calls.isEmpty ()) << listener.calls.joinIntoString (",");
}

TEST (DirectoryDataProperties, FolderAndFileTreesHoldTheirPropertiesInOrder)
{
    const auto folder = FolderProperties::create ("/card/sub", 12, 34);
    EXPECT_TRUE (FolderProperties::isFolderTree (folder));
    EXPECT_FALSE (FileProperties::isFileTree (folder));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ (propertyNames (folder), (juce::StringArray { "name", "status", "createTime", "modificationTime" }));
    // Given a tree of its own type, the wrapper takes that tree itself; given another, as with
    // parent below, it looks among the children.
    FolderProperties folderProperties (folder, WrapMode::existingOnly);
    EXPECT_EQ (folderProperties.getName (), "/card/sub");
    EXPECT_EQ (folderProperties.getStatus (), "unscanned");
    EXPECT_EQ (folderProperties.getModificationTime (), 34);

    const auto file = FileProperties::create ("/card/a.wav", 3, 12, 34);
    EXPECT_TRUE (FileProperties::isFileTree (file));
    FileProperties fileProperties (file, WrapMode::existingOnly);
    // false selects "integer" as the data type. The five format properties are appended after the
    // four from create, in the order listed below.
    fileProperties.setAudioFormat (false, 24, 2, 44100, 1234);
    EXPECT_EQ (propertyNames (file), (juce::StringArray { "name", "type", "createTime", "modificationTime",
                                                          "dataType", "bitDepth", "numChannels", "sampleRate", "lengthSamples" }));
    EXPECT_EQ (fileProperties.getType (), 3);
    EXPECT_EQ (fileProperties.getDataType (), "integer");
    EXPECT_EQ (fileProperties.getLengthSamples (), 1234);

    // wrapping finds a child of the type, or appends a new empty one
    juce::ValueTree parent ("Parent");
    FolderProperties created (parent, WrapMode::createIfMissing);
    EXPECT_EQ (parent.getNumChildren (), 1);
    EXPECT_EQ (created.getValueTree ().getNumProperties (), 0);
    FolderProperties found (parent, WrapMode::existingOnly);
    EXPECT_EQ (found.getValueTree (), created.getValueTree ());
    // With no File child present and nothing created, the wrapper stays invalid, which callers can
    // ask through isValid.
    FileProperties missing (parent, WrapMode::existingOnly);
    EXPECT_FALSE (missing.isValid ());
}

// What a pass over one folder takes to its thread: the folder's own entries with their
// properties, nothing of the folders below.
TEST (FolderProperties, CopyOfTheOwnEntriesLeavesTheSubfoldersContentsOut)
{
    auto root = FolderProperties::create ("/card", 1, 2);
    auto sub = FolderProperties::create ("/card/sub", 3, 4);
    for (int index = 0; index < 100; ++index)
        sub.appendChild (FileProperties::create ("/card/sub/" + juce::String (index) + ".wav", 3, 5, 6), nullptr);
    root.appendChild (sub, nullptr);
    root.appendChild (FileProperties::create ("/card/prst001.yml", 2, 7, 8), nullptr);

    const auto copy = FolderProperties::copyOwnEntries (root);
    ASSERT_EQ (copy.getNumChildren (), 2);
    // isEquivalentTo also compares children, so a childless folder matches only if the 100 files
    // were left out of the copy.
    EXPECT_TRUE (copy.getChild (0).isEquivalentTo (FolderProperties::create ("/card/sub", 3, 4)));
    EXPECT_TRUE (copy.getChild (1).isEquivalentTo (root.getChild (1)));
    auto expectedTop = root.createCopy ();
    expectedTop.removeAllChildren (nullptr);
    auto copiedTop = copy.createCopy ();
    copiedTop.removeAllChildren (nullptr);
    EXPECT_TRUE (copiedTop.isEquivalentTo (expectedTop)) << "the folder's own properties come along";
    EXPECT_NE (copy.getChild (1), root.getChild (1)) << "a copy, not the live entry";
}
