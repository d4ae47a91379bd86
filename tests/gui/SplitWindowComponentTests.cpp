/*
 * Checks a two-pane splitter by calling its setters and mouse handlers directly and comparing
 * exact pixel rectangles. The expected numbers share one geometry: a margin of 4 pixels, a divider
 * 5 thick that starts at 2 plus the offset, and panes that fill the rest on either side. The
 * stored and the drawn offset may differ, because the layout limits just the drawn one, while a
 * drag limits the stored one too. A drag takes effect after a mouseMove over the divider, so the
 * order of the mouse calls matters.
 */
#include <gtest/gtest.h>

#include "gui/widgets/SplitWindowComponent.h"

namespace
{
    using Rect = juce::Rectangle<int>;

    // The same point serves as current and as mouse-down position, so the event reports no drag
    // distance; a handler has to work from the pointer's position itself.
    juce::MouseEvent mouseAt (juce::Component& c, int x, int y)
    {
        const auto position = juce::Point<int> (x, y).toFloat ();
        return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), position, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime (), position,
                                 juce::Time::getCurrentTime (), 1, true);
    }

    struct Panes
    {
        // Declared before split and therefore destroyed after it, since split is handed plain
        // pointers to both.
        juce::Component first, second;
        SplitWindowComponent split;

        Panes (int w, int h, bool horizontal, int offset)
        {
            split.setComponents (&first, &second);
            split.setHorizontalSplit (horizontal);
            split.setSize (w, h);
            split.setSplitOffset (offset);
        }
    };
}

TEST (SplitWindowComponent, LayoutTable)
{
    struct Case
    {
        int w, h;
        bool horizontal;
        int offset;
        Rect first, divider, second;
    };

    // For 200 x 300 and offset 100 the divider starts at 2 + 100 = 102 and ends at 107. The first
    // pane is 102 - 4 = 98 high; the second runs to 300 - 4 = 296, which leaves 296 - 107 = 189.
    const Case cases[] = {
        // initial offset 0: empty first pane, divider at 2..7, second pane down to the margin
        { 200, 300, true, 0, { 4, 4, 192, 0 }, { 4, 2, 192, 5 }, { 4, 7, 192, 289 } },
        { 200, 300, true, 100, { 4, 4, 192, 98 }, { 4, 102, 192, 5 }, { 4, 107, 192, 189 } },
        // side by side
        { 300, 200, false, 140, { 4, 4, 138, 192 }, { 142, 4, 5, 192 }, { 147, 4, 149, 192 } },
        // 6 pixels high: both panes empty
        { 200, 6, true, 100, { 4, 4, 192, 0 }, { 4, 2, 192, 2 }, { 4, 4, 192, 0 } },
        // stored offsets outside the component keep the divider inside it
        { 200, 300, true, 5000, { 4, 4, 192, 287 }, { 4, 291, 192, 5 }, { 4, 296, 192, 0 } },
        { 200, 300, true, -50, { 4, 4, 192, 0 }, { 4, 2, 192, 5 }, { 4, 7, 192, 289 } },
        { 300, 200, false, 900, { 4, 4, 287, 192 }, { 291, 4, 5, 192 }, { 296, 4, 0, 192 } },
        // smaller than the margins
        { 5, 5, true, 10, { 4, 4, 0, 0 }, { 4, 2, 0, 2 }, { 4, 4, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h) + (c.horizontal ? " h " : " v ") + juce::String (c.offset));
        Panes p (c.w, c.h, c.horizontal, c.offset);
        EXPECT_EQ (p.first.getBounds (), c.first);
        EXPECT_EQ (p.split.getDividerBounds (), c.divider);
        EXPECT_EQ (p.second.getBounds (), c.second);
        EXPECT_EQ (p.split.getSplitOffset (), c.offset) << "the stored offset is kept as set";
    }
}

TEST (SplitWindowComponent, StoredOffsetComesBackWhenTheWindowGrows)
{
    // At 300 high the largest drawn offset is 300 - 4 - 5 - 2 = 289, hence the divider at 291. At
    // 800 high the stored 480 fits, and the resize alone moves the divider to 482.
    Panes p (200, 300, true, 480);
    EXPECT_EQ (p.split.getDividerBounds (), Rect (4, 291, 192, 5));

    p.split.setSize (200, 800);
    EXPECT_EQ (p.first.getBounds (), Rect (4, 4, 192, 478));
    EXPECT_EQ (p.split.getDividerBounds (), Rect (4, 482, 192, 5));
}

