#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of a channel's zone tabs: the tabs of a bar share its height equally, and a tab name
// may hold a second line after a carriage return, a number (the zone's minimum voltage) drawn
// below the name in a colour by its sign: light for positive, grey for about zero, black for
// negative. The text is never rotated, also on a bar at the left or right.
class ZonesTabbedLookAndFeel : public juce::LookAndFeel_V4
{
public:
    int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;
    void drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;

    // the colour of a tab's second line for the number it shows
    static juce::Colour getSecondLineColour (double value) noexcept;
};
