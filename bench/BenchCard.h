#pragma once

#include "support/CardGenerator.h"

#include <cstdlib>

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

// The card the benchmarks work on, generated once per run in the temporary folder: 10,000 WAV
// files in 100 folders, 20 presets per folder naming 8 of its files each, the MIDI setups and the
// system files (a smoke run: 4 folders of 10 WAV files and 2 presets).
class BenchCard
{
public:
    static BenchCard& get ()
    {
        static BenchCard card;
        return card;
    }

    ~BenchCard () { root.deleteRecursively (); }

    juce::File root;
    CardGenerator::Summary summary;

private:
    BenchCard ()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("veltrane-bench-card", "", false))
    {
        CardGenerator::Layout layout;
        layout.numFolders = isBenchSmokeRun () ? 4 : 100;
        layout.wavsPerFolder = isBenchSmokeRun () ? 10 : 100;
        layout.presetsPerFolder = isBenchSmokeRun () ? 2 : 20;
        layout.samplesPerPreset = 8;
        layout.formats = { { 16, 1, 48000, false, 2000 }, { 24, 2, 44100, false, 1000 }, { 32, 2, 96000, true, 500 } };
        summary = CardGenerator::generate (root, layout);
    }
};
