/*
 * Drives a waveform display with synthetic mouse events and tree changes, then compares the zone
 * points it writes, the columns its markers stand in and the pixels it paints. A rig builds the
 * application trees, registers an edit manager, publishes a generated buffer in the sample tree
 * and binds the display to channel 1. From then on the tests change the zone or sample properties
 * and the display follows without a refresh call. A marker must be hovered before a drag can move
 * it, so the drag helper does both. The last test also puts two other editor views into a state
 * worth a picture.
 */
#include <gtest/gtest.h>

#include "gui/editor/EditorViewTestHelpers.h"
#include "audio/ApplicationTrees.h"

#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/ZonePoints.h"
#include "gui/editor/AREnvelopeComponent.h"
#include "gui/editor/LoopPointsView.h"
#include "gui/editor/WaveformDisplay.h"

#include <cmath>

namespace
{
    using Marker = WaveformDisplay::Marker;

    // Channel 1 of the "edit" preset with a generated sample in zone 1, published in the sample
    // cache's tree as the cache does, and a display bound to the channel.
    struct WaveformRig
    {
        // The defaults are chosen for easy numbers: 1000 samples across 800 pixels are 1.25
        // samples per pixel of the full width, and a height of 100 puts the zero line at row 50.
        explicit WaveformRig (juce::int64 numSamples = 1000, int width = 800, int height = 100, double cycleLength = 100.0)
            : buffer (test::makeDecayingSine (1, (int) numSamples, cycleLength))
        {
            SystemServices services (trees.getRuntimeRootTree (), WrapMode::existingOnly, ChangeCallbacks::off);
            // The edit manager is registered before display.init receives the root, so it can
            // already be found there when the display is bound.
            services.setEditManager (&editManager);
            editManager.init (trees.root, trees.getEditPresetTree ());

            // The zone names its sample before the sample tree is filled, and both happen before
            // the display is bound, so the display starts on a loaded sample instead of waiting
            // for a change.
            ZoneProperties (trees.getZoneTree (0, 0), WrapMode::existingOnly).setSample ("tone.wav");
            publish (0, &buffer, numSamples);
            // The size is set before init, so the first marker positions are already worked out
            // for the real width.
            display.setSize (width, height);
            display.init (trees.getChannelTree (0), trees.root);
        }

