/*
 * Edits a preset through wrappers bound once to its channels, zones and sample states; init must
 * run before the other methods, since they read those wrappers. Two rules shape the code: the used
 * zones of a channel lie together from zone 0, so their count is also the index of the first free
 * zone, and their minimum voltages fall with the index, the last used one sitting at the bottom of
 * the range. Dropped files are checked, imported into the current folder, assigned to zones,
 * fitted and paired for stereo, and only then are the voltages spread.
 */
#include "EditManager.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/ZonePoints.h"
#include "audio/AudioManager.h"
#include "audio/SampleManagerProperties.h"
#include "utility/SafeFileWriter.h"

#include <cmath>
#include <filesystem>

namespace
{
    constexpr double lowestVoltage = EditManager::lowestMinVoltage;
    constexpr double highestVoltage = 5.0;
    // The distance clampMinVoltage keeps from both neighbours, so that two zones do not end up
    // with the same minimum.
    constexpr double voltageMargin = 0.01;
    constexpr int stereoRightChannelMode = 2;

    // Comparing paths misses one file reached by two spellings or through a link, so the file
    // system is asked as well. The overload with an error code does not throw; when it fails, for
    // example on a missing file, the files count as different.
    bool isSameFile (const juce::File& first, const juce::File& second)
    {
        if (first == second)
            return true;
        std::error_code error;
        return std::filesystem::equivalent (std::filesystem::path (first.getFullPathName ().toStdString ()),
                                            std::filesystem::path (second.getFullPathName ().toStdString ()), error);
    }

    // "kick.wav" taken: "kick-2.wav", "kick-3.wav", ...
    juce::File getFreeSibling (const juce::File& file)
    {
        const auto name = file.getFileName ();
        // Only the last dot splits the name: "kick.v1.wav" becomes "kick.v1-2.wav". A dot at
        // position 0 does not count as the start of an extension, so ".wav" becomes ".wav-2".
        const auto lastDot = name.lastIndexOfChar ('.');
        const auto stem = lastDot > 0 ? name.substring (0, lastDot) : name;
        const auto extension = lastDot > 0 ? name.substring (lastDot) : juce::String ();
        for (int number = 2;; ++number)
            if (const auto candidate = file.getSiblingFile (stem + "-" + juce::String (number) + extension); ! candidate.exists ())
                return candidate;
    }
}

EditManager::EditManager () = default;

void EditManager::init (juce::ValueTree rootTree, juce::ValueTree editPresetTree)
{
    PersistentRootProperties persistentRootProperties (rootTree);
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);

    const auto& parameterPresets = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ();
    const auto bindParameterPreset = [&parameterPresets] (const juce::String& name, ChannelProperties& channel, ZoneProperties& zone)
    {
        // This wrapper is only a way to the trees: the channel and zone wrappers passed in hold
        // their own references after it is gone. The limits and defaults are read from the first
        // channel and its first zone.
        PresetProperties preset (parameterPresets.getParameterPresetVT (name));
        channel.wrap (preset.getChannelVT (0), WrapMode::existingOnly, ChangeCallbacks::off);
        zone.wrap (channel.getZoneVT (0), WrapMode::existingOnly, ChangeCallbacks::off);
    };
    bindParameterPreset ("min", minChannelProperties, minZoneProperties);
    bindParameterPreset ("max", maxChannelProperties, maxZoneProperties);
    bindParameterPreset ("default", defaultChannelProperties, defaultZoneProperties);

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    auto runtimeRoot = runtimeRootProperties.getValueTree ();
    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    // assignSamples and importIntoFolder test this pointer for null before using it;
    // convertIntoFolder does not and relies on its caller.
    audioManager = systemServices.getAudioManager ();

    presetProperties.wrap (editPresetTree, WrapMode::existingOnly, ChangeCallbacks::off);

    // The sample cache fills this tree later; binding to it now keeps the zones' sample states
    // in step with the cache whichever of the two starts first.
    SampleManagerProperties sampleManagerProperties (runtimeRoot, WrapMode::createIfMissing);

    // Returning false ends a walk, so trees beyond the fixed arrays are not bound. Each zone is
    // bound together with the sample state at the same channel and zone index; fitting and stereo
    // pairing rely on the two belonging together.
    presetProperties.forEachChannel ([this, &sampleManagerProperties] (juce::ValueTree channel, int channelIndex)
    {
        if (channelIndex >= numChannels)
            return false;
        auto& channelWrapper = channelProperties[(size_t) channelIndex];
        channelWrapper.wrap (channel, WrapMode::existingOnly, ChangeCallbacks::off);
        channelWrapper.forEachZone ([this, channelIndex, &sampleManagerProperties] (juce::ValueTree zone, int zoneIndex)
        {
            if (zoneIndex >= numZones)
                return false;
            auto& record = zoneRecords[(size_t) channelIndex][(size_t) zoneIndex];
            record.zoneProperties.wrap (zone, WrapMode::existingOnly, ChangeCallbacks::off);
            record.sampleProperties.wrap (sampleManagerProperties.getSamplePropertiesVT (channelIndex, zoneIndex),
                                          WrapMode::existingOnly, ChangeCallbacks::off);
            return true;
        });
        return true;
    });
}

