#include "Assimil8orValidator.h"

#include "CardNameCharacters.h"
#include "FixerEntryProperties.h"
#include "MemorySizeString.h"
#include "ValidatorResultProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "app/ThreadedLogger.h"
#include "assimil8or/midi_setup/MidiSetupFile.h"
#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/FormatDouble.h"
#include "assimil8or/preset/PresetFile.h"
#include "audio/AudioManager.h"
#include "file_system/FileProperties.h"
#include "file_system/FileStat.h"
#include "file_system/FolderProperties.h"
#include "file_system/TypedNames.h"
#include "utility/ValueTreeHelpers.h"
#include "utility/WatchdogTimer.h"

#include <cmath>
#include <cstring>

namespace
{
    using Result = ValidatorResultProperties;

    const juce::String logSource { "Assimil8orValidator" };

    constexpr int maxAudioFileNameLength = maxFileNameLength;
    constexpr int maxPresetsPerFolder = maxPresetNumber;
    constexpr juce::uint64 deviceSampleMemory = 442499072; // 422 MB
    constexpr juce::uint64 bytesPerFrameAndChannel = 4;
    constexpr double maxSampleRate = 192000.0;
    constexpr int minBitsPerSample = 8;
    constexpr int maxBitsPerSample = 32;
    constexpr juce::int64 progressIntervalMs = 250;
    constexpr int watchdogPeriodMs = 100000;
    constexpr int controlThreadStopTimeoutMs = 500;
    const juce::String presetPrefix { "prst" };
    const juce::String wavFormatName { "WAV file" };

    // The scanned tree names every item by its full path; anything else names no file.
    juce::File toFile (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File ();
    }

    juce::String getDisplayName (const juce::String& path)
    {
        if (juce::File::isAbsolutePath (path))
            return juce::File (path).getFileName ();
        return path.substring (juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\')) + 1);
    }

    // File::getFileName () of the file with this full path: what follows its last separator
    // (an ASCII character, so never part of another character's bytes)
    juce::String getFileNameOfPath (const juce::String& path)
    {
        const auto* bytes = path.toRawUTF8 ();
        const auto* separator = std::strrchr (bytes, (char) juce::File::getSeparatorChar ());
        return juce::String (juce::CharPointer_UTF8 (separator != nullptr ? separator + 1 : bytes));
    }

    juce::String getNameTooLongText (int length, int maxLength)
    {
        return "[name too long. " + juce::String (length) + "(length) vs " + juce::String (maxLength) + "(max)]";
    }

    juce::String getInvalidCharactersText (const juce::String& invalidCharacters)
    {
        return "[invalid characters in name. '" + invalidCharacters + "']";
    }

    juce::String getChannelsText (unsigned int numChannels)
    {
        if (numChannels == 1)
            return "mono";
        if (numChannels == 2)
            return "stereo";
        return juce::String (numChannels) + " channels";
    }

    // What File::hasFileExtension (".wav") tells of the path: it ends with ".wav" in any letter
    // case (ASCII characters are never part of another character's bytes).
    bool hasWavExtension (const juce::String& path)
    {
        const auto* bytes = path.toRawUTF8 ();
        const auto length = std::strlen (bytes);
        if (length < 4)
            return false;
        const auto* end = bytes + length - 4;
        const auto lower = [] (char character) { return character >= 'A' && character <= 'Z' ? (char) (character - 'A' + 'a') : character; };
        return end[0] == '.' && lower (end[1]) == 'w' && lower (end[2]) == 'a' && lower (end[3]) == 'v';
    }

    bool isUsableSampleRate (double sampleRate)
    {
        return std::isfinite (sampleRate) && sampleRate > 0.0;
    }


    // Why a sample name names no file of the preset's folder ('reason': what the name rules say).
    juce::String getUnusableSampleNameText (const juce::String& sampleName, const juce::String& reason)
    {
        const auto quoted = "['" + sampleName + "' ";
        if (sampleName == "." || sampleName == ".." || sampleName.containsAnyOf ("/\\") || juce::File::isAbsolutePath (sampleName))
            return quoted + "is not a file name in the preset's folder]";
        if (const auto invalid = getInvalidCardNameCharacters (sampleName); invalid.isNotEmpty ())
            return quoted + "has characters the card refuses: '" + invalid + "']";
        return quoted + "is not a name the card can hold: " + reason + "]";
    }
}

// ---------------------------------------------------------------------------------------------
// construction, start-up and shutdown

Assimil8orValidator::Assimil8orValidator ()
    : juce::Thread ("Assimil8orValidator")
{
    weakThis = this;
    validatorResultListProperties.wrap (validatorProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    validateThread.onThreadLoop = [this] { return doValidation (); };
    startThread ();
}

Assimil8orValidator::~Assimil8orValidator ()
{
    stop ();
}

void Assimil8orValidator::stop ()
{
    signalThreadShouldExit ();
    notify ();
    if (! waitForThreadToExit (controlThreadStopTimeoutMs))
    {
        debugLog (logSource, "control thread did not stop within " + juce::String (controlThreadStopTimeoutMs)
                                 + " ms; waiting for it to end");
        waitForThreadToExit (-1);
    }
    validateThread.stop ();
}

void Assimil8orValidator::init (juce::ValueTree rootTree)
{
    JUCE_ASSERT_MESSAGE_THREAD

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::createIfMissing, ChangeCallbacks::off);
    auto runtimeRoot = runtimeRootProperties.getValueTree ();

    validatorProperties.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::on);

    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    audioManager = systemServices.getAudioManager ();
    jassert (audioManager != nullptr);

    directoryDataProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);
    directoryDataProperties.onStatusChange = [this] (DirectoryDataProperties::ScanStatus status)
    {
        if (status == DirectoryDataProperties::done)
            validate ();
        else if (status == DirectoryDataProperties::scanning)
            cancelRunningPass ();
    };

    validatorResultListProperties.wrap (validatorProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);

    validate ();
}

// ---------------------------------------------------------------------------------------------
// requests (message thread)

std::shared_ptr<const ScannedCardSnapshot> Assimil8orValidator::makeSnapshot () const
{
    if (auto rootFolder = directoryDataProperties.getRootFolderVT (); rootFolder.isValid ())
        return std::make_shared<const ScannedCardSnapshot> (ScannedCardSnapshot::take (rootFolder));

    // no scan yet: the root folder alone
    juce::ValueTree rootFolder (FolderProperties::FolderTypeId);
    rootFolder.setProperty (FolderProperties::NamePropertyId, directoryDataProperties.getRootFolder (), nullptr);
    return std::make_shared<const ScannedCardSnapshot> (ScannedCardSnapshot::take (rootFolder));
}

void Assimil8orValidator::validate ()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto snapshot = makeSnapshot ();
    {
        const juce::ScopedLock sl (requestLock);
        requestedSnapshot = std::move (snapshot);
        latestGeneration = ++requestGeneration;
    }
    validatorProperties.setScanStatus (ValidatorProperties::scanningStatus);

    // a running pass stops at its next item; the control thread then starts the new one
    if (validateThread.isThreadRunning ())
    {
        validateState = ValidateState::restarting;
        abortValidation = true;
    }
    else
    {
        validateState = ValidateState::validating;
    }
    notify ();
}

// A scan replaces the card's tree: a pass over the old one is of no use. Its results are never
// published; the pass that follows the scan replaces them.
void Assimil8orValidator::cancelRunningPass ()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! validateThread.isThreadRunning ())
        return;
    {
        const juce::ScopedLock sl (requestLock);
        requestedSnapshot = {};
        latestGeneration = ++requestGeneration;
    }
    abortValidation = true;
    notify ();
}

// ---------------------------------------------------------------------------------------------
// control thread

void Assimil8orValidator::run ()
{
    while (! threadShouldExit ())
    {
        wait (-1);
        while (! threadShouldExit () && hasUnservedRequest ())
            runPass ();
    }
}

bool Assimil8orValidator::hasUnservedRequest () const
{
    const juce::ScopedLock sl (requestLock);
    return requestedSnapshot != nullptr && requestGeneration != completedGeneration;
}

// Starts the worker on the newest request and watches it until it has ended, stopping it when a
// newer request arrives. A stopped pass publishes nothing; the caller's loop starts the next one.
void Assimil8orValidator::runPass ()
{
    abortValidation = false;
    workerEnded = false;
    {
        const juce::ScopedLock sl (requestLock);
        runningGeneration = requestGeneration;
        nextPass = {};
        nextPass.generation = requestGeneration;
        nextPass.snapshot = requestedSnapshot;
    }
    validateState = ValidateState::validating;
    validateThread.startThread ();

    for (;;)
    {
        if (workerEnded.load ())
        {
            validateThread.waitForThreadToExit (-1);
            return;
        }
        if (threadShouldExit ())
            return; // the worker sees it and stops; stop() joins it
        if (latestGeneration.load () != runningGeneration)
            abortValidation = true;
        wait (-1);
    }
}

// ---------------------------------------------------------------------------------------------
// "ValidateThread"