        void publish (int zoneIndex, juce::AudioBuffer<float>* audioBuffer, juce::int64 length,
                      SampleStatus status = SampleStatus::loaded)
        {
            SampleProperties sample (trees.getSampleTree (0, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
            // A null buffer stands for a sample without audio and is published with 0 channels,
            // whatever length the caller passes.
            sample.setNumChannels (audioBuffer != nullptr ? audioBuffer->getNumChannels () : 0);
            sample.setLengthInSamples (length);
            // The tree gets the buffer's address, so whoever owns the buffer has to keep it alive
            // for as long as the display may draw it.
            sample.setAudioBufferPtr (audioBuffer);
            // The status goes in last: whoever reacts to it finds the channel count, length and
            // buffer of the same sample already in place.
            sample.setStatus (status);
        }

        juce::ValueTree zone (int zoneIndex = 0) const { return trees.getZoneTree (0, zoneIndex); }

        // Points are given in stored form, where -1 (or -1.0 for the loop length) means that the
        // zone has no explicit point and the sample's own start or end applies.
        void setPoints (juce::int64 sampleStart, juce::int64 sampleEnd, juce::int64 loopStart, double loopLength, int zoneIndex = 0)
        {
            ZoneProperties zoneProperties (zone (zoneIndex), WrapMode::existingOnly);
            zoneProperties.setSampleStart (sampleStart, false);
            zoneProperties.setSampleEnd (sampleEnd, false);
            zoneProperties.setLoopStart (loopStart, false);
            zoneProperties.setLoopLength (loopLength, false);
        }

        // Hovers the marker's square, presses, and drags to x.
        void drag (Marker marker, float x)
        {
            // The square is looked up at the moment of the drag, so a marker that setPoints has
            // moved is still hit. For a marker in column 1 at the top the centre is (6, 6).
            const auto square = display.getMarkerBounds (marker).getCentre ().toFloat ();
            display.mouseMove (test::mouseEventOn (display, square));
            EXPECT_EQ (display.getDraggedMarker (), marker);
            display.mouseDown (test::mouseEventOn (display, square));
            // The row stays that of the square and the press position is passed along as the
            // drag's origin. x may lie outside the component, which is how the tests pull a marker
            // past either end.
            display.mouseDrag (test::mouseEventOn (display, { x, square.y }, square));
        }

        juce::Image snapshot () { return display.createComponentSnapshot (display.getLocalBounds ()); }

        // Members are destroyed in reverse order, so the display goes first, while the buffer, the
        // edit manager and the trees it was bound to still exist. Keep the display last.
        test::ApplicationTrees trees;
        EditManager editManager;
        juce::AudioBuffer<float> buffer;
        WaveformDisplay display;
    };

    // The outermost column on each side belongs to the frame, so the samples share width - 2
    // columns and the result is shifted by one. Fractions are cut off, not rounded: sample 999 of
    // 1000 at width 402 gives 399.6, hence 399 + 1 = 400, while sample 1000 lands on 401.
    int expectedX (juce::int64 k, juce::int64 numSamples, int width)
    {
        return (int) std::trunc ((double) k / (double) numSamples * (width - 2)) + 1;
    }
}

TEST (WaveformDisplay, MarkersMapSamplePositionsToPixelColumns)
{
    // A width of 402 leaves 400 columns inside the frame, which is 2.5 samples per column and puts
    // the last position at 401.
    WaveformRig rig (1000, 402, 100);
    ASSERT_TRUE (rig.display.areMarkersShown ());

    // without explicit points: the whole sample, looped to its end
    EXPECT_EQ (rig.display.getMarkerX (Marker::sampleStartMarker), 1);
    EXPECT_EQ (rig.display.getMarkerX (Marker::sampleEndMarker), 401);
    EXPECT_EQ (rig.display.getMarkerX (Marker::loopStartMarker), 1);
    EXPECT_EQ (rig.display.getMarkerX (Marker::loopEndMarker), 401);
    // start squares right of their lines, end squares left; sample squares on top, loop squares below
    EXPECT_EQ (rig.display.getMarkerBounds (Marker::sampleStartMarker), juce::Rectangle<int> (1, 1, 10, 10));
    // The right edge of an end square is its line: 391 + 10 = 401. The loop squares start at row
    // 88, so their last row is 97, one row short of the frame's inner edge at 98.
    EXPECT_EQ (rig.display.getMarkerBounds (Marker::sampleEndMarker), juce::Rectangle<int> (391, 1, 10, 10));
    EXPECT_EQ (rig.display.getMarkerBounds (Marker::loopStartMarker), juce::Rectangle<int> (1, 88, 10, 10));
    EXPECT_EQ (rig.display.getMarkerBounds (Marker::loopEndMarker), juce::Rectangle<int> (391, 88, 10, 10));

    // The expected loop end is given as a sample position of its own, because it follows from the
    // start, the length and the sample's end by different rules.
    struct Case
    {
        juce::int64 sampleStart, sampleEnd, loopStart;
        double loopLength;
        juce::int64 loopEnd; // where the loop-end marker stands
    };
    // In the first row 500 + 100.5 is 600.5, which falls in the same column as 600: 240.2 is cut
    // to 240, plus 1 is 241. In the last row both starts are unset and count as sample 0.
    const Case cases[] {
        { 250, 750, 500, 100.5, 600 },
        { 3, 999, 300, -1.0, 1000 }, // an empty loop length runs to the sample's end
        { -1, 10, -1, 10.0, 10 },
    };
    // One rig serves the whole table, so from the second row on the markers also have to move away
    // from the previous points. The last row's sample end of 10 is used again after the loop.
    for (const auto& c : cases)
    {
        rig.setPoints (c.sampleStart, c.sampleEnd, c.loopStart, c.loopLength);
        SCOPED_TRACE (rig.zone ().toXmlString ());
        EXPECT_EQ (rig.display.getMarkerX (Marker::sampleStartMarker), expectedX (std::max (c.sampleStart, juce::int64 { 0 }), 1000, 402));
        EXPECT_EQ (rig.display.getMarkerX (Marker::sampleEndMarker), expectedX (c.sampleEnd, 1000, 402));
        EXPECT_EQ (rig.display.getMarkerX (Marker::loopStartMarker), expectedX (std::max (c.loopStart, juce::int64 { 0 }), 1000, 402));
        EXPECT_EQ (rig.display.getMarkerX (Marker::loopEndMarker), expectedX (c.loopEnd, 1000, 402));
    }

    // a new size puts the markers where the sample positions are at that size
    rig.display.setSize (802, 100);
    // Sample 10 stood in column 5 at width 402 (4 + 1) and moves to column 9 at width 802 (8 + 1),
    // although no point was written in between.
    EXPECT_EQ (rig.display.getMarkerX (Marker::sampleEndMarker), expectedX (10, 1000, 802));
    // The row depends on the height alone, which is still 100.
    EXPECT_EQ (rig.display.getMarkerBounds (Marker::loopStartMarker).getY (), 88);
}

// Each row sets the points, drags one marker and states the four stored points afterwards. The
// points that the drag must leave alone are checked along with the one it moves.
TEST (WaveformDisplay, DragRuleTable)
{
    // Expected values are in stored form, so a marker pulled back to the sample's own start or end
    // is expected as -1 and not as 0 or 1000.
    struct Case
    {
        const char* name;
        bool loopLengthIsEnd;
        juce::int64 sampleStart, sampleEnd, loopStart;
        double loopLength;
        Marker marker;
        float x; // 1.25 samples per pixel
        juce::int64 expectedSampleStart, expectedSampleEnd, expectedLoopStart;
        double expectedLoopLength;
    };
    constexpr auto none = -1;
    // The pointer's x times 1.25 is the wanted sample, which the other points then limit. For the
    // sample start, 720 asks for 900 but the end at 500 holds it at 499. For the loop start, 760
    // asks for 950 but a loop of 200 must still fit, so it stops at 800. For the loop end, 402
    // asks for 502.5, only 2.5 after the start at 500, so the length becomes 4.
    const Case cases[] {
        { "sample start to the far left is empty", false, 300, none, none, -1.0, Marker::sampleStartMarker, -40.0f, none, none, none, -1.0 },
        { "sample start follows the pointer", false, none, none, none, -1.0, Marker::sampleStartMarker, 240.0f, 300, none, none, -1.0 },
        { "sample start stops one before the end", false, none, 500, none, -1.0, Marker::sampleStartMarker, 720.0f, 499, 500, none, -1.0 },
        { "sample end to the far right is empty", false, none, 600, none, -1.0, Marker::sampleEndMarker, 960.0f, none, none, none, -1.0 },
        { "sample end stays right of the start", false, 200, none, none, -1.0, Marker::sampleEndMarker, 80.0f, 200, 201, none, -1.0 },
        { "sample end follows the pointer", false, none, none, none, -1.0, Marker::sampleEndMarker, 480.0f, none, 600, none, -1.0 },
        { "loop start stops at the edit manager's limit", false, none, none, none, 200.0, Marker::loopStartMarker, 760.0f, none, none, 800, 200.0 },
        { "loop start to the far left is empty", false, none, none, 300, 200.0, Marker::loopStartMarker, -8.0f, none, none, none, 200.0 },
        { "loop start by its end keeps the end", true, none, none, 100, 300.0, Marker::loopStartMarker, 160.0f, none, none, 200, 200.0 },
        { "loop start by its end keeps an end at the sample's end", true, none, none, 300, -1.0, Marker::loopStartMarker, 80.0f, none, none, 100, 900.0 },
        { "loop start by its end back to the whole sample", true, none, none, 300, -1.0, Marker::loopStartMarker, 0.0f, none, none, none, -1.0 },
        { "loop start by its end with a loop under 4 samples stays at 0", true, none, none, none, 2.0, Marker::loopStartMarker, 300.0f, none, none, none, 2.0 },
        { "loop end to the sample's end from 0 is empty", false, none, none, none, 200.0, Marker::loopEndMarker, 960.0f, none, none, none, -1.0 },
        { "loop end to the sample's end from 600", false, none, none, 600, 100.0, Marker::loopEndMarker, 960.0f, none, none, 600, 400.0 },
        { "loop end keeps 4 samples of loop", false, none, none, 500, 100.0, Marker::loopEndMarker, 402.0f, none, none, 500, 4.0 },
        { "loop end keeps fractions", false, none, none, none, 200.0, Marker::loopEndMarker, 401.0f, none, none, none, 501.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WaveformRig rig (1000, 800, 100);
        // This flag decides what a moving loop start keeps. When false the length stays and the
        // end moves along. When true the end stays: from 100 with length 300 the end is 400, so a
        // start at 200 leaves a length of 200.
        ChannelProperties (rig.trees.getChannelTree (0)).setLoopLengthIsEnd (c.loopLengthIsEnd, false);
        rig.setPoints (c.sampleStart, c.sampleEnd, c.loopStart, c.loopLength);
        rig.drag (c.marker, c.x);

        const ZoneProperties zone (rig.zone (), WrapMode::existingOnly);
        // toStored turns an unset point into -1, so one comparison covers both set and unset
        // points.
        EXPECT_EQ (PropertyKind::OptionalInt64::toStored (zone.getSampleStart ()), c.expectedSampleStart);
        EXPECT_EQ (PropertyKind::OptionalInt64::toStored (zone.getSampleEnd ()), c.expectedSampleEnd);
        EXPECT_EQ (PropertyKind::OptionalInt64::toStored (zone.getLoopStart ()), c.expectedLoopStart);
        // Exact comparison of doubles works here because the table's results are exact in binary,
        // such as 401 * 1.25 = 501.25.
        EXPECT_EQ (PropertyKind::OptionalDouble::toStored (zone.getLoopLength ()), c.expectedLoopLength);

        // the display heard its own write: the markers stand on the new points
        const auto points = ZonePoints::of (zone, 1000);
        // ZonePoints has filled in the unset points for a length of 1000, so an unset end is
        // expected in column 799. The drag maps x over all 800 pixels but the markers use the 798
        // inside the frame, so a marker need not stand exactly under the pointer.
        EXPECT_EQ (rig.display.getMarkerX (Marker::sampleStartMarker), expectedX (points.sampleStart, 1000, 800));
        EXPECT_EQ (rig.display.getMarkerX (Marker::sampleEndMarker), expectedX (points.sampleEnd, 1000, 800));
        EXPECT_EQ (rig.display.getMarkerX (Marker::loopEndMarker), expectedX (points.getLoopEnd (), 1000, 800));
    }
}

TEST (WaveformDisplay, MarkersAreChosenByHoveringAndOnlyOnAShownSample)
{
    WaveformRig rig;
    // The loop start square covers columns 1 to 10 and rows 88 to 97, so (6, 95) is inside it. The
    // next position, (400, 50), is in no square and clears the choice.
    rig.display.mouseMove (test::mouseEventOn (rig.display, { 6.0f, 95.0f }));
    EXPECT_EQ (rig.display.getDraggedMarker (), Marker::loopStartMarker);
    rig.display.mouseMove (test::mouseEventOn (rig.display, { 400.0f, 50.0f }));
    EXPECT_EQ (rig.display.getDraggedMarker (), Marker::noMarker);

    // a sample that is not loaded: nothing is chosen, a drag writes nothing
    rig.publish (0, nullptr, 0, SampleStatus::doesNotExist);
    EXPECT_FALSE (rig.display.isSampleShown ());
    rig.display.mouseMove (test::mouseEventOn (rig.display, { 6.0f, 6.0f }));
    EXPECT_EQ (rig.display.getDraggedMarker (), Marker::noMarker);
    // A ValueTree is a handle to shared data, so a plain assignment would change along with the
    // zone. createCopy keeps the values as they are now.
    const auto before = rig.zone ().createCopy ();
    rig.display.mouseDrag (test::mouseEventOn (rig.display, { 300.0f, 6.0f }, { 6.0f, 6.0f }));
    EXPECT_TRUE (rig.zone ().isEquivalentTo (before));
    // background and frame only
    const auto image = rig.snapshot ();
    // Column 1 is where the sample start marker would stand, so background colour there shows that
    // it was not drawn. Once the sample is back the same pixel is white.
    EXPECT_EQ (image.getPixelAt (1, 5), juce::Colour (0xff626262));
    EXPECT_EQ (image.getPixelAt (0, 5), juce::Colours::black);

    // the status callback brings the markers back
    rig.publish (0, &rig.buffer, 1000);
    rig.display.mouseMove (test::mouseEventOn (rig.display, { 6.0f, 6.0f }));
    EXPECT_EQ (rig.display.getDraggedMarker (), Marker::sampleStartMarker);
    EXPECT_EQ (rig.snapshot ().getPixelAt (1, 5), juce::Colours::white);

    // while disabled the choice stays as it was and a drag writes nothing
    rig.display.setEnabled (false);
    // While enabled, this position cleared the choice, so an unchanged choice shows that the move
    // was ignored.
    rig.display.mouseMove (test::mouseEventOn (rig.display, { 400.0f, 50.0f }));
    EXPECT_EQ (rig.display.getDraggedMarker (), Marker::sampleStartMarker);
    // With the marker still chosen, this drag would ask for sample 375 (300 * 1.25) if the display
    // were enabled.
    rig.display.mouseDrag (test::mouseEventOn (rig.display, { 300.0f, 6.0f }, { 6.0f, 6.0f }));
    EXPECT_TRUE (rig.zone ().isEquivalentTo (before));
}

TEST (WaveformDisplay, ALoadedSampleWithoutSamplesDrawsNoMarkers)
{
    // Declared before the rig, so it outlives the display that is given its address.
    juce::AudioBuffer<float> empty (1, 0);
    WaveformRig rig;
    rig.publish (0, &empty, 0);
    EXPECT_TRUE (rig.display.isSampleShown ());
    // Being shown and having markers are separate states: with a length of 0 no position can be
    // expressed as a fraction of the sample.
    EXPECT_FALSE (rig.display.areMarkersShown ());
    rig.display.mouseMove (test::mouseEventOn (rig.display, { 6.0f, 6.0f }));
    EXPECT_EQ (rig.display.getDraggedMarker (), Marker::noMarker);
    const auto image = rig.snapshot ();
    EXPECT_EQ (image.getPixelAt (1, 5), juce::Colour (0xff626262));
    // Row 50 is the zero line, so background there means that no trace was drawn either.
    EXPECT_EQ (image.getPixelAt (790, 50), juce::Colour (0xff626262));
}

TEST (WaveformDisplay, DrawsTheZonesSideAndFollowsTheZoneTab)
{
    // Constant channels draw as horizontal lines, which makes the side readable from one column.
    // At height 100 the value 0.5 is drawn at row 75 and -0.5 at row 25, so positive values lie
    // below the middle.
    juce::AudioBuffer<float> stereo (2, 1000);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (0), 0.5f, 1000);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (1), -0.5f, 1000);
    juce::AudioBuffer<float> mono (1, 1000);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.5f, 1000);

