#pragma once

#include "assimil8or/preset/PropertyKinds.h"

// One zone of a channel: the sample it plays (and the side of a stereo file), its sample and
// loop points, the lowest voltage that selects it and its pitch and level offsets. The sample
// and loop points are optional: the tree stores -1 (-1.0 for the loop length) for "not set".
#define VELTRANE_ZONE_PARAMETERS(X) \
    X (LevelOffset, "levelOffset", Double,         Flag)   \
    X (LoopLength,  "loopLength",  OptionalDouble, Flag)   \
    X (LoopStart,   "loopStart",   OptionalInt64,  Flag)   \
    X (MinVoltage,  "minVoltage",  Double,         Flag)   \
    X (PitchOffset, "pitchOffset", Double,         Flag)   \
    X (Sample,      "sample",      Text,           NoFlag) \
    X (SampleStart, "sampleStart", OptionalInt64,  Flag)   \
    X (SampleEnd,   "sampleEnd",   OptionalInt64,  Flag)   \
    X (Side,        "side",        Int,            NoFlag)

// _id first, then the parameters: the order of the callbacks and of the change dispatch.
#define VELTRANE_ZONE_PROPERTIES(X) \
    X (Id, "_id", Int, NoFlag) \
    VELTRANE_ZONE_PARAMETERS (X)

class ZoneProperties : public ValueTreeWrapper<ZoneProperties>
{
public:
    static inline const juce::Identifier ZoneTypeId { "Zone" };
    VELTRANE_ZONE_PROPERTIES (VELTRANE_PROPERTY_IDENTIFIER)

    // A new zone tree of its own, with no properties at all; does not listen.
    ZoneProperties ();
    // Wraps 'tree' (or its first "Zone" child, or with createIfMissing a new child of it).
    ZoneProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks = ChangeCallbacks::off);

    // Takes over the other wrapper's tree, type and callbacks; the other keeps its tree and is
    // left without callbacks. A listening wrapper keeps listening, now to the new tree.
    ZoneProperties& operator= (ZoneProperties&& other) noexcept;

    // A new "Zone" tree whose only property is _id.
    static juce::ValueTree create (int id);

    VELTRANE_ZONE_PROPERTIES (VELTRANE_PROPERTY_GETTER)
    VELTRANE_ZONE_PROPERTIES (VELTRANE_PROPERTY_SETTER)

    // Copies the nine zone parameters of 'sourceZone' into this zone (the sample only when
    // excludeSample is false), each without this wrapper's own callback; _id and any other
    // property stay. Listeners hear: sample, levelOffset, loopLength, loopStart, minVoltage,
    // pitchOffset, sampleEnd, sampleStart, side (only the values that change).
    void copyFrom (juce::ValueTree sourceZone, bool excludeSample);

    VELTRANE_ZONE_PROPERTIES (VELTRANE_PROPERTY_CALLBACK)

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
