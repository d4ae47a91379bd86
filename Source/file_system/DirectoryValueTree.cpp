/*
 * Scans a folder into a tree of folders and files on background threads and keeps that tree
 * current. A control thread hands one pass at a time to a scan or a check worker; one lock guards
 * the requests, the states and the passes. Each scan request gets a new generation number, which
 * stops older passes and lets their late results be dropped. The workers leave the live tree alone
 * and post to the message thread, which installs the root listing first and the full contents
 * later. A timer asks for checks, which compare the root's entries with the last scan's.
 */
#include "DirectoryValueTree.h"

#include "FileProperties.h"
#include "FolderProperties.h"
#include "assimil8or/preset/CardFileNames.h"

#include <algorithm>
#include <string_view>

namespace
{
    constexpr int checkIntervalMs = 250;
    constexpr int progressIntervalMs = 250;

    const juce::String readingText { "Reading File System: " };
    const juce::String sortingText { "Sorting File System: " };

    // The name lower-cased as the framework lower-cases it, as UTF-8 bytes: the sort key and
    // what the card's name rules read. A name of ASCII characters is lower-cased byte by byte.
    std::string toLowerCaseName (const char* utf8, size_t length)
    {
        std::string lower (utf8, length);
        for (auto& character : lower)
        {
            // A byte from 0x80 up belongs to a multi-byte UTF-8 character, which cannot be
            // lower-cased byte by byte. The whole name is then converted again from the original
            // bytes, and the part already done is dropped.
            if ((unsigned char) character >= 0x80)
                return juce::String::fromUTF8 (utf8, (int) length).toLowerCase ().toStdString ();
            if (character >= 'A' && character <= 'Z')
                character = (char) (character - 'A' + 'a');
        }
        return lower;
    }

    // The children of 'source', removed from it.
    juce::Array<juce::ValueTree> detachChildren (juce::ValueTree source)
    {
        // A value tree node can have only one parent, so the children must leave 'source' before
        // they are added elsewhere. The array's references keep them alive in between.
        juce::Array<juce::ValueTree> children;
        children.ensureStorageAllocated (source.getNumChildren ());
        for (const auto& child : source)
            children.add (child);
        source.removeAllChildren (nullptr);
        return children;
    }

    // Gives 'live' the children of 'source' in place of its own, which go to 'replaced'.
    void replaceChildren (juce::ValueTree live, juce::ValueTree source, juce::Array<juce::ValueTree>& replaced)
    {
        // The old children go to 'replaced' rather than being freed here, so the caller decides
        // when that cost is paid.
        replaced.addArray (detachChildren (live));
        for (const auto& child : detachChildren (source))
            live.appendChild (child, nullptr);
    }

    // True when 'live' holds exactly the top-level entries of 'result', in the same order.
    bool haveSameTopLevel (const juce::ValueTree& live, const juce::ValueTree& result)
    {
        if (live.getNumChildren () != result.getNumChildren ())
            return false;
        for (int index = 0; index < live.getNumChildren (); ++index)
        {
            const auto liveChild = live.getChild (index);
            const auto resultChild = result.getChild (index);
            // Only type and name are compared. Dates, sizes and the contents of folders do not
            // count.
            if (liveChild.getType () != resultChild.getType ()
                || liveChild.getProperty (FolderProperties::NamePropertyId) != resultChild.getProperty (FolderProperties::NamePropertyId))
                return false;
        }
        return true;
    }
}

// Creation time is left out: a new name, kind, size or modification time is what makes an entry
// count as changed.
bool DirectoryValueTree::EntrySignature::operator== (const EntrySignature& other) const noexcept
{
    return name == other.name && status.kind == other.status.kind && status.size == other.status.size
        && status.modificationTimeNs == other.status.modificationTimeNs;
}