    WaveformRig rig;
    rig.publish (0, &stereo, 1000);
    // a horizontal line at y covers half of the rows y - 1 and y
    const auto traceAt = [&rig] (int y)
    {
        // Column 300 is far from the markers in columns 1 and 799. The background's brightness is
        // 98 / 255, about 0.38, so the limit of 0.3 accepts only pixels that the trace has
        // darkened.
        const auto image = rig.snapshot ();
        return image.getPixelAt (300, y - 1).getBrightness () < 0.3f && image.getPixelAt (300, y).getBrightness () < 0.3f;
    };
    EXPECT_TRUE (traceAt (75));
    ZoneProperties (rig.zone (), WrapMode::existingOnly).setSide (1);
    EXPECT_TRUE (traceAt (25));
    EXPECT_FALSE (traceAt (75));
    // A mono buffer has no second channel: although side 1 was set above, channel 0 is expected at
    // row 75.
    rig.publish (0, &mono, 1000);
    EXPECT_TRUE (traceAt (75));

    // zone 2 has its own sample and points
    ZoneProperties (rig.zone (1), WrapMode::existingOnly).setSample ("other.wav");
    // The published length is 500 although the buffer holds 1000 samples, so the markers below
    // show which of the two the display divides by.
    rig.publish (1, &mono, 500);
    rig.setPoints (100, -1, -1, -1.0, 1);
    rig.display.setZone (1);
    // 100 / 500 * 798 is 159.6, so column 160. With zone 1's length of 1000 it would be column 80.
    EXPECT_EQ (rig.display.getMarkerX (Marker::sampleStartMarker), expectedX (100, 500, 800));
    EXPECT_EQ (rig.display.getMarkerX (Marker::sampleEndMarker), expectedX (500, 500, 800));
    // zone 1 is no longer heard
    rig.setPoints (900, -1, -1, -1.0, 0);
    EXPECT_EQ (rig.display.getMarkerX (Marker::sampleStartMarker), expectedX (100, 500, 800));
    rig.display.setZone (0);
    // The point written while zone 2 was shown is picked up on return: 900 / 1000 * 798 is 718.2,
    // so column 719.
    EXPECT_EQ (rig.display.getMarkerX (Marker::sampleStartMarker), expectedX (900, 1000, 800));
}

