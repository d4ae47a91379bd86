/*
 * Paints its bounds in one colour, with the stored colour and opacity combined only at paint time.
 */
#include "TransparantOverlay.h"

TransparantOverlay::TransparantOverlay ()
{
    setInterceptsMouseClicks (false, false);
}

void TransparantOverlay::setOverlayColour (juce::Colour newColour)
{
    colour = newColour;
    repaint ();
}

void TransparantOverlay::setOpacity (float newOpacity)
{
    opacity = newOpacity;
    repaint ();
}

// Clamps here, not in setOpacity, so getOpacity returns the value as set; a NaN fails the
// comparison and gives 0.
juce::Colour TransparantOverlay::getFillColour () const noexcept
{
    // the framework rounds opacity x 255 in single precision, halves to even: 0.3 gives 76
    return colour.withAlpha (opacity > 0.0f ? juce::jmin (opacity, 1.0f) : 0.0f);
}

void TransparantOverlay::paint (juce::Graphics& g)
{
    g.setColour (getFillColour ());
    g.fillRect (getLocalBounds ());
}
