/*
 * Turns mouse events into steps with a speed and a direction. A Ctrl press sets the active flag
 * and the start position that later drag events need, and the release clears the flag.
 */
#include "DragStepper.h"

#include <cmath>

bool DragStepper::mouseDown (const juce::MouseEvent& e, Callback popupCallback, Callback preStep)
{
    if (e.mods.isPopupMenu ())
    {
        if (popupCallback)
        {
            // Runs before the menu opens, so that a value field can commit its typed text first.
            if (preStep)
                preStep ();
            popupCallback ();
        }
        return true;
    }

    if (e.mods.isCtrlDown ())
    {
        lastY = e.y;
        active = true;
        return true;
    }

    return false;
}

bool DragStepper::mouseDrag (const juce::MouseEvent& e, DragCallback dragCallback)
{
    if (! active)
        return false;

    // Component y grows downwards: moving from 100 to 93 gives -7, a medium step up.
    const auto dy = e.y - lastY;
    lastY = e.y;

    if (dragCallback)
        dragCallback (getDragSpeed (dy), dy < 0 ? 1 : -1);
    return true;
}

bool DragStepper::mouseUp ()
{
    if (! active)
        return false;

    active = false;
    return true;
}

bool DragStepper::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel, DragCallback dragCallback)
{
    // A reversed wheel flips the sign, so a negative delta then counts as +1.
    const auto direction = (wheel.deltaY >= 0.0f ? 1 : -1) * (wheel.isReversed ? -1 : 1);
    if (dragCallback)
        dragCallback (DragSpeed::slow, direction);
    return true;
}

DragSpeed DragStepper::getDragSpeed (int dy) noexcept
{
    const auto distance = std::abs (static_cast<double> (dy));
    if (distance < 5.0)
        return DragSpeed::slow;
    if (distance < 10.0)
        return DragSpeed::medium;
    return DragSpeed::fast;
}
