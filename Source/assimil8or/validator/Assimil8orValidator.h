#pragma once

#include "ScannedCardSnapshot.h"
#include "ValidatorProperties.h"
#include "ValidatorResultListProperties.h"
#include "ValidatorResultProperties.h"
#include "file_system/DirectoryDataProperties.h"
#include "utility/LambdaThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class AudioManager;

// Checks the whole card against the Assimil8or's rules in the background and lists what it finds
// in the "Assimil8orValidator" tree (ValidatorProperties) under "RuntimeRoot".
//
// A pass is requested at start-up (init) and whenever the scan of the card finishes. It works on
// a plain snapshot of the scanned folder-and-file tree (ScannedCardSnapshot) taken on the message
// thread when it is requested, builds its results as plain records, made into one list of trees
// of its own when the pass ends, and hands status, progress and that list to the message thread,
// where the list takes the old one's place in one step, so everything that listens to the
// validator's tree is told there. A request while a pass runs stops that pass at its next item
// and starts a new one; a scan that starts meanwhile stops it too, and the pass that follows the
// scan replaces it. Only the newest request's results are ever published, and "scanStatus" reads
// "scanning" from a request until they are. A pass takes what the scan already knows: folders and
// files by their tree type, each WAV file's format as the scan read it, a folder's entries by
// name (a preset's samples are looked up there before the file system is asked, each sample name
// of a folder once); presets are read into plain data, without the default preset's values.
//
// Threads: the control thread "Assimil8orValidator" waits for requests and starts the worker
// "ValidateThread", which runs one pass per start.
class Assimil8orValidator : private juce::Thread
{
public:
    enum class ValidateState : int
    {
        idle = 0,        // nothing requested
        validating = 1,  // a pass is requested or running
        restarting = 2   // a pass was requested while one ran; the running one is being stopped
    };

    // What the check of one file contributes to its folder's totals.
    struct FileSummary
    {
        // Only for a preset file that is not ignored: the memory of each distinct sample it names.
        std::optional<std::map<juce::String, juce::uint64>> presetSamples;
        // The memory an audio file takes on the device; 0 for every other file.
        juce::uint64 audioFileBytes { 0 };
    };

    // Starts the control thread; reads nothing and requests nothing.
    Assimil8orValidator ();
    // Stops both threads (see stop).
    ~Assimil8orValidator () override;

    // Message thread, once at start-up after the scanner's own init: attaches to the trees under
    // "RuntimeRoot" of 'rootTree' (the validator's own tree is created there), takes the audio
    // service from "SystemServices", follows the scan's status and requests the first pass.
    void init (juce::ValueTree rootTree);

    // Message thread: requests a pass over the scanned tree as it is now. Returns at once.
    void validate ();

    // Stops and joins the control thread and the worker; a running pass stops at its next item and
    // publishes nothing. Requests afterwards are not served. Called by the destructor; safe to call
    // more than once.
    void stop ();

    // The checks, usable on any thread. Each writes into the result of the item it checks.
    void validateFolderName (const juce::String& path, juce::ValueTree resultTree) const;
    FileSummary validateFile (const juce::String& path, juce::ValueTree resultTree) const;

    // Test hooks, called on the worker: before each folder or file is checked (with its full
    // path), and once a pass has finished its traversal, before it ends. Set them before init and
    // leave them alone afterwards.
    std::function<void (const juce::String& path)> onBeforeItem;
    std::function<void ()> onPassFinished;

    // Where the progress throttle takes its time from (read on the worker), a millisecond counter
    // as the settings file's: the framework's unless a test sets another before init.
    std::function<juce::uint32 ()> millisecondCounter { [] { return juce::Time::getMillisecondCounter (); } };

private:
    // A pass makes its results as plain records; they become trees once, when published.
    using ResultRecord = ValidatorResultProperties::Record;
    using ScannedEntry = ScannedCardSnapshot::Entry;

    // The keys of the maps of names and paths: the framework's own hash and equality of texts,
    // worked out byte by byte for the usual text of ASCII characters only.
    struct TextHash
    {
        size_t operator() (const juce::String& text) const noexcept;
    };
    struct TextEqual
    {
        bool operator() (const juce::String& a, const juce::String& b) const noexcept;
    };
    template <typename Value>
    using TextMap = std::unordered_map<juce::String, Value, TextHash, TextEqual>;

    // What a reader reports of an audio file.
    struct AudioFileInfo
    {
        juce::String formatName;
        double sampleRate { 0.0 };
        unsigned int bitsPerSample { 0 };
        unsigned int numChannels { 0 };
        juce::int64 lengthInSamples { 0 };
        bool floatingPoint { false };

        // channels times frames times 4 bytes, as the device holds it
        juce::uint64 getDeviceMemory () const noexcept;
    };

    // What the checks of a pass work out once and use again: the audio files it opened by full
    // path (none: no format reads it; the presets of a folder share their samples, and each
    // sample is also checked as a file), the descriptions of the WAV formats met, and whether a
    // WAV file is an audio file at all.
    struct PassCaches
    {
        TextMap<std::optional<AudioFileInfo>> audioFiles;
        std::map<std::tuple<bool, unsigned int, double, unsigned int, juce::int64>, juce::String> wavDescriptions;
        std::optional<bool> wavIsAudioFile;
    };

