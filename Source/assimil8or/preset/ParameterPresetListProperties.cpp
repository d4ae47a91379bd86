/*
 * Parses the embedded default, min and max preset texts into trees and finds them again by name.
 * Built-in presets and those a caller adds go through one append function, which parses, tags and
 * adds in that order, so a text that fails at either parsing step leaves the list as it was.
 */
#include "ParameterPresetListProperties.h"

#include "assimil8or/preset/ChildLookup.h"

#include <BinaryData.h>

namespace
{
    juce::String embeddedText (const char* data, int size)
    {
        return juce::String::fromUTF8 (data, size);
    }
}

ParameterPresetListProperties::ParameterPresetListProperties ()
    : ValueTreeWrapper (ParameterPresetListTypeId)
{
}

void ParameterPresetListProperties::initValueTree (juce::ValueTree& tree)
{
    appendParameterPreset (tree, DefaultParameterPresetType, embeddedText (BinaryData::DefaultPreset_xml, BinaryData::DefaultPreset_xmlSize));
    appendParameterPreset (tree, MinParameterPresetType, embeddedText (BinaryData::MinPreset_xml, BinaryData::MinPreset_xmlSize));
    appendParameterPreset (tree, MaxParameterPresetType, embeddedText (BinaryData::MaxPreset_xml, BinaryData::MaxPreset_xmlSize));
}

void ParameterPresetListProperties::addParameterPreset (const juce::String& name, const juce::String& xmlText)
{
    appendParameterPreset (data, name, xmlText);
}

void ParameterPresetListProperties::appendParameterPreset (juce::ValueTree& list, const juce::String& name, const juce::String& xmlText)
{
    if (! list.isValid ())
        return;

    const auto xml = juce::XmlDocument::parse (xmlText);
    if (xml == nullptr)
        return;

    auto preset = juce::ValueTree::fromXml (*xml);
    if (! preset.isValid ())
        return;

    // Set after parsing, so the given name replaces a _type that the XML itself may carry.
    preset.setProperty (TypePropertyId, name, nullptr);
    list.appendChild (preset, nullptr);
}

juce::ValueTree ParameterPresetListProperties::getParameterPresetVT (const juce::String& name) const
{
    // The search stops at the first match, so a preset added later under a name already in the
    // list is not found by it.
    return findFirstChild (data, [&name] (const juce::ValueTree& preset)
    {
        return preset.getProperty (TypePropertyId).toString () == name;
    });
}
