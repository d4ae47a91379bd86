// Full scan of a generated card (10,000 WAV files in 100 folders, 2,000 presets, MIDI setups and
// system files, and the large card of ten times as much) by DirectoryValueTree, against a plain
// walk of the same tree that reads each WAV header with a minimal reader. Both run on a warm
// file cache; the scan is timed until its tree is installed and its status says done.
#include <benchmark/benchmark.h>

#include "file_system/DirectoryDataProperties.h"
#include "file_system/DirectoryValueTree.h"
#include "BenchCard.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
    using Clock = std::chrono::steady_clock;

    struct WavHeader
    {
        int channels { 0 }, sampleRate { 0 }, bitsPerSample { 0 };
        long long lengthSamples { 0 };
    };

    unsigned readLe (const unsigned char* bytes, int count)
    {
        unsigned value = 0;
        for (int index = count; --index >= 0;)
            value = (value << 8) | bytes[index];
        return value;
    }

    // The minimal reader: RIFF, WAVE, then chunks up to "fmt " and "data" within the first 4 KB.
    bool readWavHeader (const std::filesystem::path& path, WavHeader& header)
    {
        auto* file = std::fopen (path.c_str (), "rb");
        if (file == nullptr)
            return false;
        unsigned char buffer[4096];
        const auto size = std::fread (buffer, 1, sizeof (buffer), file);
        std::fclose (file);
        if (size < 12 || std::memcmp (buffer, "RIFF", 4) != 0 || std::memcmp (buffer + 8, "WAVE", 4) != 0)
            return false;

        size_t position = 12;
        int blockAlign = 0;
        while (position + 8 <= size)
        {
            const auto chunkSize = readLe (buffer + position + 4, 4);
            if (std::memcmp (buffer + position, "fmt ", 4) == 0 && position + 24 <= size)
            {
                header.channels = (int) readLe (buffer + position + 10, 2);
                header.sampleRate = (int) readLe (buffer + position + 12, 4);
                blockAlign = (int) readLe (buffer + position + 20, 2);
                header.bitsPerSample = (int) readLe (buffer + position + 22, 2);
            }
            else if (std::memcmp (buffer + position, "data", 4) == 0)
            {
                header.lengthSamples = blockAlign > 0 ? chunkSize / (unsigned) blockAlign : 0;
                return blockAlign > 0;
            }
            position += 8 + chunkSize + (chunkSize & 1);
        }
        return false;
    }

    int plainWalk (const juce::File& root)
    {
        int wavFiles = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator (root.getFullPathName ().toStdString ()))
        {
            if (! entry.is_regular_file ())
                continue;
            auto extension = entry.path ().extension ().string ();
            for (auto& c : extension)
                c = (char) std::tolower ((unsigned char) c);
            WavHeader header;
            if (extension == ".wav" && readWavHeader (entry.path (), header))
                ++wavFiles;
        }
        return wavFiles;
    }

    // One scanner on the card's root; each run triggers a scan and pumps the message loop until
    // its complete tree has been installed and the status says done: what the user waits for.
    class ScanRunner
    {
    public:
        explicit ScanRunner (const juce::File& root)
            : directoryData (parent, WrapMode::createIfMissing, ChangeCallbacks::off)
        {
            scanner.init (parent);
            directoryData.wrap (scanner.getDirectoryDataPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::on);
            directoryData.onStatusChange = [this] (DirectoryDataProperties::ScanStatus status)
            {
                if (status == DirectoryDataProperties::done)
                {
                    doneTime = Clock::now ();
                    ++scansDone;
                }
            };
            directoryData.setRootFolder (root.getFullPathName ());
        }

        // The milliseconds from the request to the status done. What the scanner leaves to the
        // message thread after that (releasing the tree it replaced) is done before the next run.
        double run ()
        {
            const auto before = scansDone;
            const auto start = Clock::now ();
            directoryData.triggerStartScan ();
            while (scansDone == before)
                juce::MessageManager::getInstance ()->runDispatchLoopUntil (1);
            const auto elapsed = millisecondsBetween (start, doneTime);

            auto settled = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([settled] { *settled = true; });
            while (! *settled)
                juce::MessageManager::getInstance ()->runDispatchLoopUntil (1);
            return elapsed;
        }

        int countWavFiles () const { return countWavFiles (directoryData.getRootFolderVT ()); }

    private:
        static int countWavFiles (const juce::ValueTree& folder)
        {
            int count = 0;
            for (const auto& child : folder)
                count += child.hasProperty ("dataType") ? 1 : countWavFiles (child);
            return count;
        }

        juce::ValueTree parent { "RuntimeRoot" };
        DirectoryValueTree scanner;
        DirectoryDataProperties directoryData;
        int scansDone { 0 };
        Clock::time_point doneTime;
    };

    double timeBaseline (const juce::File& root, int& wavFiles)
    {
        const auto start = Clock::now ();
        wavFiles = plainWalk (root);
        return millisecondsBetween (start, Clock::now ());
    }
}

