/*
 * Draws the envelope and turns handle drags into attack and release fractions. Positions are kept
 * as fractions of the drawing width, and updatePoints() derives the pixel coordinates from them,
 * so it has to run after a change of position or size. Moving the mouse picks the current handle,
 * mouseDown() notes its x in grabX, and mouseDrag() stores the new fraction in the point and in
 * the property tree. Changes by other wrappers of the tree arrive through the two callbacks, which
 * move the point without writing.
 */
#include "AREnvelopeComponent.h"

#include <cmath>

namespace
{
    const juce::Colour backgroundColour { 0xff626262 };
    const juce::Colour handleColour { 0xff808080 };
}

AREnvelopeComponent::AREnvelopeComponent ()
{
    // The default constructor does not listen; wrapping its own tree again turns the callbacks on.
    properties.wrap (properties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    properties.onAttackPercentChange = [this] (double value)
    {
        attackPoint.position = value;
        updatePoints ();
        repaint ();
    };
    properties.onReleasePercentChange = [this] (double value)
    {
        releasePoint.position = value;
        updatePoints ();
        repaint ();
    };
}

juce::ValueTree AREnvelopeComponent::getPropertiesVT () const
{
    return properties.getValueTree ();
}

AREnvelopeComponent::EnvelopePoint* AREnvelopeComponent::getPoint (Handle handle) noexcept
{
    switch (handle)
    {
        case Handle::attack: return &attackPoint;
        case Handle::release: return &releasePoint;
        case Handle::none: break;
    }
    return nullptr;
}

AREnvelopeComponent::Handle AREnvelopeComponent::getHandleAt (juce::Point<int> position) const
{
    const auto hits = [position] (const EnvelopePoint& point)
    {
        const auto left = (int) point.x;
        const auto top = (int) point.y;
        // The point's coordinates leave out the inset of 4, and drawHandle() centres the circle at
        // x + 4, y + 4. The 8 by 8 square starting at x, y is therefore centred on the drawn
        // handle.
        return left <= position.x && position.x < left + handleSize && top <= position.y && position.y < top + handleSize;
    };
    // where both handles overlap, the attack handle wins
    if (hits (attackPoint))
        return Handle::attack;
    if (hits (releasePoint))
        return Handle::release;
    return Handle::none;
}

void AREnvelopeComponent::setCurrentHandle (Handle handle)
{
    if (handle == currentHandle)
        return;

    if (auto* old = getPoint (currentHandle))
        old->selected = false;
    grabX = 0;

    currentHandle = handle;
    if (auto* point = getPoint (currentHandle))
    {
        point->selected = true;
        grabX = (int) point->x;
    }
    repaint ();
}

void AREnvelopeComponent::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled ())
        return;
    setCurrentHandle (getHandleAt (e.getPosition ()));
}

void AREnvelopeComponent::mouseExit (const juce::MouseEvent&)
{
    if (! isEnabled () || currentHandle == Handle::none)
        return;
    setCurrentHandle (Handle::none);
}

void AREnvelopeComponent::mouseDown (const juce::MouseEvent&)
{
    // A drag starts from where the handle is now: after an earlier drag the pointer may still be
    // over the same handle, which then never became current anew.
    if (const auto* point = getPoint (currentHandle))
        grabX = (int) point->x;
}

void AREnvelopeComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled () || currentHandle == Handle::none || width <= 0.0)
        return;

    const auto dx = (int) std::nearbyint (e.position.x - e.mouseDownPosition.x);
    // With a width of 200 and the handle grabbed at 50, a pull of 20 pixels to the right gives (50
    // + 20) / 200 = 0.35.
    const auto fraction = (grabX + dx) / width;
    const auto fractionAsFloat = (double) (float) fraction;

    if (currentHandle == Handle::attack)
    {
        if (fraction - startPoint.position != attackPoint.position)
        {
            // The callbacks store the tree's values without a limit, so the release can exceed
            // 0.5. At a release of 0.7 the attack can be dragged to 0.3 at most.
            const auto limit = std::min (attackPoint.maxPosition, 1.0 - releasePoint.position);
            const auto value = std::min (std::max (fractionAsFloat - startPoint.position, 0.0), limit);
            // Stored before the tree is written: the write can bring a snapped value back through
            // the callback, and storing afterwards would undo it.
            attackPoint.position = value;
            properties.setAttackPercent (value);
        }
    }
    else if (fraction - attackPoint.position != releasePoint.position)
    {
        const auto limit = std::min (releasePoint.maxPosition, 1.0 - attackPoint.position);
        // The release counts from the attack handle: a pointer at 0.6 with an attack of 0.2 gives
        // 0.4.
        const auto value = std::min (std::max (fractionAsFloat - attackPoint.position, 0.0), limit);
        releasePoint.position = value;
        properties.setReleasePercent (value);
    }

    updatePoints ();
    repaint ();
}

void AREnvelopeComponent::updatePoints ()
{
    startPoint.x = 0.0;
    startPoint.y = height;
    attackPoint.x = width * attackPoint.position;
    attackPoint.y = height - height * attackPoint.level;
    releasePoint.x = width * releasePoint.position + width * attackPoint.position;
    releasePoint.y = height - height * releasePoint.level;
}

void AREnvelopeComponent::resized ()
{
    // A component 8 pixels wide or less gets 0 or a negative width here, which mouseDrag() rejects
    // before it divides.
    width = getWidth () - 2.0 * inset;
    height = getHeight () - 2.0 * inset;
    updatePoints ();
}

void AREnvelopeComponent::drawHandle (juce::Graphics& g, const EnvelopePoint& point) const
{
    const auto centre = juce::Point<float> ((float) point.x + inset, (float) point.y + inset);
    const auto circle = [centre] (float diameter)
    {
        return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
    };

    const auto colour = point.selected ? juce::Colours::white : handleColour;
    // Eight rings fade outwards, from alpha 1.0 at diameter 1 to 0.125 at diameter 8.
    for (int diameter = 1; diameter <= handleSize; ++diameter)
    {
        g.setColour (colour.withAlpha (1.0f - 0.125f * (float) (diameter - 1)));
        g.drawEllipse (circle ((float) diameter), 1.0f);
    }
    g.setColour (juce::Colours::black);
    g.drawEllipse (circle (handleSize + 1.0f), 1.0f);
}

void AREnvelopeComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto drawn = [] (const EnvelopePoint& point)
    {
        return juce::Point<float> ((float) point.x + inset, (float) point.y + inset);
    };

    g.setColour (juce::Colours::black);
    g.drawLine ({ drawn (startPoint), drawn (attackPoint) });
    g.drawLine ({ drawn (attackPoint), drawn (releasePoint) });
    g.fillEllipse (juce::Rectangle<float> ((float) handleSize, (float) handleSize).withCentre (drawn (startPoint)));

    drawHandle (g, attackPoint);
    drawHandle (g, releasePoint);

    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds ());
}
