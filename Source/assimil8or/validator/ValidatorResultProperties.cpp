/*
 * Builds a finding in either of two ways: directly on its tree, or in a Record that write or
 * makeTree turns into tree data later. Both ways gather repeated updates alike: raisesType decides
 * whether the severity goes up, and messages are joined in the order of the calls. Fixes are added
 * as child trees of the result.
 */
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

bool ValidatorResultProperties::raisesType (const juce::String& current, const juce::String& type)
{
    // An error is final, and a finding without a type changes nothing.
    if (type.isEmpty () || current == ResultTypeError)
        return false;
    if (current == ResultTypeNone || current == ResultTypeInfo)
        return true;
    // A second warning also counts as raising, which just stores the same value again.
    if (current == ResultTypeWarning)
        return type != ResultTypeInfo;
    // Reached when the current type is none of the four severities; it is then kept.
    return false;
}

juce::String ValidatorResultProperties::joinText (const juce::String& current, const juce::String& text)
{
    if (text.isEmpty ())
        return current;
    // "A" and "B" give "A, B"; with nothing stored yet the result is just "B", with no leading
    // separator.
    return current.isEmpty () ? text : current + ", " + text;
}

void ValidatorResultProperties::updateType (juce::String type)
{
    if (raisesType (getType (), type))
        setType (type);
}

void ValidatorResultProperties::appendText (juce::String text)
{
    // Returns before setText, so an empty message does not write to the tree at all.
    if (text.isEmpty ())
        return;
    setText (joinText (getText (), text));
}

// A result of "info" with text "A", updated with "error" and "B", becomes "error" with "A, B". A
// further "warning" with "C" leaves the type and makes the text "A, B, C".
void ValidatorResultProperties::update (juce::String type, juce::String text)
{
    updateType (type);
    appendText (text);
}

void ValidatorResultProperties::Record::updateType (const juce::String& newType)
{
    if (raisesType (type, newType))
        type = newType;
}

// joinText's rule, appending to the text in place
void ValidatorResultProperties::Record::appendText (const juce::String& newText)
{
    if (newText.isEmpty ())
        return;
    if (! text.empty ())
        text += ", ";
    // Grows the one string, where joinText would build the whole text anew for each message.
    text += newText.toRawUTF8 ();
}

juce::String ValidatorResultProperties::Record::getText () const
{
    // The size is in bytes, as fromUTF8 expects, not in characters.
    return juce::String::fromUTF8 (text.data (), (int) text.size ());
}

void ValidatorResultProperties::Record::update (const juce::String& newType, const juce::String& newText)
{
    updateType (newType);
    appendText (newText);
}

void ValidatorResultProperties::Record::addFixerEntry (const juce::String& fixerType, const juce::String& filename)
{
    fixerEntries.emplace_back (fixerType, filename);
}

// Leaving the fixes out matters when the record is written back to this same result: write appends
// fixes, so copied ones would be there twice.
ValidatorResultProperties::Record ValidatorResultProperties::makeRecord () const
{
    Record record;
    record.type = getType ();
    record.text = getText ().toStdString ();
    return record;
}

// Type and text are replaced, not merged, so a record meant to extend this result has to start
// from makeRecord. Without a full file name in the record, one already stored stays.
void ValidatorResultProperties::write (const Record& record)
{
    setType (record.type);
    setText (record.getText ());
    if (record.fullFileName.has_value ())
        data.setProperty (FullFileNamePropertyId, *record.fullFileName, nullptr);
    for (const auto& [fixerType, filename] : record.fixerEntries)
        addFixerEntry (fixerType, filename);
}

// Has to stay in step with write: a property added to one belongs in the other too. Type and text
// are set even when empty, as initValueTree does for a new result.
juce::ValueTree ValidatorResultProperties::makeTree (const Record& record)
{
    auto tree = record.fullFileName.has_value ()
                    ? juce::ValueTree (ValidatorResultTypeId, { { TypePropertyId, record.type }, { TextPropertyId, record.getText () },
                                                               { FullFileNamePropertyId, *record.fullFileName } })
                    : juce::ValueTree (ValidatorResultTypeId, { { TypePropertyId, record.type }, { TextPropertyId, record.getText () } });
    for (const auto& [fixerType, filename] : record.fixerEntries)
        tree.appendChild (juce::ValueTree (FixerEntryProperties::FixerEntryTypeId, { { FixerEntryProperties::TypePropertyId, fixerType },
                                                                                      { FixerEntryProperties::FilenamePropertyId, filename } }),
                          nullptr);
    return tree;
}

void ValidatorResultProperties::addFixerEntry (juce::String type, juce::String filename)
{
    FixerEntryProperties fixerEntry;
    fixerEntry.setType (type);
    fixerEntry.setFilename (filename);
    // The wrapper ends with this method, but its tree lives on as a child of the result.
    data.appendChild (fixerEntry.getValueTree (), nullptr);
}

void ValidatorResultProperties::forEachFixerEntry (std::function<bool (juce::ValueTree fixerEntryTree)> function) const
{
    forEachChildOfType (data, FixerEntryProperties::FixerEntryTypeId, std::move (function));
}

int ValidatorResultProperties::getNumFixerEntries () const
{
    auto count = 0;
    // Returning true keeps the walk going, so every fix is counted.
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
    // Fixer entries are children with a "type" property of their own; without this test a change
    // of theirs would pass for a change of the result's severity.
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