bool Assimil8orValidator::doValidation ()
{
    WatchdogTimer watchdog;
    watchdog.start (watchdogPeriodMs);
    const auto startTime = juce::Time::getMillisecondCounterHiRes ();

    Pass pass;
    {
        const juce::ScopedLock sl (requestLock);
        pass = std::move (nextPass);
        nextPass = {};
    }

    validateRootFolder (pass);

    if (onPassFinished != nullptr)
        onPassFinished ();

    // a pass stopped part-way publishes nothing: the pass that replaces it does
    if (! shouldAbort ())
    {
        debugLog (logSource, "validated " + juce::String ((int) pass.results.size ()) + " results in "
                                 + juce::String (juce::roundToInt (juce::Time::getMillisecondCounterHiRes () - startTime)) + " ms");
        publishResults (pass.generation, std::move (pass.results));
        const juce::ScopedLock sl (requestLock);
        completedGeneration = pass.generation;
        // the request is served: its snapshot goes with this pass, here
        if (requestGeneration == pass.generation)
            requestedSnapshot = {};
    }
    pass = {};

    // a request that came in meanwhile has set 'restarting': the state stays busy for it
    auto expected = ValidateState::validating;
    validateState.compare_exchange_strong (expected, ValidateState::idle);

    workerEnded = true;
    notify ();
    return false;
}

bool Assimil8orValidator::shouldAbort () const
{
    return threadShouldExit () || validateThread.threadShouldExit () || abortValidation.load ();
}

void Assimil8orValidator::validateRootFolder (Pass& pass)
{
    pass.lastProgressTime = millisecondCounter ();
    if (pass.snapshot == nullptr || pass.snapshot->isEmpty ())
        return;

    const auto rootName = getDisplayName (pass.snapshot->getEntries ().front ().path);
    addResult (pass, Result::ResultTypeInfo, "Root Folder: " + rootName);
    publishProgress (pass.generation, "Validating: " + rootName);

    validateFolder (pass, 0);
}

size_t Assimil8orValidator::TextHash::operator() (const juce::String& text) const noexcept
{
    // String::hash () over the characters, here over the bytes while they are ASCII characters
    constexpr size_t multiplier = sizeof (size_t) > 4 ? 101 : 31;
    size_t result = 0;
    for (const auto* byte = reinterpret_cast<const unsigned char*> (text.toRawUTF8 ()); *byte != 0; ++byte)
    {
        if (*byte >= 0x80)
            return text.hash ();
        result = multiplier * result + (size_t) *byte;
    }
    return result;
}

bool Assimil8orValidator::TextEqual::operator() (const juce::String& a, const juce::String& b) const noexcept
{
    // the same bytes are the same text; ASCII texts differ exactly when their bytes do
    const auto* first = a.toRawUTF8 ();
    const auto* second = b.toRawUTF8 ();
    if (std::strcmp (first, second) == 0)
        return true;
    const auto isAscii = [] (const char* text)
    {
        for (; *text != 0; ++text)
            if ((unsigned char) *text >= 0x80)
                return false;
        return true;
    };
    return ! (isAscii (first) && isAscii (second)) && a == b;
}

const Assimil8orValidator::ScannedEntry* Assimil8orValidator::ScannedFolder::find (const juce::String& name) const
{
    const auto found = entries.find (name);
    return found != entries.end () ? found->second : nullptr;
}

