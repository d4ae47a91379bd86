/*
 * Draws a framed pane with a bold caption and, when one is set, a smaller detail text below it.
 */
#include "PlaceholderPane.h"

PlaceholderPane::PlaceholderPane (juce::String paneCaption)
    : caption (std::move (paneCaption))
{
}

void PlaceholderPane::setDetail (const juce::String& text)
{
    // An unchanged text costs no repaint.
    if (text == detail)
        return;

    detail = text;
    repaint ();
}

void PlaceholderPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2b2f33));
    g.setColour (juce::Colour (0xff555555));
    g.drawRect (getLocalBounds (), 1);

    // Each removeFromTop cuts its strip off the area, so the detail starts 22 pixels below the
    // caption's top.
    auto area = getLocalBounds ().reduced (8);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawFittedText (caption, area.removeFromTop (22), juce::Justification::centredLeft, 1);

    if (detail.isNotEmpty ())
    {
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.setFont (juce::Font (13.0f));
        g.drawFittedText (detail, area.removeFromTop (60), juce::Justification::topLeft, 4);
    }
}
