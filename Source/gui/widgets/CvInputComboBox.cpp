/*
 * Fills an inner combo box with a fixed list of inputs and translates between its items and the
 * names that callers store. The constructor wires the box's callbacks to the owner's, which are
 * looked up each time one fires, so an owner may set them later. Names are read and selected
 * through the item texts, positions through the index.
 */
#include "CvInputComboBox.h"

namespace
{
    constexpr int offId { 1 };
    const juce::String offText { "Off" };
}

CvInputComboBox::CvInputComboBox (bool omitGroupZero)
{
    comboBox.setLookAndFeel (&noArrowComboBoxLnF.get ());
    comboBox.setJustificationType (juce::Justification::centred);
    firstDigit = omitGroupZero ? 1 : 0;
    addAndMakeVisible (comboBox);

    comboBox.addItem (offText, offId);
    // Ids follow from the digit, not from the position: "2B" gets 3 * 2 + 2 + 1 = 9 in both forms,
    // though without group 0 it sits three places earlier.
    for (auto digit = firstDigit; digit <= 8; ++digit)
        for (auto letter = 0; letter < 3; ++letter)
            comboBox.addItem (juce::String (digit) + juce::String::charToString ('A' + letter), 3 * digit + 2 + letter);

    comboBox.onChange = [this]
    {
        if (onChangeCallback)
            onChangeCallback ();
    };
    comboBox.onDragCallback = [this] (DragSpeed speed, int direction)
    {
        if (isEnabled () && onDragCallback)
            onDragCallback (speed, direction);
    };
    comboBox.onPopupMenuCallback = [this]
    {
        if (isEnabled () && onPopupMenuCallback)
            onPopupMenuCallback ();
    };
}

CvInputComboBox::~CvInputComboBox ()
{
    // The shared look is a member declared after the box, so it is released first; the box must
    // let go of it before that.
    comboBox.setLookAndFeel (nullptr);
}

juce::String CvInputComboBox::getSelectedItemText () const
{
    const auto index = comboBox.getSelectedItemIndex ();
    return index < 0 ? juce::String () : comboBox.getItemText (index);
}

void CvInputComboBox::setSelectedItemText (juce::String cvInput)
{
    if (cvInput.isEmpty ())
    {
        comboBox.setText ("--", juce::sendNotificationAsync);
        return;
    }

    // the name is looked up in the list, so text that is no input selects nothing
    auto id = 0;
    if (cvInput.equalsIgnoreCase (offText))
        id = offId;
    else
        for (auto index = 0; index < comboBox.getNumItems (); ++index)
            if (comboBox.getItemText (index) == cvInput)
                id = comboBox.getItemId (index);

    // An id still at 0 matches no item and clears the selection, as for "9A" or "1a".
    comboBox.setSelectedId (id, juce::dontSendNotification);
}

int CvInputComboBox::getSelectedItemIndex () const
{
    return comboBox.getSelectedItemIndex ();
}

int CvInputComboBox::getNumItems () const
{
    return comboBox.getNumItems ();
}

void CvInputComboBox::setSelectedItemIndex (int index)
{
    comboBox.setSelectedItemIndex (index, juce::sendNotificationAsync);
}

void CvInputComboBox::setTooltip (juce::String tooltip)
{
    comboBox.setTooltip (tooltip);
}

void CvInputComboBox::resized ()
{
    comboBox.setBounds (getLocalBounds ());
}
