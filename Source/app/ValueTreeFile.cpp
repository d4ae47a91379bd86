/*
 * Saves a changing tree in the background without making the message thread wait for the disk.
 * Tree callbacks end in markChanged(), which starts a periodic tick; tick() puts a snapshot in the
 * single slot pendingXml and wakes the writer, and writerLoop() takes it out and writes it. A
 * failed write is posted back to the message thread, where writeFailed() marks the tree changed
 * again. save() shuts this cycle down before it writes the tree itself.
 */
#include "ValueTreeFile.h"

#include "app/ThreadedLogger.h"
#include "utility/TextFile.h"

namespace
{
    class TimerTimeSource : public ValueTreeFile::TimeSource,
                            private juce::Timer
    {
    public:
        ~TimerTimeSource () override { stopTimer (); }

        juce::uint32 getMillisecondCounter () override { return juce::Time::getMillisecondCounter (); }

        void startTicking (int periodMs, std::function<void ()> onTickToUse) override
        {
            onTick = std::move (onTickToUse);
            startTimer (periodMs);
        }

        void stopTicking () override { stopTimer (); }

    private:
        void timerCallback () override
        {
            if (onTick != nullptr)
                onTick ();
        }

        std::function<void ()> onTick;
    };

    void writeToLog (const juce::String& message)
    {
        juce::Logger::writeToLog (message);
    }

    juce::String quoted (const juce::File& file)
    {
        return "\"" + file.getFullPathName () + "\"";
    }
}

ValueTreeFile::ValueTreeFile ()
    : ValueTreeFile (std::make_unique<TimerTimeSource> ())
{
}

ValueTreeFile::ValueTreeFile (std::unique_ptr<TimeSource> timeSourceToUse)
    : timeSource (std::move (timeSourceToUse))
{
    writer.onThreadLoop = [this] { return writerLoop (); };
}

ValueTreeFile::~ValueTreeFile ()
{
    // The writer goes first because its loop uses the members destroyed after this. Nothing is
    // written here: changes not yet saved are lost unless save() ran before.
    writer.stop ();
    valueTree.removeListener (this);
    timeSource->stopTicking ();
    const juce::ScopedLock sl (xmlLock);
    pendingXml.reset ();
}

void ValueTreeFile::init (juce::ValueTree tree, juce::File fileToUse)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread ());
    valueTree = tree;
    file = fileToUse;
    weakThis = this;
    writer.startThread ();
    // Set before readFile(), because keepAside() may switch it off again.
    saveEnabled = true;
    valueTree.addListener (this);
    readFile ();
}

void ValueTreeFile::readFile ()
{
    if (file == juce::File () || ! file.existsAsFile ())
        return;

    // Stays null both when the file cannot be opened and when its text does not parse, so either
    // case is handled as damage.
    std::unique_ptr<juce::XmlElement> xml;
    if (juce::FileInputStream in (file); in.openedOk ())
        xml = juce::parseXML (in.readEntireStreamAsString ());

    if (xml == nullptr)
    {
        writeToLog ("File " + quoted (file) + " is corrupted and cannot be read!");
        keepAside ();
        return;
    }

    // The copy fires the listener callbacks; this flag makes markChanged() ignore them.
    loading = true;
    valueTree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);
    loading = false;
}

void ValueTreeFile::keepAside ()
{
    // Never write over a file we could not read: it may be the only copy of the user's settings.
    auto keptFile = file.getSiblingFile (file.getFileName () + ".bad");
    // An earlier damaged file may already hold the name, and it must survive too.
    if (keptFile.exists ())
        keptFile = keptFile.getNonexistentSibling ();

    const auto damaged = "The settings file " + quoted (file) + " is damaged and could not be read, so the program started with its default settings";
    if (file.moveFileTo (keptFile))
    {
        writeToLog ("The unreadable file was kept as " + quoted (keptFile));
        readFailure = damaged + " (the card folder among them). The damaged file was kept as " + quoted (keptFile) + ".";
        return;
    }

    // Two flags are needed: saveEnabled stops the background writing, while this one also holds
    // back the final save().
    fileKeptFromWriting = true;
    saveEnabled = false;
    writeToLog ("File " + quoted (file) + " could not be kept aside; settings will not be saved to it");
    readFailure = damaged + " (the card folder among them). It could not be set aside either, so it is left as it is and "
                            "no settings will be saved this time.";
}

void ValueTreeFile::markChanged ()
{
    if (! saveEnabled || loading)
        return;

    const auto now = timeSource->getMillisecondCounter ();
    if (! dirty)
    {
        // Only the first change sets firstChangeTime, so later ones cannot push back the maximum
        // delay.
        dirty = true;
        firstChangeTime = now;
        timeSource->startTicking (tickPeriodMs, [this] { tick (); });
    }
    lastChangeTime = now;
}

void ValueTreeFile::tick ()
{
    if (! dirty)
        return;

    const auto now = timeSource->getMillisecondCounter ();
    // A single change at 0 ms waits at the 500 ms tick and is taken at 1000 ms; with a change
    // every 400 ms, the 5000 ms limit ends the wait.
    if (now - lastChangeTime < (juce::uint32) minDelayMs && now - firstChangeTime < (juce::uint32) maxDelayMs)
        return;

    const juce::ScopedLock sl (xmlLock);
    if (pendingXml != nullptr)
        return;   // the writer still holds the previous snapshot: try again at a later tick

    timeSource->stopTicking ();
    pendingXml = valueTree.createXml ();
    dirty = false;
    writer.notify ();
}

bool ValueTreeFile::writerLoop ()
{
    if (! writer.waitForWork ())
        return false;

    std::unique_ptr<juce::XmlElement> xml;
    {
        const juce::ScopedLock sl (xmlLock);
        // Emptying the slot under the lock but writing outside it lets tick() queue the next
        // snapshot during a slow write.
        xml = std::move (pendingXml);
    }

    if (xml != nullptr && ! writeXmlFile (*xml, file))
    {
        // The object may be gone when the message arrives, hence the weak reference.
        juce::MessageManager::callAsync ([self = weakThis]
        {
            if (auto* owner = self.get ())
                owner->writeFailed ();
        });
    }
    return true;
}

void ValueTreeFile::writeFailed ()
{
    // What was not written is still unsaved: the next snapshot tries again (unless the final
    // save has taken over meanwhile).
    if (! saveEnabled)
        return;
    // Logged once per object, however many retries fail.
    if (! failureReported)
        debugLog ("ValueTreeFile", "Unable to write the settings file " + quoted (file) + "; will try again");
    failureReported = true;
    markChanged ();
}

bool ValueTreeFile::save ()
{
    // Cleared first, so a failure message still in the queue cannot start the ticking again.
    saveEnabled = false;
    dirty = false;
    timeSource->stopTicking ();
    writer.stop ();
    {
        const juce::ScopedLock sl (xmlLock);
        pendingXml.reset ();
    }

    if (! valueTree.isValid () || file == juce::File () || fileKeptFromWriting)
        return false;

    const auto xml = valueTree.createXml ();
    if (xml != nullptr && writeXmlFile (*xml, file))
        return true;

    debugLog ("ValueTreeFile", "Unable to write the settings file " + quoted (file));
    return false;
}

bool ValueTreeFile::writeXmlFile (const juce::XmlElement& xml, const juce::File& target)
{
    return TextFile::replaceWithText (target, xml.toString ({}));
}
