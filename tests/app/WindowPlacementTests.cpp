#include <gtest/gtest.h>

#include "app/WindowPlacement.h"

TEST (WindowPlacement, SavedPlaceTable)
{
    using Rect = juce::Rectangle<int>;
    const Rect mainDisplay (0, 0, 1920, 1080);
    const juce::Array<Rect> oneDisplay { mainDisplay };
    const juce::Array<Rect> twoDisplays { mainDisplay, Rect (1920, 0, 1280, 1024) };

    struct Case
    {
        const char* what;
        int x, y, w, h;
        const juce::Array<Rect>& displays;
        bool centred;
        Rect bounds;
    };

    const Case cases[] = {
        { "nothing saved", -1, -1, 1117, 609, oneDisplay, true, { 401, 235, 1117, 609 } },
        { "x not saved", -1, 300, 1117, 609, oneDisplay, true, { 401, 235, 1117, 609 } },
        { "y not saved", 200, -1, 1117, 609, oneDisplay, true, { 401, 235, 1117, 609 } },
        { "origin is a position", 0, 0, 1117, 609, oneDisplay, false, { 0, 0, 1117, 609 } },
        { "on screen", 120, 80, 800, 600, oneDisplay, false, { 120, 80, 800, 600 } },
        { "0 x 0 gets the minimum size", 100, 100, 0, 0, oneDisplay, false, { 100, 100, 600, 400 } },
        { "far off every display", 5000, 5000, 800, 600, oneDisplay, true, { 560, 240, 800, 600 } },
        { "mostly off to the right", 1900, 100, 800, 600, oneDisplay, true, { 560, 240, 800, 600 } },
        { "enough of it on the left", -700, 100, 800, 600, oneDisplay, false, { -700, 100, 800, 600 } },
        { "above the display", 100, -580, 800, 600, oneDisplay, true, { 560, 240, 800, 600 } },
        { "on the second display", 2000, 100, 800, 600, twoDisplays, false, { 2000, 100, 800, 600 } },
        { "second display gone", 2000, 100, 800, 600, oneDisplay, true, { 560, 240, 800, 600 } },
        { "too big and off screen", -30000, 5000, 4000, 3000, oneDisplay, true, { 0, 0, 1920, 1080 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placement = WindowPlacement::place (c.x, c.y, c.w, c.h, c.displays, mainDisplay);
        EXPECT_EQ (placement.centred, c.centred);
        EXPECT_EQ (placement.bounds, c.bounds);
    }
}
