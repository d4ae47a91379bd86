#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// The one way the program writes a file. Every byte goes into a new hidden file beside the
// target ("." + name + "_temp" + random hex + extension); a write the file system stores only
// in part (a nearly full card) is taken up where it stopped, and a write that stores nothing,
// "no space left" or any other error is a failure. On commit the new file is flushed to the
// disk and checked to hold exactly the bytes written (its size, and for one-shot writes its
// content read back); only then does it replace the target in one rename, after which the
// folder is flushed too. After a power loss the target therefore holds its old or its new
// content, never a part of either. Whatever fails leaves the target as it was and removes the
// temporary file.
//
// One-shot:
//     const auto result = SafeFileWriter::replaceWithData (target, data, size);
// Streamed (any number of writes, seeks included):
//     SafeFileWriter writer (target);
//     writer.getStream () << ...;            // or writer.write (data, size)
//     const auto result = writer.commit ();  // nothing reaches the target without it
// For a user that owns its stream (juce::AudioFormatWriter), createStream () gives one that
// writes through this writer; it must be deleted before commit () and before the writer.
//
// A writer is used by one thread at a time.
class SafeFileWriter
{
public:
    // Whether commit may replace a file that exists under the target's name. With 'keep' it
    // never does, not even one that another program makes meanwhile: such a commit fails, and
    // wasTargetInTheWay () tells it.
    enum class Existing
    {
        replace,
        keep
    };

    // Makes the temporary file beside 'target'. Failures (an empty path, a missing or read-only
    // folder) are recorded: every later call fails with that message.
    explicit SafeFileWriter (const juce::File& target, Existing existing = Existing::replace);
    // Removes the temporary file unless the commit has moved it to the target.
    ~SafeFileWriter ();

    const juce::File& getTargetFile () const noexcept { return target; }
    const juce::File& getTemporaryFile () const noexcept { return temporary; }

    // Ok while nothing has failed; otherwise the first failure, naming the target.
    juce::Result getStatus () const { return status; }
    bool isOk () const noexcept { return status.wasOk (); }

    // Writes every byte at the current position. False, recorded for commit, when they could
    // not all be stored.
    bool write (const void* data, size_t numBytes);
    bool setPosition (juce::int64 newPosition);
    juce::int64 getPosition () const noexcept { return position; }
    // Hands what is buffered to the file system.
    bool flush ();

    // A stream writing through write (), setPosition () and flush ().
    juce::OutputStream& getStream () noexcept { return *ownStream; }
    // A stream of its own for a user that deletes the stream it was given.
    std::unique_ptr<juce::OutputStream> createStream ();

    // Flushes, syncs and checks the temporary file, renames it over the target and syncs the
    // folder. Ok only when the target now holds exactly what was written.
    juce::Result commit ();
    // Gives the write up: the temporary file is removed, the target stays as it was.
    void discard ();

    // After a failed commit with Existing::keep: a file of the target's name was there.
    bool wasTargetInTheWay () const noexcept { return targetInTheWay; }
    // The new file has the target's name: the commit got past the rename (a failure to sync
    // the folder afterwards still fails it).
    bool isInPlace () const noexcept { return committed; }

    // The one-shot forms: write the bytes (text as UTF-8, as it is), read them back, commit.
    static juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes,
                                         Existing existing = Existing::replace);
    static juce::Result replaceWithText (const juce::File& target, const juce::String& text,
                                         Existing existing = Existing::replace);
    // Copies a regular file's bytes to 'target' through a writer; fails when the source is no
    // regular file or does not read to the size it had when opened.
    static juce::Result copyFile (const juce::File& source, const juce::File& target, Existing existing = Existing::replace);

    //==============================================================================
    // The steps a commit takes after the bytes are written, in their order.
    enum class Step
    {
        syncFile,   // the temporary file is flushed to the disk
        rename,     // it replaces the target
        syncFolder  // the target's folder is flushed to the disk
    };

    // For tests: while one lives, the temporary files of targets inside 'scope' live on a file
    // system that stores fewer bytes than asked, as a nearly full card does, and every commit
    // step of those targets is told to 'onStep' first, which can make it fail. One at a time;
    // set 'onStep' before the writes it is to see.
    class TestFileSystem
    {
    public:
        explicit TestFileSystem (const juce::File& scope);
        ~TestFileSystem ();

        // The bytes that can still be stored (a write over bytes a file has takes none): a write
        // beyond them stores what fits and the next one fails with "no space left". Below 0:
        // no limit.
        std::atomic<juce::int64> freeBytes { -1 };
        // The most bytes one write call stores (a short write the writer must go on from);
        // 0: as many as asked.
        std::atomic<int> maxBytesPerCall { 0 };
        // Called before each step; returning false makes the step fail as an I/O error would.
        std::function<bool (Step step, const juce::File& target)> onStep;

        bool covers (const juce::File& target) const;

    private:
        const juce::File scope;
        JUCE_DECLARE_NON_COPYABLE (TestFileSystem)
    };

private:
    class Stream;

    bool fail (const juce::String& reason);
    bool writeToFile (juce::int64 offset, const char* data, size_t numBytes);
    bool runStep (Step step);
    bool verifyContent (const void* data, size_t numBytes);
    bool closeFile ();
    bool moveToTarget ();
    void removeTemporary ();

    juce::File target;
    juce::File temporary;
    Existing existing;
    juce::Result status { juce::Result::ok () };
    bool committed = false;
    bool targetInTheWay = false;

    // the open temporary file (a descriptor, or a Windows handle); -1 when none
    std::intptr_t handle = -1;
    bool temporaryExists = false;

    juce::int64 position = 0;
    juce::int64 endPosition = 0;    // the end of the furthest byte written: the file's size
    juce::int64 storedEnd = 0;      // the end of the furthest byte the file system has taken
    juce::HeapBlock<char> buffer;
    size_t bufferCapacity = 0;
    size_t bufferUsed = 0;          // buffered bytes, which end at 'position'

    std::unique_ptr<juce::OutputStream> ownStream;

    JUCE_DECLARE_NON_COPYABLE (SafeFileWriter)
};
