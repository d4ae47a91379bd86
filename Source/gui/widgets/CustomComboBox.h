#pragma once

#include "DragStepper.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A drop-down list that can also be stepped like the value fields: Ctrl with a vertical drag and
// the mouse wheel call onDragCallback (the owner decides what a step selects), a right click
// calls onPopupMenuCallback instead of opening the list. Of the wheel events only every second
// one acts (the 1st, 3rd, ... since construction), so a notch that reaches the box twice, once
// through its text label, is one step. It does not test its own enablement: an owner that must
// ignore a disabled box tests it in its callbacks.
class CustomComboBox : public juce::ComboBox
{
public:
    CustomComboBox ();

    std::function<void (DragSpeed, int direction)> onDragCallback;
    std::function<void ()> onPopupMenuCallback;

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // The framework builds the text box anew whenever the box or one of its parents is put into
    // another parent, in case the look it inherits has changed; that happens several times for
    // each box while a window is put together. Here the text box is built anew only when the
    // box's look is another one.
    void parentHierarchyChanged () override;
    void lookAndFeelChanged () override;

private:
    DragStepper dragStepper;
    bool wheelEventToggle { true };
    juce::WeakReference<juce::LookAndFeel> textBoxLookAndFeel;   // the look the text box was built by

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomComboBox)
};