DirectoryValueTree::DirectoryValueTree ()
    : juce::Thread ("DirectoryValueTree")
{
    // Made before any thread starts, because the first weak reference creates the shared master
    // entry, which two threads must not do at once. Later copies only raise a reference count.
    weakThis = this;

    startThread ();
    scanThread.onThreadLoop = [this] { return scanThreadLoop (); };
    scanThread.startThread ();
    checkThread.onThreadLoop = [this] { return checkThreadLoop (); };
    checkThread.startThread ();
}

DirectoryValueTree::~DirectoryValueTree ()
{
    // The threads use this object's members, so they must have ended before those are destroyed.
    stop ();
}

void DirectoryValueTree::stop ()
{
    stopTimer ();

    // the control thread first, so no new pass is handed out; then the workers, whose passes end
    // at their next entry
    signalThreadShouldExit ();
    // The control thread sits in a wait without limit and sees the exit flag only once it is
    // woken. Without this call the unlimited wait on the next line could block for good.
    notify ();
    waitForThreadToExit (-1);
    checkThread.stop ();
    scanThread.stop ();

    // calls still queued for the message thread find nobody
    masterReference.clear ();
}

void DirectoryValueTree::init (juce::ValueTree parent)
{
    directoryDataProperties.wrap (parent, WrapMode::createIfMissing, ChangeCallbacks::on);
    FolderProperties rootFolder (directoryDataProperties.getValueTree (), WrapMode::createIfMissing);

    {
        // The threads work from these copies, taken under the lock, and never read the tree, which
        // belongs to the message thread.
        const juce::ScopedLock sl (lock);
        rootPath = directoryDataProperties.getRootFolder ();
        scanDepth = directoryDataProperties.getScanDepth ();
    }

    // Only stores the path. A running pass keeps the path it was given; the next check finds that
    // the path differs from the installed one and requests a scan.
    directoryDataProperties.onRootFolderChange = [this] (juce::String newRootFolder)
    {
        const juce::ScopedLock sl (lock);
        rootPath = newRootFolder;
    };
    // A new depth applies from the next pass on. Checks list the root level only, so they do not
    // notice that deeper levels should now be listed.
    directoryDataProperties.onScanDepthChange = [this] (int newScanDepth)
    {
        const juce::ScopedLock sl (lock);
        scanDepth = newScanDepth;
    };
    directoryDataProperties.onStartScan = [this] { startScan (); };

    startTimer (checkIntervalMs);
}

void DirectoryValueTree::setOwnFiles (const juce::File& folder, const juce::StringArray& namePatterns)
{
    const juce::ScopedLock sl (lock);
    ownFilesFolder = folder;
    ownFilePatterns = namePatterns;
}

// Own files still appear in the tree. They are left out of the signatures only, so that writing
// one of them does not start a new scan. One matching pattern is enough, and case is ignored.
bool DirectoryValueTree::isOwnFile (const Pass& pass, const juce::String& name)
{
    for (const auto& pattern : pass.ownFilePatterns)
        if (name.matchesWildcard (pattern, true))
            return true;
    return false;
}

juce::ValueTree DirectoryValueTree::getDirectoryDataPropertiesVT () const
{
    return directoryDataProperties.getValueTree ();
}

// ---------------------------------------------------------------------------------------------
// requests and the control thread

void DirectoryValueTree::requestScanLocked ()
{
    // The caller must hold the lock. A waiting check is overwritten, since the scan covers it. If
    // pass 4 is running, the request becomes 5: the pass sees the mismatch at its next entry and
    // stops.
    requestedState = State::scanRequested;
    latestGeneration = ++requestGeneration;
}

void DirectoryValueTree::startScan ()
{
    {
        const juce::ScopedLock sl (lock);
        requestScanLocked ();
    }
    notify ();
}

void DirectoryValueTree::timerCallback ()
{
    // A complete tree is posted but not yet installed; 0 stands for none. Checking waits until the
    // message thread has dealt with it.
    if (pendingResult.load () != 0)
        return;
    {
        const juce::ScopedLock sl (lock);
        // A check never displaces a waiting request or interrupts a running pass. The tick is
        // simply skipped, and a later one tries again.
        if (currentState != State::idle || requestedState != State::idle)
            return;
        requestedState = State::checkRequested;
    }
    notify ();
}

