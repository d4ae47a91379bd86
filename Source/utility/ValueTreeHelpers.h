#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// Runs 'function' over the children of 'parent' in order until it returns false. The child
// count is read again before every call: children appended meanwhile are visited, and when the
// function removes the child it was given, the one moving into its place is skipped.
void forEachChild (juce::ValueTree parent, std::function<bool (juce::ValueTree child)> function);

// The same walk, calling 'function' only for the children of the given type.
void forEachChildOfType (juce::ValueTree parent, juce::Identifier type, std::function<bool (juce::ValueTree child)> function);