static void BM_PlainWalkBaseline (benchmark::State& state)
{
    const auto& card = BenchCard::get ();
    int wavFiles = 0;
    for (auto _ : state)
        state.SetIterationTime (timeBaseline (card.root, wavFiles) / 1000.0);
    state.counters["wavFiles"] = wavFiles;
}

static void BM_DirectoryValueTreeScan (benchmark::State& state)
{
    const auto& card = BenchCard::get ();
    ScanRunner runner (card.root);
    for (auto _ : state)
        state.SetIterationTime (runner.run () / 1000.0);
    state.counters["wavFiles"] = runner.countWavFiles ();
}

// The scan against the walk under the same conditions: after one untimed run of each (so both
// find the card's files and folders in the file system's caches), each iteration runs both, the
// walk first in even iterations and the scan first in odd ones; the figures are the medians of
// the runs, and the reported time is the scan's.
static void scanVersusBaseline (benchmark::State& state, const BenchCard& card)
{
    ScanRunner runner (card.root);
    int baselineWavFiles = 0;
    timeBaseline (card.root, baselineWavFiles);
    runner.run ();

    std::vector<double> baselineMs, scanMs;
    for (auto _ : state)
    {
        const auto scanFirst = scanMs.size () % 2 != 0;
        if (scanFirst)
            scanMs.push_back (runner.run ());
        baselineMs.push_back (timeBaseline (card.root, baselineWavFiles));
        if (! scanFirst)
            scanMs.push_back (runner.run ());
        state.SetIterationTime (scanMs.back () / 1000.0);
    }

    const auto baseline = medianOf (baselineMs), scan = medianOf (scanMs);
    const auto wavFiles = runner.countWavFiles ();
    state.counters["baseline_ms"] = baseline;
    state.counters["scan_ms"] = scan;
    state.counters["ratio"] = baseline > 0.0 ? scan / baseline : 0.0;
    state.counters["wavFiles"] = wavFiles;
    if (wavFiles != baselineWavFiles || wavFiles != card.summary.wavFiles)
        state.SkipWithError ("the scan and the baseline found different WAV files");
}

static void BM_ScanVersusBaseline (benchmark::State& state)
{
    scanVersusBaseline (state, BenchCard::get ());
}

// The same on the large card (100,000 WAV files in 1,000 folders): the scan's cost against the
// walk's must not grow with the card.
static void BM_LargeCardScanVersusBaseline (benchmark::State& state)
{
    scanVersusBaseline (state, BenchCard::getLarge ());
}

BENCHMARK (BM_PlainWalkBaseline)->Unit (benchmark::kMillisecond)->UseManualTime ();
BENCHMARK (BM_DirectoryValueTreeScan)->Unit (benchmark::kMillisecond)->UseManualTime ();
BENCHMARK (BM_ScanVersusBaseline)->Unit (benchmark::kMillisecond)->UseManualTime ()->Iterations (benchRuns (15));
BENCHMARK (BM_LargeCardScanVersusBaseline)->Unit (benchmark::kMillisecond)->UseManualTime ()->Iterations (benchRuns (7));
