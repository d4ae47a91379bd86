#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// A named thread running 'onThreadLoop' until it returns false or the thread is asked to exit.
//
// Two ways of use:
//  - one pass per start: the body does its work and returns false; the owner starts the thread
//    for every pass.
//  - resident worker: the body sets isWaiting, waits for notify(), clears isWaiting, returns
//    false when asked to exit, otherwise does one piece of work and returns true.
//
// Stopping never kills the thread: stop() asks it to exit, wakes its wait and then waits for it
// to end. The stop time-out only decides when a slow stop is reported in the log.
class LambdaThread : public juce::Thread
{
public:
    LambdaThread (juce::String name, int stopTimeoutMs);
    ~LambdaThread () override;

    // Asks the thread to exit, wakes it and waits until it has ended.
    void stop ();

    // Resident workers' helper: marks the wait in isWaiting; returns false when the thread
    // should exit instead of working.
    bool waitForWork ();

    std::function<bool ()> onThreadLoop;
    std::atomic<bool> isWaiting { false };

    int getStopTimeoutMs () const noexcept { return stopTimeoutMs; }

private:
    void run () override;

    const int stopTimeoutMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LambdaThread)
};
