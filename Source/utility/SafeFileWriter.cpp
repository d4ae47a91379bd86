/*
 * Writes a file by filling a new temporary file beside the target and renaming it into place, so
 * the target keeps its old content until the rename. Bytes pass from write through a 64 KiB
 * buffer, or past it for large blocks, to writeToFile, which stores them at explicit offsets.
 * commit then flushes, syncs, compares the size, closes, renames and syncs the folder, in that
 * order. The first failure stays in status and stops the steps after it, except the tidying up.
 * Windows and POSIX each have their own set of system helpers, which report through Outcome.
 */
#include "SafeFileWriter.h"

#include "file_system/FileStat.h"

#include <algorithm>
#include <cstring>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    constexpr size_t bufferSize = 0x10000;
    constexpr int maximumNameAttempts = 100;

    // One pointer for the whole process, set by the constructor of TestFileSystem and cleared by
    // its destructor.
    std::atomic<SafeFileWriter::TestFileSystem*> testFileSystem { nullptr };

    // Gives null for targets outside the test folder, so other files are written normally while a
    // test file system is installed.
    SafeFileWriter::TestFileSystem* getTestFileSystemFor (const juce::File& target)
    {
        auto* fileSystem = testFileSystem.load ();
        return fileSystem != nullptr && fileSystem->covers (target) ? fileSystem : nullptr;
    }

    // For "song.txt" this gives a name like ".song_temp1a2b.txt". It is a sibling of the target
    // because a rename cannot carry a file from one file system to another.
    juce::File makeTemporaryName (const juce::File& target)
    {
        return target.getSiblingFile ("." + target.getFileNameWithoutExtension () + "_temp"
                                      + juce::String::toHexString (juce::Random::getSystemRandom ().nextInt ())
                                      + target.getFileExtension ());
    }

    // What one call of the file system gives back: the bytes it stored, or an error.
    struct Outcome
    {
        // Also carries the file's size when getSize returns it.
        juce::int64 numBytes = 0;
        bool failed = false;
        // Set for EINTR by the POSIX helpers; the loops that read and write then repeat the same
        // call.
        bool interrupted = false;
        bool exists = false;       // (of a create or a rename that may not replace)
        bool unsupported = false;  // (of a rename that may not replace: the file system lacks it)
        juce::String error {};
    };

    Outcome ofBytes (juce::int64 numBytes)
    {
        Outcome outcome;
        outcome.numBytes = numBytes;
        return outcome;
    }

    Outcome failure (const juce::String& error)
    {
        Outcome outcome;
        outcome.failed = true;
        outcome.error = error;
        return outcome;
    }

    using Handle = std::intptr_t;
    // Zero would not do as the mark, since it is a valid POSIX descriptor; -1 is none, and it
    // equals INVALID_HANDLE_VALUE on Windows.
    constexpr Handle noHandle = -1;

   #if JUCE_WINDOWS
    HANDLE toWindows (Handle handle)
    {
        return reinterpret_cast<HANDLE> (handle);
    }

    std::wstring toWide (const juce::File& file)
    {
        return file.getFullPathName ().toWideCharPointer ();
    }

    // The system allocates the text itself and stores its address in 'text', which is why a
    // pointer to that pointer is passed in disguise. The text is copied into the String before
    // LocalFree gives it back. A code without a system text becomes "error" and its number.
    juce::String describe (DWORD code)
    {
        wchar_t* text = nullptr;
        const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
        juce::String description = length > 0 ? juce::String (text, length).trim () : "error " + juce::String ((int) code);
        if (text != nullptr)
            LocalFree (text);
        return description;
    }

    Outcome lastError ()
    {
        // Fetched first, because later system calls may overwrite the thread's last error.
        const auto code = GetLastError ();
        Outcome outcome;
        outcome.failed = true;
        outcome.exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        outcome.error = describe (code);
        return outcome;
    }

    Outcome create (const juce::File& file, Handle& handle)
    {
        // CREATE_NEW fails when the name exists, so a file of someone else's is not opened by
        // chance. Read access is asked for as well because verifyContent reads through the same
        // handle. Other programs may open the file for reading only while it is open here.
        const auto created = CreateFileW (toWide (file).c_str (), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE)
            return lastError ();
        handle = reinterpret_cast<Handle> (created);
        return {};
    }

    // Splits a 64-bit offset into two 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    // Each read and write names its own place this way and does not depend on the handle's file
    // pointer.
    OVERLAPPED at (juce::int64 offset)
    {
        OVERLAPPED overlapped {};
        overlapped.Offset = (DWORD) ((juce::uint64) offset & 0xffffffffu);
        overlapped.OffsetHigh = (DWORD) ((juce::uint64) offset >> 32);
        return overlapped;
    }

    Outcome writeAt (Handle handle, juce::int64 offset, const char* data, size_t numBytes)
    {
        auto overlapped = at (offset);
        DWORD written = 0;
        // WriteFile counts in 32 bits, so one call is capped at 1 GiB; the loop in writeToFile
        // stores the rest.
        if (! WriteFile (toWindows (handle), data, (DWORD) std::min<size_t> (numBytes, 0x40000000), &written, &overlapped))
            return lastError ();
        return ofBytes ((juce::int64) written);
    }

    Outcome readAt (Handle handle, juce::int64 offset, char* data, size_t numBytes)
    {
        auto overlapped = at (offset);
        DWORD numRead = 0;
        if (! ReadFile (toWindows (handle), data, (DWORD) std::min<size_t> (numBytes, 0x40000000), &numRead, &overlapped))
        {
            // With an OVERLAPPED offset, reading at the end of the file is an error on Windows. It
            // is turned into zero bytes, which is how pread reports the end.
            if (GetLastError () == ERROR_HANDLE_EOF)
                return {};
            return lastError ();
        }
        return ofBytes ((juce::int64) numRead);
    }

    Outcome syncFile (Handle handle)
    {
        return FlushFileBuffers (toWindows (handle)) ? Outcome {} : lastError ();
    }

    Outcome getSize (Handle handle)
    {
        LARGE_INTEGER size {};
        if (! GetFileSizeEx (toWindows (handle), &size))
            return lastError ();
        return ofBytes ((juce::int64) size.QuadPart);
    }

    Outcome closeHandle (Handle handle)
    {
        return CloseHandle (toWindows (handle)) ? Outcome {} : lastError ();
    }

    // Nothing is copied on Windows; the new file keeps the access rights it was created with.
    void copyPermissions (Handle, const juce::File&) {}

    Outcome renameOver (const juce::File& source, const juce::File& target, bool mayReplace)
    {
        // Another program may hold the target open for a moment (a virus scanner, an indexer),
        // which stops a replace: a few more tries.
        for (int attempt = 1;; ++attempt)
        {
            if (MoveFileExW (toWide (source).c_str (), toWide (target).c_str (),
                             (mayReplace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH))
                return {};
            const auto code = GetLastError ();
            // Only these two codes can come from a passing hold on the file, so any other ends the
            // tries at once, as does a folder at the target. Five tries with four sleeps between
            // them wait about 0.4 seconds at most.
            if (attempt == 5 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || target.isDirectory ())
            {
                // isDirectory may have changed the last error, so the rename's own code is put
                // back for lastError to read.
                SetLastError (code);
                return lastError ();
            }
            juce::Thread::sleep (100);
        }
    }

    // MOVEFILE_WRITE_THROUGH has made the rename itself durable.
    Outcome syncFolder (const juce::File&) { return {}; }

    void removeFile (const juce::File& file)
    {
        DeleteFileW (toWide (file).c_str ());
    }

   #else

    // The pointer leads into the path string held by 'file', so it must not be kept longer than
    // that object.
    const char* toPosixPath (const juce::File& file)
    {
        return file.getFullPathName ().toRawUTF8 ();
    }

    Outcome lastError ()
    {
        // Copied first, because the calls below may change errno.
        const auto error = errno;
        Outcome outcome;
        outcome.failed = true;
        outcome.interrupted = error == EINTR;
        outcome.exists = error == EEXIST;
        // These are the codes with which systems refuse an operation they do not offer. Only
        // renameWithoutReplacing and syncFolder look at this flag; elsewhere the outcome is a
        // plain failure.
        outcome.unsupported = error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EPERM;
        outcome.error = std::strerror (error);
        return outcome;
    }

    Outcome create (const juce::File& file, Handle& handle)
    {
        // O_EXCL makes a taken name fail with EEXIST instead of opening that file. The umask
        // narrows 0666, and O_CLOEXEC closes the descriptor in programs this process executes.
        const auto descriptor = ::open (toPosixPath (file), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0)
            return lastError ();
        handle = descriptor;
        return {};
    }

    Outcome writeAt (Handle handle, juce::int64 offset, const char* data, size_t numBytes)
    {
        const auto written = ::pwrite ((int) handle, data, numBytes, (off_t) offset);
        return written >= 0 ? ofBytes ((juce::int64) written) : lastError ();
    }

    Outcome readAt (Handle handle, juce::int64 offset, char* data, size_t numBytes)
    {
        const auto numRead = ::pread ((int) handle, data, numBytes, (off_t) offset);
        return numRead >= 0 ? ofBytes ((juce::int64) numRead) : lastError ();
    }

    Outcome syncFile (Handle handle)
    {
       #if JUCE_MAC || JUCE_IOS
        // fsync leaves the data in the drive's cache there
        if (::fcntl ((int) handle, F_FULLFSYNC) == 0)
            return {};
       #endif
        // Also the fallback where F_FULLFSYNC is refused. A sync cut short by a signal is
        // repeated.
        while (::fsync ((int) handle) != 0)
            if (errno != EINTR)
                return lastError ();
        return {};
    }

    Outcome getSize (Handle handle)
    {
        struct stat status {};
        if (::fstat ((int) handle, &status) != 0)
            return lastError ();
        if (! S_ISREG (status.st_mode))
            return failure ("it is no regular file");
        return ofBytes ((juce::int64) status.st_size);
    }

    Outcome closeHandle (Handle handle)
    {
        // the descriptor is gone whatever close reports, so it is never retried
        return ::close ((int) handle) == 0 || errno == EINTR ? Outcome {} : lastError ();
    }

    // A replaced file keeps who may read and write it.
    void copyPermissions (Handle handle, const juce::File& target)
    {
        struct stat status {};
        // The mask drops the file type and keeps the permission bits. Without a regular file at
        // the target, the new file keeps the mode that create gave it.
        if (::stat (toPosixPath (target), &status) == 0 && S_ISREG (status.st_mode))
            ::fchmod ((int) handle, status.st_mode & 07777);
    }

    // Tries three ways in turn: a rename with a no-replace flag, a link followed by an unlink, and
    // a look at the target before a plain rename. It moves on to the next only when the system
    // does not support the one before; a taken name ends the search at once with 'exists' set.
    Outcome renameWithoutReplacing (const juce::File& source, const juce::File& target)
    {
       #if JUCE_LINUX
        if (::renameat2 (AT_FDCWD, toPosixPath (source), AT_FDCWD, toPosixPath (target), RENAME_NOREPLACE) == 0)
            return {};
       #elif JUCE_MAC
        if (::renamex_np (toPosixPath (source), toPosixPath (target), RENAME_EXCL) == 0)
            return {};
       #else
        // There is no call to try here, so the error of an unsupported one is set and the link
        // below gets its turn.
        errno = ENOSYS;
       #endif
        if (auto outcome = lastError (); ! outcome.unsupported)
            return outcome;

        // A file system without that kind of rename: a second link never replaces anything ...
        if (::link (toPosixPath (source), toPosixPath (target)) == 0)
        {
            ::unlink (toPosixPath (source));
            return {};
        }
        if (auto outcome = lastError (); ! outcome.unsupported)
            return outcome;

        // ... and one without links (FAT) is looked at just before the rename.
        if (struct stat status {}; ::lstat (toPosixPath (target), &status) == 0)
        {
            // Stands in for the error that the other two ways give for a taken name, so the caller
            // sees the same outcome. lstat does not follow links, so a link that leads nowhere
            // counts as taken too.
            errno = EEXIST;
            return lastError ();
        }
        return ::rename (toPosixPath (source), toPosixPath (target)) == 0 ? Outcome {} : lastError ();
    }

    Outcome renameOver (const juce::File& source, const juce::File& target, bool mayReplace)
    {
        if (! mayReplace)
            return renameWithoutReplacing (source, target);
        // A POSIX rename replaces an existing file in one step, so at each moment the name leads
        // to the old file or to the new one.
        return ::rename (toPosixPath (source), toPosixPath (target)) == 0 ? Outcome {} : lastError ();
    }

    Outcome syncFolder (const juce::File& folder)
    {
        // A folder that may be written but not read cannot be opened: the new file itself is
        // on the disk, and nothing more can be done for its name.
        const auto handle = ::open (toPosixPath (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0)
            return {};
        auto outcome = syncFile (handle);
        ::close (handle);
        // some file systems cannot sync a folder, and need not
        if (outcome.failed && outcome.unsupported)
            return {};
        return outcome;
    }

    void removeFile (const juce::File& file)
    {
        ::unlink (toPosixPath (file));
    }
   #endif

}

//==============================================================================
class SafeFileWriter::Stream : public juce::OutputStream
{
public:
    explicit Stream (SafeFileWriter& owner) : writer (owner) {}
    // The end of a stream sends on what is buffered, but neither commits nor removes the temporary
    // file.
    ~Stream () override { writer.flush (); }

    void flush () override { writer.flush (); }
    bool setPosition (juce::int64 newPosition) override { return writer.setPosition (newPosition); }
    juce::int64 getPosition () override { return writer.getPosition (); }
    bool write (const void* data, size_t numBytes) override { return writer.write (data, numBytes); }

private:
    // Position and buffer live in the writer, so all streams of one writer share them, and the
    // writer must outlive each of them.
    SafeFileWriter& writer;
};

//==============================================================================
SafeFileWriter::TestFileSystem::TestFileSystem (const juce::File& scopeFolder)
    : scope (scopeFolder)
{
    // Only one may be installed at a time; the exchange hands back an earlier one for the
    // assertion to catch.
    [[maybe_unused]] const auto* previous = testFileSystem.exchange (this);
    jassert (previous == nullptr);
}

SafeFileWriter::TestFileSystem::~TestFileSystem ()
{
    testFileSystem.store (nullptr);
}

bool SafeFileWriter::TestFileSystem::covers (const juce::File& file) const
{
    // Files at any depth below the folder count, the folder itself does not.
    return file.isAChildOf (scope);
}

//==============================================================================
SafeFileWriter::SafeFileWriter (const juce::File& targetFile, Existing existingFile)
    : target (targetFile), existing (existingFile), ownStream (std::make_unique<Stream> (*this))
{
    // Without a target there is no folder for a temporary file and no path for fail to quote, so
    // the status is set directly.
    if (target == juce::File ())
    {
        status = juce::Result::fail ("No file was named to be written.");
        return;
    }

    for (int attempt = 0; attempt < maximumNameAttempts; ++attempt)
    {
        temporary = makeTemporaryName (target);
        const auto outcome = create (temporary, handle);
        if (! outcome.failed)
        {
            temporaryExists = true;
            // Set while the file is still empty, ahead of any content.
            copyPermissions (handle, target);
            // Allocated only once there is a file to fill. Otherwise the status has failed
            // already, and write returns before it touches the buffer.
            buffer.malloc (bufferSize);
            bufferCapacity = bufferSize;
            return;
        }
        // Only a taken name is worth another random one; an error such as a missing folder would
        // come back with every name.
        if (! outcome.exists)
        {
            fail ("a new file could not be made beside it: " + outcome.error);
            return;
        }
    }
    fail ("a new file could not be made beside it: every name tried is taken");
}

SafeFileWriter::~SafeFileWriter ()
{
    // This empties the buffer, so the flush that the destructor of ownStream makes afterwards
    // finds nothing to write.
    discard ();
}

// Keeps the first reason and ignores later ones. It returns false in either case, so that a caller
// can return its result directly.
bool SafeFileWriter::fail (const juce::String& reason)
{
    if (status.wasOk ())
        status = juce::Result::fail ("The file \"" + target.getFullPathName () + "\" could not be written: " + reason + ".");
    return false;
}

// Stores the bytes at 'offset', in as many calls as it takes. It leaves the position and the
// buffer alone and raises storedEnd, the highest offset stored so far.
bool SafeFileWriter::writeToFile (juce::int64 offset, const char* data, size_t numBytes)
{
    auto* fileSystem = getTestFileSystemFor (target);
    while (numBytes > 0)
    {
        auto numToStore = numBytes;
        Outcome outcome;
        if (fileSystem != nullptr)
        {
            if (const auto cap = fileSystem->maxBytesPerCall.load (); cap > 0)
                numToStore = std::min (numToStore, (size_t) cap);
            // only bytes beyond the file's end take space
            if (const auto freeBytes = fileSystem->freeBytes.load (); freeBytes >= 0)
            {
                // With storedEnd 100, freeBytes 10 and offset 90, up to 20 bytes fit: 10 that
                // overwrite and 10 new ones. At offset 110 nothing fits, and the write fails as on
                // a full disk.
                numToStore = (size_t) std::clamp<juce::int64> (storedEnd + freeBytes - offset, 0, (juce::int64) numToStore);
                if (numToStore == 0)
                    outcome = failure ("No space left on device");
            }
        }

        if (! outcome.failed)
            outcome = writeAt (handle, offset, data, numToStore);
        // An interrupted call stored nothing, so offset, data and numBytes still describe what is
        // left.
        if (outcome.failed && outcome.interrupted)
            continue;
        if (outcome.failed)
            return fail (outcome.error);
        // A call that stores nothing and reports no error would otherwise keep this loop running
        // for ever.
        if (outcome.numBytes <= 0)
            return fail ("the disk took none of the bytes that were left to write");

        // Charges growth only: with storedEnd 100, 15 bytes stored at offset 90 cost 5. This must
        // come before storedEnd is raised, or the growth would count as zero.
        if (fileSystem != nullptr && fileSystem->freeBytes.load () >= 0)
            fileSystem->freeBytes -= std::max<juce::int64> (0, offset + outcome.numBytes - storedEnd);
        storedEnd = std::max (storedEnd, offset + outcome.numBytes);

        // a short write: the rest is written from where it stopped
        offset += outcome.numBytes;
        data += outcome.numBytes;
        numBytes -= (size_t) outcome.numBytes;
    }
    return true;
}

bool SafeFileWriter::flush ()
{
    // After a failure the buffered bytes are dropped, since the temporary file will not be used.
    if (bufferUsed == 0 || ! isOk ())
    {
        bufferUsed = 0;
        return isOk ();
    }
    // The position already counts the buffered bytes: at position 150 with 50 of them buffered,
    // they belong at offset 100.
    const auto start = position - (juce::int64) bufferUsed;
    const auto used = bufferUsed;
    // Emptied before the write, so that a failed one is not repeated by the next flush.
    bufferUsed = 0;
    return writeToFile (start, buffer.get (), used);
}

bool SafeFileWriter::write (const void* data, size_t numBytes)
{
    if (! isOk () || committed)
        return false;
    if (numBytes == 0)
        return true;

    // A block as large as the buffer exceeds the capacity as soon as one byte is buffered, so
    // earlier bytes reach the file before the direct write below.
    if (bufferUsed + numBytes > bufferCapacity && ! flush ())
        return false;

    if (numBytes >= bufferCapacity)
    {
        if (! writeToFile (position, static_cast<const char*> (data), numBytes))
            return false;
    }
    else
    {
        std::memcpy (buffer.get () + bufferUsed, data, numBytes);
        bufferUsed += numBytes;
    }
    position += (juce::int64) numBytes;
    // The highest position written so far, which commit compares with the file's size. Writing
    // again further back does not lower it, and setPosition alone does not raise it.
    endPosition = std::max (endPosition, position);
    return true;
}

bool SafeFileWriter::setPosition (juce::int64 newPosition)
{
    // The buffer holds one unbroken run of bytes ending at the position, so it has to be written
    // out before the position jumps.
    if (newPosition < 0 || ! flush ())
        return false;
    position = newPosition;
    return true;
}

std::unique_ptr<juce::OutputStream> SafeFileWriter::createStream ()
{
    return std::make_unique<Stream> (*this);
}

// Gives true when no test hook is in force, and the real call follows. A hook that returns false
// makes the caller report that step as failed.
bool SafeFileWriter::runStep (Step step)
{
    if (auto* fileSystem = getTestFileSystemFor (target); fileSystem != nullptr && fileSystem->onStep)
        return fileSystem->onStep (step, target);
    return true;
}

// Reads the temporary file from its start and compares it with 'data'. Bytes still in the buffer
// are not in the file yet, so flush has to come first. Anything beyond numBytes is not looked at
// here; the size check in commit finds it.
bool SafeFileWriter::verifyContent (const void* data, size_t numBytes)
{
    if (! isOk ())
        return false;

    juce::HeapBlock<char> block (bufferSize);
    const auto* expected = static_cast<const char*> (data);
    for (size_t offset = 0; offset < numBytes;)
    {
        const auto outcome = readAt (handle, (juce::int64) offset, block.get (), std::min (bufferSize, numBytes - offset));
        if (outcome.failed && outcome.interrupted)
            continue;
        if (outcome.failed)
            return fail ("it could not be read back: " + outcome.error);
        // Zero bytes mean the end of the file while more was expected.
        if (outcome.numBytes <= 0)
            return fail ("it reads back shorter than written");
        // Only the bytes this call returned are compared; after a short read the loop goes on from
        // the new offset.
        if (std::memcmp (block.get (), expected + offset, (size_t) outcome.numBytes) != 0)
            return fail ("it reads back different from what was written");
        offset += (size_t) outcome.numBytes;
    }
    return true;
}

bool SafeFileWriter::closeFile ()
{
    if (handle == noHandle)
        return isOk ();
    const auto outcome = closeHandle (handle);
    // Cleared even when closing failed, so a second call cannot close a handle that the system has
    // since given to another file.
    handle = noHandle;
    return outcome.failed ? fail ("it could not be closed: " + outcome.error) : isOk ();
}

void SafeFileWriter::removeTemporary ()
{
    // The handle must go first: Windows does not delete a file that is open without shared
    // deletion.
    closeFile ();
    if (temporaryExists)
        removeFile (temporary);
    temporaryExists = false;
}

bool SafeFileWriter::moveToTarget ()
{
    // a rename never replaces a folder by a file, but the framework's moves would delete an
    // empty one first
    if (FileStat::of (target, false).kind == FileStat::Kind::directory)
        return fail ("a folder of that name is in the way");

    if (! runStep (Step::rename))
        return fail ("it could not be moved into place: Input/output error");
    const auto outcome = renameOver (temporary, target, existing == Existing::replace);
    if (outcome.failed)
    {
        // Kept beside the message, so a taken name can be told from other failures without reading
        // the text.
        targetInTheWay = outcome.exists;
        return fail (outcome.exists ? juce::String ("a file of that name is in the way")
                                    : "it could not be moved into place: " + outcome.error);
    }
    // The temporary name no longer exists, so removeTemporary has nothing to delete from here on.
    temporaryExists = false;
    return true;
}

juce::Result SafeFileWriter::commit ()
{
    // The status is left as it is: a second call gets its own error, and the result of the first
    // one stands.
    if (committed)
        return juce::Result::fail ("The file \"" + target.getFullPathName () + "\" was written once already.");

    // The result can be ignored because a failure is in the status, which is checked next.
    flush ();
    if (isOk ())
    {
        // The content has to be on the disk before the rename; otherwise a power cut could leave
        // the target's name on a file whose bytes were never stored.
        const auto outcome = runStep (Step::syncFile) ? syncFile (handle) : failure ("Input/output error");
        if (outcome.failed)
            fail ("it could not be flushed to the disk: " + outcome.error);
    }
    if (isOk ())
    {
        // the file system's own count of what the file holds
        const auto size = getSize (handle);
        if (size.failed)
            fail ("its size could not be read: " + size.error);
        else if (size.numBytes != endPosition)
            fail ("only " + juce::String (size.numBytes) + " of its " + juce::String (endPosition) + " bytes were stored");
    }
    // Windows cannot rename the file while this handle is open. Closing may also report a late
    // write error, which then stops the move below.
    closeFile ();

    if (isOk () && moveToTarget ())
    {
        // The target is the new file from here on. A folder that cannot be synced is still
        // reported as a failure, but nothing is undone, and further writes are refused.
        committed = true;
        if (! runStep (Step::syncFolder))
            fail ("its folder could not be flushed to the disk: Input/output error");
        else if (const auto outcome = syncFolder (target.getParentDirectory ()); outcome.failed)
            fail ("its folder could not be flushed to the disk: " + outcome.error);
        return status;
    }

    // Reached after a failure up to and including the rename; the temporary file is removed and
    // the first reason returned.
    removeTemporary ();
    return status;
}

void SafeFileWriter::discard ()
{
    bufferUsed = 0;
    removeTemporary ();
}

//==============================================================================
juce::Result SafeFileWriter::replaceWithData (const juce::File& target, const void* data, size_t numBytes, Existing existing)
{
    SafeFileWriter writer (target, existing);
    // The results need no handling here: a failure stays in the status, and commit then skips the
    // rename and returns it.
    if (writer.write (data, numBytes) && writer.flush ())
        writer.verifyContent (data, numBytes);
    return writer.commit ();
}

juce::Result SafeFileWriter::replaceWithText (const juce::File& target, const juce::String& text, Existing existing)
{
    // The byte count leaves out the terminating null, so the file ends with the last byte of the
    // text.
    return replaceWithData (target, text.toRawUTF8 (), text.getNumBytesAsUTF8 (), existing);
}

juce::Result SafeFileWriter::copyFile (const juce::File& source, const juce::File& target, Existing existing)
{
    FileStat opened;
    auto in = FileStat::openRegularFile (source, &opened);
    if (in == nullptr)
        return juce::Result::fail ("\"" + source.getFullPathName () + "\" is no file that can be read.");

    SafeFileWriter writer (target, existing);
    juce::HeapBlock<char> block (bufferSize);
    juce::int64 numCopied = 0;
    while (writer.isOk ())
    {
        const auto numRead = in->read (block.get (), (int) bufferSize);
        // The end of the file and a read error both end the loop; the count compared below tells
        // them apart.
        if (numRead <= 0)
            break;
        writer.write (block.get (), (size_t) numRead);
        numCopied += numRead;
    }
    // A source that failed partway or changed its length gives another count than its size at
    // opening, say 900 of 1000 bytes. Failing the writer here makes commit remove the temporary
    // file instead of putting a partial copy in place.
    if (writer.isOk () && numCopied != opened.size)
        writer.fail ("its source \"" + source.getFullPathName () + "\" read as " + juce::String (numCopied) + " of its "
                     + juce::String (opened.size) + " bytes");
    return writer.commit ();
}
