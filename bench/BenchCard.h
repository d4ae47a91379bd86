#pragma once

#include "support/CardGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

// A smoke run (VELTRANE_BENCH_SMOKE set, as ./test.sh runs the benchmarks) only shows that every
// benchmark runs without an error: a small card and single runs, no figures worth reading.
inline bool isBenchSmokeRun ()
{
    static const bool smoke = std::getenv ("VELTRANE_BENCH_SMOKE") != nullptr;
    return smoke;
}

// The number of runs of a benchmark whose runs are counted, one in a smoke run.
inline int benchRuns (int runs)
{
    return isBenchSmokeRun () ? 1 : runs;
}

// The median of the figures of several runs (0 for none): what a benchmark on a loaded machine
// reports, since a run that another process slowed down moves it little.
inline double medianOf (std::vector<double> values)
{
    if (values.empty ())
        return 0.0;
    const auto middle = values.begin () + (std::ptrdiff_t) (values.size () / 2);
    std::nth_element (values.begin (), middle, values.end ());
    if (values.size () % 2 != 0)
        return *middle;
    return (*middle + *std::max_element (values.begin (), middle)) / 2.0;
}

inline double millisecondsBetween (std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end)
{
    return std::chrono::duration<double, std::milli> (end - start).count ();
}

// The cards the benchmarks work on, each generated once per run in the temporary folder (and
// only when a benchmark asks for it): the card of 10,000 WAV files in 100 folders, 20 presets
// per folder naming 8 of its files each, the MIDI setups and the system files; and the large
// card, ten times as many folders of the same (100,000 WAV files, 20,000 presets), which takes
// a while to write. A smoke run makes both small: 4 folders of 10 WAV files and 2 presets.
class BenchCard
{
public:
    static BenchCard& get ()
    {
        static BenchCard card (100);
        return card;
    }

    static BenchCard& getLarge ()
    {
        static BenchCard card (1000);
        return card;
    }

    ~BenchCard () { root.deleteRecursively (); }

    juce::File root;
    CardGenerator::Summary summary;

private:
    explicit BenchCard (int numFolders)
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("veltrane-bench-card", "", false))
    {
        CardGenerator::Layout layout;
        layout.numFolders = isBenchSmokeRun () ? 4 : numFolders;
        layout.wavsPerFolder = isBenchSmokeRun () ? 10 : 100;
        layout.presetsPerFolder = isBenchSmokeRun () ? 2 : 20;
        layout.samplesPerPreset = 8;
        layout.formats = { { 16, 1, 48000, false, 2000 }, { 24, 2, 44100, false, 1000 }, { 32, 2, 96000, true, 500 } };
        summary = CardGenerator::generate (root, layout);
    }
};
