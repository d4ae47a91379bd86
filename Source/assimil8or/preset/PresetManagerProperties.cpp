#include "PresetManagerProperties.h"

#include "assimil8or/preset/ChildLookup.h"

PresetManagerProperties::PresetManagerProperties (juce::ValueTree tree, WrapMode wrapMode)
    : ValueTreeWrapper (PresetManagerTypeId, tree, wrapMode)
{
}

juce::ValueTree PresetManagerProperties::getHolder (const juce::String& name) const
{
    return findFirstChild (data, [&name] (const juce::ValueTree& holder)
    {
        return holder.getProperty (NamePropertyId).toString () == name;
    });
}

void PresetManagerProperties::addPreset (const juce::String& name, juce::ValueTree preset)
{
    if (! data.isValid () || getHolder (name).isValid ())
        return;

    juce::ValueTree holder (PresetHolderTypeId);
    holder.setProperty (NamePropertyId, name, nullptr);
    holder.appendChild (preset, nullptr);
    data.appendChild (holder, nullptr);
}

juce::ValueTree PresetManagerProperties::getPresetVT (const juce::String& name) const
{
    const auto holder = getHolder (name);
    return holder.getNumChildren () > 0 ? holder.getChild (0) : juce::ValueTree ();
}