void DirectoryValueTree::run ()
{
    while (! threadShouldExit ())
    {
        // A notify that arrives before this wait is remembered, so it is not lost. Several may
        // merge into one wake-up, which is enough because dispatchWork looks at the requested
        // state and does not count calls.
        wait (-1);
        if (threadShouldExit ())
            return;
        dispatchWork ();
    }
}

void DirectoryValueTree::dispatchWork ()
{
    const juce::ScopedLock sl (lock);

    // a busy worker wakes this thread when its pass has ended; a scan request meanwhile makes
    // the running pass stop at its next entry
    if (currentState != State::idle)
        return;

    // The patterns apply only while the scanned root is the folder they were set for. The path is
    // tested for being absolute before a File is made of it, because juce::File expects an
    // absolute path.
    const auto isOwnFilesFolder = ownFilesFolder != juce::File () && juce::File::isAbsolutePath (rootPath)
                                  && juce::File (rootPath) == ownFilesFolder;
    // A snapshot: the worker keeps the same path, depth and patterns for its whole pass, even if
    // they are changed meanwhile.
    const Pass pass { requestGeneration, rootPath, scanDepth, isOwnFilesFolder ? ownFilePatterns : juce::StringArray () };
    if (requestedState == State::scanRequested)
    {
        // Cleared as the pass is handed out, so that a request made while it runs can be told
        // apart from the one being served.
        requestedState = State::idle;
        currentState = State::scanning;
        scanPass = pass;
        // Queued before the worker is woken, so "scanning" reaches the message thread ahead of
        // everything the pass posts. A check posts no status and goes unseen.
        sendStatus (pass.generation, DirectoryDataProperties::scanning);
        scanThread.notify ();
    }
    else if (requestedState == State::checkRequested)
    {
        requestedState = State::idle;
        currentState = State::checking;
        checkPass = pass;
        checkThread.notify ();
    }
}

bool DirectoryValueTree::shouldStop (const LambdaThread& worker, const Pass& pass) const noexcept
{
    // Runs for every entry, so it reads the atomic generation instead of taking the lock.
    return worker.threadShouldExit () || latestGeneration.load () != pass.generation;
}

// ---------------------------------------------------------------------------------------------
// posting to the message thread

void DirectoryValueTree::post (std::function<void (DirectoryValueTree&)> call)
{
    // The worker only copies the weak reference; it is resolved when the call runs on the message
    // thread, where a cleared reference turns the call into nothing.
    juce::MessageManager::callAsync ([weak = weakThis, call = std::move (call)]
    {
        if (auto* scanner = weak.get ())
            call (*scanner);
    });
}

void DirectoryValueTree::sendStatus (juce::uint64 generation, DirectoryDataProperties::ScanStatus status)
{
    post ([generation, status] (DirectoryValueTree& scanner)
    {
        // Tested on delivery, not on sending: a newer scan may be requested while the call waits
        // in the queue, and an old status must not overwrite the new one.
        if (scanner.isNewest (generation))
            scanner.directoryDataProperties.setStatus (status);
    });
}

void DirectoryValueTree::sendProgress (juce::uint64 generation, juce::String progress)
{
    post ([generation, progress] (DirectoryValueTree& scanner)
    {
        if (scanner.isNewest (generation))
            scanner.directoryDataProperties.setProgress (progress);
    });
}

bool DirectoryValueTree::isProgressDue ()
{
    // the clock is read for every eighth entry: entries follow each other far faster than that
    if ((++entriesSinceClockRead & 7) != 0)
        return false;
    const auto now = juce::Time::currentTimeMillis ();
    // Exactly 250 ms after the last message is still too early. A folder with fewer than eight
    // entries may pass without the clock being read at all.
    if (now - lastProgressTime <= progressIntervalMs)
        return false;
    lastProgressTime = now;
    return true;
}

