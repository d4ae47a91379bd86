#pragma once

#include "gui/widgets/DragSpeed.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// How the channel editor edits each of the forty channel parameters: the widget kind, the stored
// form, the text of a number, the size of a mouse step, the characters a field accepts, the
// tooltip key and the items of a choice. One row per parameter, in the order in which the editor
// builds its widgets. The limits are not here: they are read, at each use, from the "min" and
// "max" parameter presets.
class ChannelParameterTable
{
public:
    enum class Kind
    {
        number,      // double in a CustomTextEditorDouble
        integer,     // int in a CustomTextEditorInt
        cvPair,      // CV input and amount text: a CvInputChannelComboBox and a CvOffsetTextEditor
        choiceIndex, // int, the index of the chosen item of a CustomComboBox
        choiceBool,  // bool, item 1 false and item 2 true of a CustomComboBox
        choiceText,  // String, the text of the chosen item of a CustomComboBox
        cvInput,     // String, a CV input name in a CvInputChannelComboBox without an amount
        toggle       // bool, the toggle state of a CustomTextButton
    };

    // How the slow step of a number depends on the stored value; medium and fast as the row says.
    enum class StepRule
    {
        fixed,    // slow, medium and fast as given
        bits,     // slow 0.1 below 10, else 1.0; medium five slow steps
        envelope  // slow 0.0001 below 0.01, 0.001 below 0.1, 0.1 below 1, else 1.0; medium five slow steps
    };

    // A fast step of this size means a tenth of the range between the limits.
    static constexpr double tenthOfRange { 0.0 };
    // Decimals of a number whose decimals follow its size (attack and release, as their envelope
    // link shows them).
    static constexpr int decimalsBySize { -1 };

    struct Row
    {
        juce::Identifier property;   // the ChannelProperties identifier
        Kind kind;
        juce::String toolTipKey;     // in section "Channel" of the parameter tooltips
        juce::String inputFilter;    // characters a number or amount field accepts
        int decimals { 0 };          // number text: decimals, or decimalsBySize
        bool sign { false };         // number text: "+" before values of 0 and above
        StepRule stepRule { StepRule::fixed };
        double slowStep { 0.0 };
        double mediumStep { 0.0 };
        double fastStep { 0.0 };     // or tenthOfRange
        juce::StringArray items;     // choices, ids from 1 in this order; a toggle's button text

        bool isChoice () const noexcept;
        // The widget name: the parameter followed by TextEditor (numbers), ComboBox (choices and
        // CV inputs) or Button (toggles); a CV pair has both a ComboBox and a TextEditor.
        juce::String getTextEditorName () const;
        juce::String getComboBoxName () const;
        juce::String getButtonName () const;
    };

    // The forty rows in the editor's building order.
    static const std::vector<Row>& getRows ();
    // The row of 'property', or nullptr for "_id" and anything that is no channel parameter.
    static const Row* findRow (const juce::Identifier& property);

    // The text a number field shows for 'value'.
    static juce::String formatNumber (const Row& row, double value);

    // One mouse step of a number or integer field from the stored value, the limits read now.
    static double getStep (const Row& row, DragSpeed speed, double storedValue, double minValue, double maxValue);

    // The item a mouse step selects in a list of 'numItems' choices from 'selectedIndex' (-1 when
    // nothing is selected): one item, two at fast speed, kept inside the list.
    static int stepChoiceIndex (int selectedIndex, int numItems, DragSpeed speed, int direction) noexcept;
};