void Assimil8orValidator::validateFolder (Pass& pass, size_t folderIndex)
{
    const auto& scanned = pass.snapshot->getEntries ();
    const auto& folderEntry = scanned[folderIndex];
    FolderTotals totals;

    // each entry's file and name, worked out once
    struct Item
    {
        size_t index;
        juce::File file;
        juce::String name;
    };
    std::vector<Item> items;
    ScannedFolder folder;
    // (the folder's own entries; those of its subfolders follow each subfolder's entry)
    size_t numberOfEntries = 0;
    for (auto index = folderIndex + 1; index < folderEntry.end; index = scanned[index].end)
        ++numberOfEntries;
    items.reserve (numberOfEntries);
    folder.entries.reserve (numberOfEntries);
    folder.samples.reserve (numberOfEntries);
    for (auto index = folderIndex + 1; index < folderEntry.end; index = scanned[index].end)
    {
        // the scan names its entries by their full paths as the framework's file class gives
        // them: nothing to parse again
        const auto& path = scanned[index].path;
        auto file = juce::File::isAbsolutePath (path) ? juce::File::createFileWithoutCheckingPath (path) : juce::File ();
        auto name = file != juce::File () ? getFileNameOfPath (path) : getDisplayName (path);
        folder.entries.emplace (name, &scanned[index]);
        items.push_back ({ index, std::move (file), std::move (name) });
    }

    // The card's file system ignores letter case: an entry whose name differs only in case from
    // an earlier one's is the same entry there, and one of the two is lost.
    std::vector<juce::String> caseTwins (items.size ());
    {
        TextMap<juce::String> firstOfName;
        firstOfName.reserve (items.size ());
        for (size_t index = 0; index < items.size (); ++index)
        {
            const auto& name = items[index].name;
            if (name.startsWithChar ('.'))
                continue;
            const auto [first, added] = firstOfName.emplace (name.toLowerCase (), name);
            if (! added)
                caseTwins[index] = first->second;
        }
    }

    for (size_t itemIndex = 0; itemIndex < items.size (); ++itemIndex)
    {
        const auto& item = items[itemIndex];
        if (shouldAbort ())
            break;

        const auto addCaseTwin = [&caseTwins, itemIndex] (ResultRecord& result, const juce::String& path)
        {
            if (caseTwins[itemIndex].isEmpty ())
                return;
            result.update (Result::ResultTypeError, "[name differs only in letter case from '" + caseTwins[itemIndex]
                                                        + "', which the card holds as the same name]");
            result.addFixerEntry (FixerEntryProperties::FixerTypeRenameFile, path);
        };

        const auto& entry = scanned[item.index];
        if (onBeforeItem != nullptr)
            onBeforeItem (entry.path);
        updateProgress (pass, item.name);

        ResultRecord result;
        // the scan tells folders (and links to folders) from files
        if (entry.isFolder)
        {
            result.update (Result::ResultTypeInfo, "Folder: " + item.name);
            validateFolderName (entry.path, item.name, result);
            addCaseTwin (result, entry.path);
            addResult (pass, std::move (result));
            validateFolder (pass, item.index);
        }
        else
        {
            result.update (Result::ResultTypeInfo, "File: " + item.name);
            result.fullFileName = entry.path;
            totals.add (validateFile (item.file, item.name, &entry, result, pass.caches, folder));
            addCaseTwin (result, entry.path);
            addResult (pass, std::move (result));
        }
    }

    addFolderTotals (pass, getDisplayName (folderEntry.path), totals);
}

void Assimil8orValidator::FolderTotals::add (const CheckedFile& checked)
{
    audioBytes += checked.audioFileBytes;
    if (! checked.presetSamples.has_value ())
        return;

    ++presetCount;
    // a sample several presets use is counted once
    for (const auto* sample : *checked.presetSamples)
    {
        const auto index = (size_t) sample->second.index;
        if (index >= presetSampleCounted.size ())
            presetSampleCounted.resize (index + 1, false);
        if (presetSampleCounted[index])
            continue;
        presetSampleCounted[index] = true;
        presetBytes += sample->second.bytes;
    }
}

void Assimil8orValidator::addFolderTotals (Pass& pass, const juce::String& folderName, const FolderTotals& totals)
{
    const auto presetBytes = totals.presetBytes;
    addResult (pass, Result::ResultTypeInfo, "Total RAM Usage for Presets in`" + folderName + "': " + getMemorySizeString (presetBytes));
    addResult (pass, Result::ResultTypeInfo,
               "Total RAM Usage for all audio files in `" + folderName + "': " + getMemorySizeString (totals.audioBytes));
    if (presetBytes > deviceSampleMemory)
        addResult (pass, Result::ResultTypeError,
                   "[Preset RAM Usage exceeds memory capacity by " + getMemorySizeString (presetBytes - deviceSampleMemory) + "]");
    if (totals.presetCount > maxPresetsPerFolder)
        addResult (pass, Result::ResultTypeError,
                   "[Number of Presets (" + juce::String (totals.presetCount) + ") exceeds maximum allowed ("
                       + juce::String (maxPresetsPerFolder) + ")]");
}

void Assimil8orValidator::updateProgress (Pass& pass, const juce::String& name)
{
    // the counter may wrap: the difference is taken in unsigned 32-bit arithmetic
    const auto now = millisecondCounter ();
    if ((juce::uint32) (now - pass.lastProgressTime) <= (juce::uint32) progressIntervalMs)
        return;
    pass.lastProgressTime = now;
    publishProgress (pass.generation, "Validating: " + name);
}

void Assimil8orValidator::addResult (Pass& pass, ResultRecord result)
{
    if (result.type.isNotEmpty ())
        pass.results.push_back (std::move (result));
}

void Assimil8orValidator::addResult (Pass& pass, const juce::String& type, const juce::String& text)
{
    ResultRecord result;
    result.update (type, text);
    addResult (pass, std::move (result));
}

// ---------------------------------------------------------------------------------------------
// publishing (posted to the message thread)

