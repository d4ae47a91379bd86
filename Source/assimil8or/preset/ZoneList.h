#pragma once

#include "assimil8or/preset/ZoneProperties.h"

#include <array>
#include <functional>

class EditManager;

// The eight zones of one channel of the edited preset, changed as a list: laying out their
// minimum voltages, reversing a run of zones, the zone clipboard, inserting, deleting and
// clearing zones, closing the gaps left by deleted zones and slicing one sample over several
// zones.
//
// A zone is used when its sample is not empty. The used zones lie together from zone 0 on, their
// minimum voltages fall from zone to zone and the last used one has -5.0 (the rules and the
// sample states are the edit manager's). Every write goes through the zone wrappers it is given,
// leaving that wrapper's own callback out (the slice points and the flipped voltages excepted),
// so their owner refreshes what it shows of the zones itself; every other listener hears.
class ZoneList
{
public:
    static constexpr int numZones = 8;
    using Zones = std::array<ZoneProperties, numZones>;

    // The voltage layouts of balanceZones(): "5V", "10V", "Kbd" and "Maj".
    enum BalanceType
    {
        fiveVolts = 0,
        tenVolts,
        keyboard,
        major
    };

    // 'defaultZone' is what an emptied zone becomes.
    ZoneList (Zones& zones, EditManager& editManager, int channelIndex, juce::ValueTree defaultZone);

    int getNumUsedZones () const;
    bool hasSample (int zoneIndex) const;

    // Zones count - 2 down to 0 take voltageForZone (zone) in that order; zone count - 1 keeps
    // its value.
    void setMinVoltages (int count, const std::function<double (int zoneIndex)>& voltageForZone);
    // Lays the minimum voltages of zones 0 to n - 2 out (n used zones, at least 2), from the
    // bottom up: "5V" from 0.0 in steps of 5 / n, "10V" from -5.0 in steps of 10 / n (both
    // starting one step up), "Kbd" from 0.04 in steps of 0.0833 (semitones), "Maj" the steps of a
    // major scale. The steps are added one by one.
    void balanceZones (int balanceType);

    // Reverses the contents of zones firstZone to firstZone + count - 1; every zone keeps its
    // own minimum voltage, written with the wrapper's own callback.
    void flipZones (int firstZone, int count);

    // The clipboard takes the zone; with settingsOnly its sample is empty.
    void copyZone (int zoneIndex, bool settingsOnly, ZoneProperties& clipboard) const;
    // The zone takes the clipboard, its sample only when the clipboard has one, and its points
    // are fitted to its sample. A zone that is used afterwards gets a minimum voltage inside its
    // range (the last used one -5.0, the zone above it then a value inside its own new range);
    // one that stays unused changes no other zone.
    void pasteZone (int zoneIndex, const ZoneProperties& clipboard);

    // Insert duplicates a used zone 1 to 6 into the place below it, moving the later zones down,
    // while zone 7 is free (nothing is pushed out); the duplicate above gets the voltage midway
    // between its old value and that of the zone above.
    bool canInsertZone (int zoneIndex) const;
    void insertZone (int zoneIndex);

    // Empties the zone (it becomes the default zone) and closes the gap; when it was the last
    // used zone, the used zone before it becomes the last one, at -5.0.
    void deleteZone (int zoneIndex);
    // Empties every used zone, and the first n zones (n used) whether used or not.
    void clearAllZones ();
    // Moves the used zones together from zone 0 on, in their order, each with all its values;
    // the places they leave become default zones.
    void compactZones ();

    // Slices of the zone's sample when cut into 'count' pieces: its length / count (the
    // remainder dropped), 0 while the sample is not loaded.
    juce::int64 getSliceLength (int zoneIndex, int count) const;
    // A used zone can be cut into 2 to 8 - zoneIndex slices of at least the shortest loop each.
    bool canExplodeZone (int zoneIndex, int count) const;
    // The zone and the count - 1 zones after it become copies of it, each playing and looping
    // one slice in turn; then the used zones' voltages are spread as "10V".
    void explodeZone (int zoneIndex, int count);
    // Points a zone at slice 'sliceNumber' of 'sliceLength' samples; every listener hears.
    static void setZoneSlice (ZoneProperties& zone, juce::int64 sliceLength, int sliceNumber);

private:
    bool isValidZone (int zoneIndex) const noexcept { return zoneIndex >= 0 && zoneIndex < numZones; }
    // the highest used zone, -1 when none
    int getLastUsedZone () const;
    // a zone's minimum voltage stays when strictly inside its range, else becomes the middle
    void keepMinVoltageInRange (int zoneIndex);

    Zones& zones;
    EditManager& editManager;
    int channelIndex;
    juce::ValueTree defaultZone;
};
