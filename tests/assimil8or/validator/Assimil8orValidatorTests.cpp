#include "ValidatorTestCard.h"

#include <atomic>
#include <map>

namespace
{
    constexpr int passTimeoutMs = 20000;

    // Holds the worker at a chosen point of a chosen pass until released.
    struct PassGate
    {
        // 'pass' counts from 1; 'item' counts the items of that pass from 1 (0: at its end).
        void arm (int pass, int item)
        {
            holdPass = pass;
            holdItem = item;
        }

        void beforeItem ()
        {
            if (itemsSeen.fetch_add (1) + 1 == holdItem.load () && passesStarted.load () == holdPass.load ())
                hold ();
        }

        void passStarted ()
        {
            ++passesStarted;
            itemsSeen = 0;
        }

        void passFinished ()
        {
            ++passesFinished;
            if (holdItem.load () == 0 && passesStarted.load () == holdPass.load ())
                hold ();
        }

        void hold ()
        {
            threadName = juce::Thread::getCurrentThread () != nullptr ? juce::Thread::getCurrentThread ()->getThreadName () : "?";
            reached = true;
            released.wait (10000);
        }

        std::atomic<int> holdPass { 0 }, holdItem { -1 }, itemsSeen { 0 }, passesStarted { 0 }, passesFinished { 0 };
        std::atomic<bool> reached { false };
        juce::String threadName;   // written before 'reached' is set, read after
        juce::WaitableEvent released;
    };

    // A card with files a.txt to e.txt and a validator whose worker can be held by the gate.
    class Assimil8orValidatorTest : public ::testing::Test, protected test::ValidatorTestCard
    {
    protected:
        void SetUp () override
        {
            for (auto name : { "a.txt", "b.txt", "c.txt", "d.txt", "e.txt" })
                test::writeText (*this / name);
            scanInto ();

            // a view of the validator's tree, there before the validator attaches to it
            observer.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);
            observer.onScanStatusChange = [this] (juce::String status)
            {
                statuses.add (status);
                onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread ();
                if (status == "idle")
                    publishedLists.push_back (test::resultsOf (getResultList ()));
            };
            observer.onProgressUpdateChange = [this] (juce::String text)
            {
                progress.add (text);
                onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread ();
            };

            validator.onBeforeItem = [this] (const juce::String& path)
            {
                if (path == rootFirstItem)
                    gate.passStarted ();
                gate.beforeItem ();
            };
            validator.onPassFinished = [this] { gate.passFinished (); };
            rootFirstItem = path ("a.txt");
        }

        void TearDown () override { gate.released.signal (); }

        bool waitForIdle () { return test::runMessageLoopUntil ([this] { return getScanStatus () == "idle"; }, passTimeoutMs); }
        bool waitUntilHeld () { return test::runMessageLoopUntil ([this] { return gate.reached.load (); }, passTimeoutMs); }

        // Requests one more pass and waits for its list. Passes run one after the other, each
        // posting what it publishes before the next starts: once this list is in, whatever an
        // earlier pass could still have published has arrived too.
        bool validateAgainAndWait ()
        {
            const auto published = publishedLists.size ();
            validator.validate ();
            return test::runMessageLoopUntil ([this, published] { return publishedLists.size () > published; }, passTimeoutMs);
        }

        juce::StringArray fileNamesOf (const std::vector<test::ResultText>& results) const
        {
            juce::StringArray names;
            for (const auto& result : results)
                if (result.text.startsWith ("File: "))
                    names.add (result.text.fromFirstOccurrenceOf ("File: ", false, false).upToFirstOccurrenceOf (",", false, false));
            return names;
        }

        void addFileAndRescan (const juce::String& name)
        {
            test::writeText (*this / name);
            scanInto ();
        }

        ValidatorProperties observer;
        juce::StringArray statuses, progress;
        std::vector<std::vector<test::ResultText>> publishedLists;
        bool onMessageThread { true };
        juce::String rootFirstItem;
        PassGate gate;   // outlives the validator
        Assimil8orValidator validator;
    };

    const juce::StringArray allFiles { "a.txt", "b.txt", "c.txt", "d.txt", "e.txt" };
}

