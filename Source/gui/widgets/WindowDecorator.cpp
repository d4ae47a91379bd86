/*
 * Fills the background first so the white line stays visible.
 */
#include "WindowDecorator.h"

void WindowDecorator::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff808080));
    g.setColour (juce::Colours::white);
    g.drawLine (0.0f, 0.0f, (float) getWidth (), 0.0f);
}
