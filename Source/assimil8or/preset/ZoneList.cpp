/*
 * Changes zones by copying parameters from one wrapper to another and then putting right the
 * minimum voltages. A full copyFrom carries the voltage along with the rest, so the operations
 * that move zones write their voltages after copying. Which zones are used follows from their
 * samples, so a copy can change the count, and several methods ask for it again afterwards. Apart
 * from the zones themselves, the object holds only references, the channel index and the default
 * zone tree.
 */
#include "ZoneList.h"

#include "assimil8or/preset/EditManager.h"
#include "audio/SampleProperties.h"

#include <algorithm>
#include <iterator>

namespace
{
    // "Maj": the minimum voltages of the zones above the last, from the bottom up
    constexpr double majorScaleVoltages[] { 0.08, 0.25, 0.37, 0.5, 0.67, 0.83, 0.96 };
    constexpr double keyboardStart = 0.04;
    constexpr double keyboardStep = 0.0833;
}

// The zone wrappers and the edit manager are held by reference and must outlive this object.
ZoneList::ZoneList (Zones& zoneWrappers, EditManager& manager, int channel, juce::ValueTree defaultZoneTree)
    : zones (zoneWrappers), editManager (manager), channelIndex (channel), defaultZone (defaultZoneTree)
{
}

int ZoneList::getNumUsedZones () const
{
    return editManager.getNumUsedZones (channelIndex);
}

bool ZoneList::hasSample (int zoneIndex) const
{
    return isValidZone (zoneIndex) && zones[(size_t) zoneIndex].getSample ().isNotEmpty ();
}

// Searches from the bottom, so gaps do not matter: with samples in zones 0, 1 and 3 it gives 3.
// deleteZone relies on this, as it asks before the gap is closed.
int ZoneList::getLastUsedZone () const
{
    for (auto zoneIndex = numZones - 1; zoneIndex >= 0; --zoneIndex)
        if (hasSample (zoneIndex))
            return zoneIndex;
    return -1;
}

void ZoneList::setMinVoltages (int count, const std::function<double (int zoneIndex)>& voltageForZone)
{
    // Starts at count - 2 and at most at zone 6; a count of 1 or less writes nothing. The falling
    // order matters because balanceZones passes a function that gives a higher voltage at each
    // call.
    for (auto zoneIndex = std::min (count, numZones) - 2; zoneIndex >= 0; --zoneIndex)
        zones[(size_t) zoneIndex].setMinVoltage (voltageForZone (zoneIndex), false);
}

void ZoneList::balanceZones (int balanceType)
{
    const auto numUsed = getNumUsedZones ();
    if (numUsed < 2)
        return;

    // each request gives the next voltage up
    std::function<double ()> nextVoltage;
    // Adds the step before returning, so the start itself is never given out. With four used
    // zones, "5V" has steps of 1.25: zone 2 gets 1.25, zone 1 gets 2.5 and zone 0 gets 3.75.
    const auto risingBy = [] (double start, double step)
    {
        return [value = start, step] () mutable
        {
            value += step;
            return value;
        };
    };
    switch (balanceType)
    {
        case fiveVolts: nextVoltage = risingBy (0.0, 5.0 / numUsed); break;
        case tenVolts: nextVoltage = risingBy (EditManager::lowestMinVoltage, 10.0 / numUsed); break;
        case keyboard:
            // the first request gives the start itself
            nextVoltage = [value = keyboardStart] () mutable
            {
                const auto current = value;
                value += keyboardStep;
                return current;
            };
            break;
        // At most seven values are requested, one for each zone above the last of eight, which is
        // the length of the table; the limit keeps the index inside it.
        case major: nextVoltage = [step = size_t { 0 }] () mutable { return majorScaleVoltages[std::min (step++, std::size (majorScaleVoltages) - 1)]; }; break;
        default: return;
    }
    setMinVoltages (numUsed, [&nextVoltage] (int) { return nextVoltage (); });
}

