/*
 * Keeps each preset in a named holder tree under the manager's tree, with the preset as the
 * holder's first child. Adding and fetching both go through the same lookup by name. The manager's
 * tree also records a loaded file's content, against which a fresh read is compared later.
 */
#include "PresetManagerProperties.h"

#include "assimil8or/preset/ChildLookup.h"
#include "assimil8or/preset/PresetFile.h"
#include "utility/FileContent.h"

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

    // The holder gets its name and preset before it is attached, so a listener on the manager's
    // tree finds it complete when told of the new child.
    juce::ValueTree holder (PresetHolderTypeId);
    holder.setProperty (NamePropertyId, name, nullptr);
    holder.appendChild (preset, nullptr);
    data.appendChild (holder, nullptr);
}

juce::ValueTree PresetManagerProperties::getPresetVT (const juce::String& name) const
{
    const auto holder = getHolder (name);
    // An unknown name gives an invalid holder, which has no children, so this one test also covers
    // that case.
    return holder.getNumChildren () > 0 ? holder.getChild (0) : juce::ValueTree ();
}

void PresetManagerProperties::setLoadedFileContent (const juce::var& content)
{
    data.setProperty (LoadedFileContentPropertyId, content, nullptr);
}

juce::var PresetManagerProperties::readFileContent (const juce::File& file)
{
    return FileContent::read (file, PresetFile::maximumFileSize);
}

bool PresetManagerProperties::isLoadedFileUnchanged (const juce::File& file) const
{
    if (! data.hasProperty (LoadedFileContentPropertyId))
        return true;
    return FileContent::areSame (data.getProperty (LoadedFileContentPropertyId), readFileContent (file));
}

bool PresetManagerProperties::wasLoadedFileMissing () const
{
    return FileContent::isMissing (data.getProperty (LoadedFileContentPropertyId));
}
