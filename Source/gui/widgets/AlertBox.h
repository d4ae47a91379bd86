#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The program's message boxes. Each box opens in front of the window it belongs to: the window
// of the options' associated component, else the modal window the user is working in, else the
// front window of the program; it is centred on the associated component when one is given.
//
// A question (a box of two or more buttons) takes its answers other than the last button
// ("Cancel", "NO") from a click on the button alone: Return and Escape, like closing the box,
// answer as the last button does, so a reflex key press never runs "Continue (lose changes)",
// "Replace" or "YES". A box of one button closes on Return and Escape.
//
// The answer reaches 'onAnswer' (when set) once the box has gone, numbered as the framework's
// own boxes number it: one button gives 0; two give 1 for the first and 0 for the second; three
// give 1, 2 and 0. Closing the box in another way gives 0.
class AlertBox
{
public:
    static void show (const juce::MessageBoxOptions& options, std::function<void (int)> onAnswer = {});

    // The window a box without an associated component belongs to: the front modal window, else
    // the program's active window, else its first window; null when there is none.
    static juce::Component* findOwnerWindow ();
};
