#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // The console's report, noting whether any benchmark reported an error.
    class ErrorNotingReporter : public ::benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
                if (run.error_occurred)
                    anyError = true;
            ConsoleReporter::ReportRuns (runs);
        }

        bool anyError = false;
    };
}

// Exits with 1 when an argument is not understood or a benchmark reports an error.
int main (int argc, char** argv)
{
    // X11 set up as for a standalone application (error handlers without which an X error that
    // the program shrugs off, such as a window-manager atom missing on a bare Xvfb server, ends
    // the process), for the benchmark that runs the program; no application object is made here.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::benchmark::Initialize (&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    ErrorNotingReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks (&reporter);
    ::benchmark::Shutdown ();
    return reporter.anyError ? 1 : 0;
}