void DirectoryValueTree::sendProgress (const Pass& pass, const juce::String& prefix, const juce::String& path)
{
    sendProgress (pass.generation, prefix + getPathRelativeToRoot (path, pass.rootPath));
}

juce::String DirectoryValueTree::getPathRelativeToRoot (const juce::String& text, const juce::String& rootPath)
{
    if (rootPath.isEmpty ())
        return text;
    // With the root "/card", "/card/Kits/a.wav" is found at 0 and cut after 5 characters to
    // "/Kits/a.wav". A text without the root in it, such as a bare file name, comes back whole.
    const auto index = text.lastIndexOfIgnoreCase (rootPath);
    return index < 0 ? text : text.substring (index + rootPath.length ());
}

// ---------------------------------------------------------------------------------------------
// installing results (message thread)

void DirectoryValueTree::installRootListing (juce::uint64 generation, juce::ValueTree listing)
{
    if (! isNewest (generation))
        return;
    auto live = directoryDataProperties.getRootFolderVT ();
    if (! live.isValid ())
        return;

    replaceChildren (live, listing, replacedTrees);
    // Comes after the exchange, so listeners already find the root's files and folders; the
    // contents of the folders follow in installCompleteTree.
    directoryDataProperties.triggerRootScanComplete ();
}

void DirectoryValueTree::installCompleteTree (juce::uint64 generation, juce::ValueTree result)
{
    auto expected = generation;
    // Resets the mark only if it still names this result; the number of a later scan stays. It
    // comes before the test for the newest generation, because a dropped result must also let the
    // checks resume. A failed exchange overwrites 'expected', hence the copy.
    pendingResult.compare_exchange_strong (expected, 0);
    if (! isNewest (generation))
        return;

    if (auto live = directoryDataProperties.getRootFolderVT (); live.isValid ())
    {
        // The root listing is normally in place already: each of its folders that has contents
        // gives way to the scanned folder with the same properties and those contents, in one
        // step per folder; the root's own files stay as they are.
        if (haveSameTopLevel (live, result))
        {
            const auto complete = detachChildren (result);
            for (int index = 0; index < live.getNumChildren (); ++index)
            {
                // Files and empty folders have no children, so the entries from the root listing
                // stay and their listeners see no change.
                if (complete[index].getNumChildren () == 0)
                    continue;
                // The old folder is removed and the new one added at the same index, so the
                // entries behind it return to their places and 'index' keeps matching in both
                // lists.
                replacedTrees.add (live.getChild (index));
                live.removeChild (index, nullptr);
                live.addChild (complete[index], index, nullptr);
            }
        }
        else
        {
            replaceChildren (live, result, replacedTrees);
        }
    }

    // Set after the contents are in place, so a listener to 'done' can read the full tree.
    directoryDataProperties.setStatus (DirectoryDataProperties::done);
    directoryDataProperties.setProgress ({});

    // The trees this scan replaced go in a call of their own, once it is over: freeing the
    // last scan's tree while the scan thread fills the next one would make the two threads
    // queue for the same memory.
    juce::MessageManager::callAsync ([replaced = std::move (replacedTrees)] {});
    // A moved-from array is given a definite empty state before the next scan collects into it.
    replacedTrees = {};
}

// ---------------------------------------------------------------------------------------------
// "ScanThread"

bool DirectoryValueTree::scanThreadLoop ()
{
    if (! scanThread.waitForWork ())
        return false;

    Pass pass;
    {
        const juce::ScopedLock sl (lock);
        // A wake-up alone does not prove there is work; the state set by dispatchWork does.
        if (currentState != State::scanning)
            return true;
        pass = scanPass;
    }

    doScan (pass);

    {
        const juce::ScopedLock sl (lock);
        // Reached after a finished and a stopped pass alike; doScan's result makes no difference
        // here.
        currentState = State::idle;
    }
    // A request made during the pass was left waiting by dispatchWork. This wakes the control
    // thread to hand it out.
    notify ();
    return true;
}