void ZoneList::flipZones (int firstZone, int count)
{
    if (! isValidZone (firstZone) || count < 2 || firstZone + count > numZones)
        return;

    // Swaps from both ends towards the middle. With firstZone 2 and count 5, zones 2 and 6 and
    // zones 3 and 5 change places, and zone 4 stays untouched.
    for (auto step = 0; step < count / 2; ++step)
    {
        auto& upper = zones[(size_t) (firstZone + step)];
        auto& lower = zones[(size_t) (firstZone + count - 1 - step)];
        const auto upperVoltage = upper.getMinVoltage ();
        const auto lowerVoltage = lower.getMinVoltage ();

        // A tree of its own holds the lower zone while that zone is overwritten. Both voltages
        // were read beforehand because each copyFrom replaces them.
        ZoneProperties lowerContent;
        lowerContent.copyFrom (lower.getValueTree (), false);
        lower.copyFrom (upper.getValueTree (), false);
        lower.setMinVoltage (lowerVoltage, true);
        upper.copyFrom (lowerContent.getValueTree (), false);
        upper.setMinVoltage (upperVoltage, true);
    }
}

void ZoneList::copyZone (int zoneIndex, bool settingsOnly, ZoneProperties& clipboard) const
{
    if (! isValidZone (zoneIndex))
        return;

    clipboard.copyFrom (zones[(size_t) zoneIndex].getValueTree (), settingsOnly);
    // pasteZone takes an empty clipboard sample to mean "settings only", so a sample left from an
    // earlier copy must not remain here. A full copy of an unused zone is pasted the same way.
    if (settingsOnly)
        clipboard.setSample ({});
}

void ZoneList::keepMinVoltageInRange (int zoneIndex)
{
    if (! editManager.isMinVoltageInRange (channelIndex, zoneIndex, zones[(size_t) zoneIndex].getMinVoltage ()))
        editManager.resetMinVoltage (channelIndex, zoneIndex);
}

void ZoneList::pasteZone (int zoneIndex, const ZoneProperties& clipboard)
{
    if (! isValidZone (zoneIndex))
        return;

    auto& zone = zones[(size_t) zoneIndex];
    zone.copyFrom (clipboard.getValueTree (), clipboard.getSample ().isEmpty ());
    // copied points may lie beyond the end of this zone's own sample
    editManager.fitPointsToSample (channelIndex, zoneIndex);

    // a zone that stays unused has no place in the voltage range
    if (! hasSample (zoneIndex))
        return;

    // The used zones are counted after the paste, which may have turned an unused zone into a used
    // one. With four used zones, a sample pasted into zone 4 makes five: zone 4 gets -5.0, and
    // zone 3, which had -5.0 until now, has to move up into its new range.
    if (zoneIndex < getNumUsedZones () - 1)
    {
        keepMinVoltageInRange (zoneIndex);
        return;
    }

    // the last used zone; the one above it now reaches down to -5.0
    zone.setMinVoltage (EditManager::lowestMinVoltage, false);
    if (zoneIndex >= 1)
        keepMinVoltageInRange (zoneIndex - 1);
}

bool ZoneList::canInsertZone (int zoneIndex) const
{
    // Zone 0 is excluded because the new voltage needs a zone above it, and zone 7 because there
    // is no place below it.
    return zoneIndex > 0 && zoneIndex < numZones - 1 && hasSample (zoneIndex) && ! hasSample (numZones - 1);
}

void ZoneList::insertZone (int zoneIndex)
{
    if (! canInsertZone (zoneIndex))
        return;

    // Both voltages are read before anything moves. With 3.0 above and 1.0 in this zone, the
    // middle is 2.0.
    const auto ownVoltage = zones[(size_t) zoneIndex].getMinVoltage ();
    const auto middleVoltage = (zones[(size_t) zoneIndex - 1].getMinVoltage () - ownVoltage) * 0.5 + ownVoltage;
    // Goes from the bottom up so that each zone is copied before it is overwritten. The last step
    // copies zoneIndex to the place below it, and that copy keeps the old voltage.
    for (auto source = numZones - 2; source >= zoneIndex; --source)
        zones[(size_t) source + 1].copyFrom (zones[(size_t) source].getValueTree (), false);
    zones[(size_t) zoneIndex].setMinVoltage (middleVoltage, false);

    if (getNumUsedZones () == numZones)
        zones[numZones - 1].setMinVoltage (EditManager::lowestMinVoltage, false);
}

