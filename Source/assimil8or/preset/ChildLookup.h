#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// Finding children in the preset trees. Channels and zones are addressed by their position
// among the children of their type.

// Calls 'function' with each child of the type and its position (from 0) until it returns false.
void forEachIndexedChild (juce::ValueTree parent, const juce::Identifier& type,
                          std::function<bool (juce::ValueTree child, int index)> function);

// The child of the type at 'index', or an invalid tree.
juce::ValueTree getIndexedChild (juce::ValueTree parent, const juce::Identifier& type, int index);

// The first child for which 'matches' holds, or an invalid tree.
juce::ValueTree findFirstChild (juce::ValueTree parent, std::function<bool (const juce::ValueTree& child)> matches);
