/*
 * Walks a tree's children with a callback that can end the walk; the typed walk is a filter around
 * the plain one.
 */
#include "ValueTreeHelpers.h"

void forEachChild (juce::ValueTree parent, std::function<bool (juce::ValueTree child)> function)
{
    jassert (function != nullptr);
    for (int index = 0; index < parent.getNumChildren (); ++index)
        if (! function (parent.getChild (index)))
            return;
}

void forEachChildOfType (juce::ValueTree parent, juce::Identifier type, std::function<bool (juce::ValueTree child)> function)
{
    jassert (function != nullptr);
    forEachChild (parent, [&type, &function] (juce::ValueTree child)
    {
        // True skips this child; false would end the whole walk.
        if (child.getType () != type)
            return true;
        return function (child);
    });
}