TEST (SplitWindowComponent, DragFollowsThePointerAndStaysInside)
{
    Panes p (200, 300, true, 50);
    int layoutChanges = 0;
    p.split.onLayoutChange = [&] { ++layoutChanges; };

    // Offset 50 puts the divider at 52 to 56, so 53 is on it. The drag to 100 then gives 100, not
    // 50 + 47 = 97: where the divider was gripped makes no difference.
    p.split.mouseMove (mouseAt (p.split, 20, 53));
    p.split.mouseDrag (mouseAt (p.split, 20, 100));
    EXPECT_EQ (p.split.getSplitOffset (), 100);
    EXPECT_EQ (p.first.getBounds (), Rect (4, 4, 192, 98));
    EXPECT_EQ (p.split.getDividerBounds ().getY (), 102);
    EXPECT_EQ (layoutChanges, 1);

    // beyond the top edge: the offset stops at 0, the divider is still there to grab
    p.split.mouseDrag (mouseAt (p.split, 20, -40));
    EXPECT_EQ (p.split.getSplitOffset (), 0);
    EXPECT_EQ (p.split.getDividerBounds (), Rect (4, 2, 192, 5));

    // beyond the bottom edge
    p.split.mouseDrag (mouseAt (p.split, 20, 10000));
    EXPECT_EQ (p.split.getSplitOffset (), p.split.getMaxSplitOffset ());
    EXPECT_EQ (p.split.getDividerBounds (), Rect (4, 291, 192, 5));
    EXPECT_TRUE (p.split.getLocalBounds ().contains (p.split.getDividerBounds ()));
    EXPECT_EQ (layoutChanges, 3);

    // side by side, dragged past the right edge
    Panes v (300, 200, false, 140);
    v.split.mouseMove (mouseAt (v.split, 143, 50));
    v.split.mouseDrag (mouseAt (v.split, 5000, 50));
    EXPECT_EQ (v.split.getSplitOffset (), 289);
    EXPECT_EQ (v.split.getDividerBounds (), Rect (291, 4, 5, 192));
}

TEST (SplitWindowComponent, DragThatDoesNotStartOnTheDividerDoesNothing)
{
    Panes p (200, 300, true, 100);
    int layoutChanges = 0;
    p.split.onLayoutChange = [&] { ++layoutChanges; };

    p.split.mouseMove (mouseAt (p.split, 20, 150));
    p.split.mouseDrag (mouseAt (p.split, 20, 200));
    EXPECT_EQ (p.split.getSplitOffset (), 100);

    // hovering, then leaving, ends the hover
    p.split.mouseMove (mouseAt (p.split, 20, 103));
    p.split.mouseExit (mouseAt (p.split, 20, 103));
    p.split.mouseDrag (mouseAt (p.split, 20, 200));
    EXPECT_EQ (p.split.getSplitOffset (), 100);
    EXPECT_EQ (layoutChanges, 0);

    // the divider's right and bottom edges are outside it
    p.split.mouseMove (mouseAt (p.split, 20, 107));
    p.split.mouseDrag (mouseAt (p.split, 20, 200));
    EXPECT_EQ (p.split.getSplitOffset (), 100);
}

TEST (SplitWindowComponent, SetComponentsReplacesThePanes)
{
    juce::Component a, b, c;
    SplitWindowComponent split;
    split.setSize (100, 100);
    split.setComponents (&a, &b);
    EXPECT_EQ (a.getParentComponent (), &split);
    EXPECT_TRUE (b.isVisible ());

    // A null first pane is allowed. With the default offset 0, c starts below the divider at 7 and
    // ends at 100 - 4 = 96, so it is 89 high.
    split.setComponents (nullptr, &c);
    EXPECT_EQ (a.getParentComponent (), nullptr);
    EXPECT_EQ (b.getParentComponent (), nullptr);
    EXPECT_EQ (c.getParentComponent (), &split);
    EXPECT_EQ (split.getNumChildComponents (), 1);
    EXPECT_EQ (c.getBounds (), Rect (4, 7, 92, 89));
}
