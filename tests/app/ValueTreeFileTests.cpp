/*
 * Drives ValueTreeFile with a hand-moved clock and compares what lands on disk with the XML text
 * of the tree. A test binds a tree to a file through init, changes the tree and moves the clock; a
 * tick may then hand a snapshot to the writer thread, whose result the test polls for.
 * hasUnsavedChanges turning false therefore means handed over, not written. A failed write is
 * reported back through the message loop, which the test has to run. save writes before it
 * returns, and later changes are no longer heard.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "app/AppProperties.h"
#include "app/GuiProperties.h"
#include "app/ThreadedLogger.h"
#include "app/ValueTreeFile.h"

#include <mutex>
#include <vector>

namespace
{
    // Time that moves only when the test says so; due ticks run as time passes them.
    class FakeTimeSource : public ValueTreeFile::TimeSource
    {
    public:
        explicit FakeTimeSource (juce::uint32 start) : now (start) {}

        juce::uint32 getMillisecondCounter () override { return now; }

        // The first tick falls a full period from now, not at once. A call from inside a tick
        // starts a new phase, because advance moves nextTick on before it runs onTick. The period
        // must be above zero, or advance would never leave its loop.
        void startTicking (int periodMs, std::function<void ()> onTickToUse) override
        {
            period = (juce::uint32) periodMs;
            onTick = std::move (onTickToUse);
            nextTick = now + period;
            ticking = true;
        }

        void stopTicking () override { ticking = false; }

        // Moves time forward by 'ms', running every tick that falls due; afterTick runs after each.
        void advance (juce::uint32 ms, const std::function<void ()>& afterTick = {})
        {
            // Unsigned subtraction gives the distance to the tick even when the counter wraps in
            // between: with now at 0xffffff00 and nextTick at 0xf4 the difference is 500, where a
            // plain comparison of the two would go wrong. 'ticking' is tested again on each round
            // because onTick may stop the ticks.
            while (ticking && nextTick - now <= ms)
            {
                ms -= nextTick - now;
                // The clock stands exactly on the due time while onTick runs, so code that reads
                // the counter there does not see the end of the whole advance.
                now = nextTick;
                nextTick += period;
                onTick ();
                if (afterTick != nullptr)
                    afterTick ();
            }
            // Adds what is left after the last tick. With a period of 500 and a tick due in 500,
            // advance (1200) runs ticks at 500 and 1000 and then adds 200.
            now += ms;
        }

        juce::uint32 now;

    private:
        juce::uint32 period { 0 }, nextTick { 0 };
        bool ticking { false };
        std::function<void ()> onTick;
    };

    // A juce::Logger that records the messages written to it directly (not queued).
    class CapturingLogger : public juce::Logger
    {
    public:
        // Captures for its own lifetime. Use one at a time: a second takes over from the first,
        // and destroying either leaves no current logger.
        CapturingLogger () { ThreadedLogger::getInstance ().setCurrentLogger (this); }
        ~CapturingLogger () override { ThreadedLogger::getInstance ().setCurrentLogger (nullptr); }

        void logMessage (const juce::String& message) override
        {
            const std::scoped_lock lock (mutex);
            messages.add (message);
        }

        juce::StringArray get () const
        {
            const std::scoped_lock lock (mutex);
            return messages;
        }

    private:
        // Lets logMessage run on another thread while the test polls get, which returns a copy so
        // that nothing is read outside the lock.
        mutable std::mutex mutex;
        juce::StringArray messages;
    };

    juce::String settingsText (const juce::ValueTree& tree)
    {
        // The tree must be valid, as createXml gives null for an invalid one. Tests compare whole
        // files with this text, so it also fixes the header, line ends and line width the file
        // must have.
        return tree.createXml ()->toString ();
    }

    // Waits until the writer thread has put exactly this text into the file.
    bool waitForFileText (const juce::File& file, const juce::String& expected, int timeoutMs = 5000)
    {
        for (auto waited = 0; waited < timeoutMs; ++waited)
        {
            // Only a full match ends the wait. A file that is missing, still holds the older text
            // or is partly written just leads to another round.
            if (file.existsAsFile () && file.loadFileAsString () == expected)
                return true;
            juce::Thread::sleep (1);
        }
        return false;
    }

    // A settings file on a fresh "PersistentRoot" tree, driven by fake time.
    struct Fixture
    {
        // A default-constructed File stands for "use my own temporary folder". A test passes a
        // file to share one between fixtures or to place it where it cannot be written.
        explicit Fixture (juce::uint32 startTime = 100000, juce::File fileToUse = {})
            : file (fileToUse == juce::File () ? folder / "app.properties" : fileToUse)
        {
            // settings owns the source once it is moved in, so 'time' is a borrowed pointer that
            // is good only while settings lives.
            auto source = std::make_unique<FakeTimeSource> (startTime);
            time = source.get ();
            settings = std::make_unique<ValueTreeFile> (std::move (source));
        }

        // Kept apart from the constructor so that a test can fill the tree or the file before the
        // two are bound.
        void init () { settings->init (tree, file); }

        // Advances time; every snapshot handed to the writer is recorded (as milliseconds since
        // 'origin') and waited for until the writer has written it.
        void advance (juce::uint32 ms, juce::uint32 origin)
        {
            time->advance (ms, [this, origin]
            {
                // Still unsaved after a tick means that the changes have not settled yet. If ticks
                // went on after a snapshot with nothing new to save, this would record extra
                // times, so the expected lists also check that they stop.
                if (settings->hasUnsavedChanges ())
                    return;
                // The unsigned difference stays right when the counter has wrapped since 'origin'.
                snapshotTimes.push_back ((int) (time->now - origin));
                EXPECT_TRUE (waitForFileText (file, settingsText (tree)));
            });
        }

        // The order of these members matters. 'folder' must exist before 'file' is derived from
        // it, and settings is destroyed before the tree, the file and the folder it works with.
        test::TempFolder folder;
        juce::File file;
        juce::ValueTree tree { "PersistentRoot" };
        FakeTimeSource* time;
        std::unique_ptr<ValueTreeFile> settings;
        std::vector<int> snapshotTimes;
    };
}

TEST (ValueTreeFile, WritesOnceChangesSettle)
{
    struct Case
    {
        const char* name;
        std::vector<int> changeTimes;   // ms after the first change
        int runFor;
        std::vector<int> snapshotTimes;
    };
    std::vector<int> steady;
    // Sixty changes, the last at 11800.
    for (auto t = 0; t < 12000; t += 200)
        steady.push_back (t);

    // The expected times fit a tick every 500 ms from the first change, and a write once the last
    // change is at least 1000 ms old. With changes at 0 and 300, the tick at 1000 finds an age of
    // 700 and waits; the one at 1500 finds 1200 and writes. Steady changes are written after 5000
    // ms at the latest. The last one, at 11800, is 700 old at 12500 and 1200 old at 13000.
    const std::vector<Case> cases {
        { "one change", { 0 }, 4000, { 1000 } },
        { "two changes", { 0, 300 }, 4000, { 1500 } },
        { "second change just before a tick", { 0, 499 }, 4000, { 1500 } },
        { "second change on a tick", { 0, 500 }, 4000, { 1500 } },
        { "steady changes for twelve seconds", steady, 16000, { 5000, 10000, 13000 } },
        { "a change after the write starts a new burst", { 0, 2000 }, 5000, { 1000, 3000 } },
    };

    // From the last start the counter reaches zero after 701 ms, so it wraps before the first
    // write at 1000 is due.
    for (const auto start : { 100000u, 0u, 0xffffffffu - 700u })   // the counter may wrap
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + ", counter from " + juce::String (start));
            Fixture f (start);
            f.init ();
            EXPECT_FALSE (f.settings->hasUnsavedChanges ());

            auto elapsed = 0;
            for (const auto changeTime : c.changeTimes)
            {
                // Time moves first and the change follows, so a tick due at the same moment runs
                // before the change. In the case { 0, 500 } the second change is therefore 500 old
                // at 1000 and exactly 1000 old at 1500, which is enough.
                f.advance ((juce::uint32) (changeTime - elapsed), start);
                elapsed = changeTime;
                // The times in a case differ, which makes each of these a real change; a ValueTree
                // sends no notice when a property is set to the value it already has.
                f.tree.setProperty ("count", changeTime, nullptr);
            }
            f.advance ((juce::uint32) (c.runFor - elapsed), start);

            EXPECT_EQ (f.snapshotTimes, c.snapshotTimes);
            EXPECT_FALSE (f.settings->hasUnsavedChanges ());
            EXPECT_EQ (f.file.loadFileAsString (), settingsText (f.tree));
        }
    }
}

TEST (ValueTreeFile, EveryKindOfChangeBelowTheTreeSchedulesAWrite)
{
    Fixture f;
    juce::ValueTree child ("App");
    f.tree.appendChild (child, nullptr);
    f.tree.appendChild (juce::ValueTree ("GUI"), nullptr);
    f.init ();

    // The steps build on each other: removeAllChildren needs the child added just before it, and
    // moveChild swaps App and GUI. Removing the absent property changes nothing, so in the last
    // step it is the new property that counts. 'child' shares its data with the node inside the
    // tree.
    const std::function<void ()> changes[] {
        [&] { child.setProperty ("deep", 1, nullptr); },
        [&] { child.appendChild (juce::ValueTree ("Files"), nullptr); },
        [&] { child.removeAllChildren (nullptr); },
        [&] { f.tree.moveChild (0, 1, nullptr); },
        [&] { f.tree.removeProperty ("missing", nullptr); f.tree.setProperty ("x", 1, nullptr); },
    };
    for (const auto& change : changes)
    {
        change ();
        EXPECT_TRUE (f.settings->hasUnsavedChanges ());
        f.advance (2000, 0);
        EXPECT_FALSE (f.settings->hasUnsavedChanges ());
    }
    // One write for each change. Only the number is looked at, since an origin of 0 gives the
    // recorded times no meaning here.
    EXPECT_EQ (f.snapshotTimes.size (), 5u);
}

TEST (ValueTreeFile, HearsNothingBeforeInitNorFromLoadingNorFromTheParent)
{
    Fixture f;
    f.tree.setProperty ("before", "init", nullptr);   // not heard: nothing is bound yet
    f.tree.appendChild (juce::ValueTree ("GUI", { { "size", "1,2" } }), nullptr);
    ASSERT_TRUE (f.file.replaceWithText ("<?xml version=\"1.0\"?>\n<Settings loaded=\"yes\"><App/></Settings>"));

    f.init ();
    // another root tag is still loaded, and replaces what the tree held
    EXPECT_EQ (f.tree["loaded"].toString (), "yes");
    EXPECT_FALSE (f.tree.hasProperty ("before"));
    // The GUI child added above is gone, so the loaded content replaces the old children rather
    // than joining them.
    EXPECT_EQ (f.tree.getNumChildren (), 1);
    EXPECT_TRUE (f.tree.getChild (0).hasType ("App"));
    EXPECT_FALSE (f.settings->hasUnsavedChanges ());

    // JUCE also calls a tree's listeners when its parent changes, so that notice has to be
    // ignored.
    juce::ValueTree root ("Root");
    root.appendChild (f.tree, nullptr);   // the parent changed, not the tree
    EXPECT_FALSE (f.settings->hasUnsavedChanges ());
}

TEST (ValueTreeFile, ExactBytesAndRoundTrip)
{
    Fixture f;
    f.init ();   // no file yet: the tree keeps its content

    AppProperties app;
    app.wrap (f.tree, WrapMode::createIfMissing, ChangeCallbacks::off);
    app.setMostRecentFolder ("/media/card");
    app.addMruEntry ("/media/card/prst001.yml");
    GuiProperties gui;
    gui.wrap (f.tree, WrapMode::createIfMissing, ChangeCallbacks::off);
    gui.setPosition (12, 34);

    // The file is read straight after this without waiting, so save must have finished the write
    // when it returns true.
    ASSERT_TRUE (f.settings->save ());
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<PersistentRoot>\r\n"
        "  <App>\r\n"
        "    <Files mostRecentFolder=\"/media/card\" importExportMruFolder=\"\">\r\n"
        "      <MRUList maxMruEntries=\"1\">\r\n"
        "        <MRUEntry name=\"/media/card/prst001.yml\"/>\r\n"
        "      </MRUList>\r\n"
        "    </Files>\r\n"
        "  </App>\r\n"
        "  <GUI position=\"12,34\" size=\"1117,800\" paneSizes=\"140,170,480\"/>\r\n"
        "</PersistentRoot>\r\n";
    // Raw bytes keep the line ends visible, and the size check catches anything after the text
    // that decoding could drop.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (f.file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString (), expected);
    EXPECT_EQ (bytes.getSize (), (size_t) expected.getNumBytesAsUTF8 ());

    // a fresh start reads back the same state
    Fixture next (100000, f.file);
    // The first fixture still exists but has already saved, so it does not write to the shared
    // file again.
    next.init ();
    EXPECT_EQ (settingsText (next.tree), settingsText (f.tree));
    AppProperties loadedApp;
    loadedApp.wrap (next.tree, WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (loadedApp.getMruList (), juce::StringArray ({ "/media/card/prst001.yml" }));
    EXPECT_EQ (loadedApp.getMostRecentFolder (), "/media/card");

    // paths with quotes, markup characters and letters beyond ASCII come back unchanged
    const auto awkwardPath = juce::String::fromUTF8 ("/home/zo\xc3\xab/\"A & B\" <old>/\xe6\xa0\xb7\xe6\x9c\xac");
    loadedApp.setImportExportMruFolder (awkwardPath);
    ASSERT_TRUE (next.settings->save ());
    Fixture third (100000, f.file);
    third.init ();
    AppProperties thirdApp;
    thirdApp.wrap (third.tree, WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (thirdApp.getImportExportMruFolder (), awkwardPath);

    GuiProperties loadedGui;
    loadedGui.wrap (next.tree, WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (loadedGui.getPosition (), std::make_tuple (12, 34));

    // long lines wrap their attributes at 60 characters
    third.tree.setProperty ("aVeryLongAttributeName", "with a long value to pass the line width", nullptr);
    third.tree.setProperty ("another", "attribute", nullptr);
    ASSERT_TRUE (third.settings->save ());
    // The first attribute ends at column 81, past the limit of 60, so the second one starts a new
    // line. It is indented by 16 spaces, the width of "<PersistentRoot " with its blank, to line
    // up under the first.
    EXPECT_TRUE (third.file.loadFileAsString ().contains (
        "<PersistentRoot aVeryLongAttributeName=\"with a long value to pass the line width\"\r\n"
        "                another=\"attribute\">\r\n"));
}

TEST (ValueTreeFile, UnreadableFileIsReportedAndKeptAside)
{
    // empty, not XML, and cut short (as a write broken off by a crash leaves it)
    const char* contents[] { "", "not xml at all", "<PersistentRoot><GUI size=\"1,2\"/>",
                             "<PersistentRoot>\r\n  <App>\r\n    <Files mostRecentFolder=\"/media" };
    for (const auto* content : contents)
    {
        SCOPED_TRACE (content);
        Fixture f;
        ASSERT_TRUE (f.file.replaceWithText (content));
        const auto previous = f.folder / "app.properties.bad";   // kept from an earlier run
        ASSERT_TRUE (previous.replaceWithText ("older"));
        f.tree.setProperty ("default", "kept", nullptr);

        // Copied out inside the block, because the logger is gone after it.
        juce::StringArray messages;
        {
            CapturingLogger logger;
            f.init ();
            messages = logger.get ();
        }

        ASSERT_GE (messages.size (), 1);
        EXPECT_EQ (messages[0], "File \"" + f.file.getFullPathName () + "\" is corrupted and cannot be read!");
        EXPECT_EQ (f.tree["default"].toString (), "kept");
        // Nothing of a damaged file may reach the tree, even when its first elements are complete
        // as in the third text.
        EXPECT_EQ (f.tree.getNumProperties (), 1);
        EXPECT_FALSE (f.settings->hasUnsavedChanges ());

        // the unreadable bytes are kept under a new name; the earlier copy stays as it was
        EXPECT_EQ (previous.loadFileAsString (), "older");
        const auto kept = f.folder.get ().findChildFiles (juce::File::findFiles, false, "app.properties*.bad");
        ASSERT_EQ (kept.size (), 2);
        // The order of the search results is not fixed, so the new copy is the one that is not the
        // earlier file.
        const auto& keptFile = kept[0] == previous ? kept[1] : kept[0];
        EXPECT_EQ (keptFile.loadFileAsString (), content);
        EXPECT_TRUE (messages.joinIntoString ("\n").contains (keptFile.getFullPathName ()));
        // and the user is told, naming both files
        EXPECT_EQ (f.settings->getReadFailure (), "The settings file \"" + f.file.getFullPathName ()
                                                      + "\" is damaged and could not be read, so the program started with its default settings "
                                                        "(the card folder among them). The damaged file was kept as \""
                                                      + keptFile.getFullPathName () + "\".");

        // the next change writes a fresh file
        f.tree.setProperty ("changed", 1, nullptr);
        f.advance (2000, 0);
        EXPECT_EQ (f.file.loadFileAsString (), settingsText (f.tree));
    }
}

TEST (ValueTreeFile, FailedWriteIsReportedAndTriedAgain)
{
    test::TempFolder folder;
    const auto missingFolder = folder / "not yet";
    Fixture f (100000, missingFolder.getChildFile ("app.properties"));
    CapturingLogger logger;   // receives the debug log's lines
    f.init ();

    f.tree.setProperty ("volume", 3, nullptr);
    // Moves the fake clock directly; Fixture::advance would wait for text that cannot appear while
    // the folder is missing.
    f.time->advance (1000);
    ASSERT_FALSE (f.settings->hasUnsavedChanges ());   // handed to the writer, which fails

    // the failure comes back to the message thread: the change is unsaved again
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return f.settings->hasUnsavedChanges (); }));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return logger.get ().joinIntoString ("\n").contains ("Unable to write the settings file"); }));

    ASSERT_TRUE (missingFolder.createDirectory ());
    // The failed change is due again within 1000 ms without any new change to the tree.
    f.time->advance (1000);
    EXPECT_TRUE (waitForFileText (f.file, settingsText (f.tree)));
    EXPECT_TRUE (f.settings->save ());
}

TEST (ValueTreeFile, SaveIsTheLastWrite)
{
    // A snapshot handed to the writer just before shutdown must never land after the final save.
    for (auto round = 0; round < 40; ++round)
    {
        SCOPED_TRACE (round);
        Fixture f;
        // The large tree makes a write slow enough for the older snapshot to be still under way
        // when save is called.
        for (auto i = 0; i < 400; ++i)
            f.tree.appendChild (juce::ValueTree ("Entry", { { "name", "/a/long/enough/path/for/a/slow/write/" + juce::String (i) } }), nullptr);
        f.init ();

        f.tree.setProperty ("state", "older", nullptr);
        // Does not wait for the file, since waiting would end the race this test is about.
        f.time->advance (1000);   // the writer now holds or writes the older snapshot
        f.tree.setProperty ("state", "final", nullptr);
        ASSERT_TRUE (f.settings->save ());

        const auto finalText = settingsText (f.tree);
        // Gives a late write 0 to 3 ms to show itself, varied by round to hit different moments.
        juce::Thread::sleep (round % 4);
        EXPECT_EQ (f.file.loadFileAsString (), finalText);

        // changes after the final save are not written
        f.tree.setProperty ("state", "after", nullptr);
        EXPECT_FALSE (f.settings->hasUnsavedChanges ());
        // Longer than the 5000 ms after which even steady changes are written. Destroying settings
        // next must not write the change either.
        f.time->advance (6000);
        f.settings.reset ();
        EXPECT_EQ (f.file.loadFileAsString (), finalText);
    }
}

TEST (ValueTreeFile, WritesWithTheFrameworkTimer)
{
    test::TempFolder folder;
    const auto file = folder / "app.properties";
    juce::ValueTree tree ("PersistentRoot");
    // Made without a time source, so it uses its own instead of the fake one.
    ValueTreeFile settings;
    settings.init (tree, file);

    tree.setProperty ("size", "800,600", nullptr);
    EXPECT_FALSE (file.exists ());   // nothing is written at once
    // JUCE timers call back on the message thread, so the loop has to run for the write to happen.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return file.existsAsFile () && file.loadFileAsString () == settingsText (tree); }, 10000));
    EXPECT_FALSE (settings.hasUnsavedChanges ());
}