TEST_F (Assimil8orValidatorTest, FirstRequestRunsAPass)
{
    gate.arm (1, 1);
    validator.init (root);
    EXPECT_EQ (getScanStatus (), "scanning"); // at once, on the requesting thread
    ASSERT_TRUE (waitUntilHeld ());
    EXPECT_EQ (gate.threadName, "ValidateThread");
    // the pass builds its list privately: nothing has changed yet
    EXPECT_EQ (getResultList ().getNumChildren (), 0);
    gate.released.signal ();

    ASSERT_TRUE (waitForIdle ());
    EXPECT_EQ (statuses, (juce::StringArray { "scanning", "idle" }));
    ASSERT_EQ (publishedLists.size (), 1u);
    EXPECT_EQ (fileNamesOf (publishedLists[0]), allFiles);
    EXPECT_EQ (progress[0], "Validating: " + card.get ().getFileName ());
    EXPECT_EQ (progress[progress.size () - 1], "");
    EXPECT_TRUE (onMessageThread);
}

// A request while a pass runs stops it and starts again on the newer tree; the stopped pass
// publishes nothing.
TEST_F (Assimil8orValidatorTest, RequestMidPassRestartsIt)
{
    gate.arm (1, 2);
    validator.init (root);
    ASSERT_TRUE (waitUntilHeld ());

    addFileAndRescan ("f.txt");
    validator.validate ();
    gate.released.signal ();

    ASSERT_TRUE (waitForIdle ());
    EXPECT_EQ (gate.passesStarted.load (), 2);

    // one list came between the request and a later one's: the newer tree's
    ASSERT_TRUE (validateAgainAndWait ());
    EXPECT_EQ (statuses, (juce::StringArray { "scanning", "idle", "scanning", "idle" }));
    ASSERT_EQ (publishedLists.size (), 2u);
    EXPECT_EQ (fileNamesOf (publishedLists[0]), (juce::StringArray { "a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt" }));
    EXPECT_EQ (gate.passesStarted.load (), 3);
    EXPECT_TRUE (onMessageThread);
}

// A request that arrives after the last item of a pass, before the pass has ended, is served.
TEST_F (Assimil8orValidatorTest, RequestAtTheEndOfAPassIsNotLost)
{
    gate.arm (1, 0);
    validator.init (root);
    ASSERT_TRUE (waitUntilHeld ());

    addFileAndRescan ("f.txt");
    validator.validate ();
    gate.released.signal ();

    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return ! publishedLists.empty (); }, passTimeoutMs));
    EXPECT_EQ (getScanStatus (), "idle");
    EXPECT_TRUE (fileNamesOf (publishedLists.back ()).contains ("f.txt"));
    EXPECT_EQ (gate.passesFinished.load (), 2);

    // the served request's list was the only one before a later request's
    ASSERT_TRUE (validateAgainAndWait ());
    EXPECT_EQ (statuses, (juce::StringArray { "scanning", "idle", "scanning", "idle" }));
    ASSERT_EQ (publishedLists.size (), 2u);
    EXPECT_TRUE (fileNamesOf (publishedLists[0]).contains ("f.txt"));
    EXPECT_EQ (gate.passesFinished.load (), 3);
}

