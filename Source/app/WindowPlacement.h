#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Where the main window opens, from the saved position and size. A position of -1 in either
// coordinate means none was saved: the window is centred on the main display. A saved place
// that no display shows enough of to grab (a monitor since removed, a damaged settings file) is
// brought back, centred on the main display and no larger than it; every size is at least the
// window's minimum (its content's smallest size), so a window too small for its content, or one
// of 0 x 0, can never be saved and reopened.
struct WindowPlacement
{
    // How much of the window a display must show for the saved position to be kept.
    static constexpr int minVisibleWidth = 100;
    static constexpr int minVisibleHeight = 50;

    bool centred = false;
    juce::Rectangle<int> bounds;

    static WindowPlacement place (int x, int y, int width, int height, juce::Point<int> minimumSize,
                                  const juce::Array<juce::Rectangle<int>>& displayAreas,
                                  juce::Rectangle<int> mainDisplayArea);

    // The same for the displays of this machine (their user areas).
    static WindowPlacement placeOnDesktop (int x, int y, int width, int height, juce::Point<int> minimumSize);

    // The saved position is the content's (the window without its frame). A window system that
    // frames the window after it was placed puts the frame where the content was asked to go,
    // so the content lands by the frame's size further right and down. Where to ask again for
    // the content to be at 'wanted', now that it landed at 'landed': none when it is there, or
    // when the window system moved it further than any frame would (it chose its own place).
    // With the frame known, only a move by its size counts, and the framework places the frame
    // round the content itself, so the wanted position is asked for as it is; with the frame
    // unknown, the landing offset is taken for the frame.
    static constexpr int maxFrameSize = 100;
    static std::optional<juce::Point<int>> correctionFor (juce::Point<int> wanted, juce::Point<int> landed,
                                                          std::optional<juce::BorderSize<int>> frame);
};
