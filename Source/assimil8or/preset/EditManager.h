#pragma once

#include "app/AppProperties.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "audio/SampleProperties.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

class AudioManager;

// Operations on the edited preset that span several zones, channels or files: the layout of a
// channel's zone minimum voltages, the crossfade groups, the upper bound of a loop start,
// iteration over chosen channels and zones, and the assignment of dropped files to zones (with
// conversion to WAV and stereo pairing). It keeps no state beyond its bindings to the "edit"
// preset and the sample states; every answer is computed from the trees.
//
// Zones are used from the top: zone 0 takes the highest voltages, a zone's "minVoltage" is the
// lowest voltage that still selects it, and the last used zone always has -5.0.
class EditManager
{
public:
    EditManager ();

    // Binds to the "edit" preset, the application's "App" tree, the parameter presets and the
    // zones' sample states. Creates the "SampleManager" tree under "RuntimeRoot" when the sample
    // cache has not yet done so, so that the bindings see the samples it publishes later.
    void init (juce::ValueTree rootTree, juce::ValueTree editPresetTree);

    int getNumUsedZones (int channelIndex) const;
    // (lower bound, upper bound) of a zone's minimum voltage: the next zone's value (or -5.0) and
    // the value of the zone 'zonesToSkip' + 1 above (or +5.0).
    std::pair<double, double> getVoltageBoundaries (int channelIndex, int zoneIndex, int zonesToSkip) const;
    double clampMinVoltage (int channelIndex, int zoneIndex, double voltage) const;
    bool isMinVoltageInRange (int channelIndex, int zoneIndex, double voltage) const;
    void resetMinVoltage (int channelIndex, int zoneIndex);

    // Brings the zone's sample and loop points inside its sample, once that is loaded.
    void fitPointsToSample (int channelIndex, int zoneIndex);

    // The largest loop start the zone's loop editor accepts.
    juce::int64 getMaxLoopStart (int channelIndex, int zoneIndex) const;

    void forChannels (const std::vector<int>& channelIndices, const std::function<void (juce::ValueTree channel)>& function) const;
    void forZones (int channelIndex, const std::vector<int>& zoneIndices,
                   const std::function<void (juce::ValueTree zone, juce::ValueTree sample)>& function) const;

    // Crossfade groups 0 to 3 (A to D); "Off" and 0.0 for any other group, whose setters do nothing.
    juce::String getXfadeGroupCv (int group) const;
    void setXfadeGroupCv (int group, const juce::String& cvInput);
    double getXfadeGroupWidth (int group) const;
    void setXfadeGroupWidth (int group, double width);

    // Assigns the files (full paths, sorted by the caller) to the channel's zones from startZone
    // on; files past zone 7 are ignored. Files outside the current folder are copied into it,
    // files the Assimil8or cannot play are converted to WAV there; an existing different file of
    // the same name is never replaced (the new one gets a free name). A start zone beyond the
    // first free zone starts there. Returns false, changing nothing, when a path is not an
    // audio file.
    // A file that cannot be read, copied or converted takes no zone and changes nothing: the
    // other files take the zones as if it had not been dropped, and its path is added to
    // 'unusableFiles' (when given) for the caller to report.
    bool assignSamples (int channelIndex, int startZone, const juce::StringArray& files, juce::StringArray* unusableFiles = nullptr);

    // What a dropped file is used as in 'folder': the file itself when it lies there and the
    // Assimil8or plays it, else a copy or a converted WAV there; invalid when the copy or the
    // conversion fails.
    juce::File importIntoFolder (const juce::File& file, const juce::File& folder) const;

    static constexpr int numChannels = 8;
    static constexpr int numZones = 8;
    // the minimum voltage of the last used zone
    static constexpr double lowestMinVoltage = -5.0;
    // the shortest loop a zone may have, in samples
    static constexpr juce::int64 minimumLoopLength = 4;

private:
    struct ZoneRecord
    {
        ZoneProperties zoneProperties;
        SampleProperties sampleProperties;
    };

    bool isValidZone (int channelIndex, int zoneIndex) const noexcept;
    double getZoneMinVoltage (int channelIndex, int zoneIndex) const;
    void fitPointsToSample (ZoneRecord& zone);
    // Whether a stereo sample on this zone may take the next channel's zone of the same index
    // as its right side: the channel is not itself a right side, that zone names no sample, and
    // the pair can be saved (the zone is the first one, or the next channel's first zone names
    // a sample). Every pairing asks this.
    bool canPairStereoZone (int channelIndex, int zoneIndex) const;
    void pairStereoZone (int channelIndex, int zoneIndex);
    void spreadAddedZoneVoltages (int channelIndex, int startZone, int lastZone, int numUsedBefore);
    juce::File copyIntoFolder (const juce::File& file, const juce::File& folder) const;
    juce::File convertIntoFolder (const juce::File& file, const juce::File& folder) const;

    PresetProperties presetProperties;
    AppProperties appProperties;
    ChannelProperties defaultChannelProperties;
    ChannelProperties minChannelProperties;
    ChannelProperties maxChannelProperties;
    ZoneProperties defaultZoneProperties;
    ZoneProperties minZoneProperties;
    ZoneProperties maxZoneProperties;
    std::array<ChannelProperties, numChannels> channelProperties;
    std::array<std::array<ZoneRecord, numZones>, numChannels> zoneRecords;
    AudioManager* audioManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (EditManager)
};