bool DirectoryValueTree::doScan (const Pass& pass)
{
    lastProgressTime = juce::Time::currentTimeMillis ();
    const juce::File root (juce::File::isAbsolutePath (pass.rootPath) ? pass.rootPath : juce::String ());
    sendProgress (pass.generation, readingText + getPathRelativeToRoot (root.getFileName (), pass.rootPath));

    juce::ValueTree tree (FolderProperties::FolderTypeId);
    tree.setProperty (FolderProperties::NamePropertyId, pass.rootPath, nullptr);

    auto signature = std::make_shared<RootSignature> ();
    signature->rootPath = pass.rootPath;

    // If the depth leaves out even the root level, the tree and the signature stay empty, no root
    // listing is posted, and the pass still ends with a complete, empty result.
    const auto listed = listsLevel (pass.scanDepth, 0);
    std::vector<juce::ValueTree> subfolders;
    if (listed)
    {
        auto rootSubfolders = listFolder (tree, pass, &signature->entries);
        if (! rootSubfolders.has_value ())
            return false;
        subfolders = std::move (*rootSubfolders);
    }

    // A folder may be listed in a different order each time. Scan and check sort alike, so their
    // lists can be compared entry by entry.
    sortByName (signature->entries);
    {
        const juce::ScopedLock sl (lock);
        // Requests raise the generation under this same lock, so a pass that is out of date cannot
        // put its signature in place after the newer request.
        if (latestGeneration.load () != pass.generation)
            return false;
        installedRoot = signature;
    }

    // The message thread gets a deep copy, because this thread goes on filling the subfolders of
    // 'tree' while the listing is being installed.
    if (listed)
        post ([generation = pass.generation, listing = tree.createCopy ()] (DirectoryValueTree& scanner)
        {
            scanner.installRootListing (generation, listing);
        });

    if (! scanSubfolders (subfolders, pass, 1))
        return false;

    subfolders.clear ();
    // Set before posting: the message thread may run the call at once, and a mark set after that
    // would never be cleared and would hold back the checks.
    pendingResult = pass.generation;
    post ([generation = pass.generation, result = tree] (DirectoryValueTree& scanner)
    {
        scanner.installCompleteTree (generation, result);
    });
    return true;
}

bool DirectoryValueTree::scanSubfolders (const std::vector<juce::ValueTree>& subfolders, const Pass& pass, int depth)
{
    if (! listsLevel (pass.scanDepth, depth))
        return true;

    for (const auto& subfolder : subfolders)
    {
        // The handle refers to the node inside the pass's tree, so the entries land in their place
        // there. No signature is taken, since checks compare the root level only. The walk is
        // depth first: one subfolder is finished before its sibling begins.
        auto listed = listFolder (subfolder, pass, nullptr);
        if (! listed.has_value () || ! scanSubfolders (*listed, pass, depth + 1))
            return false;
    }
    return true;
}

