#include <benchmark/benchmark.h>

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/PresetFile.h"
#include "utility/TextFile.h"
#include "../tests/assimil8or/preset/PresetFixtures.h"

#include <chrono>
#include <cstdio>
#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
#endif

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

    using Clock = std::chrono::steady_clock;

    double microsecondsOf (const std::function<void ()>& work)
    {
        const auto start = Clock::now ();
        work ();
        return std::chrono::duration<double, std::micro> (Clock::now () - start).count ();
    }

    // The floor of reading: the file's bytes into memory, nothing more.
    size_t readRawBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            std::abort ();
        return bytes.getSize ();
    }

    // The floor of writing: the same bytes into a temporary file beside the target, flushed to
    // the disk, renamed over the target.
    bool writeRawBytes (const juce::File& target, const juce::String& text)
    {
        const auto temporary = target.getSiblingFile ("." + target.getFileName () + ".raw");
       #if JUCE_WINDOWS
        // (no flush to the disk here)
        {
            juce::FileOutputStream out (temporary);
            if (! out.openedOk () || ! out.setPosition (0) || ! out.truncate ().wasOk () || ! out.write (text.toRawUTF8 (), text.getNumBytesAsUTF8 ()))
                return false;
        }
        return temporary.moveFileTo (target);
       #else
        const auto descriptor = ::open (temporary.getFullPathName ().toRawUTF8 (), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (descriptor < 0)
            return false;
        const auto size = text.getNumBytesAsUTF8 ();
        const auto written = ::write (descriptor, text.toRawUTF8 (), size) == (ssize_t) size;
        const auto synced = ::fsync (descriptor) == 0;
        ::close (descriptor);
        return written && synced && std::rename (temporary.getFullPathName ().toRawUTF8 (), target.getFullPathName ().toRawUTF8 ()) == 0;
       #endif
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

// The fast path as the validator and the preset list take it: the text parsed into plain data
// and the data made into text again, beside the floor, a raw read of the file's bytes, in one
// loop. Counters in microseconds; "ratio" is parse and text against the raw read.
static void BM_FullPresetParseAndTextVersusRawRead (benchmark::State& state)
{
    BenchFolder folder;
    const auto file = folder.getPresetFile (1);
    if (! file.replaceWithText (getFullPresetText ()))
        state.SkipWithError ("cannot write the preset file");
    const auto text = getFullPresetText ();
    double rawUs = 0.0, parseAndTextUs = 0.0;
    for (auto _ : state)
    {
        rawUs += microsecondsOf ([&] { benchmark::DoNotOptimize (readRawBytes (file)); });
        parseAndTextUs += microsecondsOf ([&]
        {
            PresetFile presetFile;
            presetFile.parseText (text);
            benchmark::DoNotOptimize (PresetFile::makeFileBytes (presetFile.getData (), 1)->size ());
        });
    }
    const auto runs = (double) state.iterations ();
    state.counters["raw_read_us"] = rawUs / runs;
    state.counters["parse_and_text_us"] = parseAndTextUs / runs;
    state.counters["ratio"] = rawUs > 0.0 ? parseAndTextUs / rawUs : 0.0;
    PresetFile check;
    check.parseText (text);
    if (check.getParseErrorsVT ().getNumChildren () != 0 || PresetFile::makeFileText (check.getData (), 1) != text)
        state.SkipWithError ("the full preset did not read and write back as itself");
}
BENCHMARK (BM_FullPresetParseAndTextVersusRawRead)->Unit (benchmark::kMicrosecond)->UseRealTime ();

// Writing a full preset from its tree (as SAVE does) beside the floor, a raw write of the same
// bytes to a temporary file with fsync and a rename, in one loop. "ratio" is the write against
// the raw write.
static void BM_WritePresetVersusRawWrite (benchmark::State& state)
{
    BenchFolder folder;
    const auto file = folder.getPresetFile (1);
    const auto rawFile = folder.folder.getChildFile ("raw.yml");
    const auto preset = test::makeFullPreset (1);
    const auto text = getFullPresetText ();
    double rawUs = 0.0, writeUs = 0.0;
    for (auto _ : state)
    {
        auto ok = true;
        rawUs += microsecondsOf ([&] { ok = writeRawBytes (rawFile, text) && ok; });
        writeUs += microsecondsOf ([&] { ok = PresetFile ().write (file, preset) && ok; });
        if (! ok)
            state.SkipWithError ("write failed");
    }
    const auto runs = (double) state.iterations ();
    state.counters["raw_write_us"] = rawUs / runs;
    state.counters["write_us"] = writeUs / runs;
    state.counters["ratio"] = rawUs > 0.0 ? writeUs / rawUs : 0.0;
    if (file.loadFileAsString () != text)
        state.SkipWithError ("the written file differs from the preset's text");
}
BENCHMARK (BM_WritePresetVersusRawWrite)->Unit (benchmark::kMicrosecond)->UseRealTime ();

// What the preset list reads for a folder: the names of its 199 full presets, beside the floor,
// a raw read of the same 199 files, in one loop. Counters in milliseconds per folder.
static void BM_NamesOf199PresetsVersusRawRead (benchmark::State& state)
{
    BenchFolder folder;
    for (auto number = 1; number <= presetsInAFolder; ++number)
        if (! PresetFile ().write (folder.getPresetFile (number), test::makeFullPreset (number)))
            state.SkipWithError ("cannot write the preset files");
    double rawUs = 0.0, namesUs = 0.0;
    auto namesRead = 0;
    for (auto _ : state)
    {
        rawUs += microsecondsOf ([&]
        {
            for (auto number = 1; number <= presetsInAFolder; ++number)
                benchmark::DoNotOptimize (readRawBytes (folder.getPresetFile (number)));
        });
        namesRead = 0;
        namesUs += microsecondsOf ([&]
        {
            for (auto number = 1; number <= presetsInAFolder; ++number)
                namesRead += PresetFile::readName (folder.getPresetFile (number)) == "Full " + juce::String (number) ? 1 : 0;
        });
    }
    const auto runs = (double) state.iterations ();
    state.counters["raw_read_ms"] = rawUs / runs / 1000.0;
    state.counters["names_ms"] = namesUs / runs / 1000.0;
    state.counters["ratio"] = rawUs > 0.0 ? namesUs / rawUs : 0.0;
    if (namesRead != presetsInAFolder)
        state.SkipWithError ("a name was not read");
}
BENCHMARK (BM_NamesOf199PresetsVersusRawRead)->Unit (benchmark::kMillisecond)->UseRealTime ();

// Loading a whole full preset as the program does it (a slot click, a copy, an import): the
// file read and parsed (PresetFile::read) and copied into a preset tree that holds the other
// preset before (PresetFile::copyTo), two files loaded in turn; beside the floor, a raw read of
// the same file's bytes, and the line-wise path (readLines, parse, copyTreeProperties from the
// reader's tree) for comparison, in one loop. Counters in microseconds per file; "ratio" is the
// program's load against the raw read.
static void BM_LoadFullPresetVersusRawRead (benchmark::State& state)
{
    BenchFolder folder;
    const std::array<juce::File, 2> files { folder.getPresetFile (1), folder.getPresetFile (2) };
    for (auto number = 1; number <= 2; ++number)
        if (! PresetFile ().write (files[(size_t) number - 1], test::makeFullPreset (number)))
            state.SkipWithError ("cannot write the preset files");
    PresetProperties destination;
    double rawUs = 0.0, loadUs = 0.0, linesUs = 0.0;
    size_t turn = 0;
    for (auto _ : state)
    {
        const auto& file = files[turn++ % files.size ()];
        rawUs += microsecondsOf ([&] { benchmark::DoNotOptimize (readRawBytes (file)); });
        loadUs += microsecondsOf ([&]
        {
            PresetFile presetFile;
            if (presetFile.read (file).failed ())
                std::abort ();
            presetFile.copyTo (destination.getValueTree ());
        });
        linesUs += microsecondsOf ([&]
        {
            juce::StringArray lines;
            if (PresetFile::readLines (file, lines).failed ())
                std::abort ();
            PresetFile presetFile;
            presetFile.parse (lines);
            PresetProperties::copyTreeProperties (presetFile.getPresetVT (), destination.getValueTree ());
        });
    }
    const auto runs = (double) state.iterations ();
    state.counters["raw_read_us"] = rawUs / runs;
    state.counters["load_us"] = loadUs / runs;
    state.counters["lines_us"] = linesUs / runs;
    state.counters["ratio"] = rawUs > 0.0 ? loadUs / rawUs : 0.0;

    // the load gives what the line-wise path gives
    PresetFile lineWise, program;
    lineWise.parse (juce::StringArray::fromLines (files[0].loadFileAsString ()));
    PresetProperties loaded;
    if (program.read (files[0]).failed ())
        std::abort ();
    program.copyTo (loaded.getValueTree ());
    if (! loaded.getValueTree ().isEquivalentTo (lineWise.getPresetVT ()))
        state.SkipWithError ("the load differs from the line-wise read");
}
BENCHMARK (BM_LoadFullPresetVersusRawRead)->Unit (benchmark::kMicrosecond)->UseRealTime ();
