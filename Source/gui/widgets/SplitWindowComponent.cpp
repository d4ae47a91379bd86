#include "SplitWindowComponent.h"

void SplitWindowComponent::setComponents (juce::Component* first, juce::Component* second)
{
    for (auto* old : { firstComponent, secondComponent })
        if (old != nullptr && old->getParentComponent () == this)
            removeChildComponent (old);

    firstComponent = first;
    secondComponent = second;

    for (auto* pane : { firstComponent, secondComponent })
        if (pane != nullptr)
            addAndMakeVisible (pane);

    resized ();
}

void SplitWindowComponent::setHorizontalSplit (bool isHorizontal)
{
    horizontalSplit = isHorizontal;
    resized ();
}

void SplitWindowComponent::setSplitOffset (int offset)
{
    splitOffset = offset;
    resized ();
}

int SplitWindowComponent::getInnerExtent () const noexcept
{
    return juce::jmax (0, (horizontalSplit ? getHeight () : getWidth ()) - 2 * margin);
}

void SplitWindowComponent::setMinimumPaneSizes (int firstPaneMinimum, int secondPaneMinimum)
{
    firstMinimum = juce::jmax (0, firstPaneMinimum);
    secondMinimum = juce::jmax (0, secondPaneMinimum);
    resized ();
}

int SplitWindowComponent::getMinimumExtent () const noexcept
{
    return 2 * margin + firstMinimum + dividerSize + secondMinimum;
}

int SplitWindowComponent::getMaxSplitOffset () const noexcept
{
    // offset - shortening + divider + the second pane's smallest size must not pass the inner extent
    return juce::jmax (0, getInnerExtent () - dividerSize - secondMinimum + firstPaneShortening);
}

int SplitWindowComponent::getMinSplitOffset () const noexcept
{
    // (with no smallest size an offset of 0 stays possible, the divider partly in the margin)
    return firstMinimum > 0 ? juce::jmin (firstMinimum + firstPaneShortening, getMaxSplitOffset ()) : 0;
}

void SplitWindowComponent::resized ()
{
    const auto across = juce::jmax (0, (horizontalSplit ? getWidth () : getHeight ()) - 2 * margin);
    const auto along = getInnerExtent ();

    // The stored offset stays as it was set (a window made larger again gets it back); only
    // the layout is kept inside. An offset of 0 puts the divider partly into the margin.
    const auto s = juce::jlimit (getMinSplitOffset (), getMaxSplitOffset (), splitOffset) - firstPaneShortening;
    const auto a = juce::jmin (along, s);
    const auto rest = along - a;
    const auto d = juce::jmin (rest, dividerSize);

    auto place = [this] (int alongPos, int alongSize, int acrossSize)
    {
        alongSize = juce::jmax (0, alongSize);
        return horizontalSplit ? juce::Rectangle<int> (margin, alongPos, acrossSize, alongSize)
                               : juce::Rectangle<int> (alongPos, margin, alongSize, acrossSize);
    };

    if (firstComponent != nullptr)
        firstComponent->setBounds (place (margin, a, across));

    dividerBounds = place (margin + a, d, across);

    if (secondComponent != nullptr)
        secondComponent->setBounds (place (margin + a + d, rest - d, across));
}

void SplitWindowComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff778899));
    g.setColour (juce::Colour (0xff555555));
    g.fillRect (dividerBounds);

    if (mouseOverDivider)
    {
        g.setColour (juce::Colour (0xffffffff));
        g.drawRect (dividerBounds.toFloat (), 1.0f);
    }
}

void SplitWindowComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto over = dividerBounds.contains (e.getPosition ());
    if (over != mouseOverDivider)
    {
        mouseOverDivider = over;
        repaint ();
    }
}

void SplitWindowComponent::mouseExit (const juce::MouseEvent&)
{
    mouseOverDivider = false;
    repaint ();
}

void SplitWindowComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! mouseOverDivider)
        return;

    // The drag follows the pointer even outside the component, but the divider stops at the
    // edges: a pane pushed out of reach would be lost for good through the saved sizes.
    const auto pointer = horizontalSplit ? e.getPosition ().getY () : e.getPosition ().getX ();
    splitOffset = juce::jlimit (getMinSplitOffset (), getMaxSplitOffset (), pointer);
    resized ();
    repaint ();

    if (onLayoutChange)
        onLayoutChange ();
}