bool EditManager::isValidZone (int channelIndex, int zoneIndex) const noexcept
{
    return channelIndex >= 0 && channelIndex < numChannels && zoneIndex >= 0 && zoneIndex < numZones;
}

double EditManager::getZoneMinVoltage (int channelIndex, int zoneIndex) const
{
    // The indices are not checked here, so a caller must know they are valid before the arrays are
    // accessed.
    return zoneRecords[(size_t) channelIndex][(size_t) zoneIndex].zoneProperties.getMinVoltage ();
}

// Counts the zones that name a sample, whether or not it could be loaded. Callers take the result
// minus 1 as the last used zone, which is right only while the used zones have no gap. A channel
// out of range counts as empty.
int EditManager::getNumUsedZones (int channelIndex) const
{
    if (channelIndex < 0 || channelIndex >= numChannels)
        return 0;
    int used = 0;
    for (const auto& record : zoneRecords[(size_t) channelIndex])
        if (record.zoneProperties.getSample ().isNotEmpty ())
            ++used;
    return used;
}

// The zone with the next higher index gives the lower limit and the one above gives the upper.
// With used zones at 3, 1, -1 and -5, zone 1 gets { -1, 3 }. zonesToSkip passes over that many
// zones directly above: zone 2 with one skipped gets { -5, 3 }. Where there is no such neighbour,
// the end of the whole range takes its place.
std::pair<double, double> EditManager::getVoltageBoundaries (int channelIndex, int zoneIndex, int zonesToSkip) const
{
    const auto usedZones = getNumUsedZones (channelIndex);
    const auto below = zoneIndex + 1;
    const auto above = zoneIndex - zonesToSkip - 1;
    const auto lower = zoneIndex < usedZones - 1 && isValidZone (channelIndex, below) ? getZoneMinVoltage (channelIndex, below) : lowestVoltage;
    const auto upper = zoneIndex > zonesToSkip && isValidZone (channelIndex, above) ? getZoneMinVoltage (channelIndex, above) : highestVoltage;
    return { lower, upper };
}

double EditManager::clampMinVoltage (int channelIndex, int zoneIndex, double voltage) const
{
    // The last used zone has no freedom: it must reach down to the bottom, whatever voltage is
    // asked for.
    if (zoneIndex == getNumUsedZones (channelIndex) - 1)
        return lowestVoltage;

    const auto [lower, upper] = getVoltageBoundaries (channelIndex, zoneIndex, 0);
    // Between neighbours at -1 and 3 the result lies from -0.99 to 2.99, so a request for 4 gives
    // 2.99.
    const auto lowest = lower + voltageMargin;
    const auto highest = upper - voltageMargin;
    if (voltage > highest)
        return highest;
    if (voltage < lowest)
        return lowest;
    return voltage;
}

