#include "CustomComboBox.h"

CustomComboBox::CustomComboBox ()
    : juce::ComboBox (juce::String ())
{
    // the framework's constructor built the first text box by this look
    textBoxLookAndFeel = &getLookAndFeel ();
    // the keyboard's place is seen: Tab reaches the box, which the arrow keys then step
    setHasFocusOutline (true);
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

void CustomComboBox::parentHierarchyChanged ()
{
    if (textBoxLookAndFeel.get () != &getLookAndFeel ())
        juce::ComboBox::parentHierarchyChanged ();
}

void CustomComboBox::lookAndFeelChanged ()
{
    textBoxLookAndFeel = &getLookAndFeel ();
    juce::ComboBox::lookAndFeelChanged ();
}
