/*
 * Keeps one loaded copy of each sample file that the edited preset's zones name, and tells the
 * zones about it through their sample properties. A zone's name change releases the old entry and
 * opens the new one; entries are shared by name and counted, so a file used by several zones is
 * read once. A completed folder scan re-reads the listed files, and a new folder releases them
 * all. The zone records hold pointers into the list's buffers, so an entry must stay listed while
 * a zone uses it.
 */
#include "SampleManager.h"

#include "app/PersistentRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "audio/AudioManager.h"

#include <limits>

SampleManager::SampleManager () = default;
SampleManager::~SampleManager () = default;

void SampleManager::init (juce::ValueTree rootTree)
{
    PersistentRootProperties persistentRootProperties (rootTree);
    runtimeRootProperties.wrap (rootTree, WrapMode::existingOnly, ChangeCallbacks::on);
    auto runtimeRoot = runtimeRootProperties.getValueTree ();

    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);
    audioManager = systemServices.getAudioManager ();

    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    // Text that is not an absolute path gives an empty File, for which getSampleFile finds no
    // sample.
    const auto folderFromText = [] (const juce::String& text)
    {
        return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File ();
    };
    rootFolder = folderFromText (appProperties.getMostRecentFolder ());
    appProperties.onMostRecentFolderChange = [this, folderFromText] (const juce::String& folder)
    {
        // The samples of the old folder are released before the root moves, so no entry read from
        // it stays under a name that now belongs to the new folder.
        clearAllSamples ();
        rootFolder = folderFromText (folder);
    };

    // The scan may report from its own thread: the cache is only touched on the message thread.
    directoryDataProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);
    // The weak reference is checked when the posted call runs, because the manager may have been
    // destroyed between the scan's report and that moment.
    directoryDataProperties.onRootScanComplete = [weakThis = juce::WeakReference<SampleManager> (this)]
    {
        juce::MessageManager::callAsync ([weakThis]
        {
            if (auto* sampleManager = weakThis.get ())
                sampleManager->reloadAll ();
        });
    };

    sampleManagerProperties.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::off);

    PresetManagerProperties presetManagerProperties (runtimeRoot, WrapMode::existingOnly);
    presetProperties.wrap (presetManagerProperties.getPresetVT (PresetManagerProperties::EditPresetName), WrapMode::existingOnly, ChangeCallbacks::on);

    presetProperties.forEachChannel ([this] (juce::ValueTree channel, int channelIndex)
    {
        if (channelIndex >= SampleManagerProperties::numChannels)
            return false;
        ChannelProperties channelProperties (channel, WrapMode::existingOnly, ChangeCallbacks::off);
        channelProperties.forEachZone ([this, channelIndex] (juce::ValueTree zone, int zoneIndex)
        {
            // The record table has a fixed size, so a zone beyond it must be turned away before
            // the index is used.
            if (zoneIndex >= SampleManagerProperties::numZonesPerChannel)
                return false;
            auto& record = zoneAndSampleProperties[(size_t) channelIndex][(size_t) zoneIndex];
            record.zoneProperties.wrap (zone, WrapMode::existingOnly, ChangeCallbacks::on);
            // Only later name changes are hooked up; the names zones already have are not opened
            // here.
            record.zoneProperties.onSampleChange = [this, channelIndex, zoneIndex] (juce::String name)
            {
                handleSampleChange (channelIndex, zoneIndex, name);
            };
            record.sampleProperties.wrap (sampleManagerProperties.getSamplePropertiesVT (channelIndex, zoneIndex),
                                          WrapMode::existingOnly, ChangeCallbacks::on);
            return true;
        });
        return true;
    });
}

juce::File SampleManager::getSampleFile (const juce::File& folder, const juce::String& sampleName)
{
    if (folder == juce::File () || sampleName.isEmpty () || juce::File::isAbsolutePath (sampleName))
        return {};

    // getChildFile resolves "..", so a name such as "../kick.wav" can lead out of the folder; the
    // check below turns that into an empty File.
    const auto file = folder.getChildFile (sampleName);
    return file.isAChildOf (folder) ? file : juce::File ();
}

void SampleManager::forEachZoneRecord (const std::function<void (ZoneAndSampleProperties&)>& function)
{
    for (auto& channel : zoneAndSampleProperties)
        for (auto& record : channel)
            function (record);
}

// Also handles a change to the same name: if this zone was the only user, the entry is erased and
// the file is read anew.
void SampleManager::handleSampleChange (int channelIndex, int zoneIndex, const juce::String& newName)
{
    auto& sampleProperties = zoneAndSampleProperties[(size_t) channelIndex][(size_t) zoneIndex].sampleProperties;

    // Listeners see the status leave 'loaded' before the old buffer can go, and the new status
    // only after every other value describes the new file.
    if (const auto oldName = sampleProperties.getName (); oldName.isNotEmpty ())
    {
        sampleProperties.setStatus (SampleStatus::uninitialized);
        close (oldName);
        sampleProperties.setAudioBufferPtr (nullptr);
        sampleProperties.setBitsPerSample (0);
        sampleProperties.setSampleRate (0.0);
        sampleProperties.setLengthInSamples (0);
        sampleProperties.setName ({});
        sampleProperties.setNumChannels (0);
    }

    if (newName.isNotEmpty ())
    {
        // The record still has no name while open loads the file, so the updates by name inside
        // loadSample pass it over. That is why it is published explicitly afterwards.
        auto& entry = open (newName);
        sampleProperties.setName (newName);
        publish (sampleProperties, entry);
    }
}