// Tests a value without changing it, in three cases. With three used zones, zone 2 must be exactly
// at the bottom, zones from 3 on must hold 0.0, and zones 0 and 1 must lie strictly between their
// neighbours. The margin of clampMinVoltage is not demanded here, so 2.995 below a neighbour at 3
// still passes.
bool EditManager::isMinVoltageInRange (int channelIndex, int zoneIndex, double voltage) const
{
    const auto usedZones = getNumUsedZones (channelIndex);
    if (zoneIndex == usedZones - 1)
        return voltage == lowestVoltage;
    if (zoneIndex + 1 > usedZones)
        return voltage == 0.0; // the default of a zone without a sample
    const auto [lower, upper] = getVoltageBoundaries (channelIndex, zoneIndex, 0);
    return lower < voltage && voltage < upper;
}

void EditManager::resetMinVoltage (int channelIndex, int zoneIndex)
{
    if (! isValidZone (channelIndex, zoneIndex))
        return;
    auto& zone = zoneRecords[(size_t) channelIndex][(size_t) zoneIndex].zoneProperties;
    if (zoneIndex == getNumUsedZones (channelIndex) - 1)
    {
        zone.setMinVoltage (lowestVoltage, false);
        return;
    }
    const auto [lower, upper] = getVoltageBoundaries (channelIndex, zoneIndex, 0);
    // The middle of the free range: between -1 and 3 this is 4 * 0.5 - 1 = 1.
    zone.setMinVoltage ((upper - lower) * 0.5 + lower, false);
}

// The largest loop start that the edit mode of the channel allows. Either the loop's end is fixed
// and the start may approach it, or the loop's length is fixed and the whole loop may move up to
// the end of the sample.
juce::int64 EditManager::getMaxLoopStart (int channelIndex, int zoneIndex) const
{
    if (! isValidZone (channelIndex, zoneIndex))
        return 0;
    const auto& record = zoneRecords[(size_t) channelIndex][(size_t) zoneIndex];
    const auto loopStart = record.zoneProperties.getLoopStart ().value_or (0);

    if (channelProperties[(size_t) channelIndex].getLoopLengthIsEnd ())
    {
        // the loop is edited by its end, which stays where it is
        const auto loopLength = record.zoneProperties.getLoopLength ().value_or (minZoneProperties.getLoopLength ().value_or (4.0));
        // A start of 100 and a length of 50 put the end at 150, so the start may go up to 150 less
        // the shortest loop.
        return loopStart + ZonePoints::toWholeSamples (loopLength) - minimumLoopLength;
    }

    const auto sampleLength = record.sampleProperties.getLengthInSamples ();
    if (sampleLength < minimumLoopLength)
        return 0;
    // With no length stored, the loop runs from its start to the sample's end, so the result is
    // the present start: 1000 - (1000 - 300) = 300. A stored length of 200 gives 800.
    const auto loopLength = record.zoneProperties.getLoopLength ().value_or ((double) (sampleLength - loopStart));
    return sampleLength - ZonePoints::toWholeSamples (loopLength);
}

// Indices out of range are passed over silently; the others are served in the order given, a
// repeated one once per mention.
void EditManager::forChannels (const std::vector<int>& channelIndices, const std::function<void (juce::ValueTree channel)>& function) const
{
    for (const auto channelIndex : channelIndices)
        if (channelIndex >= 0 && channelIndex < numChannels)
            function (channelProperties[(size_t) channelIndex].getValueTree ());
}

// Hands over each zone together with its sample state, under the same rules for bad and repeated
// indices as forChannels.
void EditManager::forZones (int channelIndex, const std::vector<int>& zoneIndices,
                            const std::function<void (juce::ValueTree zone, juce::ValueTree sample)>& function) const
{
    for (const auto zoneIndex : zoneIndices)
        if (isValidZone (channelIndex, zoneIndex))
        {
            const auto& record = zoneRecords[(size_t) channelIndex][(size_t) zoneIndex];
            function (record.zoneProperties.getValueTree (), record.sampleProperties.getValueTree ());
        }
}

// Groups 0 to 3 stand for the preset's separate A to D properties. Any other number reads as "Off"
// here and as width 0.0 below, and the two setters ignore it.
juce::String EditManager::getXfadeGroupCv (int group) const
{
    switch (group)
    {
        case 0: return presetProperties.getXfadeACV ();
        case 1: return presetProperties.getXfadeBCV ();
        case 2: return presetProperties.getXfadeCCV ();
        case 3: return presetProperties.getXfadeDCV ();
        default: return "Off";
    }
}

