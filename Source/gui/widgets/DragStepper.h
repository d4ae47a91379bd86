#pragma once

#include "DragSpeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The mouse handling that every value widget shares: a right click goes to the owner's context
// menu, Ctrl with the left button starts a vertical drag whose events are steps, and every wheel
// event is one slow step. Each operation says whether it handled the event; the widget passes
// what is not handled on to its framework base.
class DragStepper
{
public:
    using DragCallback = std::function<void (DragSpeed, int direction)>;
    using Callback = std::function<void ()>;

    // A right click: calls preStep (if set) and then popupCallback, when popupCallback is set;
    // handled either way, so a right click never reaches the widget's own handling.
    // Ctrl with the left button: starts a drag; handled. Anything else is not handled.
    bool mouseDown (const juce::MouseEvent& e, Callback popupCallback, Callback preStep);

    // One step per drag event while a drag is active: speed from the vertical movement since the
    // previous event, direction +1 when the pointer moved up, otherwise -1.
    bool mouseDrag (const juce::MouseEvent& e, DragCallback dragCallback);

    // Ends an active drag; true when one was active (the event then goes no further).
    bool mouseUp ();

    // Every wheel event is one slow step, whatever the size of its delta; always handled.
    bool mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, DragCallback dragCallback);

    static DragSpeed getDragSpeed (int dy) noexcept;

    bool active { false };
    int lastY { 0 };
};
