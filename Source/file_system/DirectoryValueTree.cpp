#include "DirectoryValueTree.h"

#include "FileProperties.h"
#include "FolderProperties.h"
#include "assimil8or/preset/CardFileNames.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr int checkIntervalMs = 250;
    constexpr int progressIntervalMs = 250;
    constexpr int headerBufferSize = 4096;

    const juce::String readingText { "Reading File System: " };
    const juce::String sortingText { "Sorting File System: " };

    // Sort groups: folders, system files, presets, WAV files, other files.
    int getSortGroup (const juce::ValueTree& tree)
    {
        if (FolderProperties::isFolderTree (tree))
            return 0;
        const auto type = (int) tree.getProperty (FileProperties::TypePropertyId);
        return type >= CardFileType::system && type <= CardFileType::audio ? type : CardFileType::other;
    }

    // Moves every child of 'source' to the end of 'destination': one removal from the detached
    // source and one addition to the destination per child.
    void moveChildren (juce::ValueTree source, juce::ValueTree destination)
    {
        juce::Array<juce::ValueTree> children;
        children.ensureStorageAllocated (source.getNumChildren ());
        for (int index = 0; index < source.getNumChildren (); ++index)
            children.add (source.getChild (index));
        source.removeAllChildren (nullptr);
        for (auto& child : children)
            destination.appendChild (child, nullptr);
    }

    void replaceChildren (juce::ValueTree live, juce::ValueTree source)
    {
        live.removeAllChildren (nullptr);
        moveChildren (source, live);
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
            if (liveChild.getType () != resultChild.getType ()
                || liveChild.getProperty (FolderProperties::NamePropertyId) != resultChild.getProperty (FolderProperties::NamePropertyId))
                return false;
        }
        return true;
    }
}

bool DirectoryValueTree::EntrySignature::operator== (const EntrySignature& other) const noexcept
{
    return name == other.name && status.kind == other.status.kind && status.size == other.status.size
        && status.modificationTimeNs == other.status.modificationTimeNs;
}

DirectoryValueTree::DirectoryValueTree ()
    : juce::Thread ("DirectoryValueTree")
{
    weakThis = this;

    startThread ();
    scanThread.onThreadLoop = [this] { return scanThreadLoop (); };
    scanThread.startThread ();
    checkThread.onThreadLoop = [this] { return checkThreadLoop (); };
    checkThread.startThread ();
}

DirectoryValueTree::~DirectoryValueTree ()
{
    stop ();
}