void EditManager::setXfadeGroupCv (int group, const juce::String& cvInput)
{
    switch (group)
    {
        case 0: presetProperties.setXfadeACV (cvInput, true); break;
        case 1: presetProperties.setXfadeBCV (cvInput, true); break;
        case 2: presetProperties.setXfadeCCV (cvInput, true); break;
        case 3: presetProperties.setXfadeDCV (cvInput, true); break;
        default: break;
    }
}

double EditManager::getXfadeGroupWidth (int group) const
{
    switch (group)
    {
        case 0: return presetProperties.getXfadeAWidth ();
        case 1: return presetProperties.getXfadeBWidth ();
        case 2: return presetProperties.getXfadeCWidth ();
        case 3: return presetProperties.getXfadeDWidth ();
        default: return 0.0;
    }
}

void EditManager::setXfadeGroupWidth (int group, double width)
{
    switch (group)
    {
        case 0: presetProperties.setXfadeAWidth (width, true); break;
        case 1: presetProperties.setXfadeBWidth (width, true); break;
        case 2: presetProperties.setXfadeCWidth (width, true); break;
        case 3: presetProperties.setXfadeDWidth (width, true); break;
        default: break;
    }
}

// Returns false only when the drop is refused as a whole, before anything has changed. True means
// it was accepted, even if no file could be used; those that failed on import are added to
// unusableFiles when the caller passes a list.
bool EditManager::assignSamples (int channelIndex, int startZone, const juce::StringArray& files, juce::StringArray* unusableFiles)
{
    if (audioManager == nullptr || channelIndex < 0 || channelIndex >= numChannels || startZone < 0 || startZone >= numZones)
        return false;
    // All paths are checked before the first zone is touched, so one unsuitable file cannot leave
    // a half-finished drop.
    for (const auto& path : files)
        if (! juce::File::isAbsolutePath (path) || ! audioManager->isAudioFile (juce::File (path)))
            return false;
    if (files.isEmpty ())
        return true;

    // Taken before the loop fills any zones, because the spreading of the voltages needs the old
    // count.
    const auto usedBefore = getNumUsedZones (channelIndex);
    // Zones stay contiguous from the top.
    startZone = std::min (startZone, usedBefore);

    // Without an absolute recent folder this stays an empty File, which makes each import fail and
    // its file count as unusable.
    const auto currentFolder = juce::File::isAbsolutePath (appProperties.getMostRecentFolder ())
                                   ? juce::File (appProperties.getMostRecentFolder ())
                                   : juce::File ();

    // A file that cannot be read or converted is passed over: the next file takes its zone.
    int numAssigned = 0;
    int numUnusable = 0;
    for (int fileIndex = 0; fileIndex < files.size () && startZone + numAssigned < numZones; ++fileIndex)
    {
        const auto usedFile = importIntoFolder (juce::File (files[fileIndex]), currentFolder);
        if (usedFile == juce::File ())
        {
            ++numUnusable;
            if (unusableFiles != nullptr)
                unusableFiles->add (files[fileIndex]);
            continue;
        }

        // The count grows only after a successful import, so a failed file leaves no empty zone:
        // if the second of three files fails, the third takes the zone after the first.
        const auto zoneIndex = startZone + numAssigned++;
        auto& record = zoneRecords[(size_t) channelIndex][(size_t) zoneIndex];

        // the sample cache reads the file and publishes its state before this returns
        record.zoneProperties.setSample (usedFile.getFileName ());
        record.zoneProperties.setSide (0);

        // Both steps read the sample state, so they must come after setSample.
        fitPointsToSample (record);
        pairStereoZone (channelIndex, zoneIndex);
    }
    if (numAssigned == 0)
        return true;

    // the files past zone 7 take their voltage steps all the same
    const auto lastZone = startZone + files.size () - numUnusable - 1;
    spreadAddedZoneVoltages (channelIndex, startZone, lastZone, usedBefore);

    // Counted again, since the drop may have added zones. The spreading leaves the last used zone
    // out and depends on this line to set it to the bottom.
    if (const auto usedAfter = getNumUsedZones (channelIndex); usedAfter > 0)
        zoneRecords[(size_t) channelIndex][(size_t) (usedAfter - 1)].zoneProperties.setMinVoltage (lowestVoltage, false);
    return true;
}

