/*
 * Draws a zone's sample and lets the user drag its four points. Changes to the zone or to the
 * cached sample end in updateMarkers, which turns sample positions into pixel positions and square
 * bounds that paint and the mouse handlers then read. A hover in mouseMove picks the marker, and
 * mouseDrag turns the pointer's x into a sample position and passes it to the drag method of that
 * marker. The drag methods write to the zone with self callbacks on, so the redraw comes back
 * through the same change callbacks. init has to run before a sample can be shown.
 */
#include "WaveformDisplay.h"

#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/ZonePoints.h"

#include <cmath>

namespace
{
    const juce::Colour backgroundColour { 0xff626262 };
    constexpr auto minimumLoopLength = static_cast<double> (EditManager::minimumLoopLength);

    // A pixel position from a float that may be anything a sample file or a preset holds,
    // limited well outside the component so that the conversion is always defined.
    int toPixel (float position, int extent)
    {
        // Twice the extent plus one leaves room on both sides: an extent of 400 gives limits of
        // -802 and 802. Converting a float outside the int range is undefined in C++, so the clamp
        // must come before the cast, and NaN needs its own test because it compares false with
        // both limits.
        const auto limit = (float) (std::abs (extent) + 1) * 2.0f;
        if (std::isnan (position))
            return 0;
        return (int) juce::jlimit (-limit, limit, position);
    }
}

WaveformDisplay::WaveformDisplay ()
{
    // One handler serves the zone's points and the sample's state, since a change to either moves
    // the markers. Markers are recomputed before the repaint because paint reads the stored
    // positions.
    const auto pointChanged = [this] (auto)
    {
        updateMarkers ();
        repaint ();
    };
    zoneProperties.onSampleChange = [this] (juce::String) { repaint (); };
    zoneProperties.onSampleStartChange = pointChanged;
    zoneProperties.onSampleEndChange = pointChanged;
    zoneProperties.onLoopStartChange = pointChanged;
    zoneProperties.onLoopLengthChange = pointChanged;
    zoneProperties.onSideChange = pointChanged;

    // the cache publishes the length and the buffer before the status
    sampleProperties.onStatusChange = pointChanged;
    sampleProperties.onLengthInSamplesChange = pointChanged;
    sampleProperties.onAudioBufferPtrChange = pointChanged;
}

void WaveformDisplay::init (juce::ValueTree channelTree, juce::ValueTree rootTree)
{
    channelProperties.wrap (channelTree, WrapMode::existingOnly, ChangeCallbacks::on);

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    const auto runtimeRoot = runtimeRootProperties.getValueTree ();
    sampleManagerProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    editManager = systemServices.getEditManager ();

    // The sample cache and the channel must be wrapped by now, because setZone looks up its trees
    // through both.
    setZone (0);
}

void WaveformDisplay::setZone (int newZoneIndex)
{
    // An index without a zone tree leaves the previous zone bound and shown, since nothing has
    // been changed at this point.
    const auto zoneTree = channelProperties.getZoneVT (newZoneIndex);
    if (! zoneTree.isValid ())
        return;

    zoneIndex = newZoneIndex;
    zoneProperties.wrap (zoneTree, WrapMode::existingOnly, ChangeCallbacks::on);
    // The channel's ID counts from 1 while the cache is asked with a channel index from 0, hence
    // the subtraction; the zone is passed as an index already.
    sampleProperties.wrap (sampleManagerProperties.getSamplePropertiesVT (channelProperties.getId () - 1, zoneIndex),
                           WrapMode::existingOnly, ChangeCallbacks::on);
    updateMarkers ();
    repaint ();
}

bool WaveformDisplay::isSampleShown () const
{
    return zoneProperties.isValid () && sampleProperties.isValid () && sampleProperties.getStatus () == SampleStatus::loaded;
}

bool WaveformDisplay::areMarkersShown () const
{
    return isSampleShown () && markersShown;
}

int WaveformDisplay::getMarkerX (Marker marker) const
{
    return marker == noMarker ? 0 : markerX[(size_t) marker];
}

juce::Rectangle<int> WaveformDisplay::getMarkerBounds (Marker marker) const
{
    return marker == noMarker ? juce::Rectangle<int> () : markerBounds[(size_t) marker];
}

int WaveformDisplay::toMarkerX (juce::int64 samplePosition) const
{
    // Needs numSamples above 0, which updateMarkers checks first. The added 1 keeps clear of the
    // frame's left column: with a width of 402 the usable width is 400, so position 500 of 1000
    // lands at 200 + 1 = 201, and position 1000 at 401.
    return toPixel ((float) samplePosition / (float) numSamples * (float) usableWidth, getWidth ()) + 1;
}