SampleManager::SampleData& SampleManager::open (const juce::String& name)
{
    auto [position, isNew] = sampleList.try_emplace (name);
    auto& entry = position->second;
    // A failed load keeps its entry too, with the failure as its status, so reloadAll can try the
    // file again later.
    if (isNew)
        loadSample (name, entry);
    else
        ++entry.useCount;
    return entry;
}

void SampleManager::close (const juce::String& name)
{
    const auto position = sampleList.find (name);
    if (position == sampleList.end ())
        return;
    // Erasing the entry also frees its audio buffer, so this must wait for the last zone that uses
    // the name.
    if (--position->second.useCount <= 0)
        sampleList.erase (position);
}

void SampleManager::loadSample (const juce::String& name, SampleData& entry)
{
    const auto file = getSampleFile (rootFolder, name);
    if (file == juce::File () || ! file.exists ())
    {
        // On a first open, handleSampleChange publishes this status to the zone once open returns.
        entry.status = SampleStatus::doesNotExist;
        return;
    }

    auto reader = audioManager != nullptr ? audioManager->getReaderFor (file) : nullptr;
    // no more frames than the file holds, whatever its header claims
    const auto length = reader != nullptr ? AudioManager::getReadableLength (*reader, file.getSize ()) : 0;
    // Buffers count samples in int, so a longer file is refused before the length is narrowed
    // below.
    if (reader == nullptr || reader->numChannels < 1 || length > std::numeric_limits<int>::max ())
    {
        entry.status = SampleStatus::wrongType;
        return;
    }

    // Read aside first: a failed read leaves the published buffer as it was.
    const auto numChannels = (int) reader->numChannels;
    const auto numSamples = (int) length;
    juce::AudioBuffer<float> samples (numChannels, numSamples);
    if (! reader->read (&samples, 0, numSamples, 0, true, true))
    {
        entry.status = SampleStatus::wrongType;
        return;
    }

    const auto bitsPerSample = (int) reader->bitsPerSample;
    const auto sampleRate = reader->sampleRate;
    // The format values are copied out above because they belong to the reader.
    reader.reset ();

    // A re-read that changes the file's shape withdraws it from its zones first, so that nobody
    // reads the buffer as loaded while its format and contents change.
    const auto changesShape = entry.status != SampleStatus::loaded || entry.bitsPerSample != bitsPerSample
                           || entry.sampleRate != sampleRate || entry.numChannels != numChannels
                           || entry.lengthInSamples != numSamples;
    // The comparison needs the entry's old values, so it comes before they are overwritten. A file
    // re-read at 44100 instead of 48000 Hz is withdrawn; one with the same format and length stays
    // loaded while its samples are replaced.
    if (changesShape)
        forEachZoneRecord ([&name] (ZoneAndSampleProperties& record)
        {
            if (record.sampleProperties.getName () == name)
                record.sampleProperties.setStatus (SampleStatus::uninitialized);
        });

    entry.status = SampleStatus::loaded;
    entry.bitsPerSample = bitsPerSample;
    entry.sampleRate = sampleRate;
    entry.numChannels = numChannels;
    entry.lengthInSamples = numSamples;

    // A mono file has no right side to play.
    if (numChannels == 1)
        forEachZoneRecord ([&name] (ZoneAndSampleProperties& record)
        {
            // This matches the zone's own sample name, because on a first open the sample
            // properties do not carry the name yet.
            if (record.zoneProperties.getSample () == name && record.zoneProperties.getSide () == 1)
                record.zoneProperties.setSide (0);
        });

    // The buffer object keeps its address for the life of the entry.
    if (entry.audioBuffer.getNumChannels () == numChannels && entry.audioBuffer.getNumSamples () == numSamples)
        for (int channel = 0; channel < numChannels; ++channel)
            entry.audioBuffer.copyFrom (channel, 0, samples, channel, 0, numSamples);
    else
        entry.audioBuffer = std::move (samples);

    updateSampleProperties (name, entry);
}

void SampleManager::updateSampleProperties (const juce::String& name, SampleData& entry)
{
    forEachZoneRecord ([&name, &entry] (ZoneAndSampleProperties& record)
    {
        if (record.sampleProperties.getName () == name)
            publish (record.sampleProperties, entry);
    });
}

void SampleManager::publish (SampleProperties& sampleProperties, SampleData& entry)
{
    // the status last, once every other value describes the file
    sampleProperties.setBitsPerSample (entry.bitsPerSample);
    sampleProperties.setSampleRate (entry.sampleRate);
    sampleProperties.setLengthInSamples (entry.lengthInSamples);
    sampleProperties.setNumChannels (entry.numChannels);
    // The pointer is set for a failed entry as well, so the status, not a non-null pointer, tells
    // whether there is audio to use.
    sampleProperties.setAudioBufferPtr (&entry.audioBuffer);
    sampleProperties.setStatus (entry.status);
}

void SampleManager::reloadAll ()
{
    // By name: a listener told of a change may make a zone drop its sample meanwhile.
    juce::StringArray names;
    for (const auto& entry : sampleList)
        names.add (entry.first);

    for (const auto& name : names)
        if (const auto position = sampleList.find (name); position != sampleList.end ())
            loadSample (name, position->second);
}

// Releases what each record holds by passing an empty new name. The sample names in the preset's
// zones are not changed here.
void SampleManager::clearAllSamples ()
{
    for (int channel = 0; channel < SampleManagerProperties::numChannels; ++channel)
        for (int zone = SampleManagerProperties::numZonesPerChannel - 1; zone >= 0; --zone)
            handleSampleChange (channel, zone, {});
}
