#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Two panes above each other (or side by side) with a draggable divider between them and a
// margin round both. The panes are owned elsewhere.
//
// The split offset is the divider's position in pixels from the top (or left) edge. The layout
// keeps the divider inside the component whatever offset is stored, and a drag stores only
// offsets that keep it there, so a pane can never be pushed out of reach. Each pane may have a
// smallest size along the split that its content needs; the layout and a drag keep the divider
// where both panes get it, as far as the component is large enough.
class SplitWindowComponent : public juce::Component
{
public:
    SplitWindowComponent () = default;

    // Called after the user has dragged the divider.
    std::function<void ()> onLayoutChange;

    void setComponents (juce::Component* first, juce::Component* second);
    void setHorizontalSplit (bool isHorizontal);
    void setSplitOffset (int offset);
    int getSplitOffset () const noexcept { return splitOffset; }

    juce::Rectangle<int> getDividerBounds () const noexcept { return dividerBounds; }

    // The smallest sizes along the split of the first and the second pane (0 by default).
    void setMinimumPaneSizes (int firstPaneMinimum, int secondPaneMinimum);
    // The size along the split at which both panes get their smallest sizes.
    int getMinimumExtent () const noexcept;

    // The largest offset at which the whole divider is still inside the component's margin and
    // the second pane keeps its smallest size.
    int getMaxSplitOffset () const noexcept;
    // The smallest offset at which the first pane keeps its smallest size.
    int getMinSplitOffset () const noexcept;

    static constexpr int margin = 4;
    static constexpr int dividerSize = 5;
    static constexpr int firstPaneShortening = 2;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized () override;

private:
    int getInnerExtent () const noexcept;

    juce::Component* firstComponent = nullptr;
    juce::Component* secondComponent = nullptr;
    juce::Rectangle<int> dividerBounds;
    bool horizontalSplit = true;
    int splitOffset = 0;
    int firstMinimum = 0;
    int secondMinimum = 0;
    bool mouseOverDivider = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplitWindowComponent)
};
