#pragma once

#include "CustomComboBox.h"
#include "NoArrowComboBoxLnF.h"

// The selector of one modulation's CV input: "Off" (id 1) and the device's inputs "0A" to "8C"
// (id 3 x digit + letter index + 2, so "0A" = 2 ... "8C" = 28), shown in a flat box without an
// arrow. Used through its two forms CvInputChannelComboBox (all 27 inputs) and
// CvInputGlobalComboBox (without group 0's "0A", "0B", "0C").
//
// Steps and right clicks of the inner box reach onDragCallback and onPopupMenuCallback only while
// the selector is enabled; onChangeCallback runs when the selection changes by the user or by a
// notifying call (setSelectedItemIndex, or setSelectedItemText with an empty text).
class CvInputComboBox : public juce::Component
{
public:
    explicit CvInputComboBox (bool omitGroupZero);
    ~CvInputComboBox () override;

    // "Off", "0A" ... "8C", or empty when nothing is selected (also while "--" is shown)
    juce::String getSelectedItemText () const;

    // Selects the item of a stored CV input name without notification: "off" in any letter case
    // selects "Off", the names "0A" ... "8C" their item, anything else nothing. An empty text shows
    // "--" with nothing selected, with a change notification.
    void setSelectedItemText (juce::String cvInput);

    int getSelectedItemIndex () const;
    int getNumItems () const;
    // selects the item at that position, nothing when out of range, with a change notification
    void setSelectedItemIndex (int index);
    void setTooltip (juce::String tooltip);

    // the inner box, for its items, selected index and selection by id
    CustomComboBox& getComboBox () noexcept { return comboBox; }
    const CustomComboBox& getComboBox () const noexcept { return comboBox; }

    std::function<void ()> onChangeCallback;
    std::function<void (DragSpeed, int direction)> onDragCallback;
    std::function<void ()> onPopupMenuCallback;

    void resized () override;

private:
    CustomComboBox comboBox;
    int firstDigit { 0 };
    // one look shared by every selector (a look is costly to make)
    juce::SharedResourcePointer<NoArrowComboBoxLnF> noArrowComboBoxLnF;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CvInputComboBox)
};

class CvInputChannelComboBox : public CvInputComboBox
{
public:
    CvInputChannelComboBox () : CvInputComboBox (false) {}
};

class CvInputGlobalComboBox : public CvInputComboBox
{
public:
    CvInputGlobalComboBox () : CvInputComboBox (true) {}
};
