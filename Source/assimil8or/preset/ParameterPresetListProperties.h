#pragma once

#include "utility/ValueTreeWrapper.h"

// The three parameter presets: "default" (the value of every parameter in a new or reset preset),
// "min" and "max" (the lowest and highest allowed value of every numeric parameter). Each is a
// complete preset tree built from embedded XML and marked by its "_type" property; all eight
// channels, and all sixty-four zones, of one parameter preset hold the same values, so users
// usually read channel 0 and its zone 0. They never change once built.
class ParameterPresetListProperties : public ValueTreeWrapper<ParameterPresetListProperties>
{
public:
    static inline const juce::Identifier ParameterPresetListTypeId { "ParameterPresetList" };
    static inline const juce::Identifier TypePropertyId { "_type" };

    static inline const juce::String DefaultParameterPresetType { "default" };
    static inline const juce::String MinParameterPresetType { "min" };
    static inline const juce::String MaxParameterPresetType { "max" };

    // A list of its own holding the three embedded presets.
    ParameterPresetListProperties ();

    // The parameter preset whose "_type" equals 'name' exactly, or an invalid tree.
    juce::ValueTree getParameterPresetVT (const juce::String& name) const;

    // Parses 'xmlText' into a preset tree, marks it with 'name' and appends it; a text that does
    // not parse adds nothing.
    void addParameterPreset (const juce::String& name, const juce::String& xmlText);

    static void initValueTree (juce::ValueTree& tree);

private:
    static void appendParameterPreset (juce::ValueTree& list, const juce::String& name, const juce::String& xmlText);
};
