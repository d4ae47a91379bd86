#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Marks a long pass as overdue. Created, started and destroyed on any thread: it keeps only the
// start time and the period, and works out "expired" when asked, so no timer callback can race
// its destruction. Nothing in the program acts on it; it is there for diagnostics.
class WatchdogTimer
{
public:
    WatchdogTimer () = default;

    void start (int periodMs);
    bool hasExpired () const;
    juce::int64 getStartTime () const noexcept { return startTime.load (); }

private:
    std::atomic<juce::int64> startTime { 0 };
    std::atomic<int> period { 0 };
    std::atomic<bool> started { false };
};
