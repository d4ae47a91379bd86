/*
 * Sizes and paints tab buttons whose text may carry a number on a second line. The bar asks for
 * each tab's length first, then the drawing splits the button text at the carriage return and
 * picks the number's colour from its value. No state is kept between calls.
 */
#include "ZonesTabbedLookAndFeel.h"

int ZonesTabbedLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    auto& bar = button.getTabbedButtonBar ();
    // Integer division: a height of 302 with 4 tabs gives 75 each, 2 pixels left over; jmax avoids
    // dividing by zero.
    return bar.getHeight () / juce::jmax (1, bar.getNumTabs ());
}

juce::Colour ZonesTabbedLookAndFeel::getSecondLineColour (double value) noexcept
{
    // Both limits count as about zero: 0.01 and -0.01 give grey, 0.02 light, -0.02 black.
    if (value > 0.01)
        return juce::Colours::white.darker (0.1f);
    if (value >= -0.01)
        return juce::Colours::lightgrey.darker (0.3f);
    return juce::Colours::black;
}

void ZonesTabbedLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea ();
    auto& bar = button.getTabbedButtonBar ();
    const auto orientation = bar.getOrientation ();

    auto background = button.getTabBackgroundColour ();
    if (! button.isFrontTab ())
        background = background.darker (0.3f);

    g.setColour (background);
    g.fillRect (area);

    g.setColour (bar.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    // Three edges are outlined; the one facing the tab's content stays open, such as the top edge
    // for tabs at the bottom.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (area.withHeight (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (area.withTop (area.getBottom () - 1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect (area.withWidth (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (area.withLeft (area.getRight () - 1));

    const auto alpha = button.isEnabled () ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    auto textColour = background.contrasting ().withMultipliedAlpha (alpha);
    // A colour set on the bar wins over one set on this look; either replaces the contrast colour
    // together with its hover and disabled alpha.
    if (auto* parentBar = button.findParentComponentOfClass<juce::TabbedButtonBar> ())
    {
        const auto colourId = button.isFrontTab () ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;
        if (parentBar->isColourSpecified (colourId))
            textColour = parentBar->findColour (colourId);
        else if (isColourSpecified (colourId))
            textColour = findColour (colourId);
    }

    const auto name = button.getButtonText ();
    // Without a carriage return, firstLine is the whole name and secondLine is empty.
    const auto firstLine = name.upToFirstOccurrenceOf ("\r", false, false);
    const auto secondLine = name.fromFirstOccurrenceOf ("\r", false, false);
    const auto halfHeight = area.getHeight () / 2;

    g.setColour (textColour);
    g.drawText (firstLine, juce::Rectangle<int> (0, 3, area.getWidth (), halfHeight), juce::Justification::centred, false);

    if (secondLine.isNotEmpty ())
    {
        const auto isVertical = orientation == juce::TabbedButtonBar::TabsAtLeft || orientation == juce::TabbedButtonBar::TabsAtRight;
        // The font follows the bar's thickness, not the tab's length: a side tab 60 wide gets a
        // height of 21.
        const auto depth = isVertical ? area.getWidth () : area.getHeight ();
        const auto previousFont = g.getCurrentFont ();

        g.setColour (getSecondLineColour (secondLine.getDoubleValue ()));
        g.setFont (previousFont.withHeight (0.35f * (float) depth));
        // a number a little too wide for a narrow tab is squeezed, never cut short ("+3.75", not "+3.7")
        g.drawFittedText (secondLine, juce::Rectangle<int> (2, halfHeight, area.getWidth () - 4, halfHeight), juce::Justification::centred, 1, 0.7f);
        g.setFont (previousFont);
    }
}
