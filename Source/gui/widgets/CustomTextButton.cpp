#include "CustomTextButton.h"

CustomTextButton::CustomTextButton ()
    : juce::TextButton (juce::String ())
{
}

void CustomTextButton::mouseDown (const juce::MouseEvent& e)
{
    popupGesture = e.mods.isPopupMenu ();
    if (popupGesture)
    {
        // the press gave the button the focus, which showed it pressed
        setState (buttonOver);
        if (onPopupMenuCallback)
            onPopupMenuCallback ();
        return;
    }

    juce::TextButton::mouseDown (e);
}

void CustomTextButton::mouseDrag (const juce::MouseEvent& e)
{
    // the framework's drag handling would show the button pressed, and its mouse-up then click it
    if (! popupGesture)
        juce::TextButton::mouseDrag (e);
}

void CustomTextButton::mouseUp (const juce::MouseEvent& e)
{
    if (popupGesture)
    {
        popupGesture = false;
        setState (isMouseOver () ? buttonOver : buttonNormal);
        return;
    }

    juce::TextButton::mouseUp (e);
}
