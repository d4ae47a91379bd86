#pragma once

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "audio/SampleManagerProperties.h"
#include "audio/SampleProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class EditManager;

// The waveform panel of a channel editor: the sample of the zone chosen in the zone tabs, one
// line per pixel column, with four markers: sample start and end (solid lines, squares at the
// top) and loop start and end (dashed lines, squares at the bottom; start squares right of their
// lines, end squares left). Hovering a square chooses its marker and dragging moves it: the
// zone's point is written at once, within the limits the zone editor applies, and every wrapper
// of the zone (this one included) hears of it. Empty points are read as ZonePoints says.
//
// Only a loaded sample is drawn (zone and sample trees valid, status 'loaded'); a loaded sample
// of no samples shows no markers. The markers follow point changes, sample changes, zone
// changes and size changes.
class WaveformDisplay : public juce::Component
{
public:
    enum Marker : int
    {
        noMarker = -1,
        sampleStartMarker = 0,
        sampleEndMarker = 1,
        loopStartMarker = 2,
        loopEndMarker = 3
    };

    WaveformDisplay ();

    // Binds to the channel (existing tree, listening), the sample cache's tree under the root's
    // "RuntimeRoot" and the EditManager in its "SystemServices"; then shows zone 0.
    void init (juce::ValueTree channelTree, juce::ValueTree rootTree);
    // Shows another zone (0 to 7) of the channel; the previous zone is no longer heard.
    void setZone (int zoneIndex);

    bool isSampleShown () const;
    bool areMarkersShown () const;
    int getMarkerX (Marker marker) const;
    juce::Rectangle<int> getMarkerBounds (Marker marker) const;
    Marker getDraggedMarker () const noexcept { return draggedMarker; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized () override;

    static constexpr int markerSize = 10;

private:
    void updateMarkers ();
    int toMarkerX (juce::int64 samplePosition) const;
    void dragSampleStart (juce::int64 position);
    void dragSampleEnd (juce::int64 position);
    void dragLoopStart (juce::int64 position);
    void dragLoopEnd (float position);

    ChannelProperties channelProperties;
    SampleManagerProperties sampleManagerProperties;
    ZoneProperties zoneProperties;
    SampleProperties sampleProperties;
    EditManager* editManager = nullptr;
    int zoneIndex = 0;

    juce::int64 numSamples = 0;
    juce::int64 sampleStart = 0;
    juce::int64 sampleEnd = 0;
    juce::int64 loopStart = 0;
    juce::int64 loopLength = 0;
    bool markersShown = false;

    int halfHeight = 0;
    int usableWidth = 0;
    float samplesPerPixel = 0.0f;
    int markerTop = 1;
    int markerBottom = 0;
    std::array<juce::Rectangle<int>, 4> markerBounds;
    std::array<float, 2> dashLengths { 0.0f, 0.0f };
    std::array<int, 4> markerX { 0, 0, 0, 0 };
    Marker draggedMarker = noMarker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformDisplay)
};
