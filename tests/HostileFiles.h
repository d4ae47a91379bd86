#pragma once

// Files a card may hold that a reader must refuse at once: a FIFO, which blocks whoever opens it
// for reading until a writer comes, and a huge file (sparse, so it takes no disk space).

#include <juce_core/juce_core.h>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>

 #include <atomic>
 #include <thread>

namespace test
{
    // A FIFO for a test of a reader that must never wait on one. Should a reader block on it all
    // the same, the FIFO is released once 'timeoutMs' has passed (opened for writing and closed
    // again, over and over, which ends a blocked open or read), so the test fails instead of
    // hanging the suite: wasReleased() tells that it was needed.
    class ScopedFifo
    {
    public:
        explicit ScopedFifo (const juce::File& fifoFile, int timeoutMs = 10000)
            : file (fifoFile),
              made (::mkfifo (fifoFile.getFullPathName ().toRawUTF8 (), 0600) == 0)
        {
            if (made)
                guard = std::thread ([this, timeoutMs] { releaseWhenStuck (timeoutMs); });
        }

        ~ScopedFifo ()
        {
            finished.signal ();
            if (guard.joinable ())
                guard.join ();
            file.deleteFile ();
        }

        bool isValid () const noexcept { return made; }
        bool wasReleased () const noexcept { return released.load (); }

    private:
        void releaseWhenStuck (int timeoutMs)
        {
            if (finished.wait (timeoutMs))
                return;
            released = true;
            do
            {
                // succeeds only while someone has the FIFO open (or is opening it) for reading
                const auto descriptor = ::open (file.getFullPathName ().toRawUTF8 (), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (descriptor >= 0)
                    ::close (descriptor);
            }
            while (! finished.wait (10));
        }

        const juce::File file;
        const bool made;
        std::atomic<bool> released { false };
        juce::WaitableEvent finished { true };
        std::thread guard;

        JUCE_DECLARE_NON_COPYABLE (ScopedFifo)
    };

    // A sparse file of 'size' bytes (all zero), made without writing them.
    inline bool makeSparseFile (const juce::File& file, juce::int64 size)
    {
        return file.create ().wasOk () && ::truncate (file.getFullPathName ().toRawUTF8 (), (off_t) size) == 0;
    }

    // A size far beyond what any card file reader takes in.
    constexpr juce::int64 hugeFileSize = (juce::int64) 300 * 1024 * 1024;
}
#endif
