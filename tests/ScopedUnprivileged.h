#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <unistd.h>
#endif

namespace test
{
    // File permissions do not stop root, and tests often run as root in containers. While one
    // of these lives, a process running as root runs with the effective user "nobody", so a
    // read-only folder or an unreadable file behaves as it does for a user. Elsewhere it does
    // nothing. Tests confirm with canWriteInto / canRead and skip when permissions still do not bite.
    class ScopedUnprivileged
    {
    public:
        ScopedUnprivileged ()
        {
           #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
            if (geteuid () == 0 && seteuid (nobody) == 0)
                dropped = true;
           #endif
        }

        ~ScopedUnprivileged ()
        {
           #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
            if (dropped && seteuid (0) != 0)
                jassertfalse;
           #endif
        }

        // Whether a new file can be made in the folder (tried, then removed).
        static bool canWriteInto (const juce::File& folder)
        {
            auto probe = folder.getNonexistentChildFile ("probe", ".tmp", false);
            if (! probe.create ().wasOk ())
                return false;
            probe.deleteFile ();
            return true;
        }

        static bool canRead (const juce::File& file)
        {
            juce::FileInputStream in (file);
            return in.openedOk ();
        }

    private:
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        static constexpr uid_t nobody = 65534;
       #endif
        bool dropped = false;
        JUCE_DECLARE_NON_COPYABLE (ScopedUnprivileged)
    };
}
