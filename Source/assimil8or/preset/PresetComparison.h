#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Whether two presets hold the same values: what counts as an unsaved edit. Every parameter of
// the preset, its channels and its zones is compared, matched by position; _id and properties
// outside the parameter lists are not. Values are read through the property classes, so a value
// stored as text equals the same value stored typed, and CV texts compare as (input, amount)
// pairs ("Off 1.0" equals "Off 1.0000"). Each stops at the first difference.
bool arePresetsEqual (juce::ValueTree firstPreset, juce::ValueTree secondPreset);
bool arePresetPropertiesEqual (juce::ValueTree firstPreset, juce::ValueTree secondPreset);
bool areChannelPropertiesEqual (juce::ValueTree firstChannel, juce::ValueTree secondChannel);
bool areZonePropertiesEqual (juce::ValueTree firstZone, juce::ValueTree secondZone);
