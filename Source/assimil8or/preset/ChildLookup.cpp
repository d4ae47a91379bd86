/*
 * Walks a tree's children with a callback that ends the walk by returning false, and builds the
 * lookups by position and by condition on that early stop.
 */
#include "ChildLookup.h"

#include "utility/ValueTreeHelpers.h"

void forEachIndexedChild (juce::ValueTree parent, const juce::Identifier& type,
                          std::function<bool (juce::ValueTree child, int index)> function)
{
    jassert (function != nullptr);
    auto index = 0;
    forEachChildOfType (parent, type, [&] (juce::ValueTree child)
    {
        // The index advances once per child of the type, so children of other types leave no gaps
        // in the count.
        return function (child, index++);
    });
}

juce::ValueTree getIndexedChild (juce::ValueTree parent, const juce::Identifier& type, int index)
{
    juce::ValueTree found;
    forEachIndexedChild (parent, type, [&] (juce::ValueTree child, int childIndex)
    {
        // A negative index, or one past the last child, matches nothing and leaves the result
        // invalid.
        if (childIndex != index)
            return true;
        found = child;
        return false;
    });
    return found;
}

juce::ValueTree findFirstChild (juce::ValueTree parent, std::function<bool (const juce::ValueTree& child)> matches)
{
    jassert (matches != nullptr);
    juce::ValueTree found;
    forEachChild (parent, [&] (juce::ValueTree child)
    {
        if (! matches (child))
            return true;
        found = child;
        return false;
    });
    return found;
}
