#pragma once

#include "support/CardGenerator.h"

// The card the benchmarks work on, generated once per run in the temporary folder: 10,000 WAV
// files in 100 folders, 20 presets per folder naming 8 of its files each, the MIDI setups and the
// system files.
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
        layout.numFolders = 100;
        layout.wavsPerFolder = 100;
        layout.presetsPerFolder = 20;
        layout.samplesPerPreset = 8;
        layout.formats = { { 16, 1, 48000, false, 2000 }, { 24, 2, 44100, false, 1000 }, { 32, 2, 96000, true, 500 } };
        summary = CardGenerator::generate (root, layout);
    }
};