void Assimil8orValidator::post (std::function<void (Assimil8orValidator&)> call)
{
    juce::MessageManager::callAsync ([weak = weakThis, call = std::move (call)]
    {
        if (auto* validator = weak.get ())
            call (*validator);
    });
}

void Assimil8orValidator::publishProgress (juce::uint64 generation, const juce::String& text)
{
    post ([generation, text] (Assimil8orValidator& validator)
    {
        if (validator.isNewest (generation))
            validator.validatorProperties.setProgressUpdate (text);
    });
}

void Assimil8orValidator::publishResults (juce::uint64 generation, std::vector<ResultRecord> records)
{
    // the records become trees here, once, in a list nobody listens to yet
    juce::ValueTree results (ValidatorProperties::ValidatorResultListTypeId);
    for (const auto& record : records)
        results.appendChild (Result::makeTree (record), nullptr);
    records.clear ();

    post ([generation, results] (Assimil8orValidator& validator)
    {
        if (! validator.isNewest (generation))
            return;

        // The whole list changes in this one step, before the status tells the readers: the new
        // list takes the old one's place. The old one goes in a call of its own, once the status
        // has told the readers.
        auto validatorTree = validator.validatorProperties.getValueTree ();
        auto previous = validator.validatorProperties.getValidatorResultListVT ();
        const auto index = validatorTree.indexOf (previous);
        validatorTree.removeChild (previous, nullptr);
        validatorTree.addChild (results, index, nullptr);
        validator.validatorResultListProperties.wrap (results, WrapMode::existingOnly, ChangeCallbacks::off);

        validator.validatorProperties.setProgressUpdate ({});
        validator.validatorProperties.setScanStatus (ValidatorProperties::idleStatus);
        juce::MessageManager::callAsync ([previous] {});
    });
}

// ---------------------------------------------------------------------------------------------
// checks of folders and files

void Assimil8orValidator::validateFolderName (const juce::String& path, juce::ValueTree resultTree) const
{
    Result resultProperties (resultTree);
    auto result = resultProperties.makeRecord ();
    validateFolderName (path, getDisplayName (path), result);
    resultProperties.write (result);
}

void Assimil8orValidator::validateFolderName (const juce::String& path, const juce::String& name, ResultRecord& result) const
{

    if (name.startsWithChar ('.'))
    {
        result.update (Result::ResultTypeWarning, "(ignored)");
    }
    else if (name.length () > maxFolderNameLength)
    {
        result.update (Result::ResultTypeError, getNameTooLongText (name.length (), maxFolderNameLength));
        result.addFixerEntry (FixerEntryProperties::FixerTypeRenameFolder, path);
    }
    else if (const auto invalid = getInvalidCardNameCharacters (name); invalid.isNotEmpty ())
    {
        result.update (Result::ResultTypeError, getInvalidCharactersText (invalid));
        result.addFixerEntry (FixerEntryProperties::FixerTypeRenameFile, path);
    }
}

Assimil8orValidator::FileSummary Assimil8orValidator::validateFile (const juce::String& path, juce::ValueTree resultTree) const
{
    PassCaches caches;
    ScannedFolder folder;
    Result resultProperties (resultTree);
    auto result = resultProperties.makeRecord ();
    const auto checked = validateFile (toFile (path), getDisplayName (path), nullptr, result, caches, folder);
    resultProperties.write (result);

    FileSummary summary;
    summary.audioFileBytes = checked.audioFileBytes;
    if (checked.presetSamples.has_value ())
    {
        summary.presetSamples.emplace ();
        for (const auto* sample : *checked.presetSamples)
            summary.presetSamples->emplace (sample->first, sample->second.bytes);
    }
    return summary;
}

Assimil8orValidator::CheckedFile Assimil8orValidator::validateFile (const juce::File& file, const juce::String& name,
                                                                    const ScannedEntry* scannedFile, ResultRecord& result,
                                                                    PassCaches& caches, ScannedFolder& folder) const
{
    // The scan classified the file by the same name rules: a preset, WAV or other file is no
    // system file, and a WAV or other file no preset.
    const auto scannedType = scannedFile != nullptr && scannedFile->isFileTree && scannedFile->hasFileType ? scannedFile->fileType
                                                                                                           : CardFileType::system;
    const auto maybeSystemFile = scannedType <= CardFileType::system;
    const auto maybePresetFile = scannedType <= CardFileType::preset;

    if (name.startsWithChar ('.'))
        result.update (Result::ResultTypeWarning, "(ignored)");
    else if (maybeSystemFile && isFolderPrefsFile (file))
        result.update (Result::ResultTypeInfo, "System, Folder Preferences");
    else if (maybeSystemFile && isLastFolderFile (file))
        result.update (Result::ResultTypeInfo, "System, Last Folder");
    else if (maybeSystemFile && isLastPresetFile (file))
        result.update (Result::ResultTypeInfo, "System, Last Preset");
    else if (maybeSystemFile && isMidiSetupFile (file))
        validateMidiSetupFile (file, result);
    else if (maybePresetFile && isPresetName (file, name))
        return validatePresetFile (file, name, result, caches, folder);
    else if (! isAudioFile (file, scannedType, caches))
        result.update (Result::ResultTypeWarning, "(unknown file type)");
    else
    {
        CheckedFile checked;
        validateAudioFile (file, name, scannedFile, result, checked, caches);
        return checked;
    }
    return {};
}

