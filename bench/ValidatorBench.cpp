// Validation of the generated benchmark card (10,000 WAV files, 2,000 presets) as the application
// runs it: the scanner's finished scan requests a pass, which takes a snapshot of the scanned tree
// on the message thread, checks every folder, file and preset on its worker and publishes its
// results.
// Each run times the scan and the validation that follows it, so the two compare under the same
// conditions.
#include <benchmark/benchmark.h>

#include "BenchCard.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/validator/Assimil8orValidator.h"
#include "assimil8or/validator/ScannedCardSnapshot.h"
#include "assimil8or/validator/ValidatorProperties.h"
#include "audio/AudioManager.h"
#include "file_system/DirectoryDataProperties.h"
#include "file_system/DirectoryValueTree.h"

#include <chrono>

namespace
{
    using Clock = std::chrono::steady_clock;

    void pumpUntil (const std::function<bool ()>& condition)
    {
        while (! condition ())
            juce::MessageManager::getInstance ()->runDispatchLoopUntil (1);
    }

    // The application's scanner and validator on the card's root, wired as at start-up.
    class CardServices
    {
    public:
        explicit CardServices (const juce::File& cardRoot)
        {
            runtimeRoot.wrap (root, WrapMode::createIfMissing, ChangeCallbacks::off);
            SystemServices services (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            services.setAudioManager (&audioManager);

            scanner.init (runtimeRoot.getValueTree ());
            directoryData.wrap (scanner.getDirectoryDataPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::on);
            directoryData.onStatusChange = [this] (DirectoryDataProperties::ScanStatus status)
            {
                if (status == DirectoryDataProperties::done)
                {
                    scanDoneTime = Clock::now ();
                    ++scansDone;
                }
            };

            validatorStatus.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);
            validatorStatus.onScanStatusChange = [this] (juce::String status)
            {
                if (status == ValidatorProperties::idleStatus)
                {
                    publishedTime = Clock::now ();
                    ++passesPublished;
                }
            };
            validator.init (root);
            pumpUntil ([this] { return passesPublished > 0; });

            directoryData.setRootFolder (cardRoot.getFullPathName ());
        }

        struct Timing
        {
            double scanMs { 0.0 }, validateMs { 0.0 };
        };

        // The scan from its request until its status says done, then the validation that status
        // requests until its results are published and its status says idle. This listener of
        // the scan status is told before the validator's, so the validation's time includes the
        // snapshot of the scanned tree that its request takes.
        Timing scanAndValidate ()
        {
            const auto scansBefore = scansDone;
            const auto passesBefore = passesPublished;
            const auto start = Clock::now ();
            directoryData.triggerStartScan ();
            pumpUntil ([&] { return scansDone > scansBefore && passesPublished > passesBefore; });
            return { millisecondsBetween (start, scanDoneTime), millisecondsBetween (scanDoneTime, publishedTime) };
        }

        int getNumResults () const { return validatorStatus.getValidatorResultListVT ().getNumChildren (); }
        juce::ValueTree getScannedRoot () const { return directoryData.getRootFolderVT (); }

    private:
        juce::ValueTree root { "Root" };
        RuntimeRootProperties runtimeRoot;
        AudioManager audioManager { [] (const juce::String&, const juce::String&) {} };
        DirectoryValueTree scanner;
        DirectoryDataProperties directoryData;
        ValidatorProperties validatorStatus;
        Assimil8orValidator validator;
        int scansDone { 0 }, passesPublished { 0 };
        Clock::time_point scanDoneTime, publishedTime;
    };
}

// After one untimed round (the card in the file system's caches), the medians of the rounds; the
// reported time is a round's.
static void BM_ScanThenValidate (benchmark::State& state)
{
    const auto& card = BenchCard::get ();
    CardServices services (card.root);
    services.scanAndValidate ();
    std::vector<double> scanMs, validateMs;
    for (auto _ : state)
    {
        const auto timing = services.scanAndValidate ();
        scanMs.push_back (timing.scanMs);
        validateMs.push_back (timing.validateMs);
        state.SetIterationTime ((timing.scanMs + timing.validateMs) / 1000.0);
    }
    const auto scan = medianOf (scanMs), validate = medianOf (validateMs);
    state.counters["scan_ms"] = scan;
    state.counters["validate_ms"] = validate;
    state.counters["validate_vs_scan"] = scan > 0.0 ? validate / scan : 0.0;
    state.counters["results"] = services.getNumResults ();
    // folders, files and the totals of each folder, the root's own result
    const auto expected = card.summary.folders * 3 + card.summary.wavFiles + card.summary.presetFiles + card.summary.systemFiles + 3;
    if (services.getNumResults () != expected)
        state.SkipWithError ("the validation did not list every folder and file of the card");
}

// The part of a request that runs on the message thread: the snapshot of the scanned tree.
static void BM_SnapshotOfScannedCard (benchmark::State& state)
{
    const auto& card = BenchCard::get ();
    CardServices services (card.root);
    services.scanAndValidate ();
    const auto scannedRoot = services.getScannedRoot ();
    for (auto _ : state)
        benchmark::DoNotOptimize (ScannedCardSnapshot::take (scannedRoot));
}

BENCHMARK (BM_ScanThenValidate)->Unit (benchmark::kMillisecond)->UseManualTime ()->Iterations (benchRuns (11));
BENCHMARK (BM_SnapshotOfScannedCard)->Unit (benchmark::kMillisecond)->UseRealTime ();
