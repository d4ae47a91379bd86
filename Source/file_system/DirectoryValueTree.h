#pragma once

#include "DirectoryDataProperties.h"
#include "FileProperties.h"
#include "FileStat.h"
#include "WavFormatReader.h"
#include "utility/LambdaThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Keeps the "DirectoryData" tree's root "Folder" in step with the root folder on disk.
//
// A scan (requested by toggling "startScan") lists the root folder on "ScanThread" into a tree of
// its own, sorting every folder's entries and reading the format of every WAV file, and posts it
// to the message thread in two steps: the sorted root listing (subfolders still empty), after
// which "rootScanComplete" is toggled, and then the complete tree, whose top-level folders take
// the places of the listing's, after which "status" becomes done and "progress" empty. The tree
// a scan replaced is released on the message thread once the scan is over. While nothing runs, a 250 ms timer asks "CheckThread" to compare the
// root folder's entries (name, kind, size, modification time at full resolution) with those of
// the last scan; a difference requests a scan. The control thread "DirectoryValueTree" hands the
// work out, one pass at a time.
//
// The live tree is changed on the message thread only, so views may read it there at any time;
// a pass on another thread that needs it takes a copy on the message thread. Each scan request
// gets a new generation number: a running pass stops only when a newer request exists, and a
// result is installed only while its generation is still the newest.
class DirectoryValueTree : private juce::Thread,
                           private juce::Timer
{
public:
    enum class State : int
    {
        idle = 0,
        scanRequested = 1,
        scanning = 2,
        checkRequested = 3,
        checking = 4
    };

    DirectoryValueTree ();
    ~DirectoryValueTree () override;

    // Serves the "DirectoryData" child of 'parent' (created when missing; with an invalid parent a
    // tree of its own) and starts the check timer.
    void init (juce::ValueTree parent);

    juce::ValueTree getDirectoryDataPropertiesVT () const;

    // Stops the check timer and joins the control thread and both workers; no pass runs and no
    // result arrives afterwards. The destructor does the same; the application calls it first
    // thing at shutdown, before the window and the services go. Message thread.
    void stop ();

    // Files that this program writes into 'folder' itself (its log and settings), as wildcard
    // patterns of names matched in any letter case. While the root folder is that folder they
    // are listed as usual, but a change of one of them is no change of the card and requests no
    // scan. Message thread.
    void setOwnFiles (const juce::File& folder, const juce::StringArray& namePatterns);

    // Change checks run to their end since construction (a pass that found a change counts
    // too). Any thread.
    int getNumChecksDone () const noexcept { return numChecksDone.load (); }

    // Called on the worker thread for every entry a pass lists, before the entry is looked at
    // (isCheck tells a change check from a scan). Lets tests hold a pass at a chosen point. Set it
    // before init and leave it alone afterwards.
    std::function<void (bool isCheck, const juce::File& entry)> onEntryListed;

private:
    struct Pass
    {
        juce::uint64 generation { 0 };
        juce::String rootPath;
        int scanDepth { -1 };
        juce::StringArray ownFilePatterns;     // of the root folder's own entries; empty for most folders
    };

    struct EntrySignature
    {
        juce::String name;
        FileStat status;

        bool operator== (const EntrySignature& other) const noexcept;
    };

    // The root folder's own entries as a scan met them, sorted by name.
    struct RootSignature
    {
        juce::String rootPath;
        std::vector<EntrySignature> entries;
    };

    // one entry of a folder being listed
    struct Entry
    {
        juce::ValueTree tree;
        int group { 0 };
        std::string key;         // the lower-cased name, UTF-8
        bool descend { false };
        FileStat status;
    };

    // control thread
    void run () override;
    void dispatchWork ();

    // message thread
    void timerCallback () override;
    void startScan ();
    void installRootListing (juce::uint64 generation, juce::ValueTree listing);
    void installCompleteTree (juce::uint64 generation, juce::ValueTree result);
    bool isNewest (juce::uint64 generation) const noexcept { return generation == latestGeneration.load (); }

    // any thread, under the lock
    void requestScanLocked ();

    // "ScanThread"
    bool scanThreadLoop ();
    bool doScan (const Pass& pass);
    // Lists, sorts and appends the entries of 'folder'; its subfolders to descend into, in order,
    // or nothing when the pass stops.
    std::optional<std::vector<juce::ValueTree>> listFolder (juce::ValueTree folder, const Pass& pass,
                                                            std::vector<EntrySignature>* signature);
    bool scanSubfolders (const std::vector<juce::ValueTree>& subfolders, const Pass& pass, int depth);
    Entry makeEntry (const FileStat::OpenFolder& folder, const char* rawName, std::string lowerCaseName, const juce::String& path,
                     FileStat::Kind kind);
    // Whether more than the progress interval has passed since the last progress text (which
    // then counts as sent now). Checked for every entry listed or sorted.
    bool isProgressDue ();
    void sendProgress (const Pass& pass, const juce::String& prefix, const juce::String& path);
    void sendProgress (juce::uint64 generation, juce::String progress);
    void sendStatus (juce::uint64 generation, DirectoryDataProperties::ScanStatus status);
    bool shouldStop (const LambdaThread& worker, const Pass& pass) const noexcept;

    // "CheckThread"
    bool checkThreadLoop ();
    std::optional<bool> hasChanged (const Pass& pass, const RootSignature& installed);

    static bool isOwnFile (const Pass& pass, const juce::String& name);
    static bool listsLevel (int scanDepth, int depth) noexcept { return scanDepth == -1 || scanDepth >= depth; }
    static juce::String getPathRelativeToRoot (const juce::String& text, const juce::String& rootPath);
    static void sortByName (std::vector<EntrySignature>& entries);
    void post (std::function<void (DirectoryValueTree&)> call);

    DirectoryDataProperties directoryDataProperties;
    LambdaThread scanThread { "ScanThread", 1000 };
    LambdaThread checkThread { "CheckThread", 1000 };

    juce::CriticalSection lock;
    // guarded by the lock
    State requestedState { State::idle };
    State currentState { State::idle };
    juce::uint64 requestGeneration { 0 };
    juce::String rootPath;
    int scanDepth { -1 };
    juce::File ownFilesFolder;
    juce::StringArray ownFilePatterns;
    Pass scanPass, checkPass;
    std::shared_ptr<const RootSignature> installedRoot { std::make_shared<RootSignature> () };

    // message thread only: what the running scan's installs took out of the live tree, released
    // after its last install
    juce::Array<juce::ValueTree> replacedTrees;

    std::atomic<juce::uint64> latestGeneration { 0 };
    std::atomic<int> numChecksDone { 0 };
    // generation of a finished scan whose tree is on its way to the message thread, 0 for none:
    // no check starts before it is installed
    std::atomic<juce::uint64> pendingResult { 0 };

    // "ScanThread" only
    juce::int64 lastProgressTime { 0 };
    juce::uint32 entriesSinceClockRead { 0 };
    WavFormatReader wavFormatReader;

    juce::WeakReference<DirectoryValueTree> weakThis;
    JUCE_DECLARE_WEAK_REFERENCEABLE (DirectoryValueTree)
    JUCE_DECLARE_NON_COPYABLE (DirectoryValueTree)
};