void EditManager::fitPointsToSample (int channelIndex, int zoneIndex)
{
    if (isValidZone (channelIndex, zoneIndex))
        fitPointsToSample (zoneRecords[(size_t) channelIndex][(size_t) zoneIndex]);
}

void EditManager::fitPointsToSample (ZoneRecord& record)
{
    // Only a sample that is really there gives a length to fit to.
    const auto& sample = record.sampleProperties;
    const auto length = sample.getLengthInSamples ();
    if (sample.getStatus () != SampleStatus::loaded || length < minimumLoopLength)
        return;

    auto& zone = record.zoneProperties;
    // Only points beyond the sample move: at a length of 1000 a start of 1200 becomes 999. A point
    // that is not stored stays that way.
    if (const auto sampleStart = zone.getSampleStart (); sampleStart.has_value () && *sampleStart > length)
        zone.setSampleStart (length - 1, false);
    if (const auto sampleEnd = zone.getSampleEnd (); sampleEnd.has_value () && *sampleEnd > length)
        zone.setSampleEnd (length - 1, false);
    // The start is moved first, to leave room for the shortest loop; the length below is then
    // measured from the corrected start.
    if (zone.getLoopStart ().value_or (0) + minimumLoopLength > length)
        zone.setLoopStart (length - minimumLoopLength, false);

    const auto loopStart = zone.getLoopStart ().value_or (0);
    const auto loopLength = zone.getLoopLength ().value_or ((double) minimumLoopLength);
    // Infinity and NaN need their own test, because a comparison with NaN is false and would let
    // it through. At a length of 1000, a loop from 800 with length 300 is cut to 200.
    if (! std::isfinite (loopLength) || (double) loopStart + loopLength > (double) length)
        zone.setLoopLength ((double) (length - loopStart), false);
}

// The last channel has no neighbour to take the right side, and a channel that is itself a right
// side cannot start another pair.
bool EditManager::canPairStereoZone (int channelIndex, int zoneIndex) const
{
    if (! isValidZone (channelIndex, zoneIndex) || channelIndex + 1 >= numChannels
        || channelProperties[(size_t) channelIndex].getChannelMode () == stereoRightChannelMode)
        return false;

    // The right side goes into the next channel's zone of the same index, which must be free.
    // A preset file leaves out a channel whose first zone names no sample, so a right side
    // on any other zone of such a channel would be lost on saving.
    const auto& nextChannel = zoneRecords[(size_t) channelIndex + 1];
    return nextChannel[(size_t) zoneIndex].zoneProperties.getSample ().isEmpty ()
        && (zoneIndex == 0 || nextChannel[0].zoneProperties.getSample ().isNotEmpty ());
}

// Does nothing unless the sample is loaded, has exactly two channels and the neighbouring zone may
// be taken, so it can be called after each assignment.
void EditManager::pairStereoZone (int channelIndex, int zoneIndex)
{
    const auto& record = zoneRecords[(size_t) channelIndex][(size_t) zoneIndex];
    if (record.sampleProperties.getStatus () != SampleStatus::loaded || record.sampleProperties.getNumChannels () != 2
        || ! canPairStereoZone (channelIndex, zoneIndex))
        return;

    auto& partner = zoneRecords[(size_t) channelIndex + 1][(size_t) zoneIndex].zoneProperties;
    // The mode belongs to the whole neighbouring channel, not just to this zone.
    channelProperties[(size_t) channelIndex + 1].setChannelMode (stereoRightChannelMode, false);
    partner.setSide (1);
    partner.setSampleStart (-1, false);
    partner.setSampleEnd (-1, false);
    partner.setLoopStart (-1, false);
    partner.setLoopLength (-1.0, false);
    // The name comes last: setting it makes the sample cache read the file, and by then the
    // partner's mode, side and points are in place.
    partner.setSample (record.zoneProperties.getSample ());
}

