#include "ValidatorResultProperties.h"

#include "FixerEntryProperties.h"
#include "utility/ValueTreeHelpers.h"

ValidatorResultProperties::ValidatorResultProperties ()
    : ValueTreeWrapper (ValidatorResultTypeId)
{
}

ValidatorResultProperties::ValidatorResultProperties (juce::ValueTree tree)
    : ValueTreeWrapper (ValidatorResultTypeId, tree, WrapMode::existingOnly, ChangeCallbacks::off)
{
}

ValidatorResultProperties::~ValidatorResultProperties () = default;

juce::String ValidatorResultProperties::getType () const { return getValue<juce::String> (TypePropertyId); }
juce::String ValidatorResultProperties::getText () const { return getValue<juce::String> (TextPropertyId); }
void ValidatorResultProperties::setType (juce::String type) { setValue (type, TypePropertyId, false); }
void ValidatorResultProperties::setText (juce::String text) { setValue (text, TextPropertyId, false); }

void ValidatorResultProperties::updateType (juce::String type)
{
    const auto current = getType ();
    const auto raises = [&]
    {
        if (type.isEmpty () || current == ResultTypeError)
            return false;
        if (current == ResultTypeNone || current == ResultTypeInfo)
            return true;
        if (current == ResultTypeWarning)
            return type != ResultTypeInfo;
        return false;
    };

    if (raises ())
        setType (type);
}

void ValidatorResultProperties::appendText (juce::String text)
{
    if (text.isEmpty ())
        return;

    const auto current = getText ();
    setText (current.isEmpty () ? text : current + ", " + text);
}

void ValidatorResultProperties::update (juce::String type, juce::String text)
{
    updateType (type);
    appendText (text);
}

void ValidatorResultProperties::addFixerEntry (juce::String type, juce::String filename)
{
    FixerEntryProperties fixerEntry;
    fixerEntry.setType (type);
    fixerEntry.setFilename (filename);
    data.appendChild (fixerEntry.getValueTree (), nullptr);
}

void ValidatorResultProperties::forEachFixerEntry (std::function<bool (juce::ValueTree fixerEntryTree)> function) const
{
    forEachChildOfType (data, FixerEntryProperties::FixerEntryTypeId, std::move (function));
}

int ValidatorResultProperties::getNumFixerEntries () const
{
    auto count = 0;
    forEachFixerEntry ([&count] (juce::ValueTree) { ++count; return true; });
    return count;
}

void ValidatorResultProperties::initValueTree (juce::ValueTree& tree)
{
    tree.setProperty (TypePropertyId, ResultTypeNone, nullptr);
    tree.setProperty (TextPropertyId, juce::String (), nullptr);
}

void ValidatorResultProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != data)
        return;

    if (property == TypePropertyId)
    {
        if (onTypeChange != nullptr)
            onTypeChange (getType ());
    }
    else if (property == TextPropertyId)
    {
        if (onTextChange != nullptr)
            onTextChange (getText ());
    }
}
