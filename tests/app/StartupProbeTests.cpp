// The start-up probe's report: its line, where it goes, and the peak memory it tells.
#include <gtest/gtest.h>

#include "app/StartupProbe.h"

#include <vector>

TEST (StartupProbe, ReportLine)
{
    StartupProbe::Report report;
    // An odd number far above 2^53 cannot be held exactly by a double, so this value shows that
    // the digits are written from the integer itself.
    report.realtimeNs = 1798336587076500881;
    report.monotonicNs = 947836452559;
    report.peakResidentKiB = 11148;
    EXPECT_EQ (StartupProbe::formatReport (report), "first-paint realtime_ns=1798336587076500881 monotonic_ns=947836452559 peak_rss_kib=11148");
}

TEST (StartupProbe, WhereTheLineGoes)
{
    const auto here = juce::File::getCurrentWorkingDirectory ();
    // A full path is kept as it is and a relative one starts from the working directory; "1" and
    // an empty value both give a File without a path.
    const std::pair<juce::String, juce::File> cases[] {
        { "1", juce::File () },   // the standard output
        { "", juce::File () },
        { here.getChildFile ("startup.txt").getFullPathName (), here.getChildFile ("startup.txt") },
        { "reports/startup.txt", here.getChildFile ("reports").getChildFile ("startup.txt") },
    };
    for (const auto& [value, file] : cases)
        EXPECT_EQ (StartupProbe::getReportFile (value), file) << value;
}

TEST (StartupProbe, PeakMemoryFollowsWhatTheProcessTouched)
{
    const auto before = StartupProbe::getPeakResidentKiB ();
   #if JUCE_LINUX || JUCE_MAC || JUCE_WINDOWS
    ASSERT_GT (before, 0);
    // 64 MiB more than this process has held so far, each page written so that it is resident
    const auto bytes = (size_t) (before + 64 * 1024) * 1024;
    std::vector<char> block (bytes, 1);
    const auto after = StartupProbe::getPeakResidentKiB ();
    // The block alone exceeds the old peak by 64 MiB, so the peak has to rise even if all other
    // memory had been given back. With 10240 KiB before, the block takes 75776 KiB and the rise is
    // at least 65536; the check asks for 61440.
    EXPECT_GE (after - before, 60 * 1024) << "KiB, not bytes or pages";
    EXPECT_LT (after - before, (juce::int64) (bytes / 1024) * 16) << "KiB, not bytes (sanitizers' shadow memory stays well within)";
    EXPECT_EQ (block[bytes - 1], 1);
   #endif
}

TEST (StartupProbe, TimesAreOnTheirClocks)
{
    const auto report = StartupProbe::takeReport ();
    const auto nowNs = juce::Time::currentTimeMillis () * (juce::int64) 1000000;
    EXPECT_LT (std::abs (report.realtimeNs - nowNs), (juce::int64) 2000000000) << "the wall clock in ns";
    EXPECT_GT (report.monotonicNs, 0);
    // Two readings may be equal, so only a step backwards fails.
    EXPECT_GE (StartupProbe::takeReport ().monotonicNs, report.monotonicNs);
}
