#pragma once

// A real nearly full card for the tests that can have one: a small tmpfs mounted on a folder,
// which only root may mount (elsewhere isMounted () is false and the test skips), and a filler
// that leaves a chosen number of free pages.

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <fcntl.h>
 #include <sys/mount.h>
 #include <unistd.h>

namespace test
{
    class ScopedSmallFileSystem
    {
    public:
        static constexpr juce::int64 pageSize = 4096;

        // 'options' as mount takes them, "size=64k" for one.
        ScopedSmallFileSystem (const juce::File& folder, const char* options)
            : mountPoint (folder),
              mounted (::geteuid () == 0 && ::mount ("tmpfs", folder.getFullPathName ().toRawUTF8 (), "tmpfs", 0, options) == 0)
        {
        }

        ~ScopedSmallFileSystem ()
        {
            // lazily: a reader the test still holds open would keep it busy
            if (mounted)
                ::umount2 (mountPoint.getFullPathName ().toRawUTF8 (), MNT_DETACH);
        }

        bool isMounted () const noexcept { return mounted; }

        // Fills the file system with 'file' until only 'freePages' pages are left; false when
        // that could not be done.
        static bool fillLeaving (const juce::File& file, int freePages)
        {
            const auto descriptor = ::open (file.getFullPathName ().toRawUTF8 (), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (descriptor < 0)
                return false;
            juce::HeapBlock<char> page ((size_t) pageSize, true);
            juce::int64 size = 0;
            for (;;)
            {
                const auto written = ::write (descriptor, page.get (), (size_t) pageSize);
                if (written <= 0)
                    break;
                size += written;
            }
            ::close (descriptor);
            const auto kept = size - size % pageSize - freePages * pageSize;
            return kept >= 0 && ::truncate (file.getFullPathName ().toRawUTF8 (), (off_t) kept) == 0;
        }

    private:
        juce::File mountPoint;
        bool mounted;
    };
}
#endif
