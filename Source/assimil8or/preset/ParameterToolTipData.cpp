/*
 * Turns the embedded tooltip XML into a tree, converts its backslash escapes and looks up texts by
 * section and parameter name. Parsing gives the raw tree, wrapping it converts the escapes, and a
 * singleton in this file keeps the wrapped result until JUCE shuts down. Conversion must run once
 * per tree: two backslashes and a t become a backslash and a t the first time, but a tab the
 * second.
 */
#include "ParameterToolTipData.h"

#include "assimil8or/preset/ChildLookup.h"
#include "utility/ValueTreeHelpers.h"

#include <BinaryData.h>
#include <juce_events/juce_events.h>

namespace
{
    class EmbeddedToolTips : public juce::DeletedAtShutdown
    {
    public:
        EmbeddedToolTips () : toolTips (ParameterToolTipData::parseEmbeddedToolTips ()) {}
        ~EmbeddedToolTips () override { clearSingletonInstance (); }

        const ParameterToolTipData toolTips;

        JUCE_DECLARE_SINGLETON (EmbeddedToolTips, false)
    };

    JUCE_IMPLEMENT_SINGLETON (EmbeddedToolTips)

    juce::String unescape (const juce::String& text)
    {
        juce::String result;
        // One reservation is enough, because an escape shrinks from two characters to one or none
        // and the result cannot outgrow the text.
        result.preallocateBytes (text.getNumBytesAsUTF8 ());
        for (auto character = text.getCharPointer (); ! character.isEmpty ();)
        {
            const auto current = character.getAndAdvance ();
            if (current != '\\')
            {
                result += current;
                continue;
            }
            // A backslash that ends the text has no partner; stopping here keeps the next read
            // from stepping past the terminator.
            if (character.isEmpty ())
                break;
            const auto escaped = character.getAndAdvance ();
            if (escaped == '\\')
                result += '\\';
            else if (escaped == 'r')
                result += '\r';
            else if (escaped == 't')
                result += '\t';
        }
        return result;
    }
}

ParameterToolTipData::ParameterToolTipData (juce::ValueTree tree)
    : ValueTreeWrapper (ToolTipsTypeId, tree, WrapMode::createIfMissing, ChangeCallbacks::off)
{
}

void ParameterToolTipData::processExistingTree (juce::ValueTree& tree)
{
    forEachChild (tree, [] (juce::ValueTree section)
    {
        forEachChild (section, [] (juce::ValueTree parameter)
        {
            parameter.setProperty (ToolTipPropertyId, unescape (parameter.getProperty (ToolTipPropertyId).toString ()), nullptr);
            return true;
        });
        return true;
    });
}

void ParameterToolTipData::convertEscapeSequences ()
{
    processExistingTree (data);
}

juce::String ParameterToolTipData::getToolTip (const juce::String& section, const juce::String& parameterName) const
{
    // An unknown section gives an invalid tree, which has no children, so the second search finds
    // nothing either and the final read yields an empty string.
    const auto sectionTree = findFirstChild (data, [&section] (const juce::ValueTree& child) { return child.getType ().toString () == section; });
    const auto parameter = findFirstChild (sectionTree, [&parameterName] (const juce::ValueTree& child)
    {
        return child.getProperty (NamePropertyId).toString () == parameterName;
    });
    return parameter.getProperty (ToolTipPropertyId).toString ();
}

juce::ValueTree ParameterToolTipData::parseEmbeddedToolTips ()
{
    const auto xml = juce::XmlDocument (juce::String::fromUTF8 (BinaryData::Assimil8orToolTips_xml, BinaryData::Assimil8orToolTips_xmlSize))
                         .getDocumentElement ();
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree ();
}

const ParameterToolTipData& ParameterToolTipData::getEmbeddedToolTips ()
{
    return EmbeddedToolTips::getInstance ()->toolTips;
}