void ZoneList::deleteZone (int zoneIndex)
{
    if (! isValidZone (zoneIndex))
        return;

    // Has to be determined before the zone is emptied, since afterwards its sample is gone. When
    // another zone is deleted, the last used one already has its -5.0 and takes it along when it
    // moves.
    const auto wasLastUsed = hasSample (zoneIndex) && getLastUsedZone () == zoneIndex;
    zones[(size_t) zoneIndex].copyFrom (defaultZone, false);
    if (const auto newLast = getLastUsedZone (); wasLastUsed && newLast >= 0)
        zones[(size_t) newLast].setMinVoltage (EditManager::lowestMinVoltage, false);
    compactZones ();
}

void ZoneList::clearAllZones ()
{
    // Counted once before the loop, because emptying zones changes the number of used ones.
    const auto numUsed = getNumUsedZones ();
    for (auto zoneIndex = 0; zoneIndex < numZones; ++zoneIndex)
        if (zoneIndex < numUsed || hasSample (zoneIndex))
            zones[(size_t) zoneIndex].copyFrom (defaultZone, false);
}

void ZoneList::compactZones ()
{
    for (auto zoneIndex = 0; zoneIndex < numZones - 1; ++zoneIndex)
    {
        if (hasSample (zoneIndex))
            continue;

        // each later used zone moves up into the hole, leaving a hole behind it
        auto hole = zoneIndex;
        // One pass moves each later used zone to the place of the used zone before it, so a wider
        // gap takes several passes. Samples in zones 0, 3 and 5 lie in 0, 1 and 3 after the first
        // pass and in 0, 1 and 2 after the next.
        for (auto later = zoneIndex + 1; later < numZones; ++later)
        {
            if (! hasSample (later))
                continue;
            zones[(size_t) hole].copyFrom (zones[(size_t) later].getValueTree (), false);
            zones[(size_t) later].copyFrom (defaultZone, false);
            hole = later;
        }
        // No later zone had a sample, so the rest is empty and the list is closed.
        if (hole == zoneIndex)
            return;
    }
}

juce::int64 ZoneList::getSliceLength (int zoneIndex, int count) const
{
    juce::int64 sliceLength = 0;
    // Also keeps the division below from dividing by zero.
    if (count < 1)
        return sliceLength;

    editManager.forZones (channelIndex, { zoneIndex }, [&sliceLength, count] (juce::ValueTree, juce::ValueTree sampleTree)
    {
        const SampleProperties sample (sampleTree, WrapMode::existingOnly, ChangeCallbacks::off);
        if (sample.getStatus () == SampleStatus::loaded)
            sliceLength = sample.getLengthInSamples () / count;
    });
    return sliceLength;
}

bool ZoneList::canExplodeZone (int zoneIndex, int count) const
{
    // Each slice becomes a loop too, which is why its length is measured against the shortest
    // loop. hasSample comes first and also rejects an invalid index.
    return hasSample (zoneIndex) && count >= 2 && zoneIndex + count <= numZones
           && getSliceLength (zoneIndex, count) >= EditManager::minimumLoopLength;
}

void ZoneList::setZoneSlice (ZoneProperties& zone, juce::int64 sliceLength, int sliceNumber)
{
    // A slice ends where the next one starts: with a length of 333, slice 2 runs from 666 to 999.
    const auto start = sliceLength * sliceNumber;
    zone.setSampleStart (start, true);
    zone.setSampleEnd (start + sliceLength, true);
    zone.setLoopStart (start, true);
    zone.setLoopLength ((double) sliceLength, true);
}

void ZoneList::explodeZone (int zoneIndex, int count)
{
    if (! canExplodeZone (zoneIndex, count))
        return;

    const auto sliceLength = getSliceLength (zoneIndex, count);
    auto& source = zones[(size_t) zoneIndex];
    // The zone itself becomes slice 0 first. Each copy then starts with the points of slice 0 and
    // gets its own right after.
    setZoneSlice (source, sliceLength, 0);
    for (auto slice = 1; slice < count; ++slice)
    {
        auto& zone = zones[(size_t) (zoneIndex + slice)];
        zone.copyFrom (source.getValueTree (), false);
        setZoneSlice (zone, sliceLength, slice);
    }

    // The copies brought the source's voltage with them, and balanceZones leaves the last used
    // zone as it is, so that zone gets its -5.0 here.
    if (const auto last = getLastUsedZone (); last >= 0)
        zones[(size_t) last].setMinVoltage (EditManager::lowestMinVoltage, false);
    balanceZones (tenVolts);
}
