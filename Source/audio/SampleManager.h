#pragma once

#include "app/AppProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "audio/SampleManagerProperties.h"
#include "audio/SampleProperties.h"
#include "file_system/DirectoryDataProperties.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <map>

class AudioManager;

// Keeps the samples of the edited preset in memory. It follows the "sample" of each of the 64
// zones of the "edit" preset, reads each named file once into a cache shared by every zone that
// names it, and publishes the file's format, state and the address of its samples into that
// zone's "Sample" tree. A new root folder empties the cache; each completed root scan re-reads
// every cached file. Everything runs on the message thread; all work after init happens in its
// change callbacks.
class SampleManager
{
public:
    SampleManager ();
    ~SampleManager ();

    // Binds to the application's trees: "RuntimeRoot", "App", "DirectoryData" and the "edit"
    // preset must exist; "SampleManager" is created under "RuntimeRoot" when missing. Loads
    // nothing: a zone's sample is read when its "sample" next changes.
    void init (juce::ValueTree rootTree);

    // The file a zone's sample name stands for: a name from a preset file or a zip is only read
    // inside the card folder. Invalid for a name that is empty, absolute or leaves the folder.
    static juce::File getSampleFile (const juce::File& folder, const juce::String& sampleName);

    struct SampleData
    {
        int useCount = 1;
        SampleStatus status = SampleStatus::uninitialized;
        int bitsPerSample = 0;
        double sampleRate = 0.0;
        int numChannels = 0;
        juce::int64 lengthInSamples = 0;
        juce::AudioBuffer<float> audioBuffer;
    };

private:
    struct ZoneAndSampleProperties
    {
        ZoneProperties zoneProperties;
        SampleProperties sampleProperties;
    };

    void handleSampleChange (int channelIndex, int zoneIndex, const juce::String& newName);
    SampleData& open (const juce::String& name);
    void close (const juce::String& name);
    void loadSample (const juce::String& name, SampleData& entry);
    void updateSampleProperties (const juce::String& name, SampleData& entry);
    static void publish (SampleProperties& sampleProperties, SampleData& entry);
    void reloadAll ();
    void clearAllSamples ();
    void forEachZoneRecord (const std::function<void (ZoneAndSampleProperties&)>& function);

    RuntimeRootProperties runtimeRootProperties;
    AppProperties appProperties;
    DirectoryDataProperties directoryDataProperties;
    PresetProperties presetProperties;
    SampleManagerProperties sampleManagerProperties;
    std::array<std::array<ZoneAndSampleProperties, SampleManagerProperties::numZonesPerChannel>, SampleManagerProperties::numChannels> zoneAndSampleProperties;
    AudioManager* audioManager = nullptr;
    juce::File rootFolder;
    std::map<juce::String, SampleData> sampleList;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SampleManager)
    JUCE_DECLARE_NON_COPYABLE (SampleManager)
};
