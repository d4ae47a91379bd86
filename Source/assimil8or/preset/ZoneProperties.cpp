/*
 * Wraps one zone's tree, with the header's property list expanded by macros both to move the
 * callbacks and to dispatch changes, so a property added to that list is covered in both places.
 */
#include "ZoneProperties.h"

ZoneProperties::ZoneProperties ()
    : ValueTreeWrapper (ZoneTypeId)
{
}

ZoneProperties::ZoneProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (ZoneTypeId, tree, wrapMode, changeCallbacks)
{
}

ZoneProperties& ZoneProperties::operator= (ZoneProperties&& other) noexcept
{
    // The steps below strip the other wrapper of its callbacks, which here would be this one's
    // own.
    if (this == &other)
        return *this;

    takeOverFrom (other);
    VELTRANE_ZONE_PROPERTIES (VELTRANE_PROPERTY_TAKE_CALLBACK)
    return *this;
}

juce::ValueTree ZoneProperties::create (int id)
{
    ZoneProperties zone;
    zone.setId (id);
    // The tree is reference-counted, so it outlives the local wrapper.
    return zone.getValueTree ();
}

void ZoneProperties::copyFrom (juce::ValueTree sourceZone, bool excludeSample)
{
    const ZoneProperties source (sourceZone, WrapMode::existingOnly);

    if (! excludeSample)
        setSample (source.getSample ());

    setLevelOffset (source.getLevelOffset (), false);
    // An unset point is written as its stored -1, which clears this zone's old value instead of
    // leaving it.
    setLoopLength (PropertyKind::OptionalDouble::toStored (source.getLoopLength ()), false);
    setLoopStart (PropertyKind::OptionalInt64::toStored (source.getLoopStart ()), false);
    setMinVoltage (source.getMinVoltage (), false);
    setPitchOffset (source.getPitchOffset (), false);
    setSampleEnd (PropertyKind::OptionalInt64::toStored (source.getSampleEnd ()), false);
    setSampleStart (PropertyKind::OptionalInt64::toStored (source.getSampleStart ()), false);
    // Copied even when the sample is excluded.
    setSide (source.getSide ());
}

void ZoneProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in child trees; only this zone's own properties
    // count.
    if (tree != data)
        return;

    VELTRANE_ZONE_PROPERTIES (VELTRANE_PROPERTY_DISPATCH)
}