// What the device would not take of a MIDI setup file: one that is no setup at all, and each
// value outside what its setting accepts.
void Assimil8orValidator::validateMidiSetupFile (const juce::File& file, ResultRecord& result)
{
    result.update (Result::ResultTypeInfo, "System, Midi Setup");
    // a file gone since the scan is judged by its name alone
    if (file == juce::File () || FileStat::of (file, true).kind == FileStat::Kind::missing)
        return;
    juce::StringArray lines;
    if (const auto read = MidiSetupFile::readLines (file, lines); read.failed ())
    {
        result.update (Result::ResultTypeError, "[" + read.getErrorMessage () + "]");
        return;
    }
    MidiSetupFile setupFile;
    setupFile.parse (lines);
    if (! setupFile.readASetup ())
    {
        result.update (Result::ResultTypeError, "[holds no MIDI setup]");
        return;
    }
    for (const auto& error : setupFile.getParseErrors ())
        result.update (Result::ResultTypeError, "[Parse error '" + error + "']");
}

// isPresetFile (file) for the file named 'name' (its name, when it is a file at all): a preset
// name is no system file's name.
bool Assimil8orValidator::isPresetName (const juce::File& file, const juce::String& name)
{
    return file != juce::File () && getFileTypeOfLowerCaseName (name.toLowerCase ()) == CardFileType::preset;
}

bool Assimil8orValidator::isAudioFile (const juce::File& file, int scannedType, PassCaches& caches) const
{
    if (audioManager == nullptr)
        return false;
    // the scan's WAV files all have the extension ".wav" in some letter case, which the audio
    // service tells apart from other extensions without regard to case
    if (scannedType == CardFileType::audio)
    {
        if (! caches.wavIsAudioFile.has_value ())
            caches.wavIsAudioFile = audioManager->isAudioFile (juce::File::createFileWithoutCheckingPath ("/a.wav"));
        return *caches.wavIsAudioFile;
    }
    return audioManager->isAudioFile (file);
}

void Assimil8orValidator::validateAudioFile (const juce::File& file, const juce::String& name, const ScannedEntry* scannedFile,
                                             ResultRecord& result, CheckedFile& checked, PassCaches& caches) const
{
    const auto path = file.getFullPathName ();

    if (name.length () > maxAudioFileNameLength)
    {
        result.update (Result::ResultTypeError, getNameTooLongText (name.length (), maxAudioFileNameLength));
        result.addFixerEntry (FixerEntryProperties::FixerTypeRenameFile, path);
    }
    if (const auto invalid = getInvalidCardNameCharacters (name); invalid.isNotEmpty ())
    {
        result.update (Result::ResultTypeError, getInvalidCharactersText (invalid));
        result.addFixerEntry (FixerEntryProperties::FixerTypeRenameFile, path);
    }

    const auto info = getAudioFileInfo (file, caches, scannedFile);
    if (! info.has_value ())
    {
        result.update (Result::ResultTypeError, "[unknown audio format. size = " + juce::String (file.getSize ()) + "]");
        return;
    }

    if (! hasWavExtension (path))
    {
        result.update (Result::ResultTypeError, "[unsupported file type: '" + info->formatName + "/" + file.getFileExtension () + "']");
        result.addFixerEntry (FixerEntryProperties::FixerTypeConvert, path);
        return;
    }

    result.appendText (getWavDescription (*info, caches));

    const auto addConvertError = [&] (const juce::String& text)
    {
        result.update (Result::ResultTypeError, text);
        result.addFixerEntry (FixerEntryProperties::FixerTypeConvert, path);
    };

    if (info->floatingPoint)
        addConvertError ("[sample format must be integer]");
    if (info->bitsPerSample < (unsigned int) minBitsPerSample || info->bitsPerSample > (unsigned int) maxBitsPerSample)
        addConvertError ("[bit depth must be between 8 and 32]");
    if (info->numChannels == 0)
        result.update (Result::ResultTypeError, "[no channels in file]");
    else if (info->numChannels > 2)
        addConvertError ("[only mono and stereo supported]");
    // a file without a sample rate can be neither played nor converted
    if (! isUsableSampleRate (info->sampleRate))
        result.update (Result::ResultTypeError, "[sample rate must not be 0]");
    else if (info->sampleRate > maxSampleRate)
        addConvertError ("[sample rate must not exceed 192k]");

    checked.audioFileBytes = info->getDeviceMemory ();
}

