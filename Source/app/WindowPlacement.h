#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where the main window opens, from the saved position and size. A position of -1 in either
// coordinate means none was saved: the window is centred on the main display. A saved place
// that no display shows enough of to grab (a monitor since removed, a damaged settings file) is
// brought back, centred on the main display and no larger than it; every size is at least the
// minimum, so a 0 x 0 window can never be saved and reopened.
struct WindowPlacement
{
    static constexpr int minWidth = 600;
    static constexpr int minHeight = 400;
    // How much of the window a display must show for the saved position to be kept.
    static constexpr int minVisibleWidth = 100;
    static constexpr int minVisibleHeight = 50;

    bool centred = false;
    juce::Rectangle<int> bounds;

    static WindowPlacement place (int x, int y, int width, int height,
                                  const juce::Array<juce::Rectangle<int>>& displayAreas,
                                  juce::Rectangle<int> mainDisplayArea);

    // The same for the displays of this machine (their user areas).
    static WindowPlacement placeOnDesktop (int x, int y, int width, int height);
};