void WaveformDisplay::updateMarkers ()
{
    // Leaving early keeps the old positions, which does no harm because areMarkersShown asks
    // isSampleShown again before the positions are drawn or hit.
    if (! isSampleShown ())
        return;

    numSamples = sampleProperties.getLengthInSamples ();
    // a sample without samples has no scale to place markers on
    markersShown = numSamples > 0;
    if (! markersShown)
        return;

    const auto points = ZonePoints::of (zoneProperties, numSamples);
    sampleStart = points.sampleStart;
    sampleEnd = points.sampleEnd;
    loopStart = points.loopStart;
    // The stored loop length can have a fraction, while the loop end marker is placed on a whole
    // sample.
    loopLength = ZonePoints::toWholeSamples (points.loopLength);
    samplesPerPixel = getWidth () > 0 ? (float) numSamples / (float) getWidth () : 0.0f;

    markerX[sampleStartMarker] = toMarkerX (sampleStart);
    markerX[sampleEndMarker] = toMarkerX (sampleEnd);
    markerX[loopStartMarker] = toMarkerX (loopStart);
    markerX[loopEndMarker] = toMarkerX (loopStart + loopLength);

    markerBounds[sampleStartMarker] = { markerX[sampleStartMarker], markerTop, markerSize, markerSize };
    // End squares are shifted left by their own size so that their right edge meets the line; a
    // line at 201 gives a square from 191 to 201.
    markerBounds[sampleEndMarker] = { markerX[sampleEndMarker] - markerSize, markerTop, markerSize, markerSize };
    markerBounds[loopStartMarker] = { markerX[loopStartMarker], markerBottom - markerSize, markerSize, markerSize };
    markerBounds[loopEndMarker] = { markerX[loopEndMarker] - markerSize, markerBottom - markerSize, markerSize, markerSize };
}

void WaveformDisplay::resized ()
{
    halfHeight = getHeight () / 2;
    // One column on each side is left to the frame drawn at the end of paint. This must be set
    // before updateMarkers runs, as toMarkerX scales with it.
    usableWidth = getWidth () - 2;
    markerBottom = getHeight () - 2;
    samplesPerPixel = getWidth () > 0 ? (float) numSamples / (float) getWidth () : 0.0f;
    dashLengths = { getHeight () / 11.0f, getHeight () / 11.0f };
    // the markers stand where the sample positions are at the new size
    updateMarkers ();
}

void WaveformDisplay::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (areMarkersShown ())
    {
        const auto* buffer = sampleProperties.getAudioBufferPtr ();
        const auto side = zoneProperties.getSide ();
        if (buffer != nullptr && buffer->getNumChannels () > 0 && buffer->getNumSamples () > 0)
        {
            // A side that the sample or the buffer does not have falls back to the first channel,
            // so the read pointer is valid for a mono sample too.
            const auto channel = side >= 0 && side < sampleProperties.getNumChannels () && side < buffer->getNumChannels () ? side : 0;
            const auto* data = buffer->getReadPointer (channel);
            // The buffer and the length arrive as separate changes and may differ for a moment, so
            // the shorter of the two bounds the reads.
            const auto lastIndex = std::min ((juce::int64) buffer->getNumSamples (), numSamples) - 1;
            const auto sampleAt = [data, lastIndex] (float position)
            {
                return data[juce::jlimit (juce::int64 { 0 }, lastIndex, (juce::int64) position)];
            };
            const auto y = [this] (float value)
            {
                return (float) toPixel ((float) halfHeight * value + (float) halfHeight, getHeight ());
            };

            g.setColour (juce::Colours::black);
            // Each step joins the samples under two neighbouring columns. At 2.5 samples per
            // pixel, x = 10 joins sample 25 to sample 27, as 27.5 is cut to a whole index. The
            // second condition stops before the right end of a line would pass the sample's end.
            for (int x = 0; x < usableWidth - 1 && (float) numSamples > (float) (x + 1) * samplesPerPixel; ++x)
                g.drawLine ((float) x + 1.0f, y (sampleAt ((float) x * samplesPerPixel)),
                            (float) x + 2.0f, y (sampleAt ((float) (x + 1) * samplesPerPixel)));
        }

        g.setColour (juce::Colours::white);
        for (const auto marker : { sampleStartMarker, sampleEndMarker, loopStartMarker, loopEndMarker })
        {
            g.fillRect (markerBounds[(size_t) marker]);
            const auto x = (float) markerX[(size_t) marker];
            const juce::Line<float> line (x, (float) markerTop, x, (float) markerBottom);
            if (marker == loopStartMarker || marker == loopEndMarker)
            {
                // a zero dash length would never advance along the line
                if (dashLengths[0] > 0.0f)
                    g.drawDashedLine (line, dashLengths.data (), (int) dashLengths.size (), 1.0f);
            }
            else
            {
                g.drawLine (line);
            }
        }
    }

    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds ());
}