// The description of a format, made once per pass: the files of a card share a few formats.
const juce::String& Assimil8orValidator::getWavDescription (const AudioFileInfo& info, PassCaches& caches)
{
    const auto key = std::make_tuple (info.floatingPoint, info.bitsPerSample, info.sampleRate, info.numChannels, info.lengthInSamples);
    if (const auto known = caches.wavDescriptions.find (key); known != caches.wavDescriptions.end ())
        return known->second;
    return caches.wavDescriptions.emplace (key, makeWavDescription (info)).first->second;
}

// " {integer, 16bits/44.1k, stereo}, 2.00 seconds, RAM: 689.06k". Without a usable sample rate the
// length in seconds is unknown and left out.
juce::String Assimil8orValidator::makeWavDescription (const AudioFileInfo& info)
{
    const auto usableRate = isUsableSampleRate (info.sampleRate);
    auto text = juce::String (" {") + (info.floatingPoint ? "floating point" : "integer") + ", "
              + juce::String (info.bitsPerSample) + "bits/"
              + formatShortNumber (usableRate ? info.sampleRate / 1000.0 : 0.0) + "k, "
              + getChannelsText (info.numChannels) + "}, ";
    if (usableRate)
        text += formatDouble ((double) info.lengthInSamples / info.sampleRate, 2, false) + " seconds, ";
    return text + "RAM: " + getMemorySizeString (info.getDeviceMemory ());
}

juce::uint64 Assimil8orValidator::AudioFileInfo::getDeviceMemory () const noexcept
{
    return (juce::uint64) numChannels * (juce::uint64) std::max<juce::int64> (0, lengthInSamples) * bytesPerFrameAndChannel;
}

// A WAV file's format as the scan read it (with the framework's WAV reader, as getReaderFor
// would); any other file, or one the scan could not read, is opened.
std::optional<Assimil8orValidator::AudioFileInfo> Assimil8orValidator::getAudioFileInfo (const juce::File& file, PassCaches& caches,
                                                                                         const ScannedEntry* scannedFile) const
{
    // what the scan read needs no cache: a file of the scan is always met with its scanned entry
    if (scannedFile != nullptr && scannedFile->isFileTree && scannedFile->format.has_value () && hasWavExtension (file.getFullPathName ()))
    {
        const auto& format = *scannedFile->format;
        return AudioFileInfo { wavFormatName, (double) format.sampleRate, (unsigned int) format.bitDepth, (unsigned int) format.numChannels,
                               format.lengthSamples, format.floatingPoint };
    }

    const auto path = file.getFullPathName ();
    if (const auto known = caches.audioFiles.find (path); known != caches.audioFiles.end ())
        return known->second;

    std::optional<AudioFileInfo> info;
    if (const auto reader = audioManager != nullptr ? audioManager->getReaderFor (file) : nullptr)
        info = AudioFileInfo { reader->getFormatName (), reader->sampleRate, reader->bitsPerSample, reader->numChannels,
                               reader->lengthInSamples, reader->usesFloatingPointData };
    caches.audioFiles[path] = info;
    return info;
}

// ---------------------------------------------------------------------------------------------
// checks of preset files

