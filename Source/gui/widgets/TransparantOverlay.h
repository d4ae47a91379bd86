#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A translucent cover over widgets that do not apply: its area filled with one colour (black)
// at an opacity (0.3). It never takes the mouse, so the widgets under it stay usable.
class TransparantOverlay : public juce::Component
{
public:
    TransparantOverlay ();

    void setOverlayColour (juce::Colour newColour);
    juce::Colour getOverlayColour () const noexcept { return colour; }
    void setOpacity (float newOpacity);
    float getOpacity () const noexcept { return opacity; }

    // the colour the area is filled with: the colour with its alpha replaced by the opacity
    juce::Colour getFillColour () const noexcept;

    void paint (juce::Graphics& g) override;

private:
    juce::Colour colour { 0xff000000 };
    float opacity { 0.3f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparantOverlay)
};