// A scan that starts while a pass runs stops it; its finished scan starts the pass that counts.
// Other scan states start nothing.
TEST_F (Assimil8orValidatorTest, ScanStatusStopsAndStartsPasses)
{
    gate.arm (1, 2);
    validator.init (root);
    ASSERT_TRUE (waitUntilHeld ());

    directoryData.setStatus (DirectoryDataProperties::scanning);
    gate.released.signal ();
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return gate.passesFinished.load () == 1; }, passTimeoutMs));
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_EQ (getScanStatus (), "scanning");
    EXPECT_TRUE (publishedLists.empty ());
    EXPECT_EQ (gate.passesStarted.load (), 1);

    // the finished scan's pass is the next to start, and its list the first to come in
    addFileAndRescan ("f.txt");
    directoryData.setStatus (DirectoryDataProperties::done);
    ASSERT_TRUE (waitForIdle ());
    EXPECT_EQ (statuses, (juce::StringArray { "scanning", "idle" }));
    ASSERT_EQ (publishedLists.size (), 1u);
    EXPECT_TRUE (fileNamesOf (publishedLists[0]).contains ("f.txt"));
    EXPECT_EQ (gate.passesStarted.load (), 2);

    directoryData.setStatus (DirectoryDataProperties::notScanned);
    directoryData.setStatus (DirectoryDataProperties::scanning); // nothing runs: nothing to stop
    EXPECT_EQ (getScanStatus (), "idle");

    // they started no pass: the next scan's is the third, and nothing came before its list
    directoryData.setStatus (DirectoryDataProperties::done);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return publishedLists.size () == 2; }, passTimeoutMs));
    EXPECT_EQ (gate.passesStarted.load (), 3);
    EXPECT_EQ (statuses, (juce::StringArray { "scanning", "idle", "scanning", "idle" }));
}

// Many requests in a row: passes restart, and the last one's results are the ones published.
TEST_F (Assimil8orValidatorTest, BurstOfRequests)
{
    validator.init (root);
    for (int request = 0; request < 40; ++request)
    {
        if (request % 10 == 0)
            addFileAndRescan ("burst" + juce::String (request) + ".txt");
        validator.validate ();
        // requests land at varied points of the passes they interrupt: that is the test
        test::runMessageLoopFor (request % 3);
    }
    ASSERT_TRUE (waitForIdle ());
    ASSERT_TRUE (test::runPostedCalls ());
    ASSERT_FALSE (publishedLists.empty ());
    EXPECT_EQ (fileNamesOf (publishedLists.back ()).size (), 9);
    EXPECT_EQ (fileNamesOf (test::resultsOf (getResultList ())).size (), 9);
    EXPECT_EQ (statuses[statuses.size () - 1], "idle");
    EXPECT_TRUE (onMessageThread);
}

// The progress text changes only when strictly more than 250 ms have passed since it last did,
// timed by the validator's clock (here one that moves only when an item is reached).
TEST_F (Assimil8orValidatorTest, ProgressIsThrottled)
{
    std::atomic<juce::uint32> now { 0xffffff00u };   // wraps during the pass
    validator.millisecondCounter = [&now] { return now.load (); };
    const std::map<juce::String, juce::uint32> stepBeforeItem {
        { "a.txt", 100 }, { "b.txt", 100 }, { "c.txt", 51 }, { "d.txt", 250 }, { "e.txt", 1 }
    };
    validator.onBeforeItem = [&] (const juce::String& path)
    {
        now += stepBeforeItem.at (juce::File (path).getFileName ());
    };
    validator.init (root);
    ASSERT_TRUE (waitForIdle ());
    ASSERT_TRUE (test::runPostedCalls ());

    EXPECT_EQ (progress, (juce::StringArray { "Validating: " + card.get ().getFileName (), "Validating: c.txt", "Validating: e.txt", "" }));
}

// Shutdown in the middle of a long pass: the worker stops at its next item and nothing is
// published afterwards.
TEST_F (Assimil8orValidatorTest, StopMidPass)
{
    std::atomic<int> itemsStarted { 0 };
    // the pass is held at its first item until the worker is told to stop
    validator.onBeforeItem = [&itemsStarted] (const juce::String&)
    {
        ++itemsStarted;
        while (! juce::Thread::currentThreadShouldExit ())
            juce::Thread::getCurrentThread ()->wait (10);
    };
    validator.init (root);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return itemsStarted.load () > 0; })) << "the pass has started";

    const auto start = juce::Time::getMillisecondCounter ();
    validator.stop ();
    EXPECT_LT (juce::Time::getMillisecondCounter () - start, 2000u);
    validator.stop (); // again: nothing happens

    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_TRUE (publishedLists.empty ());
    EXPECT_EQ (getScanStatus (), "scanning");
}
