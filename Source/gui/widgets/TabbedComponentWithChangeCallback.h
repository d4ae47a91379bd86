#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A tabbed container that tells its owner, through onSelectedTabChanged, which tab became current.
class TabbedComponentWithChangeCallback : public juce::TabbedComponent
{
public:
    explicit TabbedComponentWithChangeCallback (juce::TabbedButtonBar::Orientation orientation);

    std::function<void (int newTabIndex)> onSelectedTabChanged;

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
};
