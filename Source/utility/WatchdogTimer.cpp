/*
 * Expiry is worked out from the clock on request; a timer never started counts as expired.
 */
#include "WatchdogTimer.h"

void WatchdogTimer::start (int periodMs)
{
    period = periodMs;
    startTime = juce::Time::currentTimeMillis ();
    // Set last, so a thread that sees it true finds a period and start time stored.
    started = true;
}

bool WatchdogTimer::hasExpired () const
{
    if (! started)
        return true;
    return juce::Time::currentTimeMillis () - startTime.load () >= period.load ();
}
