/*
 * Checks the two calculations of WindowPlacement on plain numbers, without opening a window. place
 * turns a saved position and size, a minimum size and the display areas into final bounds, and
 * tells whether it had to centre the window. correctionFor looks at where the window landed
 * afterwards and gives the position to ask for next, or nothing if the window should stay. Both
 * are checked mainly through tables, where a row holds the input and the exact result.
 */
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
        // A reference, so the arrays above must outlive the table.
        const juce::Array<Rect>& displays;
        // True when the saved place was not used and the window was centred on the main display.
        bool centred;
        Rect bounds;
    };

    // A -1 in either coordinate means that no position was saved, while other negative values such
    // as -700 are real positions. Centring rounds down: (1920 - 1117) / 2 gives 401 and (1080 -
    // 609) / 2 gives 235. At x = 1900 only 20 pixels remain visible, which is too few, while at x
    // = -700 an 800 wide window still shows 100. A centred window is also cut to the size of the
    // display.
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
        { "first start larger than the display", -1, -1, 2400, 1200, oneDisplay, true, { 0, 0, 1920, 1080 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placement = WindowPlacement::place (c.x, c.y, c.w, c.h, { 600, 400 }, c.displays, mainDisplay);
        EXPECT_EQ (placement.centred, c.centred);
        EXPECT_EQ (placement.bounds, c.bounds);
    }
}

// A laptop's screen below the default height: the first start fits the window onto it, keeping
// the title bar on the screen, but never below the minimum size.
TEST (WindowPlacement, AFirstStartFitsASmallScreen)
{
    using Rect = juce::Rectangle<int>;
    // The height is cut from 800 to 740, which puts the top at 0. The width fits and is centred:
    // (1366 - 1117) / 2 gives 124.
    const Rect laptop (0, 0, 1366, 740);
    const auto fitted = WindowPlacement::place (-1, -1, 1117, 800, { 1083, 640 }, { laptop }, laptop);
    EXPECT_TRUE (fitted.centred);
    EXPECT_EQ (fitted.bounds, Rect (124, 0, 1117, 740));

    // Smaller than the minimum in both directions, so the minimum wins and the window is larger
    // than the display.
    const Rect tiny (0, 0, 1024, 600);
    const auto minimum = WindowPlacement::place (-1, -1, 1117, 800, { 1083, 640 }, { tiny }, tiny);
    EXPECT_EQ (minimum.bounds.getWidth (), 1083);
    EXPECT_EQ (minimum.bounds.getHeight (), 640);
}

// The content is asked to be at 'wanted'; a window system that frames the window afterwards
// puts the frame there instead, and the content lands by the frame's size further on.
TEST (WindowPlacement, FramingUndoneTable)
{
    using Point = juce::Point<int>;
    using Frame = std::optional<juce::BorderSize<int>>;
    // BorderSize takes top, left, bottom, right, so 'framed' shifts the content by 1 across and 20
    // down. 'noFrame' holds a value, but one with all sides zero, unlike the empty 'unknown'.
    const Frame unknown, framed (juce::BorderSize<int> (20, 1, 1, 1)), noFrame { juce::BorderSize<int> {} };

    // Landing at (245, 256) instead of (244, 236) is an offset of (1, 20). If that equals the
    // known frame, the same place is asked for again; if the frame is unknown, the offset is
    // subtracted, giving (243, 216). An offset of 100 in each direction is still undone, but 101
    // is not.
    const struct
    {
        const char* what;
        Point wanted, landed;
        Frame frame;
        // Empty means that the window is left where it is.
        std::optional<Point> request;
    } cases[] {
        { "landed as asked", { 244, 236 }, { 244, 236 }, framed, std::nullopt },
        { "landed as asked, frame unknown", { 244, 236 }, { 244, 236 }, unknown, std::nullopt },
        { "framed round the place, frame known: asked again as it is", { 244, 236 }, { 245, 256 }, framed, Point (244, 236) },
        { "framed round the place, frame unknown: less the offset", { 244, 236 }, { 245, 256 }, unknown, Point (243, 216) },
        { "a frame reported as empty counts as unknown", { 244, 236 }, { 245, 256 }, noFrame, Point (243, 216) },
        { "framed at the origin", { 0, 0 }, { 1, 20 }, unknown, Point (-1, -20) },
        { "moved by other than the known frame: not the framing", { 244, 236 }, { 274, 276 }, framed, std::nullopt },
        { "moved up or left: the window system's own choice", { 244, 236 }, { 244, 200 }, framed, std::nullopt },
        { "moved far: the window system's own choice", { 244, 236 }, { 600, 500 }, unknown, std::nullopt },
        { "the largest frame still undone", { 10, 10 }, { 110, 110 }, unknown, Point (-90, -90) },
        { "beyond it not", { 10, 10 }, { 111, 10 }, unknown, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (WindowPlacement::correctionFor (c.wanted, c.landed, c.frame), c.request);
    }
}
