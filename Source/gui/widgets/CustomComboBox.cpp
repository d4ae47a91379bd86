#include "CustomComboBox.h"

CustomComboBox::CustomComboBox ()
    : juce::ComboBox (juce::String ())
{
}

void CustomComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (! dragStepper.mouseDown (e, onPopupMenuCallback, nullptr))
        juce::ComboBox::mouseDown (e);
}

void CustomComboBox::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragStepper.mouseDrag (e, onDragCallback))
        juce::ComboBox::mouseDrag (e);
}

void CustomComboBox::mouseUp (const juce::MouseEvent& e)
{
    if (! dragStepper.mouseUp ())
        juce::ComboBox::mouseUp (e);
}

void CustomComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheelEventToggle)
        dragStepper.mouseWheelMove (e, wheel, onDragCallback);
    wheelEventToggle = ! wheelEventToggle;
}