void DirectoryValueTree::stop ()
{
    stopTimer ();

    // the control thread first, so no new pass is handed out; then the workers, whose passes end
    // at their next entry
    signalThreadShouldExit ();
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
        const juce::ScopedLock sl (lock);
        rootPath = directoryDataProperties.getRootFolder ();
        scanDepth = directoryDataProperties.getScanDepth ();
    }

    directoryDataProperties.onRootFolderChange = [this] (juce::String newRootFolder)
    {
        const juce::ScopedLock sl (lock);
        rootPath = newRootFolder;
    };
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
    if (pendingResult.load () != 0)
        return;
    {
        const juce::ScopedLock sl (lock);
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

    const auto isOwnFilesFolder = ownFilesFolder != juce::File () && juce::File::isAbsolutePath (rootPath)
                                  && juce::File (rootPath) == ownFilesFolder;
    const Pass pass { requestGeneration, rootPath, scanDepth, isOwnFilesFolder ? ownFilePatterns : juce::StringArray () };
    if (requestedState == State::scanRequested)
    {
        requestedState = State::idle;
        currentState = State::scanning;
        scanPass = pass;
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
    return worker.threadShouldExit () || latestGeneration.load () != pass.generation;
}

// ---------------------------------------------------------------------------------------------
// posting to the message thread

void DirectoryValueTree::post (std::function<void (DirectoryValueTree&)> call)
{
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

void DirectoryValueTree::sendThrottledProgress (const Pass& pass, const juce::String& prefix, const juce::String& path)
{
    const auto now = juce::Time::currentTimeMillis ();
    if (now - lastProgressTime <= progressIntervalMs)
        return;
    lastProgressTime = now;
    sendProgress (pass.generation, prefix + getPathRelativeToRoot (path, pass.rootPath));
}

juce::String DirectoryValueTree::getPathRelativeToRoot (const juce::String& text, const juce::String& rootPath)
{
    if (rootPath.isEmpty ())
        return text;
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

    replaceChildren (live, listing);
    directoryDataProperties.triggerRootScanComplete ();
}

void DirectoryValueTree::installCompleteTree (juce::uint64 generation, juce::ValueTree result)
{
    auto expected = generation;
    pendingResult.compare_exchange_strong (expected, 0);
    if (! isNewest (generation))
        return;

    if (auto live = directoryDataProperties.getRootFolderVT (); live.isValid ())
    {
        // The root listing is normally in place already: give its folders their contents and
        // keep the root's own entries as they are.
        if (haveSameTopLevel (live, result))
        {
            for (int index = 0; index < live.getNumChildren (); ++index)
                if (auto source = result.getChild (index); source.getNumChildren () > 0)
                    moveChildren (source, live.getChild (index));
        }
        else
        {
            replaceChildren (live, result);
        }
    }

    directoryDataProperties.setStatus (DirectoryDataProperties::done);
    directoryDataProperties.setProgress ({});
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
        if (currentState != State::scanning)
            return true;
        pass = scanPass;
    }

    doScan (pass);

    {
        const juce::ScopedLock sl (lock);
        currentState = State::idle;
    }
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

    const auto listed = listsLevel (pass.scanDepth, 0);
    std::vector<Entry> entries;
    if (listed)
    {
        auto rootEntries = listFolder (tree, pass, &signature->entries);
        if (! rootEntries.has_value ())
            return false;
        entries = std::move (*rootEntries);
    }

    sortByName (signature->entries);
    {
        const juce::ScopedLock sl (lock);
        if (latestGeneration.load () != pass.generation)
            return false;
        installedRoot = signature;
    }

    if (listed)
        post ([generation = pass.generation, listing = tree.createCopy ()] (DirectoryValueTree& scanner)
        {
            scanner.installRootListing (generation, listing);
        });

    if (! scanSubfolders (entries, pass, 1))
        return false;

    entries.clear ();
    pendingResult = pass.generation;
    post ([generation = pass.generation, result = tree] (DirectoryValueTree& scanner)
    {
        scanner.installCompleteTree (generation, result);
    });
    return true;
}

bool DirectoryValueTree::scanSubfolders (const std::vector<Entry>& entries, const Pass& pass, int depth)
{
    if (! listsLevel (pass.scanDepth, depth))
        return true;

    for (const auto& entry : entries)
    {
        if (! entry.descend)
            continue;
        auto subEntries = listFolder (entry.tree, pass, nullptr);
        if (! subEntries.has_value () || ! scanSubfolders (*subEntries, pass, depth + 1))
            return false;
    }
    return true;
}

std::optional<std::vector<DirectoryValueTree::Entry>> DirectoryValueTree::listFolder (juce::ValueTree folder, const Pass& pass,
                                                                                        std::vector<EntrySignature>* signature)
{
    const auto folderPath = folder.getProperty (FolderProperties::NamePropertyId).toString ();
    const juce::File folderFile (juce::File::isAbsolutePath (folderPath) ? folderPath : juce::String ());

    // a listed name is one plain file name: the entry's path is the folder's path and the name
    auto entryPathPrefix = folderFile.getFullPathName ();
    if (! entryPathPrefix.endsWithChar (juce::File::getSeparatorChar ()))
        entryPathPrefix += juce::File::getSeparatorString ();

    std::vector<Entry> entries;
    auto stopped = false;
    FileStat::forEachEntry (folderFile, [&] (const juce::String& name, FileStat::Kind kind)
    {
        if (shouldStop (scanThread, pass))
        {
            stopped = true;
            return false;
        }

        const auto file = juce::File::createFileWithoutCheckingPath (entryPathPrefix + name);
        if (onEntryListed != nullptr)
            onEntryListed (false, file);
        sendThrottledProgress (pass, readingText, name);

        entries.push_back (makeEntry (file, name, kind));
        if (signature != nullptr && ! isOwnFile (pass, name))
            signature->push_back ({ name, entries.back ().status });
        return true;
    });
    if (stopped)
        return std::nullopt;

    // folders, system files, presets, WAV files, other files; each group by lower-cased path,
    // equal keys in listing order. The entries share their folder's path, so their lower-cased
    // names order them alike; the bytes of UTF-8 texts compare in the order of their characters.
    std::stable_sort (entries.begin (), entries.end (), [] (const Entry& a, const Entry& b)
    {
        if (a.group != b.group)
            return a.group < b.group;
        return std::strcmp (a.key.toRawUTF8 (), b.key.toRawUTF8 ()) < 0;
    });

    for (const auto& entry : entries)
    {
        if (shouldStop (scanThread, pass))
            return std::nullopt;
        sendThrottledProgress (pass, sortingText, entry.tree.getProperty (FolderProperties::NamePropertyId).toString ());
        folder.appendChild (entry.tree, nullptr);
    }

    return entries;
}

DirectoryValueTree::Entry DirectoryValueTree::makeEntry (const juce::File& file, const juce::String& name, FileStat::Kind kind)
{
    const auto path = file.getFullPathName ();
    Entry entry;
    entry.key = name.toLowerCase ();

    // A link is listed by what it points to but never descended into, so a link loop cannot
    // make the walk go round without end.
    const auto isDirectory = kind == FileStat::Kind::directory;
    const auto isLinkToDirectory = kind == FileStat::Kind::symlink && FileStat::of (file, true).kind == FileStat::Kind::directory;

    if (isDirectory || isLinkToDirectory)
    {
        entry.status = FileStat::of (file, false);
        entry.tree = FolderProperties::create (path, entry.status.getCreationTimeMs (), entry.status.getModificationTimeMs ());
        entry.descend = isDirectory;
    }
    else
    {
        const auto type = getFileTypeOfLowerCaseName (entry.key);

        // Only what may be a regular file is opened: never a FIFO or a device. The opened file's
        // own status serves for a regular entry; a link keeps the status of the link itself.
        std::unique_ptr<juce::InputStream> stream;
        if (type == CardFileType::audio && (kind == FileStat::Kind::regular || kind == FileStat::Kind::symlink))
            stream = FileStat::openRegularFile (file, kind == FileStat::Kind::regular ? &entry.status : nullptr);
        if (kind != FileStat::Kind::regular || stream == nullptr)
            entry.status = FileStat::of (file, false);

        if (type == CardFileType::audio)
            entry.tree = FileProperties::createWithAudioFormat (path, type, entry.status.getCreationTimeMs (), entry.status.getModificationTimeMs (),
                                                                readWavFormat (std::move (stream)));
        else
            entry.tree = FileProperties::create (path, type, entry.status.getCreationTimeMs (), entry.status.getModificationTimeMs ());
    }
    entry.group = getSortGroup (entry.tree);
    return entry;
}

std::optional<FileProperties::AudioFormat> DirectoryValueTree::readWavFormat (std::unique_ptr<juce::InputStream> stream)
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (stream != nullptr)
        reader.reset (wavFormat.createReaderFor (new juce::BufferedInputStream (stream.release (), headerBufferSize, true), true));
    if (reader == nullptr)
        return std::nullopt;

    return FileProperties::AudioFormat { reader->usesFloatingPointData, (int) reader->bitsPerSample, (int) reader->numChannels,
                                         (int) reader->sampleRate, reader->lengthInSamples };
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

    const auto changed = hasChanged (pass, *installed);

    {
        const juce::ScopedLock sl (lock);
        currentState = State::idle;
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
    if (pass.rootPath != installed.rootPath)
        return true;

    std::vector<EntrySignature> entries;
    if (listsLevel (pass.scanDepth, 0))
    {
        const juce::File root (juce::File::isAbsolutePath (pass.rootPath) ? pass.rootPath : juce::String ());
        auto stopped = false;
        FileStat::forEachEntry (root, [&] (const juce::String& name, FileStat::Kind)
        {
            if (shouldStop (checkThread, pass))
            {
                stopped = true;
                return false;
            }
            const auto file = root.getChildFile (name);
            if (onEntryListed != nullptr)
                onEntryListed (true, file);
            if (! isOwnFile (pass, name))
                entries.push_back ({ name, FileStat::of (file, false) });
            return true;
        });
        if (stopped)
            return std::nullopt;
    }

    sortByName (entries);
    return entries != installed.entries;
}

void DirectoryValueTree::sortByName (std::vector<EntrySignature>& entries)
{
    std::sort (entries.begin (), entries.end (), [] (const EntrySignature& a, const EntrySignature& b)
    {
        return a.name.compare (b.name) < 0;
    });
}
