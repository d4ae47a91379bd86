/*
 * Runs the directory scanner on real files in a temporary folder and checks the tree it builds,
 * the status and progress it reports, and when it rescans. The fixture starts a scanner and
 * attaches an observer wrapper to its tree, which sets depth and root, triggers the scan and
 * records the callbacks. Passes run on worker threads while their results arrive on the message
 * thread, so the tests run the message loop until enough scans or change checks have finished. A
 * gate can hold a pass at one entry, so that a new request arrives in the middle of it.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "file_system/DirectoryValueTree.h"
#include "file_system/FileProperties.h"
#include "file_system/FolderProperties.h"
#include "support/CardGenerator.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
    // Longer than the 10 seconds for which PassGate holds a pass, so a gate nobody releases lets
    // go before the waits give up.
    constexpr int scanTimeoutMs = 20000;

    juce::File operator/ (const juce::File& folder, const juce::String& name) { return folder.getChildFile (name); }

    void touch (const juce::File& file, const juce::String& text = "x")
    {
        ASSERT_TRUE (file.getParentDirectory ().createDirectory ());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    // Keeps the tree's own order, so the tests can check sorting. The name property holds a full
    // path, of which the last part is taken.
    juce::StringArray childNames (const juce::ValueTree& folder)
    {
        juce::StringArray names;
        for (int index = 0; index < folder.getNumChildren (); ++index)
            names.add (juce::File (folder.getChild (index).getProperty ("name").toString ()).getFileName ());
        return names;
    }

    // Returns an invalid tree when there is no match. Such a tree has no children, so nested
    // lookups and childNames on the result need no checks in between.
    juce::ValueTree childNamed (const juce::ValueTree& folder, const juce::String& fileName)
    {
        for (int index = 0; index < folder.getNumChildren (); ++index)
            if (juce::File (folder.getChild (index).getProperty ("name").toString ()).getFileName () == fileName)
                return folder.getChild (index);
        return {};
    }

    // Holds one pass of the scanner at a chosen entry until released: the way to make a request
    // arrive in the middle of a scan or a check.
    struct PassGate
    {
        // Called from the pass through onEntryListed, so waiting in here stops the pass itself.
        // Entries of the other kind of pass or outside folder are not counted.
        void operator() (bool isCheck, const juce::File& entry)
        {
            if (! armed.load () || isCheck != holdCheck.load () || ! entry.isAChildOf (folder))
                return;
            // With holdAtEntry 20, the first 19 matching entries return here and the 20th goes on
            // to wait.
            if (++seen < holdAtEntry.load ())
                return;
            // Disarming first lets the entries after this one pass freely; reached then tells the
            // test that the pass is held. The wait is bounded so that a test that never signals
            // cannot hang the scanner.
            armed = false;
            reached = true;
            released.wait (10000);
        }

        // armed must be set last. The pass tests it first, so once it reads true the other fields
        // already belong to the new round.
        void arm (bool check, int atEntry)
        {
            seen = 0;
            reached = false;
            holdCheck = check;
            holdAtEntry = atEntry;
            armed = true;
        }

        juce::File folder;   // set before the scanner starts
        // Shared between the test's thread and the pass, hence atomic. folder is a plain
        // juce::File and must not change while a scanner runs.
        std::atomic<bool> armed { false }, holdCheck { false }, reached { false };
        std::atomic<int> holdAtEntry { 1 }, seen { 0 };
        juce::WaitableEvent released;
    };

    class DirectoryValueTreeTest : public ::testing::Test
    {
    protected:
        // The gate is released first, because destroying the scanner joins its workers, and a held
        // one would keep that waiting for up to 10 seconds.
        void TearDown () override
        {
            gate.released.signal ();
            observer.reset ();
            scanner.reset ();
        }

        // The entry hook is set before init so that no pass can start without it. The observer
        // comes after, since it wraps the tree the scanner provides. Records such as statuses are
        // kept across calls, so a test that starts several scanners clears them or compares with
        // earlier counts.
        void start (juce::ValueTree parent, bool withGate = false)
        {
            observer.reset ();
            scanner = std::make_unique<DirectoryValueTree> ();
            if (withGate)
                scanner->onEntryListed = [this] (bool isCheck, const juce::File& entry) { gate (isCheck, entry); };
            scanner->init (parent);

            observer = std::make_unique<DirectoryDataProperties> (scanner->getDirectoryDataPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::on);
            observer->onStatusChange = [this] (DirectoryDataProperties::ScanStatus status) { statuses.add ((int) status); };
            observer->onProgressChange = [this] (juce::String text) { progress.add (text); };
            observer->onRootScanComplete = [this]
            {
                ++rootScanCompletes;
                onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread ();
                childrenAtRootScanComplete = childNames (liveRoot ());
            };
        }

        void start () { start (runtimeRoot); }

        // The trigger comes last, so the scan finds the new depth and root in the tree. A wrapper
        // does not hear its own trigger, so the recorded callbacks come from the scanner.
        void scan (const juce::File& root, int depth = -1)
        {
            observer->setScanDepth (depth);
            observer->setRootFolder (root.getFullPathName ());
            observer->triggerStartScan ();
        }

        // 3 is the number of the done status and 1 that of scanning. An unchanged status notifies
        // nobody, so a scan restarted before it was done does not count as a second start.
        int scansDone () const { return (int) std::count (statuses.begin (), statuses.end (), 3); }
        int scansStarted () const { return (int) std::count (statuses.begin (), statuses.end (), 1); }
        bool waitForScansDone (int count) { return test::runMessageLoopUntil ([&] { return scansDone () >= count; }, scanTimeoutMs); }

        // Waits until the scanner has run 'count' more change checks to their end, then until the
        // calls they led to have reached the message thread. A check that finds a change requests a
        // scan, and no further check starts before that scan has been handed out (which posts its
        // "scanning" status), so any rescan that the first count - 1 of them asked for has shown up.
        bool waitForChecks (int count)
        {
            // The first of these checks may have begun before this call, so after a change a count
            // of 2 or more is needed for one that saw the change from its start.
            const auto target = scanner->getNumChecksDone () + count;
            return test::runMessageLoopUntil ([&] { return scanner->getNumChecksDone () >= target; }, scanTimeoutMs)
                && test::runPostedCalls ();
        }

        juce::ValueTree liveRoot () const { return observer->getRootFolderVT (); }

        test::TempFolder temp;
        juce::ValueTree runtimeRoot { "RuntimeRoot" };
        PassGate gate;   // outlives the scanner
        std::unique_ptr<DirectoryValueTree> scanner;
        std::unique_ptr<DirectoryDataProperties> observer;

        juce::Array<int> statuses;
        juce::StringArray progress;
        int rootScanCompletes { 0 };
        bool onMessageThread { true };
        juce::StringArray childrenAtRootScanComplete;
    };
}

TEST_F (DirectoryValueTreeTest, SortsFoldersSystemFilesPresetsWavFilesThenOthers)
{
    ASSERT_TRUE ((temp / "z").createDirectory ());
    for (auto name : { "B.wav", "a.wav", "prst002.yml", "PRST001.YML", "midi1.yml", "readme.txt", "x.aif" })
        touch (temp / name);

    start ();
    scan (temp.get ());
    ASSERT_TRUE (waitForScansDone (1));

    EXPECT_EQ (childNames (liveRoot ()).joinIntoString (" "), "z midi1.yml PRST001.YML prst002.yml a.wav B.wav readme.txt x.aif");
    const auto root = liveRoot ();
    EXPECT_TRUE (FolderProperties::isFolderTree (root.getChild (0)));
    EXPECT_EQ (root.getChild (0).getProperty ("status").toString (), "unscanned");
    // 1 marks system files, 2 presets, 3 WAV files and 4 the rest. Child 0 is the folder, so child
    // 1 is compared with element 0, child 2 with element 1 and so on.
    const std::vector<int> expectedTypes { 1, 2, 2, 3, 3, 4, 4 };
    for (int index = 1; index < root.getNumChildren (); ++index)
        EXPECT_EQ ((int) root.getChild (index).getProperty ("type"), expectedTypes[(size_t) index - 1]) << index;
    // the root keeps its own name, the path it was given
    EXPECT_EQ (root.getProperty ("name").toString (), temp.get ().getFullPathName ());
}

// Within a group, entries follow their names lower-cased as the framework lower-cases them,
// compared byte by byte; equal keys keep the listing order.
TEST_F (DirectoryValueTreeTest, NamesOfEveryKindSortByTheFrameworksLowerCase)
{
    // The bracket shows which case the keys use: '[' sorts before 'a' but after 'Z', so [x].wav
    // comes ahead of a-.wav with lower-case keys and would come behind it with upper-case ones. No
    // two names share a lower-case key, so the unstable std::sort below has one possible result.
    // One literal is split before its b, which as a hex digit would otherwise join the escape
    // sequence.
    const juce::StringArray names { "b.wav", "B2.wav", "a_.wav", "A-.wav", "Zoo.wav", "zebra.wav", "{brace}.wav", "[x].wav",
                                    juce::CharPointer_UTF8 ("\xc3\x84rger.wav"), juce::CharPointer_UTF8 ("\xc3\xa4" "b.wav"),
                                    juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9.wav"), juce::CharPointer_UTF8 ("\xc3\x89T\xc3\x89S.wav"),
                                    "MixED.WAV", "mixed2.wav" };
    for (const auto& name : names)
        touch (temp / name);

    start ();
    scan (temp.get ());
    ASSERT_TRUE (waitForScansDone (1));

    auto expected = names;
    std::sort (expected.begin (), expected.end (), [] (const juce::String& a, const juce::String& b)
    {
        // strcmp compares bytes as unsigned, so names starting with an accented letter, first byte
        // 0xc3, come after '{' (0x7b) and the plain letters.
        return std::strcmp (a.toLowerCase ().toRawUTF8 (), b.toLowerCase ().toRawUTF8 ()) < 0;
    });
    EXPECT_EQ (childNames (liveRoot ()).joinIntoString ("|"), expected.joinIntoString ("|"));
}

TEST_F (DirectoryValueTreeTest, ScanDepthLimitsTheLevelsListed)
{
    touch (temp / "top.wav");
    touch (temp / "sub" / "mid.wav");
    touch (temp / "sub" / "deeper" / "low.wav");

    struct Case { int depth; const char* root; const char* sub; const char* deeper; int rootScanCompletes; };
    // Depth counts the folder levels below the root, with -1 for no limit. Depth 1 lists the root
    // and sub; deeper then appears as an entry of sub but has no children of its own.
    const Case cases[] {
        { -1, "sub top.wav", "deeper mid.wav", "low.wav", 1 },
        { 0, "sub top.wav", "", "", 1 },
        { 1, "sub top.wav", "deeper mid.wav", "", 1 },
        { -2, "", "", "", 0 },   // below -1 nothing is listed, not even the root
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.depth);
        // The records outlive the scanner; a done status left from the case before would end the
        // wait below at once.
        statuses.clear ();
        rootScanCompletes = 0;
        start (juce::ValueTree ());   // a scanner of its own, on a free-standing tree
        scan (temp.get (), c.depth);
        ASSERT_TRUE (waitForScansDone (1));

        const auto root = liveRoot ();
        EXPECT_EQ (childNames (root).joinIntoString (" "), c.root);
        const auto sub = childNamed (root, "sub");
        EXPECT_EQ (childNames (sub).joinIntoString (" "), c.sub);
        EXPECT_EQ (childNames (childNamed (sub, "deeper")).joinIntoString (" "), c.deeper);
        EXPECT_EQ (rootScanCompletes, c.rootScanCompletes);
        EXPECT_EQ (statuses, (juce::Array<int> { 1, 3 }));
    }
}

TEST_F (DirectoryValueTreeTest, OneScanReportsScanningThenDoneAndAnnouncesTheRootOnce)
{
    touch (temp / "a.wav");
    touch (temp / "prst001.yml");
    touch (temp / "sub" / "b.wav");
    touch (temp / "sub" / "inner" / "c.wav");

    start ();
    ASSERT_EQ (runtimeRoot.getChildWithName ("DirectoryData"), scanner->getDirectoryDataPropertiesVT ());
    scan (temp.get ());
    ASSERT_TRUE (waitForScansDone (1));

    EXPECT_EQ (statuses, (juce::Array<int> { 1, 3 }));
    EXPECT_EQ (rootScanCompletes, 1);
    EXPECT_TRUE (onMessageThread);
    // the root's own entries were in place when the root was announced
    EXPECT_EQ (childrenAtRootScanComplete.joinIntoString (" "), "sub prst001.yml a.wav");
    ASSERT_FALSE (progress.isEmpty ());
    EXPECT_EQ (progress[0], "Reading File System: " + temp.get ().getFileName ());
    EXPECT_EQ (progress.strings.getLast (), "");
    EXPECT_EQ (observer->getProgress (), "");
    EXPECT_EQ (childNames (childNamed (childNamed (liveRoot (), "sub"), "inner")).joinIntoString (" "), "c.wav");

    // an idle folder is checked every 250 ms and never rescanned
    ASSERT_TRUE (waitForChecks (4));
    EXPECT_EQ (statuses.size (), 2);
    EXPECT_EQ (rootScanCompletes, 1);
}

TEST_F (DirectoryValueTreeTest, EmptyAndMissingRootsEndEmptyAndDone)
{
    start ();
    int scans = 0;
    for (const auto& root : { temp.get (), temp / "missing" })
    {
        SCOPED_TRACE (root.getFullPathName ());
        const auto before = rootScanCompletes;
        scan (root);
        // The count runs over the whole test: 1 after the empty root, 2 after the missing one.
        // Both still announce a root listing and reach done, so a missing folder is not reported
        // as an error.
        ASSERT_TRUE (waitForScansDone (++scans));
        EXPECT_EQ (liveRoot ().getNumChildren (), 0);
        EXPECT_EQ (rootScanCompletes, before + 1);
        EXPECT_EQ (observer->getStatus (), DirectoryDataProperties::done);
    }
}

TEST_F (DirectoryValueTreeTest, EveryChangeOfTheRootFolderRequestsExactlyOneRescan)
{
    touch (temp / "keep.wav");
    touch (temp / "gone.wav");
    touch (temp / "old.wav");
    touch (temp / "prst001.yml", "AAAA");
    touch (temp / "sub" / "x.wav");

    start ();
    scan (temp.get ());
    ASSERT_TRUE (waitForScansDone (1));

    struct Case { const char* what; std::function<void ()> change; const char* expectedRoot; };
    // Each case works on what the one before left behind, so the order matters: new.wav from the
    // first stays in the later lists, and old.wav turns into renamed.wav in the third.
    const Case cases[] {
        { "add", [&] { touch (temp / "new.wav"); }, "sub prst001.yml gone.wav keep.wav new.wav old.wav" },
        { "remove", [&] { (temp / "gone.wav").deleteFile (); }, "sub prst001.yml keep.wav new.wav old.wav" },
        { "rename", [&] { (temp / "old.wav").moveFileTo (temp / "renamed.wav"); }, "sub prst001.yml keep.wav new.wav renamed.wav" },
        { "rewrite in place, same size and name", [&]
            {
                // Name and size stay the same here, so the file's times have to give the change
                // away; the pause keeps the new time apart from the old one.
                const auto before = FileStat::of (temp / "prst001.yml", false);
                juce::Thread::sleep (20);
                juce::FileOutputStream out (temp / "prst001.yml");
                // FileOutputStream opens an existing file at its end. Without going back to 0 the
                // text would become AAAABBBB, 8 bytes instead of 4.
                out.setPosition (0);
                out.write ("BBBB", 4);
                out.flush ();
                ASSERT_EQ (FileStat::of (temp / "prst001.yml", false).size, before.size);
            }, "sub prst001.yml keep.wav new.wav renamed.wav" },
        { "add inside a top-level folder", [&] { touch (temp / "sub" / "y.wav"); }, "sub prst001.yml keep.wav new.wav renamed.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto done = scansDone ();
        c.change ();
        ASSERT_TRUE (waitForScansDone (done + 1));
        EXPECT_EQ (childNames (liveRoot ()).joinIntoString (" "), c.expectedRoot);
        // Gives a second, unwanted rescan the time to show up. Both counts at done + 1 mean that
        // one change led to one scan.
        ASSERT_TRUE (waitForChecks (3));
        EXPECT_EQ (scansDone (), done + 1);
        EXPECT_EQ (scansStarted (), done + 1);
    }
    EXPECT_EQ (childNames (childNamed (liveRoot (), "sub")).joinIntoString (" "), "x.wav y.wav");
}

TEST_F (DirectoryValueTreeTest, ScanRequestedDuringAScanEndsWithACompleteScanOfTheNewRoot)
{
    const auto first = temp / "first";
    const auto second = temp / "second";
    // Twenty files and no subfolder make entry 20 the last one of the first root, which the second
    // round holds.
    for (int index = 0; index < 20; ++index)
        touch (first / ("f" + juce::String (index) + ".wav"));
    touch (second / "s.wav");
    touch (second / "deep" / "t.wav");

    gate.folder = first;
    start (runtimeRoot, true);

    // held at the first and at the last entry of the first root
    for (const auto holdAt : { 1, 20 })
    {
        SCOPED_TRACE (holdAt);
        statuses.clear ();
        rootScanCompletes = 0;
        // Drops a signal left over from before, which would let the pass through the gate at once.
        // Arming comes before the scan request because even the first entry may be the one to
        // hold.
        gate.released.reset ();
        gate.arm (false, holdAt);
        scan (first);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return gate.reached.load (); }, scanTimeoutMs));

        scan (second);
        gate.released.signal ();
        ASSERT_TRUE (waitForScansDone (1));
        ASSERT_TRUE (waitForChecks (2));

        EXPECT_EQ (childNames (liveRoot ()).joinIntoString (" "), "deep s.wav");
        EXPECT_EQ (childNames (childNamed (liveRoot (), "deep")).joinIntoString (" "), "t.wav");
        EXPECT_EQ (rootScanCompletes, 1);   // the stopped scan announced nothing
        // Two scans were requested but one pair is recorded: the stopped one never reached done,
        // and setting scanning a second time would notify nobody.
        EXPECT_EQ (statuses, (juce::Array<int> { 1, 3 }));
        EXPECT_EQ (observer->getProgress (), "");
    }

    // checks go on after it
    const auto done = scansDone ();
    touch (second / "later.wav");
    ASSERT_TRUE (waitForScansDone (done + 1));
    EXPECT_EQ (childNames (liveRoot ()).joinIntoString (" "), "deep later.wav s.wav");
}

TEST_F (DirectoryValueTreeTest, ScanRequestedDuringACheckEndsWithACompleteScanOfTheNewRoot)
{
    const auto first = temp / "first";
    const auto second = temp / "second";
    for (int index = 0; index < 5; ++index)
        touch (first / ("f" + juce::String (index) + ".wav"));
    touch (second / "s.wav");

    gate.folder = first;
    start (runtimeRoot, true);
    scan (first);
    ASSERT_TRUE (waitForScansDone (1));

    // a change the held check would see, so that only the abort keeps it from requesting a scan
    // of the old root
    gate.arm (true, 1);
    // No scan is triggered for this: the periodic check of the idle root runs into the gate by
    // itself.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return gate.reached.load (); }, scanTimeoutMs));
    touch (first / "added.wav");
    scan (second);
    gate.released.signal ();

    ASSERT_TRUE (waitForScansDone (2));
    ASSERT_TRUE (waitForChecks (3));
    EXPECT_EQ (childNames (liveRoot ()).joinIntoString (" "), "s.wav");
    EXPECT_EQ (scansStarted (), 2);
    EXPECT_EQ (scansDone (), 2);
    EXPECT_EQ (rootScanCompletes, 2);

    touch (second / "later.wav");
    ASSERT_TRUE (waitForScansDone (3));
    EXPECT_EQ (childNames (liveRoot ()).joinIntoString (" "), "later.wav s.wav");
}

TEST_F (DirectoryValueTreeTest, ReadsTheFormatOfEveryWavFile)
{
    // The values are bit depth, channels, sample rate, floating point or not, and length in
    // samples, as the expected cases below show.
    ASSERT_TRUE (CardGenerator::writeWav (temp / "stereo24.wav", { 24, 2, 44100, false, 1234 }));
    ASSERT_TRUE (CardGenerator::writeWav (temp / "sub" / "float.WAV", { 32, 1, 96000, true, 10 }));
    touch (temp / "garbage.wav", "this is not audio at all, just text that is long enough");
    touch (temp / "empty.wav", "");
    ASSERT_TRUE (CardGenerator::writeWav (temp / "x.aif", { 16, 1, 48000, false, 10 }));   // not a WAV by name

    start ();
    scan (temp.get ());
    ASSERT_TRUE (waitForScansDone (1));

    struct Case { juce::ValueTree tree; const char* dataType; int bitDepth, numChannels, sampleRate; juce::int64 length; };
    const Case cases[] {
        { childNamed (liveRoot (), "stereo24.wav"), "integer", 24, 2, 44100, 1234 },
        { childNamed (childNamed (liveRoot (), "sub"), "float.WAV"), "floating point", 32, 1, 96000, 10 },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.tree.isValid ());
        FileProperties file (c.tree, WrapMode::existingOnly);
        SCOPED_TRACE (file.getName ());
        EXPECT_EQ (file.getType (), 3);
        EXPECT_EQ (file.getDataType (), c.dataType);
        EXPECT_EQ (file.getBitDepth (), c.bitDepth);
        EXPECT_EQ (file.getNumChannels (), c.numChannels);
        EXPECT_EQ (file.getSampleRate (), c.sampleRate);
        EXPECT_EQ (file.getLengthSamples (), c.length);
        EXPECT_FALSE (c.tree.hasProperty ("error"));
    }

    for (auto name : { "garbage.wav", "empty.wav" })
    {
        const auto tree = childNamed (liveRoot (), name);
        EXPECT_EQ (tree.getProperty ("error").toString (), "invalid format") << name;
        // A file that cannot be read as audio gets an error and none of the format properties, so
        // code reading them has to reckon with their absence.
        for (auto property : { "dataType", "bitDepth", "numChannels", "sampleRate", "lengthSamples" })
            EXPECT_FALSE (tree.hasProperty (property)) << name << " " << property;
    }

    const auto aiff = childNamed (liveRoot (), "x.aif");
    EXPECT_EQ ((int) aiff.getProperty ("type"), 4);
    // The four from FileProperties::create. The content is WAV data, but the extension decides, so
    // neither a format nor an error is added.
    EXPECT_EQ (aiff.getNumProperties (), 4);
}

#if ! JUCE_WINDOWS
TEST_F (DirectoryValueTreeTest, LinksAreListedButNeverDescendedIntoAndFifosNeverOpened)
{
    touch (temp / "sub" / "a.wav");
    ASSERT_TRUE (CardGenerator::writeWav (temp / "real.wav", { 16, 1, 48000, false, 100 }));
    const auto loop = temp / "sub" / "loop";          // points back at the root
    const auto self = temp / "self.wav";              // points at itself
    const auto wavLink = temp / "linked.wav";         // points at a real WAV file
    const auto fifo = temp / "pipe.wav";
    // Following this link would lead from the root back to the root without end.
    ASSERT_TRUE (temp.get ().createSymbolicLink (loop, true));
    // The relative target resolves within the same folder, so the link names itself and opening it
    // fails.
    ASSERT_EQ (::symlink ("self.wav", self.getFullPathName ().toRawUTF8 ()), 0);
    ASSERT_TRUE ((temp / "real.wav").createSymbolicLink (wavLink, true));
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a
    // scanner that tried would hang here.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName ().toRawUTF8 (), 0600), 0);

    // the temp folder's clean-up would follow the links
    struct RemoveLinks { std::vector<juce::File> links; ~RemoveLinks () { for (auto& l : links) l.deleteFile (); } }
        // A local object, so its destructor removes the links when the test body is left, also
        // through a failed ASSERT, and before the fixture and its temp folder go.
        removeLinks { { loop, self, wavLink, fifo } };

    start ();
    scan (temp.get ());
    ASSERT_TRUE (waitForScansDone (1));

    EXPECT_EQ (childNames (liveRoot ()).joinIntoString (" "), "sub linked.wav pipe.wav real.wav self.wav");
    const auto loopTree = childNamed (childNamed (liveRoot (), "sub"), "loop");
    ASSERT_TRUE (FolderProperties::isFolderTree (loopTree));
    EXPECT_EQ (loopTree.getNumChildren (), 0);
    // A link to a file, unlike one to a folder, is followed: the format shown is that of real.wav.
    EXPECT_EQ ((int) childNamed (liveRoot (), "linked.wav").getProperty ("numChannels"), 1);
    EXPECT_EQ (childNamed (liveRoot (), "pipe.wav").getProperty ("error").toString (), "invalid format");
    EXPECT_EQ (childNamed (liveRoot (), "self.wav").getProperty ("error").toString (), "invalid format");

    // and the checks of an idle folder with links find nothing to rescan
    ASSERT_TRUE (waitForChecks (3));
    EXPECT_EQ (scansStarted (), 1);
    EXPECT_EQ (scansDone (), 1);
}
#endif

TEST_F (DirectoryValueTreeTest, ScansAGeneratedCard)
{
    CardGenerator::Layout layout;
    layout.numFolders = 4;
    layout.wavsPerFolder = 6;
    layout.presetsPerFolder = 5;
    layout.formats = { { 16, 1, 48000, false, 100 }, { 24, 2, 44100, false, 50 }, { 32, 2, 96000, true, 20 } };
    const auto card = temp / "card";
    const auto summary = CardGenerator::generate (card, layout);
    // 4 folders with 6 WAV files and 5 presets each make 24 and 20; the 12 system files lie in the
    // card's root.
    ASSERT_EQ (summary.wavFiles, 24);
    ASSERT_EQ (summary.presetFiles, 20);
    ASSERT_EQ (summary.systemFiles, 12);
    // Sample numbers wrap at the folder's 6 WAV files, so 5 and 6 are followed by 1 and 2. Lines
    // end in CR LF, except the last, which has no line end.
    EXPECT_EQ ((card / "folder001" / "prst001.yml").loadFileAsString (),
               "Preset 1 :\r\n  Name : Preset1\r\n  Channel 1 :\r\n    Zone 1 :\r\n      Sample : sample0005.wav\r\n"
               "    Zone 2 :\r\n      Sample : sample0006.wav\r\n    Zone 3 :\r\n      Sample : sample0001.wav\r\n"
               "    Zone 4 :\r\n      Sample : sample0002.wav");

    start ();
    scan (card);
    ASSERT_TRUE (waitForScansDone (1));

    const auto root = liveRoot ();
    ASSERT_EQ (root.getNumChildren (), 4 + 12);
    for (int index = 4; index < root.getNumChildren (); ++index)
        EXPECT_EQ ((int) root.getChild (index).getProperty ("type"), 1);

    int wavIndex = 0;
    for (int folderIndex = 0; folderIndex < 4; ++folderIndex)
    {
        const auto folder = root.getChild (folderIndex);
        ASSERT_EQ (folder.getNumChildren (), 11);
        for (int index = 0; index < 5; ++index)
            EXPECT_EQ ((int) folder.getChild (index).getProperty ("type"), 2);
        for (int index = 5; index < 11; ++index, ++wavIndex)
        {
            FileProperties wav (folder.getChild (index), WrapMode::existingOnly);
            // wavIndex runs on across the folders and the formats repeat after three: the first
            // WAV file of the second folder has index 6, and 6 % 3 = 0 gives the 16-bit format
            // again.
            const auto& format = layout.formats[(size_t) wavIndex % layout.formats.size ()];
            EXPECT_EQ (wav.getBitDepth (), format.bitDepth);
            EXPECT_EQ (wav.getNumChannels (), format.numChannels);
            EXPECT_EQ (wav.getLengthSamples (), format.lengthSamples);
        }
    }
}

TEST_F (DirectoryValueTreeTest, DestroyingTheScannerMidScanLeavesNothingBehind)
{
    CardGenerator::Layout layout;
    // 20 folders with 50 files each, 1000 in all, make it likely that the scan is still running
    // when the scanner is destroyed.
    layout.numFolders = 20;
    layout.wavsPerFolder = 40;
    layout.presetsPerFolder = 10;
    CardGenerator::generate (temp / "card", layout);

    const auto directoryData = [this] { return runtimeRoot.getChildWithName ("DirectoryData"); };

    // gone before the message thread has seen anything of the scan, once it has seen the scan
    // begin, and once the root listing is in
    enum class GoesAt { beforeAnyResult, whenScanningIsReported, afterTheRootListing };
    for (const auto goesAt : { GoesAt::beforeAnyResult, GoesAt::whenScanningIsReported, GoesAt::afterTheRootListing })
    {
        SCOPED_TRACE ((int) goesAt);
        const auto statusesBefore = statuses.size ();
        const auto listingsBefore = rootScanCompletes;
        start ();
        scan (temp / "card");
        // For beforeAnyResult neither wait runs, so the message loop does not turn and what the
        // scanner posted is still undelivered when it is destroyed.
        if (goesAt == GoesAt::whenScanningIsReported)
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return statuses.size () > statusesBefore; }, scanTimeoutMs));
        if (goesAt == GoesAt::afterTheRootListing)
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rootScanCompletes > listingsBefore; }, scanTimeoutMs));
        observer.reset ();
        scanner.reset ();

        // the workers are joined, so whatever they posted is queued already: it finds nobody and
        // leaves the tree as the scanner left it
        const auto atTheEnd = directoryData ().createCopy ();
        ASSERT_TRUE (test::runPostedCalls ());
        EXPECT_TRUE (directoryData ().isEquivalentTo (atTheEnd));
    }

    // stopped first (as at shutdown), it neither scans nor checks any more
    const auto statusesBefore = statuses.size ();
    start ();
    scan (temp / "card");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return statuses.size () > statusesBefore; }, scanTimeoutMs));
    scanner->stop ();
    ASSERT_TRUE (test::runPostedCalls ());   // what was posted before the stop
    const auto seen = statuses;
    const auto checksSeen = scanner->getNumChecksDone ();
    scan (temp / "card");

    // a live scanner given the same request in the meantime scans the card and checks it twice:
    // time enough for the stopped one to have done anything it still could
    DirectoryValueTree reference;
    // A null parent gives this scanner a tree of its own, so its statuses cannot reach observer
    // and spoil the comparison.
    reference.init ({});
    DirectoryDataProperties referenceData (reference.getDirectoryDataPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::off);
    referenceData.setRootFolder ((temp / "card").getFullPathName ());
    referenceData.triggerStartScan ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return referenceData.getStatus () == DirectoryDataProperties::done; }, scanTimeoutMs));
    const auto referenceChecks = reference.getNumChecksDone ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return reference.getNumChecksDone () >= referenceChecks + 2; }, scanTimeoutMs));
    ASSERT_TRUE (test::runPostedCalls ());

    EXPECT_EQ (statuses, seen);
    EXPECT_EQ (scanner->getNumChecksDone (), checksSeen);
    scanner->stop ();   // again: nothing happens
    // the tree the scanners served is still whole
    ASSERT_TRUE (directoryData ().isValid ());
    EXPECT_TRUE (directoryData ().getChildWithName ("Folder").isValid ());
}

// The program's own files in its own folder (log, settings and the temporary files they are
// written through) are listed, but their changes request no scan; the same names in any other
// folder, and every other file of that folder, still count.
TEST_F (DirectoryValueTreeTest, OwnFilesOfTheProgramAreNoChangeOfTheCard)
{
    // The asterisk stands for a run of characters, so .app_temp*.properties covers
    // .app_temp1f2e.properties and app.properties*.bad covers app.properties (2).bad. Each step
    // below uses a name for a different pattern.
    const juce::StringArray patterns { "DebugLog", "app.properties", ".app_temp*.properties", "app.properties*.bad" };
    const auto own = temp / "prefs";
    const auto other = temp / "card";
    for (const auto& folder : { own, other })
    {
        touch (folder / "DebugLog");
        touch (folder / "app.properties");
    }

    start ();
    scanner->setOwnFiles (own, patterns);
    scan (own);
    ASSERT_TRUE (waitForScansDone (1));
    EXPECT_EQ (childNames (liveRoot ()).joinIntoString (" "), "app.properties DebugLog") << "still listed";

    struct Step
    {
        const char* name;
        bool append;   // else create
    };
    const Step steps[] = { { "DebugLog", true }, { "app.properties", true }, { ".app_temp1f2e.properties", false },
                           { "app.properties (2).bad", false } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto file = own / step.name;
        // Appending alters an existing file, and replaceWithText adds a new entry to the folder;
        // for an ordinary file either would request a rescan.
        ASSERT_TRUE (step.append ? file.appendText ("more") : file.replaceWithText ("x"));
        ASSERT_TRUE (waitForChecks (3));
        EXPECT_EQ (scansStarted (), 1);
    }

    // any other file of that folder is a change
    touch (own / "kick.wav");
    EXPECT_TRUE (waitForScansDone (2));

    // and in another folder the same names are card files like any other
    scan (other);
    ASSERT_TRUE (waitForScansDone (3));
    // The same change to the same name as in the first step, now outside own. Scan 1 was of own, 2
    // came from kick.wav, 3 from the switch to card, and this makes 4.
    ASSERT_TRUE ((other / "DebugLog").appendText ("more"));
    EXPECT_TRUE (waitForScansDone (4));
}
