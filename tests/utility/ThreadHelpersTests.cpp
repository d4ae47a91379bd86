/*
 * Runs a thread whose body is a lambda, and a timer that is polled for expiry. The body's return
 * value drives the loop: true asks for another pass, false ends the thread. A resident worker
 * parks in waitForWork until it is notified or told to end, and isWaiting lets the test thread see
 * that it is parked. The body is assigned before each thread's first start.
 */
#include <gtest/gtest.h>

#include "utility/LambdaThread.h"
#include "utility/WatchdogTimer.h"

#include <atomic>

TEST (LambdaThread, OnePassPerStart)
{
    LambdaThread thread ("OnePass", 100);
    std::atomic<int> calls { 0 };
    thread.onThreadLoop = [&] { ++calls; return false; };

    thread.startThread ();
    ASSERT_TRUE (thread.waitForThreadToExit (5000));
    EXPECT_EQ (calls.load (), 1);

    // The same object and lambda are started again, so the count goes from 1 to 2.
    thread.startThread ();
    ASSERT_TRUE (thread.waitForThreadToExit (5000));
    EXPECT_EQ (calls.load (), 2);
}

TEST (LambdaThread, ResidentWorkerDoesOnePieceOfWorkPerNotification)
{
    std::atomic<int> pieces { 0 };
    auto thread = std::make_unique<LambdaThread> ("Resident", 1000);
    // The body needs a raw pointer: unique_ptr::reset stores null before it deletes, so a body
    // going through the unique_ptr could meet null while the destructor runs.
    auto* t = thread.get ();
    thread->onThreadLoop = [&pieces, t]
    {
        if (! t->waitForWork ())
            return false;
        ++pieces;
        return true;
    };
    thread->startThread ();

    // Polls at most 5000 times and returns the final state, so a stuck worker fails the assertion
    // instead of hanging the test.
    auto waitIdle = [&] { for (int i = 0; i < 5000 && ! t->isWaiting; ++i) juce::Thread::sleep (1); return t->isWaiting.load (); };
    ASSERT_TRUE (waitIdle ());
    EXPECT_EQ (pieces.load (), 0);

    thread->notify ();
    // Waits for the count first, because isWaiting may still be true from before the notification.
    for (int i = 0; i < 5000 && pieces.load () < 1; ++i)
        juce::Thread::sleep (1);
    ASSERT_TRUE (waitIdle ());
    EXPECT_EQ (pieces.load (), 1);

    // destroying the waiting worker ends it at once
    const auto start = juce::Time::getMillisecondCounter ();
    thread.reset ();
    EXPECT_LT (juce::Time::getMillisecondCounter () - start, 900u);
    EXPECT_EQ (pieces.load (), 1);
}

TEST (LambdaThread, StopWaitsForASlowBodyInsteadOfKillingIt)
{
    std::atomic<bool> finished { false };
    juce::WaitableEvent started;
    {
        LambdaThread thread ("Slow", 10);
        thread.onThreadLoop = [&]
        {
            // Signalled from inside the body, so the scope cannot close before the pass has begun.
            started.signal ();
            juce::Thread::sleep (200); // does not look at threadShouldExit for a while
            finished = true;
            return false;
        };
        thread.startThread ();
        ASSERT_TRUE (started.wait (5000));
    }
    EXPECT_TRUE (finished.load ());
}

TEST (WatchdogTimer, ExpiresOnDemandFromAnyThread)
{
    WatchdogTimer fresh;
    EXPECT_TRUE (fresh.hasExpired ());
    EXPECT_EQ (fresh.getStartTime (), 0);

    WatchdogTimer watchdog;
    watchdog.start (10000);
    EXPECT_FALSE (watchdog.hasExpired ());
    EXPECT_GT (watchdog.getStartTime (), 0);

    watchdog.start (0);
    EXPECT_TRUE (watchdog.hasExpired ());

    // created, started and destroyed on a worker thread
    std::atomic<bool> expiredOnWorker { true };
    LambdaThread worker ("Watchdog", 1000);
    worker.onThreadLoop = [&]
    {
        WatchdogTimer onWorker;
        onWorker.start (100000);
        // The flag starts as true, so the last check also fails if this line is not reached.
        expiredOnWorker = onWorker.hasExpired ();
        return false;
    };
    worker.startThread ();
    ASSERT_TRUE (worker.waitForThreadToExit (5000));
    EXPECT_FALSE (expiredOnWorker.load ());
}