std::optional<std::vector<juce::ValueTree>> DirectoryValueTree::listFolder (juce::ValueTree folder, const Pass& pass,
                                                                           std::vector<EntrySignature>* signature)
{
    const auto folderPath = folder.getProperty (FolderProperties::NamePropertyId).toString ();
    const juce::File folderFile (juce::File::isAbsolutePath (folderPath) ? folderPath : juce::String ());

    // a listed name is one plain file name: the entry's path is the folder's path and the name
    auto entryPathPrefix = folderFile.getFullPathName ();
    // "/card" becomes "/card/", while a root such as "/" already ends with the separator and must
    // not get a second one.
    if (! entryPathPrefix.endsWithChar (juce::File::getSeparatorChar ()))
        entryPathPrefix += juce::File::getSeparatorString ();
    std::string path (entryPathPrefix.toRawUTF8 ());
    const auto prefixLength = path.size ();

    std::vector<Entry> entries;
    FileStat::OpenFolder openFolder (folderFile);
    const char* rawName = nullptr;
    size_t rawNameLength = 0;
    auto kind = FileStat::Kind::missing;
    while (openFolder.next (rawName, rawNameLength, kind))
    {
        if (shouldStop (scanThread, pass))
            return std::nullopt;

        // One buffer serves all entries: with the prefix "/card/" it is cut back to 6 bytes before
        // the next name is appended.
        path.resize (prefixLength);
        path.append (rawName, rawNameLength);
        const auto entryPath = juce::String::fromUTF8 (path.data (), (int) path.size ());
        if (onEntryListed != nullptr)
            onEntryListed (false, juce::File::createFileWithoutCheckingPath (entryPath));
        if (isProgressDue ())
            sendProgress (pass, readingText, juce::String::fromUTF8 (rawName, (int) rawNameLength));

        entries.push_back (makeEntry (openFolder, rawName, toLowerCaseName (rawName, rawNameLength), entryPath, kind));
        // Reuses the status makeEntry has just read. For a link that is the status of the link
        // itself, as in hasChanged; otherwise every check would report a change.
        if (signature != nullptr)
            if (auto name = juce::String::fromUTF8 (rawName, (int) rawNameLength); ! isOwnFile (pass, name))
                signature->push_back ({ std::move (name), entries.back ().status });
    }

    // folders, system files, presets, WAV files, other files; each group by lower-cased path,
    // equal keys in listing order. The entries share their folder's path, so their lower-cased
    // names order them alike; the bytes of UTF-8 texts compare in the order of their characters.
    struct SortKey
    {
        int group;
        // Points into the key of an entry, so 'entries' must not be changed while 'order' is in
        // use. Sorting these small records avoids moving the entries with their trees.
        std::string_view key;
        size_t index;
    };
    std::vector<SortKey> order;
    order.reserve (entries.size ());
    for (size_t index = 0; index < entries.size (); ++index)
        order.push_back ({ entries[index].group, entries[index].key, index });
    std::stable_sort (order.begin (), order.end (), [] (const SortKey& a, const SortKey& b)
    {
        if (a.group != b.group)
            return a.group < b.group;
        return a.key < b.key;
    });

    std::vector<juce::ValueTree> subfolders;
    for (const auto& sorted : order)
    {
        // The empty optional means "stopped", unlike an empty list, which is a folder without
        // subfolders. The half-filled tree is then dropped, as doScan returns without posting it.
        if (shouldStop (scanThread, pass))
            return std::nullopt;
        const auto& entry = entries[sorted.index];
        if (isProgressDue ())
            sendProgress (pass, sortingText, entry.tree.getProperty (FolderProperties::NamePropertyId).toString ());
        folder.appendChild (entry.tree, nullptr);
        if (entry.descend)
            subfolders.push_back (entry.tree);
    }

    return subfolders;
}

DirectoryValueTree::Entry DirectoryValueTree::makeEntry (const FileStat::OpenFolder& folder, const char* rawName, std::string lowerCaseName,
                                                         const juce::String& path, FileStat::Kind kind)
{
    Entry entry;
    entry.key = std::move (lowerCaseName);

    // A link is listed by what it points to but never descended into, so a link loop cannot
    // make the walk go round without end.
    const auto isDirectory = kind == FileStat::Kind::directory;
    const auto isLinkToDirectory = kind == FileStat::Kind::symlink && folder.statOf (rawName, true).kind == FileStat::Kind::directory;

    if (isDirectory || isLinkToDirectory)
    {
        entry.status = folder.statOf (rawName, false);
        entry.tree = FolderProperties::create (path, entry.status.getCreationTimeMs (), entry.status.getModificationTimeMs ());
        entry.descend = isDirectory;
    }
    else
    {
        const auto type = getFileTypeOfLowerCaseName (std::string_view (entry.key));

        // Only what may be a regular file is opened: never a FIFO or a device. The opened file's
        // own status serves for a regular entry; a link keeps the status of the link itself.
        std::unique_ptr<juce::InputStream> stream;
        if (type == CardFileType::audio && (kind == FileStat::Kind::regular || kind == FileStat::Kind::symlink))
            stream = folder.openRegularFile (rawName, kind == FileStat::Kind::regular ? &entry.status : nullptr);
        // A regular WAV file that was opened already has its status. A regular file of another
        // type, or one that failed to open, has no stream and is asked here; so is a link, even if
        // its target was opened.
        if (kind != FileStat::Kind::regular || stream == nullptr)
            entry.status = folder.statOf (rawName, false);

        // A WAV file that could not be opened hands the reader a null stream and is still listed
        // as audio.
        if (type == CardFileType::audio)
            entry.tree = FileProperties::createWithAudioFormat (path, type, entry.status.getCreationTimeMs (), entry.status.getModificationTimeMs (),
                                                                wavFormatReader.read (std::move (stream)));
        else
            entry.tree = FileProperties::create (path, type, entry.status.getCreationTimeMs (), entry.status.getModificationTimeMs ());
        entry.group = type >= CardFileType::system && type <= CardFileType::audio ? type : CardFileType::other;
    }
    return entry;
}

