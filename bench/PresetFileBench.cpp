#include <benchmark/benchmark.h>

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/PresetFile.h"
#include "../tests/assimil8or/preset/PresetFixtures.h"

// Reading and writing preset files at their largest: every value differs from the default and
// every zone has a sample, so each file has all 980 lines. "per_file" is the time per file.

namespace
{
    constexpr int presetsInAFolder = 199;

    const juce::String& getFullPresetText ()
    {
        static const auto text = *PresetFile::makeFileText (test::makeFullPreset (1), 1);
        return text;
    }

    // A folder of its own under the temporary folder, removed with the object.
    struct BenchFolder
    {
        BenchFolder () { folder.createDirectory (); }
        ~BenchFolder () { folder.deleteRecursively (); }

        juce::File getPresetFile (int number) const { return folder.getChildFile (getPresetFileName (number) + ".yml"); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("veltrane-bench", "", false);
    };

    void countFiles (benchmark::State& state, int filesPerIteration)
    {
        state.counters["per_file"] = benchmark::Counter (filesPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void readPresetFile (const juce::File& file)
    {
        juce::StringArray lines;
        if (PresetFile::readLines (file, lines).failed ())
            std::abort ();
        PresetFile presetFile;
        presetFile.parse (lines);
        benchmark::DoNotOptimize (presetFile.getPresetVT ().getNumChildren ());
    }
}

// Parsing the 980 lines, without the disk.
static void BM_ParseFullPreset (benchmark::State& state)
{
    const auto lines = juce::StringArray::fromLines (getFullPresetText ());
    for (auto _ : state)
    {
        PresetFile presetFile;
        presetFile.parse (lines);
        benchmark::DoNotOptimize (presetFile.getPresetVT ().getNumChildren ());
    }
    countFiles (state, 1);
}
BENCHMARK (BM_ParseFullPreset)->Unit (benchmark::kMicrosecond);

// Making the 980 lines, without the disk.
static void BM_MakeFullPresetText (benchmark::State& state)
{
    const auto preset = test::makeFullPreset (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (PresetFile::makeFileText (preset, 1)->length ());
    countFiles (state, 1);
}
BENCHMARK (BM_MakeFullPresetText)->Unit (benchmark::kMicrosecond);

static void BM_ReadFullPresetFile (benchmark::State& state)
{
    BenchFolder folder;
    const auto file = folder.getPresetFile (1);
    if (! file.replaceWithText (getFullPresetText ()))
        state.SkipWithError ("cannot write the preset file");
    for (auto _ : state)
        readPresetFile (file);
    countFiles (state, 1);
}
BENCHMARK (BM_ReadFullPresetFile)->Unit (benchmark::kMicrosecond)->UseRealTime ();

static void BM_WriteFullPresetFile (benchmark::State& state)
{
    BenchFolder folder;
    const auto file = folder.getPresetFile (1);
    const auto preset = test::makeFullPreset (1);
    for (auto _ : state)
        if (! PresetFile ().write (file, preset))
            state.SkipWithError ("write failed");
    countFiles (state, 1);
}
BENCHMARK (BM_WriteFullPresetFile)->Unit (benchmark::kMicrosecond)->UseRealTime ();

// What the preset list and the validator do for a folder: read all 199 presets.
static void BM_ReadFolderOf199Presets (benchmark::State& state)
{
    BenchFolder folder;
    for (auto number = 1; number <= presetsInAFolder; ++number)
        if (! PresetFile ().write (folder.getPresetFile (number), test::makeFullPreset (number)))
            state.SkipWithError ("cannot write the preset files");
    for (auto _ : state)
        for (auto number = 1; number <= presetsInAFolder; ++number)
            readPresetFile (folder.getPresetFile (number));
    countFiles (state, presetsInAFolder);
}
BENCHMARK (BM_ReadFolderOf199Presets)->Unit (benchmark::kMillisecond)->UseRealTime ();

static void BM_WriteFolderOf199Presets (benchmark::State& state)
{
    BenchFolder folder;
    std::vector<juce::ValueTree> presets;
    for (auto number = 1; number <= presetsInAFolder; ++number)
        presets.push_back (test::makeFullPreset (number));
    for (auto _ : state)
        for (auto number = 1; number <= presetsInAFolder; ++number)
            if (! PresetFile ().write (folder.getPresetFile (number), presets[static_cast<size_t> (number - 1)]))
                state.SkipWithError ("write failed");
    countFiles (state, presetsInAFolder);
}
BENCHMARK (BM_WriteFolderOf199Presets)->Unit (benchmark::kMillisecond)->UseRealTime ();
