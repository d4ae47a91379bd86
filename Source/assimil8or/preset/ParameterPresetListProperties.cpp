#include "ParameterPresetListProperties.h"

#include "assimil8or/preset/ChildLookup.h"

#include <BinaryData.h>

#include <future>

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
    // The three texts (some milliseconds of XML each, read while the program starts) are read
    // side by side and appended in their order.
    const auto read = [] (const juce::String& name, const char* data, int size) { return readParameterPreset (name, embeddedText (data, size)); };
    auto minPreset = std::async (std::launch::async, read, MinParameterPresetType, BinaryData::MinPreset_xml, BinaryData::MinPreset_xmlSize);
    auto maxPreset = std::async (std::launch::async, read, MaxParameterPresetType, BinaryData::MaxPreset_xml, BinaryData::MaxPreset_xmlSize);
    appendParameterPreset (tree, read (DefaultParameterPresetType, BinaryData::DefaultPreset_xml, BinaryData::DefaultPreset_xmlSize));
    appendParameterPreset (tree, minPreset.get ());
    appendParameterPreset (tree, maxPreset.get ());
}

void ParameterPresetListProperties::addParameterPreset (const juce::String& name, const juce::String& xmlText)
{
    appendParameterPreset (data, readParameterPreset (name, xmlText));
}

juce::ValueTree ParameterPresetListProperties::readParameterPreset (const juce::String& name, const juce::String& xmlText)
{
    const auto xml = juce::XmlDocument::parse (xmlText);
    if (xml == nullptr)
        return {};

    auto preset = juce::ValueTree::fromXml (*xml);
    if (preset.isValid ())
        preset.setProperty (TypePropertyId, name, nullptr);
    return preset;
}

void ParameterPresetListProperties::appendParameterPreset (juce::ValueTree& list, juce::ValueTree preset)
{
    if (list.isValid () && preset.isValid ())
        list.appendChild (preset, nullptr);
}

juce::ValueTree ParameterPresetListProperties::getParameterPresetVT (const juce::String& name) const
{
    return findFirstChild (data, [&name] (const juce::ValueTree& preset)
    {
        return preset.getProperty (TypePropertyId).toString () == name;
    });
}
