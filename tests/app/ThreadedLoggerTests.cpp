/*
 * Exercises a logger that takes lines from any number of threads, stamps them and passes them to
 * an output from a thread of its own. Each logging test hands it a place to write to, logs some
 * lines and reads back what arrived in a CapturedLines, whose mutex lets the writing thread and
 * the test share it. While the logger runs, a test has to wait for its lines with waitForCount.
 * After stop, writeCrashReport or the removal of the current logger it can read at once, because
 * these write out the queue before they return.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "app/ThreadedLogger.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // Collects what a logger writes; written by the logger's thread, read by the test.
    class CapturedLines
    {
    public:
        void add (const juce::String& line)
        {
            // Adding may move the array's storage, so a reader without the same lock could look at
            // memory that is already gone.
            const std::scoped_lock lock (mutex);
            lines.add (line);
        }

        // Gives a copy made under the lock, so a caller can index it and loop over it while
        // further lines arrive.
        juce::StringArray get () const
        {
            const std::scoped_lock lock (mutex);
            return lines;
        }

        // Looks about once a millisecond. The limit counts rounds and not measured time, so a slow
        // machine may wait longer than timeoutMs. More lines than count also succeed; a test that
        // needs an exact number checks it afterwards.
        bool waitForCount (int count, int timeoutMs = 5000) const
        {
            for (auto waited = 0; waited < timeoutMs; ++waited)
            {
                if (get ().size () >= count)
                    return true;
                juce::Thread::sleep (1);
            }
            // A last look catches lines that came during the final sleep, and is the only look
            // when timeoutMs is 0.
            return get ().size () >= count;
        }

        ThreadedLogger::Output output ()
        {
            // The function points to this object, which must therefore outlive the logger. The
            // tests declare it before the logger, so that it is destroyed after it.
            return [this] (const juce::String& line) { add (line); };
        }

    private:
        mutable std::mutex mutex;
        juce::StringArray lines;
    };

    // A juce::Logger standing in for the debug log file.
    class CapturingLogger : public juce::Logger
    {
    public:
        void logMessage (const juce::String& message) override { lines.add (message); }
        CapturedLines lines;
    };

    juce::String hexThreadId (juce::Thread::ThreadID id)
    {
        // The id is a pointer type and becomes an integer of the same size to be written in hex.
        // Leading zeros are left to the caller.
        return juce::String::toHexString (reinterpret_cast<juce::pointer_sized_uint> (id));
    }
}

TEST (ThreadedLogger, FormatsLines)
{
    struct Case
    {
        juce::int64 sinceStart, sinceLast;
        const char* expected;
    };
    // The widths, 10 for the time since the start and 4 for the gap, are minimums: 123456 is
    // written whole. Zeros go in front of the finished number with its sign, so -5 becomes "00-5"
    // and -20 becomes "0000000-20".
    const Case cases[] {
        { 1234, 56, "[0000001234]+0056 [t:MessageManager] (ZoneEditor) -> updatedSampleStart: no value" },
        { 0, 0, "[0000000000]+0000 [t:MessageManager] (ZoneEditor) -> updatedSampleStart: no value" },
        { 12345678901, 123456, "[12345678901]+123456 [t:MessageManager] (ZoneEditor) -> updatedSampleStart: no value" },
        { 9999999999, 9999, "[9999999999]+9999 [t:MessageManager] (ZoneEditor) -> updatedSampleStart: no value" },
        { 100, -5, "[0000000100]+00-5 [t:MessageManager] (ZoneEditor) -> updatedSampleStart: no value" },
        { -20, -12345, "[0000000-20]+-12345 [t:MessageManager] (ZoneEditor) -> updatedSampleStart: no value" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ThreadedLogger::formatLine (c.sinceStart, c.sinceLast, "MessageManager", "ZoneEditor", "updatedSampleStart: no value"),
                   juce::String (c.expected));
}

TEST (ThreadedLogger, TimesLinesFromStartAndFromThePreviousLine)
{
    // The test sets the clock by hand. The expected numbers hold only if log reads the clock
    // before it returns, since the test moves it on straight away.
    std::atomic<juce::int64> now { 1'000'000 };
    CapturedLines captured;
    ThreadedLogger logger ([&now] { return now.load (); }, captured.output ());

    now = 1'001'234;
    logger.log ("A", "first");      // both numbers from the start
    now = 1'001'290;
    // 1001290 is 1290 after the start and 56 after the previous line's 1001234.
    logger.log ("B", "second");
    now = 1'001'285;                // the clock was set back
    // 1001285 - 1001290 gives -5: the gap turns negative and is not held at 0.
    logger.log ("C", "third");
    now = 1'013'285;
    // Measured from the line after the clock was set back: 1013285 - 1001285 = 12000.
    logger.log ("D", "fourth");

    ASSERT_TRUE (captured.waitForCount (4));
    const auto lines = captured.get ();
    EXPECT_EQ (lines[0], "[0000001234]+1234 [t:MessageManager] (A) -> first");
    EXPECT_EQ (lines[1], "[0000001290]+0056 [t:MessageManager] (B) -> second");
    EXPECT_EQ (lines[2], "[0000001285]+00-5 [t:MessageManager] (C) -> third");
    EXPECT_EQ (lines[3], "[0000013285]+12000 [t:MessageManager] (D) -> fourth");
}

TEST (ThreadedLogger, LabelsTheWritingThread)
{
    EXPECT_EQ (ThreadedLogger::getCurrentThreadLabel (), "MessageManager");

    {   // a framework thread shows its name
        juce::String label;
        struct NamedThread : juce::Thread
        {
            NamedThread (juce::String& l) : juce::Thread ("ValueTreeFile"), label (l) {}
            void run () override { label = ThreadedLogger::getCurrentThreadLabel (); }
            juce::String& label;
        } thread (label);
        thread.startThread ();
        // The label is read only after the thread has ended, so its write is complete and no
        // running thread still refers to the local variable.
        ASSERT_TRUE (thread.waitForThreadToExit (5000));
        EXPECT_EQ (label, "ValueTreeFile");
    }
    {   // a thread without a framework name shows its id in lower-case hex, at least 8 digits
        juce::String label, expected;
        std::thread ([&]
        {
            label = ThreadedLogger::getCurrentThreadLabel ();
            // Taken on the same thread as the label, since the id belongs to it. Padding only
            // lengthens short ids; one of more than 8 digits stays whole.
            expected = hexThreadId (juce::Thread::getCurrentThreadId ()).paddedLeft ('0', 8);
        }).join ();
        EXPECT_EQ (label, expected);
        EXPECT_GE (label.length (), 8);
        EXPECT_TRUE (label.containsOnly ("0123456789abcdef")) << label;
    }
    {   // unless it was given a name
        juce::String label;
        std::thread ([&]
        {
            setDebugThreadName (juce::Thread::getCurrentThreadId (), "AudioDevice");
            label = ThreadedLogger::getCurrentThreadLabel ();
            // The name is taken away again because the system may give a later thread the same id,
            // which would then show this label.
            setDebugThreadName (juce::Thread::getCurrentThreadId (), {});
        }).join ();
        EXPECT_EQ (label, "AudioDevice");
    }
}

TEST (ThreadedLogger, KeepsEveryLineOfManyThreadsInEachThreadsOrder)
{
    CapturedLines captured;
    ThreadedLogger logger ({}, captured.output ());

    constexpr int numThreads = 8, linesPerThread = 300;
    std::vector<std::thread> threads;
    for (auto t = 0; t < numThreads; ++t)
        threads.emplace_back ([&logger, t]
        {
            for (auto i = 0; i < linesPerThread; ++i)
            {
                logger.log ("T" + juce::String (t), juce::String (i));
                // Six short pauses in 300 lines, at 0, 50 and so on up to 250, give the other
                // threads a chance to log in between.
                if (i % 50 == 0)
                    juce::Thread::sleep (1);
            }
        });
    for (auto& thread : threads)
        thread.join ();

    ASSERT_TRUE (captured.waitForCount (numThreads * linesPerThread));
    // Holds the number expected next from each thread. Lines of different threads may mix freely,
    // but a missing, repeated or swapped one breaks its thread's count: "(T3) -> 17" passes only
    // while next[3] is 17, and makes it 18.
    std::vector<int> next (numThreads, 0);
    for (const auto& line : captured.get ())
    {
        const auto source = line.fromFirstOccurrenceOf ("(T", false, false).upToFirstOccurrenceOf (")", false, false).getIntValue ();
        const auto index = line.fromLastOccurrenceOf ("-> ", false, false).getIntValue ();
        ASSERT_EQ (index, next[(size_t) source]) << line;
        ++next[(size_t) source];
    }
}

TEST (ThreadedLogger, StopWritesWhatIsQueuedAndLaterLinesAtOnce)
{
    CapturedLines captured;
    ThreadedLogger logger ({}, captured.output ());
    for (auto i = 0; i < 50; ++i)
        logger.log ("Shutdown", juce::String (i));

    logger.stop ();
    // Read without waiting, as stop must not return before the queue is written.
    EXPECT_EQ (captured.get ().size (), 50);

    // a line queued while the process exits is not lost
    logger.log ("Shutdown", "after stop");
    ASSERT_EQ (captured.get ().size (), 51);
    EXPECT_TRUE (captured.get ()[50].endsWith ("(Shutdown) -> after stop"));
}

TEST (ThreadedLogger, RemovingTheCurrentLoggerWritesQueuedLinesToItFirst)
{
    CapturingLogger file;
    ThreadedLogger logger;
    logger.setCurrentLogger (&file);

    for (auto i = 0; i < 20; ++i)
        logger.log ("Shutdown", "line " + juce::String (i));
    // The removal writes the queue to the old logger before it returns, so file can be read right
    // away and is no longer needed by the logger.
    logger.setCurrentLogger (nullptr);

    // every line queued before the removal reached the file, none after it
    const auto lines = file.lines.get ();
    ASSERT_EQ (lines.size (), 20);
    EXPECT_TRUE (lines[19].endsWith ("-> line 19"));

    logger.log ("Shutdown", "to the debugger output");
    // Without the flush the line might still be queued, and the count below would prove nothing.
    logger.flush ();
    EXPECT_EQ (file.lines.get ().size (), 20);
}

TEST (ThreadedLogger, CrashReportWritesQueuedLinesThenTheStackTrace)
{
    CapturedLines captured;
    ThreadedLogger logger ({}, captured.output ());
    logger.log ("Crash", "one");
    logger.log ("Crash", "two");
    logger.writeCrashReport ("stack trace");

    const auto lines = captured.get ();
    ASSERT_EQ (lines.size (), 3);
    EXPECT_TRUE (lines[0].endsWith ("-> one"));
    EXPECT_TRUE (lines[1].endsWith ("-> two"));
    // The report is written as given, without times, thread or source in front.
    EXPECT_EQ (lines[2], "stack trace");
}

TEST (ThreadedLogger, DebugLogReachesTheCurrentLogger)
{
    CapturingLogger file;
    auto& logger = ThreadedLogger::getInstance ();
    logger.setCurrentLogger (&file);

    debugLog ("ZoneEditor", "updatedSampleStart: no value");
    // The first line was logged before this thread started, which settles the order of the two.
    std::thread ([] { debugLog ("Worker", "from another thread"); }).join ();
    // The result is kept and checked only after the logger is removed. A failed ASSERT leaves the
    // test at once, and the shared instance would keep a pointer to the destroyed file.
    const auto arrived = file.lines.waitForCount (2);
    logger.setCurrentLogger (nullptr);

    ASSERT_TRUE (arrived);
    const auto lines = file.lines.get ();
    // Real times are not predictable, so the pattern fixes only their widths, one character for
    // each question mark.
    EXPECT_TRUE (lines[0].matchesWildcard ("[??????????]+???? [t:MessageManager] (ZoneEditor) -> updatedSampleStart: no value", false))
        << lines[0];
    EXPECT_TRUE (lines[1].endsWith ("] (Worker) -> from another thread")) << lines[1];
}