    // What a preset's zone naming a sample comes to: the same for every zone of the folder's
    // presets that names it.
    struct SampleOutcome
    {
        int index { 0 };                 // numbers the folder's sample names from 0
        juce::String error;              // the result's error text; empty when the sample is usable
        juce::String missingFile;        // the file to locate when it does not exist
        juce::uint64 bytes { 0 };        // the device memory of a usable sample
        juce::uint64 lastPreset { 0 };   // the last preset of the folder that named it
    };

    // The distinct usable samples of one preset: their outcomes.
    using PresetSamples = std::vector<const std::pair<const juce::String, SampleOutcome>*>;

    // What the checks of one file may take from the scan: the entries of its folder by name
    // (what a preset's samples are looked up in before the file system is asked, and where the
    // scan's WAV formats are found), and what the samples of its presets came to.
    struct ScannedFolder
    {
        TextMap<const ScannedEntry*> entries;
        TextMap<SampleOutcome> samples;
        juce::uint64 presetsChecked { 0 };

        const ScannedEntry* find (const juce::String& name) const;
    };

    // One pass: what it validates and the list it fills. Owned by the worker.
    struct Pass
    {
        juce::uint64 generation { 0 };
        std::shared_ptr<const ScannedCardSnapshot> snapshot;
        std::vector<ResultRecord> results;
        juce::uint32 lastProgressTime { 0 };
        PassCaches caches;
    };

    // What the check of one file of a pass contributes to its folder's totals.
    struct CheckedFile
    {
        std::optional<PresetSamples> presetSamples;   // a preset file that is not ignored
        juce::uint64 audioFileBytes { 0 };
    };

    // the totals of one folder's direct files
    struct FolderTotals
    {
        std::vector<bool> presetSampleCounted;   // by sample index
        juce::uint64 presetBytes { 0 };
        juce::uint64 audioBytes { 0 };
        int presetCount { 0 };

        void add (const CheckedFile& checked);
    };

    // control thread
    void run () override;
    bool hasUnservedRequest () const;
    void runPass ();

    // "ValidateThread"
    bool doValidation ();
    void validateRootFolder (Pass& pass);
    void validateFolder (Pass& pass, size_t folderIndex);
    void addFolderTotals (Pass& pass, const juce::String& folderName, const FolderTotals& totals);
    void updateProgress (Pass& pass, const juce::String& name);
    CheckedFile validateFile (const juce::File& file, const juce::String& name, const ScannedEntry* scannedFile, ResultRecord& result,
                              PassCaches& caches, ScannedFolder& folder) const;
    static bool isPresetName (const juce::File& file, const juce::String& name);
    static void validateMidiSetupFile (const juce::File& file, ResultRecord& result);
    bool isAudioFile (const juce::File& file, int scannedType, PassCaches& caches) const;
    CheckedFile validatePresetFile (const juce::File& file, const juce::String& name, ResultRecord& result, PassCaches& caches,
                                    ScannedFolder& folder) const;
    void validateAudioFile (const juce::File& file, const juce::String& name, const ScannedEntry* scannedFile, ResultRecord& result,
                            CheckedFile& checked, PassCaches& caches) const;
    std::pair<const juce::String, SampleOutcome>& getSampleOutcome (const juce::File& presetFolder, const juce::String& sampleName,
                                                                  PassCaches& caches, ScannedFolder& folder) const;
    std::optional<AudioFileInfo> getAudioFileInfo (const juce::File& file, PassCaches& caches, const ScannedEntry* scannedFile) const;
    static const juce::String& getWavDescription (const AudioFileInfo& info, PassCaches& caches);
    static juce::String makeWavDescription (const AudioFileInfo& info);
    bool shouldAbort () const;
    void validateFolderName (const juce::String& path, const juce::String& name, ResultRecord& result) const;
    static void addResult (Pass& pass, ResultRecord result);
    static void addResult (Pass& pass, const juce::String& type, const juce::String& text);

    // message thread
    void cancelRunningPass ();
    void publishProgress (juce::uint64 generation, const juce::String& text);
    void publishResults (juce::uint64 generation, std::vector<ResultRecord> results);
    bool isNewest (juce::uint64 generation) const noexcept { return generation == latestGeneration.load (); }
    std::shared_ptr<const ScannedCardSnapshot> makeSnapshot () const;
    void post (std::function<void (Assimil8orValidator&)> call);

    ValidatorProperties validatorProperties;
    ValidatorResultListProperties validatorResultListProperties;
    DirectoryDataProperties directoryDataProperties;
    AudioManager* audioManager { nullptr };

    std::atomic<ValidateState> validateState { ValidateState::idle };
    std::atomic<bool> abortValidation { false };

    // Every request gets a new generation; only the newest one's results are published.
    juce::CriticalSection requestLock;
    juce::uint64 requestGeneration { 0 };  // guarded by requestLock
    std::shared_ptr<const ScannedCardSnapshot> requestedSnapshot;   // guarded by requestLock; null: nothing to validate yet
    juce::uint64 completedGeneration { 0 };  // guarded by requestLock: the last pass that ran to its end
    Pass nextPass;                           // guarded by requestLock: handed from the control thread to the worker
    std::atomic<juce::uint64> latestGeneration { 0 };
    juce::uint64 runningGeneration { 0 };    // control thread only
    std::atomic<bool> workerEnded { false };

    LambdaThread validateThread { "ValidateThread", 100 };

    juce::WeakReference<Assimil8orValidator> weakThis;
    JUCE_DECLARE_WEAK_REFERENCEABLE (Assimil8orValidator)
    JUCE_DECLARE_NON_COPYABLE (Assimil8orValidator)
};
