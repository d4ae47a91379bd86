#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text button whose right click calls onPopupMenuCallback (the owner's context menu) instead of
// pressing it: a gesture that starts with the right button never presses or clicks the button,
// even when the pointer moves before the button is released.
class CustomTextButton : public juce::TextButton
{
public:
    CustomTextButton ();

    std::function<void ()> onPopupMenuCallback;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool popupGesture { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTextButton)
};
