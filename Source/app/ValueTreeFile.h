#pragma once

#include "utility/LambdaThread.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

// Keeps one value tree and one XML file in step: init() copies the file into the tree; from then
// on every change of the tree (or below it) is noted, and once the tree has been quiet for
// 1000 ms, or at the latest 5000 ms after the first unsaved change, an XML snapshot is handed
// to the writer thread "ValueTreeFile", which replaces the file through a temporary file beside
// it. save() is the final, synchronous write at shutdown: it ends the background writing first,
// so nothing older can land after it.
//
// The file holds what juce::ValueTree::createXml and juce::XmlElement::writeTo write with the
// default text format. A file that cannot be read is reported ("File \"<path>\" is corrupted
// and cannot be read!"), kept aside as "<name>.bad" and never overwritten; the tree keeps what
// it held.
//
// Everything but the writer runs on the message thread, which is also the only thread that
// changes the tree.
class ValueTreeFile : private juce::ValueTree::Listener
{
public:
    // Where the timing comes from: a millisecond counter (which may wrap; differences are taken
    // in unsigned 32-bit arithmetic) and a periodic tick on the message thread. The default is
    // the framework's millisecond counter and a juce::Timer.
    class TimeSource
    {
    public:
        virtual ~TimeSource () = default;
        virtual juce::uint32 getMillisecondCounter () = 0;
        virtual void startTicking (int periodMs, std::function<void ()> onTick) = 0;
        virtual void stopTicking () = 0;
    };

    static constexpr int minDelayMs = 1000;    // quiet time before a snapshot
    static constexpr int maxDelayMs = 5000;    // the longest the first unsaved change waits
    static constexpr int tickPeriodMs = minDelayMs / 2;
    static constexpr int writerStopTimeoutMs = 5000;

    ValueTreeFile ();
    explicit ValueTreeFile (std::unique_ptr<TimeSource> timeSource);
    ~ValueTreeFile () override;

    // Binds the object to 'tree' (the caller's tree itself, not a copy) and 'file', starts the
    // writer and loads the file into the tree. Loading schedules no write. Called once.
    void init (juce::ValueTree tree, juce::File file);

    // The final write: stops the background writing (a write in progress finishes first, a
    // snapshot still waiting is dropped), then writes the tree on the calling thread. Later
    // changes are not written. Returns whether the file now holds the tree.
    bool save ();

    // For the user, once the window is up: why the file could not be read at init() and where
    // its bytes were kept; empty when it was read (or there was none).
    const juce::String& getReadFailure () const noexcept { return readFailure; }

    // Whether changes wait to be handed to the writer.
    bool hasUnsavedChanges () const noexcept { return dirty; }

    // Writes 'xml' to 'file' in the settings file's format through a hidden temporary file
    // beside it, renamed over the target only after a complete write.
    static bool writeXmlFile (const juce::XmlElement& xml, const juce::File& file);

private:
    void readFile ();
    void keepAside ();
    void markChanged ();
    void tick ();
    bool writerLoop ();
    void writeFailed ();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { markChanged (); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { markChanged (); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { markChanged (); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { markChanged (); }
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override { markChanged (); }

    std::unique_ptr<TimeSource> timeSource;
    juce::ValueTree valueTree;
    juce::File file;

    // Message thread only.
    juce::uint32 firstChangeTime { 0 };
    juce::uint32 lastChangeTime { 0 };
    bool dirty { false };
    bool saveEnabled { false };
    bool fileKeptFromWriting { false };   // an unreadable file that could not be kept aside
    bool failureReported { false };
    juce::String readFailure;
    std::atomic<bool> loading { false };

    juce::CriticalSection xmlLock;   // guards pendingXml
    std::unique_ptr<juce::XmlElement> pendingXml;

    // Made on the message thread in init(); the writer only copies it to post a failure back.
    juce::WeakReference<ValueTreeFile> weakThis;

    LambdaThread writer { "ValueTreeFile", writerStopTimeoutMs };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ValueTreeFile)
    JUCE_DECLARE_NON_COPYABLE (ValueTreeFile)
};
