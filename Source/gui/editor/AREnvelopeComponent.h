#pragma once

#include "gui/editor/AREnvelopeProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A channel's attack-release envelope drawn as two line segments with a handle at the end of
// each. Hovering a handle makes it current; dragging then moves it sideways, and the new
// segment width is written (as a fraction of the drawing width) to the view's "Envelope" tree,
// which the channel editor wraps to turn it into the channel's attack or release. The drawing
// is inset 4 pixels on every side. Attack and release each stay within their maximum fraction
// (0.5) and together within the drawing width; only the horizontal movement counts.
class AREnvelopeComponent : public juce::Component
{
public:
    struct EnvelopePoint
    {
        bool selected = false;
        double position = 0.0;    // width fraction from the previous point
        double level = 0.0;       // height fraction above the bottom
        double maxPosition = 1.0; // largest position a drag may set
        double x = 0.0;           // drawing coordinates
        double y = 0.0;
    };

    enum class Handle { none, attack, release };

    AREnvelopeComponent ();

    // The "Envelope" tree; the owner wraps it (existing only, callbacks on) to exchange values.
    juce::ValueTree getPropertiesVT () const;

    const EnvelopePoint& getStartPoint () const noexcept { return startPoint; }
    const EnvelopePoint& getAttackPoint () const noexcept { return attackPoint; }
    const EnvelopePoint& getReleasePoint () const noexcept { return releasePoint; }
    Handle getCurrentHandle () const noexcept { return currentHandle; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized () override;

    static constexpr int inset = 4;
    static constexpr int handleSize = 8;

private:
    EnvelopePoint* getPoint (Handle handle) noexcept;
    Handle getHandleAt (juce::Point<int> position) const;
    void setCurrentHandle (Handle handle);
    void updatePoints ();
    void drawHandle (juce::Graphics& g, const EnvelopePoint& point) const;

    AREnvelopeProperties properties;
    double width = 0.0;
    double height = 0.0;
    EnvelopePoint startPoint { false, 0.0, 0.0, 1.0 };
    EnvelopePoint attackPoint { false, 0.0, 1.0, 0.5 };
    EnvelopePoint releasePoint { false, 0.0, 0.0, 0.5 };
    Handle currentHandle = Handle::none;
    int grabX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AREnvelopeComponent)
};
