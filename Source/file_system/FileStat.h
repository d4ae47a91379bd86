#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <memory>

// What the file system says about one entry, at full resolution and without following a
// symbolic link unless asked to. JUCE's own file times are whole seconds on Linux and follow
// links, which is not enough for telling a rewritten file from an untouched one, nor for walking
// a card without running round a link loop.
class FileStat
{
public:
    enum class Kind
    {
        missing,    // does not exist or cannot be read
        regular,
        directory,
        symlink,    // a symbolic link (on Windows any reparse point), not followed
        other       // FIFO, socket, device
    };

    Kind kind { Kind::missing };
    juce::int64 size { 0 };                  // bytes, regular files only
    juce::int64 modificationTimeNs { 0 };    // nanoseconds since 1970
    juce::int64 creationTimeNs { 0 };        // nanoseconds since 1970 (the inode change time where there is no creation time)

    bool operator== (const FileStat& other) const noexcept
    {
        return kind == other.kind && size == other.size && modificationTimeNs == other.modificationTimeNs
            && creationTimeNs == other.creationTimeNs;
    }
    bool operator!= (const FileStat& other) const noexcept { return ! operator== (other); }

    juce::int64 getModificationTimeMs () const noexcept { return modificationTimeNs / 1000000; }
    juce::int64 getCreationTimeMs () const noexcept { return creationTimeNs / 1000000; }

    // The entry itself (a link is reported as a link) or, with followLinks, what it points to.
    static FileStat of (const juce::File& file, bool followLinks);

    // Calls 'visit' with the name and kind (links not followed) of every entry of the folder,
    // hidden ones included, "." and ".." left out, in the order the file system gives them, until
    // 'visit' returns false. The kind comes from the listing itself where the file system gives
    // it. Returns false when the folder cannot be listed.
    static bool forEachEntry (const juce::File& folder,
                              const std::function<bool (const juce::String& name, Kind kind)>& visit);

    // Opens the file for reading only when it is a regular file (or a link to one) at the moment
    // it is opened, so a FIFO or a device is never waited on. Null otherwise. With 'status' given,
    // stores there what the opened file is (what 'of' with followLinks tells).
    static std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file, FileStat* status = nullptr);

    // A folder held open while its entries are listed: each entry is looked at and opened
    // relative to the open folder, so the file system does not walk the folder's path again for
    // every entry. One thread at a time.
    class OpenFolder
    {
    public:
        explicit OpenFolder (const juce::File& folder);
        ~OpenFolder ();

        // False when the folder cannot be listed.
        bool isOpen () const noexcept;

        // The next entry, as forEachEntry lists them: its name as UTF-8 bytes (terminated, valid
        // until the next call) and its kind. False once every entry has been listed.
        bool next (const char*& name, size_t& nameLength, Kind& kind);

        // What 'of' and 'openRegularFile' tell of the entry 'name' (a listed name) of this folder.
        FileStat statOf (const char* name, bool followLinks) const;
        std::unique_ptr<juce::InputStream> openRegularFile (const char* name, FileStat* status = nullptr) const;

    private:
        struct Native;
        std::unique_ptr<Native> native;

        JUCE_DECLARE_NON_COPYABLE (OpenFolder)
    };
};
