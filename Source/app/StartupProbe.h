#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Start-up measurement. When the environment variable VELTRANE_STARTUP_PROBE is set, the first
// paint of the main window's content reports one line and quits the program: the wall-clock
// time (CLOCK_REALTIME on Linux, so a script can compare it with the time it launched the
// program), the monotonic time and the peak resident memory so far. The value "1" writes the
// line to the standard output; any other value names a file the line is appended to.
// A program can add lines of its own after that one (setDetails), made once the time has been
// taken. scripts/measure-startup.sh drives it. Unset, each paint costs one test of a flag.
class StartupProbe
{
public:
    static constexpr const char* environmentVariable = "VELTRANE_STARTUP_PROBE";

    // Called from the paintOverChildren of the main window's content, on the message thread.
    static void contentPainted ();

    // What the report adds after its line (one or more lines, or nothing), asked on the message
    // thread when the report is made. Set on the message thread; an empty function removes it.
    static void setDetails (std::function<juce::String ()> details);

    struct Report
    {
        juce::int64 realtimeNs = 0;
        juce::int64 monotonicNs = 0;
        juce::int64 peakResidentKiB = -1;   // -1 where the system does not tell
    };

    static Report takeReport ();
    // "first-paint realtime_ns=<n> monotonic_ns=<n> peak_rss_kib=<n>"
    static juce::String formatReport (const Report& report);
    // The process's peak resident set size in KiB (VmHWM on Linux), or -1.
    static juce::int64 getPeakResidentKiB ();
    // Where the line goes for a given value of the variable; an invalid File means the output.
    static juce::File getReportFile (const juce::String& variableValue);

private:
    static void report (const juce::String& variableValue);
};