void WaveformDisplay::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled () || ! areMarkersShown ())
        return;

    // Moving off the squares clears the choice. While a button is held JUCE sends drags instead of
    // moves, so the marker chosen here stays the same for the whole drag even when the pointer
    // leaves its square.
    draggedMarker = noMarker;
    for (const auto marker : { sampleStartMarker, sampleEndMarker, loopStartMarker, loopEndMarker })
    {
        // The first hit wins, so where squares overlap the sample start is preferred to the sample
        // end, and the loop start to the loop end.
        if (markerBounds[(size_t) marker].contains (e.getPosition ()))
        {
            draggedMarker = marker;
            break;
        }
    }
    repaint ();
}

void WaveformDisplay::mouseDown (const juce::MouseEvent&)
{
    // the marker is chosen by hovering
}

void WaveformDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled () || draggedMarker == noMarker || ! areMarkersShown ())
        return;

    const auto position = e.position.x * samplesPerPixel;
    // The bounds lie inside the 64-bit integer range, so the cast is defined for far-off
    // positions. The loop end takes the uncut float instead, because a loop length may have a
    // fraction.
    const auto samplePosition = (juce::int64) juce::jlimit (-4.0e18f, 4.0e18f, position);
    switch (draggedMarker)
    {
        case sampleStartMarker: dragSampleStart (samplePosition); break;
        case sampleEndMarker: dragSampleEnd (samplePosition); break;
        case loopStartMarker: dragLoopStart (samplePosition); break;
        case loopEndMarker: dragLoopEnd (position); break;
        case noMarker: break;
    }
}

void WaveformDisplay::dragSampleStart (juce::int64 position)
{
    const auto length = sampleProperties.getLengthInSamples ();
    const auto end = ZonePoints::sampleEndOf (zoneProperties, length);
    // an end of 0 (or a stored negative point) leaves no room: the start stays at 0
    const auto value = std::max (position > end - 1 ? end - 1 : position, juce::int64 { 0 });
    // A start of 0 is stored as -1, the empty value. With an end of 1000, a drag to 1200 stores
    // 999 and a drag to -5 stores -1.
    zoneProperties.setSampleStart (value == 0 ? -1 : value, true);
}

void WaveformDisplay::dragSampleEnd (juce::int64 position)
{
    const auto length = sampleProperties.getLengthInSamples ();
    const auto start = ZonePoints::sampleStartOf (zoneProperties);
    // Keeps at least one sample after the start. With a length of 1000 and a start of 200, a drag
    // to 150 stores 201, while a drag to 1200 gives 1000, which is stored as the empty value -1.
    const auto value = position > length ? length : std::max (position, start + 1);
    zoneProperties.setSampleEnd (value == length ? -1 : value, true);
}

void WaveformDisplay::dragLoopStart (juce::int64 position)
{
    if (editManager == nullptr)
        return;

    const auto length = sampleProperties.getLengthInSamples ();
    const auto limit = editManager->getMaxLoopStart (channelProperties.getId () - 1, zoneProperties.getId () - 1);
    // a loop shorter than 4 samples gives a limit below 0: the start stays at 0
    const auto value = std::max (position > limit ? limit : position, juce::int64 { 0 });

    // the loop end as it was, an empty loop length running to the sample's end
    const auto previousLoopEnd = (double) ZonePoints::loopStartOf (zoneProperties) + ZonePoints::loopLengthOf (zoneProperties, length);

    // The previous loop end has to be read before this write, because it is worked out from the
    // old start.
    zoneProperties.setLoopStart (value == 0 ? -1 : value, true);

    // When the channel treats the loop length as an end, moving the start must leave that end in
    // place, so the length takes up the difference: start 100 and length 400 end at 500, and a new
    // start of 150 stores a length of 350.
    if (channelProperties.getLoopLengthIsEnd ())
    {
        const auto newLength = previousLoopEnd - (double) value;
        zoneProperties.setLoopLength (newLength == (double) length ? -1.0 : newLength, true);
    }
}

void WaveformDisplay::dragLoopEnd (float position)
{
    const auto length = sampleProperties.getLengthInSamples ();
    const auto start = ZonePoints::loopStartOf (zoneProperties);
    const auto dragged = (double) (position - (float) start);
    // The loop may reach the sample's end but not pass it. With a length of 1000 and a start of
    // 300, a drag to 1200 gives 700, which is stored as it is; only a loop as long as the whole
    // sample is stored as -1.
    const auto longest = (double) (length - start);
    const auto value = dragged > longest ? longest : std::max (dragged, minimumLoopLength);
    zoneProperties.setLoopLength (value == (double) length ? -1.0 : value, true);
}
