/*
 * Runs a caller's function in a loop on its own thread, and ends that thread by setting the exit
 * flag before notifying it.
 */
#include "LambdaThread.h"

LambdaThread::LambdaThread (juce::String name, int stopTimeout)
    : juce::Thread (name), stopTimeoutMs (stopTimeout)
{
}

LambdaThread::~LambdaThread ()
{
    stop ();
}

void LambdaThread::stop ()
{
    signalThreadShouldExit ();
    notify ();
    if (! waitForThreadToExit (stopTimeoutMs))
    {
        juce::Logger::outputDebugString ("LambdaThread '" + getThreadName () + "' did not stop within "
                                         + juce::String (stopTimeoutMs) + " ms; waiting for it to end");
        waitForThreadToExit (-1);
    }
}

bool LambdaThread::waitForWork ()
{
    isWaiting = true;
    const auto notified = wait (-1);
    isWaiting = false;
    // The notify in stop wakes this wait too, so the exit flag decides whether the wake means
    // work.
    return notified && ! threadShouldExit ();
}

void LambdaThread::run ()
{
    jassert (onThreadLoop != nullptr);
    while (! threadShouldExit ())
        if (onThreadLoop == nullptr || ! onThreadLoop ())
            return;
}