// Pictures of the three views on a generated sample, written when VELTRANE_SCREENSHOT_DIR is set.
TEST (EditorViews, PicturesOnAGeneratedSample)
{
    // 44100 samples at 1470 per cycle are 30 cycles, and the four points below lie at 5, 90, 25
    // and 75 percent of the sample, so the markers stand well apart in the picture.
    WaveformRig rig (44100, 600, 150, 1470.0);
    rig.setPoints (2205, 39690, 11025, 22050.0);
    ChannelProperties (rig.trees.getChannelTree (0)).setLoopLengthIsEnd (false, false);
    // Hovering makes the loop start the chosen marker before the picture is taken. The checks in
    // this test run whether or not pictures are asked for.
    rig.display.mouseMove (test::mouseEventOn (rig.display, rig.display.getMarkerBounds (Marker::loopStartMarker).getCentre ().toFloat ()));
    EXPECT_TRUE (rig.display.areMarkersShown ());
    test::saveScreenshotIfAsked (rig.display, "waveform-display.png");

    // a loop of 16 2/3 cycles, whose join shows a step
    const auto shortCycles = test::makeDecayingSine (1, 4000, 60.0);
    LoopPointsView loopPoints;
    loopPoints.setSize (300, 100);
    loopPoints.setAudioBuffer (&shortCycles);
    loopPoints.setLoopPoints (1000, 1000, 0);
    EXPECT_FALSE (loopPoints.getTraceLines ().empty ());
    test::saveScreenshotIfAsked (loopPoints, "loop-points-view.png");

    AREnvelopeComponent envelope;
    envelope.setSize (200, 80);
    // The envelope is set through its own property tree, as a bound model would do it, so the view
    // has to follow the tree.
    AREnvelopeProperties model (envelope.getPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::on);
    model.setAttackPercent (0.15);
    model.setReleasePercent (0.4);
    // The release point is read after both percentages are set, since they move it. Four pixels
    // right and down is still inside its handle.
    envelope.mouseMove (test::mouseEventOn (envelope, { (float) envelope.getReleasePoint ().x + 4.0f, (float) envelope.getReleasePoint ().y + 4.0f }));
    EXPECT_EQ (envelope.getCurrentHandle (), AREnvelopeComponent::Handle::release);
    test::saveScreenshotIfAsked (envelope, "envelope-view.png");
}
