// Full scan of a generated card (10,000 WAV files in 100 folders, 2,000 presets, MIDI setups and
// system files) by DirectoryValueTree, against a plain walk of the same tree that reads each WAV
// header with a minimal reader. Both run on a warm file cache.
#include <benchmark/benchmark.h>

#include "file_system/DirectoryDataProperties.h"
#include "file_system/DirectoryValueTree.h"
#include "BenchCard.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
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
    // its complete tree has been installed.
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
                    ++scansDone;
            };
            directoryData.setRootFolder (root.getFullPathName ());
        }

        int run ()
        {
            const auto before = scansDone;
            directoryData.triggerStartScan ();
            while (scansDone == before)
                juce::MessageManager::getInstance ()->runDispatchLoopUntil (1);
            return countWavFiles (directoryData.getRootFolderVT ());
        }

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
    };

    double millisecondsOf (const std::function<void ()>& work)
    {
        const auto start = std::chrono::steady_clock::now ();
        work ();
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now () - start).count ();
    }
}

static void BM_PlainWalkBaseline (benchmark::State& state)
{
    const auto& card = BenchCard::get ();
    for (auto _ : state)
        benchmark::DoNotOptimize (plainWalk (card.root));
    state.counters["wavFiles"] = card.summary.wavFiles;
}

static void BM_DirectoryValueTreeScan (benchmark::State& state)
{
    const auto& card = BenchCard::get ();
    ScanRunner runner (card.root);
    int wavFiles = 0;
    for (auto _ : state)
        wavFiles = runner.run ();
    state.counters["wavFiles"] = wavFiles;
}

// Both in one loop, so the ratio compares runs made under the same conditions.
static void BM_ScanVersusBaseline (benchmark::State& state)
{
    const auto& card = BenchCard::get ();
    ScanRunner runner (card.root);
    double baselineMs = 0.0, scanMs = 0.0;
    int wavFiles = 0, baselineWavFiles = 0;
    for (auto _ : state)
    {
        baselineMs += millisecondsOf ([&] { baselineWavFiles = plainWalk (card.root); });
        scanMs += millisecondsOf ([&] { wavFiles = runner.run (); });
    }
    const auto runs = (double) state.iterations ();
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["scan_ms"] = scanMs / runs;
    state.counters["ratio"] = baselineMs > 0.0 ? scanMs / baselineMs : 0.0;
    state.counters["wavFiles"] = wavFiles;
    if (wavFiles != baselineWavFiles || wavFiles != card.summary.wavFiles)
        state.SkipWithError ("the scan and the baseline found different WAV files");
}

BENCHMARK (BM_PlainWalkBaseline)->Unit (benchmark::kMillisecond)->UseRealTime ();
BENCHMARK (BM_DirectoryValueTreeScan)->Unit (benchmark::kMillisecond)->UseRealTime ();
BENCHMARK (BM_ScanVersusBaseline)->Unit (benchmark::kMillisecond)->UseRealTime ()->Iterations (benchRuns (10));