Assimil8orValidator::CheckedFile Assimil8orValidator::validatePresetFile (const juce::File& file, const juce::String& name,
                                                                          ResultRecord& result, PassCaches& caches, ScannedFolder& folder) const
{
    const auto path = file.getFullPathName ();
    result.update (Result::ResultTypeInfo, "Preset");

    auto ignored = false;
    if (const auto number = getPresetNumberOfPresetName (name);
        number < minPresetNumber || number > maxPresetNumber)
    {
        result.update (Result::ResultTypeError, "(Preset number (" + juce::String (number) + ") must be between "
                                                    + juce::String (minPresetNumber) + " and " + juce::String (maxPresetNumber)
                                                    + ". Preset will be ignored)");
        result.addFixerEntry (FixerEntryProperties::FixerTypeRenameFile, path);
        ignored = true;
    }
    if (! name.startsWith (presetPrefix))
    {
        result.update (Result::ResultTypeError, "(Preset file must begin with lowercase '" + presetPrefix + "'. Preset will be ignored)");
        result.addFixerEntry (FixerEntryProperties::FixerTypeRenameFile, path);
        ignored = true;
    }

    // read through the preset reader's own size-limited read, which opens regular files only
    juce::String text;
    if (const auto read = PresetFile::readText (file, text); read.failed ())
        result.update (Result::ResultTypeError, "[" + read.getErrorMessage () + "]");
    // only the parse errors and the samples the file names are looked at: the default preset
    // names no samples
    PresetFile presetFile;
    presetFile.parseTextWithoutDefaults (text);

    forEachChildOfType (presetFile.getParseErrorsVT (), PresetFile::ParseErrorTypeId, [&result] (juce::ValueTree parseError)
    {
        result.update (Result::ResultTypeError,
                       "[Parse error '" + parseError[PresetFile::ParseErrorDescriptionPropertyId].toString () + "']");
        return true;
    });

    // the samples the zones name, from the reader's plain data (no preset tree is made); each
    // distinct usable sample counts once
    const auto presetNumber = ++folder.presetsChecked;
    PresetSamples samples;
    juce::uint64 presetBytes = 0;
    const auto& preset = presetFile.getData ();
    const auto presetFolder = file.getParentDirectory ();
    for (auto channel = 0; channel < PresetData::numberOfChannels && ! shouldAbort (); ++channel)
    {
        for (auto zone = 0; zone < PresetData::numberOfZones; ++zone)
        {
            if (shouldAbort ())
                break;
            const auto& sampleText = preset.getZone (channel, zone)[PresetData::sampleKeyIndex].text;
            if (sampleText.isEmpty ())
                continue;
            const auto sampleName = sampleText.toString ();
            if (presetFolder == juce::File ())
            {
                // a sample is a file of the preset's own folder: nothing outside it is ever opened
                result.update (Result::ResultTypeError, "['" + sampleName + "' is not a file name in the preset's folder]");
                continue;
            }

            auto& sample = getSampleOutcome (presetFolder, sampleName, caches, folder);
            auto& outcome = sample.second;
            if (outcome.error.isNotEmpty ())
            {
                result.update (Result::ResultTypeError, outcome.error);
                if (outcome.missingFile.isNotEmpty ())
                    result.addFixerEntry (FixerEntryProperties::FixerTypeFileNotFound, outcome.missingFile);
            }
            else if (outcome.lastPreset != presetNumber)
            {
                outcome.lastPreset = presetNumber;
                presetBytes += outcome.bytes;
                samples.push_back (&sample);
            }
        }
    }

    result.update (Result::ResultTypeInfo, "RAM: " + getMemorySizeString (presetBytes));

    CheckedFile checked;
    if (! ignored)
        checked.presetSamples = std::move (samples);
    return checked;
}

// What a sample name of the folder's presets comes to, worked out when the first zone names it.
std::pair<const juce::String, Assimil8orValidator::SampleOutcome>&
    Assimil8orValidator::getSampleOutcome (const juce::File& presetFolder, const juce::String& sampleName, PassCaches& caches,
                                           ScannedFolder& folder) const
{
    if (const auto known = folder.samples.find (sampleName); known != folder.samples.end ())
        return *known;

    SampleOutcome outcome;
    outcome.index = (int) folder.samples.size ();

    // A name the scan listed in the folder is that entry, once the name rules allow it (a name
    // they allow names a direct child of the folder); the file system is asked about the others.
    const auto* scannedSample = folder.find (sampleName);
    juce::File sampleFile;
    if (const auto checked = TypedNames::check (sampleName); checked.failed ())
    {
        outcome.error = getUnusableSampleNameText (sampleName, checked.getErrorMessage ());
    }
    else if (scannedSample != nullptr && juce::File::isAbsolutePath (scannedSample->path))
    {
        sampleFile = juce::File::createFileWithoutCheckingPath (scannedSample->path);
    }
    else if (const auto resolved = TypedNames::resolve (presetFolder, sampleName, sampleFile); resolved.failed ())
    {
        outcome.error = getUnusableSampleNameText (sampleName, resolved.getErrorMessage ());
    }

    if (outcome.error.isEmpty ())
    {
        if (scannedSample == nullptr && ! sampleFile.exists ())
        {
            outcome.error = "['" + sampleName + "' does not exist]";
            outcome.missingFile = sampleFile.getFullPathName ();
        }
        else if (const auto info = getAudioFileInfo (sampleFile, caches, scannedSample); ! info.has_value ())
        {
            outcome.error = "['" + sampleName + "' unknown audio format. size = " + juce::String (sampleFile.getSize ()) + "]";
        }
        else
        {
            outcome.bytes = info->getDeviceMemory ();
        }
    }
    return *folder.samples.emplace (sampleName, std::move (outcome)).first;
}
