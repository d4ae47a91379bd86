#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A question whose first answer destroys data ("Overwrite", then "Cancel"): the framework's
// asynchronous alert window with the options' title, message, icon and buttons, except that
// Return and Escape both choose the last button, so only a click gives the first. The callback
// gets 1 for the first button, 2 for a middle one, 0 for the last or a box closed otherwise.
namespace CautiousQuestion
{
    void showAsync (const juce::MessageBoxOptions& options, std::function<void (int)> callback);
}
