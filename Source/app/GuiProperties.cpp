/*
 * Stores window geometry as comma-separated integer texts and converts them to and from tuples.
 * One table of properties and defaults serves both a new tree and an existing one with gaps, so a
 * property added there is covered in both cases. The getters rely on parseIntegers giving exactly
 * the number of values they ask for.
 */
#include "GuiProperties.h"

#include "utility/IntegerText.h"

namespace
{
    // Each property with its default parts, in the order initValueTree and
    // fillMissingDefaults write them.
    struct GuiProperty
    {
        // A reference is enough because the identifiers are static members that outlive each use
        // of the table.
        const juce::Identifier& property;
        std::vector<int> defaults;
    };

    const std::vector<GuiProperty>& getGuiProperties ()
    {
        static const std::vector<GuiProperty> properties {
            { GuiProperties::PositionPropertyId, { -1, -1 } },
            { GuiProperties::SizePropertyId, { GuiProperties::defaultWidth, GuiProperties::defaultHeight } },
            { GuiProperties::PaneSizesPropertyId, { 140, 170, 480 } },
        };
        return properties;
    }
}

GuiProperties::GuiProperties ()
    : ValueTreeWrapper (GuiTypeId)
{
}

// The result has exactly count values, whatever the text holds, so callers index it without a
// check. With a count of 3, "300,200" gives 300, 200, 0; with a count of 2, "1,2,3" gives 1, 2.
std::vector<int> GuiProperties::parseIntegers (const juce::String& text, int count)
{
    const auto tokens = juce::StringArray::fromTokens (text, ",", "");
    std::vector<int> values;
    for (auto index = 0; index < count; ++index)
        values.push_back (index < tokens.size () ? parseSaturatedInt (tokens[index]) : 0);
    return values;
}

juce::String GuiProperties::formatIntegers (const std::vector<int>& values)
{
    juce::StringArray parts;
    for (const auto value : values)
        parts.add (juce::String (value));
    return parts.joinIntoString (",");
}

std::tuple<int, int> GuiProperties::getPosition () const
{
    const auto values = parseIntegers (getValue<juce::String> (PositionPropertyId), 2);
    return { values[0], values[1] };
}

std::tuple<int, int> GuiProperties::getSize () const
{
    const auto values = parseIntegers (getValue<juce::String> (SizePropertyId), 2);
    return { values[0], values[1] };
}

std::tuple<int, int, int> GuiProperties::getPaneSizes () const
{
    const auto values = parseIntegers (getValue<juce::String> (PaneSizesPropertyId), 3);
    return { values[0], values[1], values[2] };
}

void GuiProperties::setPosition (int x, int y)
{
    setValue (formatIntegers ({ x, y }), PositionPropertyId, false);
}

void GuiProperties::setSize (int width, int height)
{
    setValue (formatIntegers ({ width, height }), SizePropertyId, false);
}

void GuiProperties::setPaneSizes (int pane1, int pane2, int pane3)
{
    setValue (formatIntegers ({ pane1, pane2, pane3 }), PaneSizesPropertyId, false);
}

void GuiProperties::initValueTree (juce::ValueTree& tree)
{
    for (const auto& [property, defaults] : getGuiProperties ())
        tree.setProperty (property, formatIntegers (defaults), nullptr);
}

// Filling the gaps matters most for the position: a text without numbers would read as (0, 0), a
// real place on the screen, and not as the (-1, -1) that asks for a centred window.
void GuiProperties::fillMissingDefaults (juce::ValueTree& tree)
{
    for (const auto& [property, defaults] : getGuiProperties ())
        if (! tree.hasProperty (property))
            tree.setProperty (property, formatIntegers (defaults), nullptr);
}
