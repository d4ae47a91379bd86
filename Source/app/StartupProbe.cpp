/*
 * Measures how far start-up has come when the content is first painted, then ends the program. It
 * acts only if an environment variable is set, and that variable's value also chooses between
 * standard output and a file. contentPainted starts the report, which combines clock readings,
 * peak memory and an optional text from a registered function.
 */
#include "StartupProbe.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <psapi.h>
#else
 #include <sys/resource.h>
#endif

namespace
{
    // A local static is built at its first use, so setDetails works however early it is called.
    std::function<juce::String ()>& detailsSource ()
    {
        static std::function<juce::String ()> source;
        return source;
    }
}

// Must be called before the first paint to have an effect, as the report is written only once.
void StartupProbe::setDetails (std::function<juce::String ()> details)
{
    detailsSource () = std::move (details);
}

void StartupProbe::contentPainted ()
{
    // read once, at the first paint; later paints only test the flag
    static const char* armedValue = std::getenv (environmentVariable);
    if (armedValue == nullptr)
        return;

    const juce::String value (juce::CharPointer_UTF8 { armedValue });
    // Disarm before reporting, so that a paint during or after the report cannot start a second
    // one.
    armedValue = nullptr;
    report (value);
}

StartupProbe::Report StartupProbe::takeReport ()
{
    using namespace std::chrono;
    Report report;
    report.realtimeNs = duration_cast<nanoseconds> (system_clock::now ().time_since_epoch ()).count ();
    // Unlike the system clock above, the steady clock never jumps when the time of day is
    // adjusted.
    report.monotonicNs = duration_cast<nanoseconds> (steady_clock::now ().time_since_epoch ()).count ();
    report.peakResidentKiB = getPeakResidentKiB ();
    return report;
}

juce::String StartupProbe::formatReport (const Report& report)
{
    return "first-paint realtime_ns=" + juce::String (report.realtimeNs) + " monotonic_ns=" + juce::String (report.monotonicNs)
           + " peak_rss_kib=" + juce::String (report.peakResidentKiB);
}

juce::int64 StartupProbe::getPeakResidentKiB ()
{
   #if JUCE_WINDOWS
    PROCESS_MEMORY_COUNTERS counters {};
    if (K32GetProcessMemoryInfo (GetCurrentProcess (), &counters, sizeof (counters)))
        return (juce::int64) (counters.PeakWorkingSetSize / 1024);
    // -1 marks a failed query, which a real size cannot be mistaken for.
    return -1;
   #else
    // On Linux ru_maxrss is the kernel's high-water mark of the resident set (VmHWM) in KiB;
    // macOS gives it in bytes.
    rusage usage {};
    if (getrusage (RUSAGE_SELF, &usage) != 0)
        return -1;
    #if JUCE_MAC || JUCE_IOS
    // For example, 52428800 bytes become 51200 KiB.
    return (juce::int64) usage.ru_maxrss / 1024;
    #else
    return (juce::int64) usage.ru_maxrss;
    #endif
   #endif
}

// An empty value or "1" gives an invalid File, which report takes as standard output. Other values
// are paths: a relative one starts at the working directory, an absolute one is used as it is.
juce::File StartupProbe::getReportFile (const juce::String& variableValue)
{
    if (variableValue.isEmpty () || variableValue == "1")
        return {};
    return juce::File::getCurrentWorkingDirectory ().getChildFile (variableValue);
}

void StartupProbe::report (const juce::String& variableValue)
{
    // Take the readings first, so the time spent in the details function is not part of them.
    auto line = formatReport (takeReport ());
    if (const auto& details = detailsSource ())
        if (const auto text = details ().trim (); text.isNotEmpty ())
            line << "\n" << text;

    if (const auto file = getReportFile (variableValue); file != juce::File ())
    {
        // Appending keeps the reports of earlier runs, and the explicit "\n" replaces JUCE's
        // default "\r\n". After a failure the program still quits below.
        if (! file.appendText (line + "\n", false, false, "\n"))
            std::cerr << "cannot write the start-up report to " << file.getFullPathName () << std::endl;
    }
    else
    {
        std::cout << line << std::endl;
    }

    // The quit message is handled after this paint has been shown.
    juce::JUCEApplicationBase::quit ();
}
