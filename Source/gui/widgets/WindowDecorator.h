#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The grey panel behind a group of widgets in the preset editor, with a white line along its top.
class WindowDecorator : public juce::Component
{
public:
    WindowDecorator () = default;

    void paint (juce::Graphics& g) override;
};