// Gives the added zones evenly falling voltages. Four files on an empty channel: the anchor is 5,
// the step -10 / 4 = -2.5, and zones 0 to 2 get 2.5, 0 and -2.5; the caller then sets zone 3 to
// -5.
void EditManager::spreadAddedZoneVoltages (int channelIndex, int startZone, int lastZone, int numUsedBefore)
{
    // Nothing was added below the old last zone.
    if (lastZone <= numUsedBefore - 1)
        return;

    // The zones up to the one above the old last zone keep their values; the lowest of them is
    // the anchor the new zones fall from (+5.0 when there is none). Anchoring at +5.0 while
    // those zones keep their values would put a new zone above a kept one.
    const auto lastKeptZone = numUsedBefore - 2;
    const auto anchor = lastKeptZone >= 0 ? getZoneMinVoltage (channelIndex, lastKeptZone) : highestVoltage;

    // Dropped on the first free zone: the old last zone (at -5.0) is spread as well.
    if (startZone > 0 && startZone == numUsedBefore)
        --startZone;

    // The range below the anchor takes one step per dropped file from the start zone on, files
    // past zone 7 included; the zones placed take their steps from the top, and the last used
    // zone is set to -5.0 afterwards.
    const auto step = (lowestVoltage - anchor) / (double) (lastZone - startZone + 1);
    // Steps count from the start zone, but kept zones are not written. Take zones at 3, 1 and -5
    // with two files dropped on zone 3: the anchor is 1, the start moves to 2 and the step is -6 /
    // 3 = -2, so zone 2 gets -1 and zone 3 gets -3. Zone 4 is left to the caller.
    for (int zoneIndex = std::max (startZone, lastKeptZone + 1); zoneIndex < std::min (lastZone, numZones); ++zoneIndex)
        zoneRecords[(size_t) channelIndex][(size_t) zoneIndex].zoneProperties.setMinVoltage ((zoneIndex - startZone + 1) * step + anchor, false);
}

// Returns the file the zone should name, which lies in the folder, or an empty File when nothing
// usable came about. A playable file already there is used in place; an unplayable one is
// converted even if it is there.
juce::File EditManager::importIntoFolder (const juce::File& file, const juce::File& folder) const
{
    if (audioManager == nullptr || folder == juce::File ())
        return {};
    if (audioManager->isAssimil8orSupportedAudioFile (file))
        return file.getParentDirectory () == folder ? file : copyIntoFolder (file, folder);
    return convertIntoFolder (file, folder);
}

juce::File EditManager::copyIntoFolder (const juce::File& file, const juce::File& folder) const
{
    auto target = folder.getChildFile (file.getFileName ());
    if (target.exists ())
    {
        // The same file, or another with equal content, is reused, so dropping it twice makes no
        // second copy. A folder that has the name fails both tests and leads to a numbered name.
        if (isSameFile (file, target) || (target.existsAsFile () && target.hasIdenticalContentTo (file)))
            return target;
        target = getFreeSibling (target); // keep both
    }

    // The copy is complete or absent: a failed one (a full card) names no file, so the zone
    // stays as it was and the caller reports the dropped file.
    if (SafeFileWriter::copyFile (file, target, SafeFileWriter::Existing::keep).failed ())
        return {};
    return target;
}

juce::File EditManager::convertIntoFolder (const juce::File& file, const juce::File& folder) const
{
    using WriteResult = AudioManager::WriteResult;
    const auto target = folder.getChildFile (AudioManager::getWavFileName (file));

    // A WAV here that the Assimil8or cannot play is replaced by its playable form.
    if (! target.exists () || isSameFile (file, target))
        return audioManager->convertToAssimil8orWav (file, target) == WriteResult::written ? target : juce::File ();

    // Another file has the name: keep it, unless it already is this very conversion.
    const auto freeTarget = getFreeSibling (target);
    // The result must exist before it can be compared, so it is first written under the free name
    // and deleted again if the target turns out to hold the same bytes.
    if (audioManager->convertToAssimil8orWav (file, freeTarget) != WriteResult::written)
        return {};
    if (target.existsAsFile () && target.hasIdenticalContentTo (freeTarget))
    {
        freeTarget.deleteFile ();
        return target;
    }
    return freeTarget;
}
