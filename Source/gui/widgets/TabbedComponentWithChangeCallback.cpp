/*
 * Forwards the framework's tab-change notice to an optional callback.
 */
#include "TabbedComponentWithChangeCallback.h"

TabbedComponentWithChangeCallback::TabbedComponentWithChangeCallback (juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent (orientation)
{
}

void TabbedComponentWithChangeCallback::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (onSelectedTabChanged)
        onSelectedTabChanged (newCurrentTabIndex);
}