// ---------------------------------------------------------------------------------------------
// "CheckThread"

bool DirectoryValueTree::checkThreadLoop ()
{
    if (! checkThread.waitForWork ())
        return false;

    Pass pass;
    std::shared_ptr<const RootSignature> installed;
    {
        const juce::ScopedLock sl (lock);
        if (currentState != State::checking)
            return true;
        pass = checkPass;
        installed = installedRoot;
    }

    // Runs without the lock because it reads the disk; the message thread needs the lock to make
    // requests and would have to wait.
    const auto changed = hasChanged (pass, *installed);

    {
        const juce::ScopedLock sl (lock);
        // The idle state and a follow-up scan request are set under one lock, so no timer tick can
        // slip a check in between.
        currentState = State::idle;
        // A check that was stopped gives no answer: it is not counted and requests nothing.
        if (changed.has_value ())
            ++numChecksDone;
        // a scan requested meanwhile serves already
        if (changed.value_or (false) && latestGeneration.load () == pass.generation && requestedState != State::scanRequested)
            requestScanLocked ();
    }
    notify ();
    return true;
}

std::optional<bool> DirectoryValueTree::hasChanged (const Pass& pass, const RootSignature& installed)
{
    // A different root needs a scan whatever it contains, so the disk is not read.
    if (pass.rootPath != installed.rootPath)
        return true;

    std::vector<EntrySignature> entries;
    if (listsLevel (pass.scanDepth, 0))
    {
        const juce::File root (juce::File::isAbsolutePath (pass.rootPath) ? pass.rootPath : juce::String ());
        FileStat::OpenFolder openRoot (root);
        const char* rawName = nullptr;
        size_t rawNameLength = 0;
        auto kind = FileStat::Kind::missing;
        while (openRoot.next (rawName, rawNameLength, kind))
        {
            if (shouldStop (checkThread, pass))
                return std::nullopt;
            auto name = juce::String::fromUTF8 (rawName, (int) rawNameLength);
            if (onEntryListed != nullptr)
                onEntryListed (true, root.getChildFile (name));
            // Must leave out the same names as listFolder does; a file kept on one side only would
            // make the lists differ at every check.
            if (! isOwnFile (pass, name))
                entries.push_back ({ std::move (name), openRoot.statOf (rawName, false) });
        }
    }

    sortByName (entries);
    // A file added or removed changes the length, a rewritten one its size or time. Changes
    // further down are noticed only if they alter the status of an entry in the root.
    return entries != installed.entries;
}

void DirectoryValueTree::sortByName (std::vector<EntrySignature>& entries)
{
    std::sort (entries.begin (), entries.end (), [] (const EntrySignature& a, const EntrySignature& b)
    {
        // The comparison is case-sensitive, so "A.wav" and "a.wav" in one folder have a fixed
        // order and end up in the same places in both lists.
        return a.name.compare (b.name) < 0;
    });
}
