#include "WindowPlacement.h"

WindowPlacement WindowPlacement::place (int x, int y, int width, int height, juce::Point<int> minimumSize,
                                        const juce::Array<juce::Rectangle<int>>& displayAreas,
                                        juce::Rectangle<int> mainDisplayArea)
{
    const auto minWidth = minimumSize.x, minHeight = minimumSize.y;
    width = juce::jmax (width, minWidth);
    height = juce::jmax (height, minHeight);

    // centred on the main display, and no larger than it (but never below the minimum size), so
    // that a first start on a small screen keeps the title bar on the screen
    auto centredOnMainDisplay = [&] (int w, int h)
    {
        w = juce::jmax (minWidth, juce::jmin (w, mainDisplayArea.getWidth ()));
        h = juce::jmax (minHeight, juce::jmin (h, mainDisplayArea.getHeight ()));
        return WindowPlacement { true, mainDisplayArea.withSizeKeepingCentre (w, h) };
    };

    if (x == -1 || y == -1)
        return centredOnMainDisplay (width, height);

    const juce::Rectangle<int> saved (x, y, width, height);
    for (const auto& area : displayAreas)
    {
        const auto visible = area.getIntersection (saved);
        if (visible.getWidth () >= juce::jmin (minVisibleWidth, width) && visible.getHeight () >= juce::jmin (minVisibleHeight, height))
            return { false, saved };
    }

    // Off every display: back onto the main one, where it must also fit.
    return centredOnMainDisplay (width, height);
}

WindowPlacement WindowPlacement::placeOnDesktop (int x, int y, int width, int height, juce::Point<int> minimumSize)
{
    const auto& displays = juce::Desktop::getInstance ().getDisplays ();
    juce::Array<juce::Rectangle<int>> areas;
    for (const auto& display : displays.displays)
        areas.add (display.userArea);

    const auto* mainDisplay = displays.getPrimaryDisplay ();
    const auto mainArea = mainDisplay != nullptr ? mainDisplay->userArea : juce::Rectangle<int> (0, 0, 1280, 800);
    return place (x, y, width, height, minimumSize, areas, mainArea);
}

std::optional<juce::Point<int>> WindowPlacement::correctionFor (juce::Point<int> wanted, juce::Point<int> landed,
                                                                std::optional<juce::BorderSize<int>> frame)
{
    if (landed == wanted)
        return std::nullopt;

    const auto offset = landed - wanted;
    if (offset.x < 0 || offset.y < 0 || offset.x > maxFrameSize || offset.y > maxFrameSize)
        return std::nullopt;

    // with the frame known, only a move by exactly its size is the framing
    if (frame.has_value () && ! frame->isEmpty ())
        return offset == juce::Point<int> (frame->getLeft (), frame->getTop ()) ? std::optional<juce::Point<int>> (wanted) : std::nullopt;

    return wanted - offset;
}
