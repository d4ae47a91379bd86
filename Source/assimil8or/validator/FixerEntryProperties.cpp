/*
 * Keeps the kind and path of one offered fix as two strings in the tree, not in members. A wrapper
 * around an existing entry therefore edits that entry itself, and a new wrapper's tree can be
 * appended to a result.
 */
#include "FixerEntryProperties.h"

FixerEntryProperties::FixerEntryProperties ()
    : ValueTreeWrapper (FixerEntryTypeId)
{
}

FixerEntryProperties::FixerEntryProperties (juce::ValueTree tree)
    : ValueTreeWrapper (FixerEntryTypeId, tree, WrapMode::existingOnly, ChangeCallbacks::off)
{
}

FixerEntryProperties::~FixerEntryProperties () = default;

juce::String FixerEntryProperties::getType () const { return getValue<juce::String> (TypePropertyId); }
juce::String FixerEntryProperties::getFilename () const { return getValue<juce::String> (FilenamePropertyId); }
void FixerEntryProperties::setType (juce::String type) { setValue (type, TypePropertyId, false); }
void FixerEntryProperties::setFilename (juce::String filename) { setValue (filename, FilenamePropertyId, false); }
