/*
 * Checks the loop view through the lines it returns and through snapshots of it. Each test sizes a
 * view, hands it a buffer and loop points, and reads the result at once. The expected values rest
 * on one pixel per sample to either side of the centre, and on a height where 0 lies in the middle
 * and positive values below it.
 */
#include <gtest/gtest.h>

#include "gui/editor/EditorViewTestHelpers.h"

#include "gui/editor/LoopPointsView.h"

#include <vector>

namespace
{
    // A buffer over the front of a larger block: the samples past its end hold 'beyond', so a
    // read past the end shows up as a trace point at that value.
    struct GuardedBuffer
    {
        // With 64 samples the block holds 72, and indices 64 to 71 carry 'beyond'. The buffer
        // refers to this memory without copying it, so a copy of the struct would still point into
        // the original.
        GuardedBuffer (int numSamples, float inside, float beyond)
            : memory ((size_t) numSamples + 8, beyond)
        {
            std::fill (memory.begin (), memory.begin () + numSamples, inside);
            channels[0] = memory.data ();
            buffer.setDataToReferTo (channels, 1, numSamples);
        }

        std::vector<float> memory;
        float* channels[1] {};
        juce::AudioBuffer<float> buffer;
    };

    bool isBlack (const juce::Image& image, int x, int y)
    {
        // Only opaque black matches; a point outside the image reads as transparent and gives
        // false.
        return image.getPixelAt (x, y) == juce::Colours::black;
    }
}

TEST (LoopPointsView, DrawsTheLoopOnlyWhenTheBufferHoldsALoopOfMoreThanFourSamples)
{
    const auto sine = test::makeDecayingSine (1, 100, 20.0);
    struct Case
    {
        const char* name;
        bool withBuffer;
        juce::int64 loopStart, loopLength;
        // Each side of the seam joins loopLength points with one line fewer: 5 samples give 2 * 4
        // = 8 lines, 40 give 2 * 39 = 78.
        size_t expectedLines;
    };
    // The loop may end exactly at the buffer's end but not after it: 60 + 40 = 100 is drawn, 60 +
    // 41 = 101 is not.
    const Case cases[] {
        { "no buffer", false, 0, 50, 0 },
        { "a loop of 4 samples", true, 10, 4, 0 },
        { "a loop of 5 samples", true, 10, 5, 8 },
        { "a loop longer than the buffer", true, 0, 101, 0 },
        { "a loop past the buffer's end", true, 60, 41, 0 },
        { "a loop to the buffer's end", true, 60, 40, 78 },
        { "the whole buffer", true, 0, 100, 2 * 99 },
        { "a negative loop start", true, -1, 50, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopPointsView view;
        // Each half is 500 pixels wide, so even the 99 lines per side of the longest loop fit.
        view.setSize (1000, 60);
        view.setAudioBuffer (c.withBuffer ? &sine : nullptr);
        view.setLoopPoints (c.loopStart, c.loopLength, 0);
        EXPECT_EQ (view.getTraceLines ().size (), c.expectedLines);

        // the frame and the seam are always there
        const auto image = view.createComponentSnapshot (view.getLocalBounds ());
        // The seam in the middle, then the left, right and top edges of the frame.
        EXPECT_TRUE (isBlack (image, 500, 30));
        EXPECT_TRUE (isBlack (image, 0, 30));
        EXPECT_TRUE (isBlack (image, 999, 30));
        EXPECT_TRUE (isBlack (image, 250, 0));
    }
}

TEST (LoopPointsView, TraceShowsTheLoopEndLeftAndTheLoopStartRightOfTheSeam)
{
    juce::AudioBuffer<float> ramp (1, 10);
    for (int i = 0; i < 10; ++i)
        ramp.setSample (0, i, (float) i * 0.1f);
    LoopPointsView view;
    view.setSize (1000, 100);
    view.setAudioBuffer (&ramp);
    view.setLoopPoints (2, 5, 0);

    const auto lines = view.getTraceLines ();
    ASSERT_EQ (lines.size (), 8u);
    // Repeats the float arithmetic and the cut to whole pixels so that the lines compare exactly.
    // Index 5 holds 0.5 and lands at 50 * 0.5 + 50 = 75.
    const auto y = [] (int index) { return (float) (int) (50.0f * ((float) index * 0.1f) + 50.0f); };
    // left: from the centre leftwards, the samples round the loop's end (start + length)
    EXPECT_EQ (lines[0], juce::Line<float> (499.0f, y (7), 500.0f, y (8)));
    // Left and right lines alternate, left at even indices. The loop ends at 2 + 5 = 7, yet the
    // first left line reaches index 8, one further, which this buffer of 10 still has.
    EXPECT_EQ (lines[2], juce::Line<float> (498.0f, y (6), 499.0f, y (7)));
    // right: from the centre rightwards, the samples from the loop start
    EXPECT_EQ (lines[1], juce::Line<float> (500.0f, y (2), 501.0f, y (3)));
    EXPECT_EQ (lines[7], juce::Line<float> (503.0f, y (5), 504.0f, y (6)));
}

TEST (LoopPointsView, NeverReadsAtOrPastTheBufferEnd)
{
    // the loop runs to the end of the sample, the common case
    GuardedBuffer guarded (64, 0.5f, -1.0f);
    // The first three loops end at 64, the first index outside the buffer. The last ends at 63,
    // where only the sample after it would lie outside.
    for (const auto& [loopStart, loopLength] : { std::pair<juce::int64, juce::int64> { 0, 64 }, { 40, 24 }, { 59, 5 }, { 58, 5 } })
    {
        SCOPED_TRACE (juce::String (loopStart) + "+" + juce::String (loopLength));
        LoopPointsView view;
        view.setSize (400, 100);
        view.setAudioBuffer (&guarded.buffer);
        view.setLoopPoints (loopStart, loopLength, 0);
        const auto lines = view.getTraceLines ();
        // Without lines the loop below would check nothing and pass.
        ASSERT_FALSE (lines.empty ());
        for (const auto& line : lines)
        {
            // 0.5 is drawn at 50 * 0.5 + 50 = 75; a guard sample of -1 would pull a line end up to
            // 0.
            EXPECT_EQ (line.getStartY (), 75.0f);
            EXPECT_EQ (line.getEndY (), 75.0f);
        }
    }
}

TEST (LoopPointsView, SideChoosesTheChannelAndFallsBackToTheFirst)
{
    juce::AudioBuffer<float> stereo (2, 50);
    stereo.clear ();
    juce::FloatVectorOperations::fill (stereo.getWritePointer (0), 0.5f, 50);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (1), -0.5f, 50);
    juce::AudioBuffer<float> mono (1, 50);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.5f, 50);

    const auto traceY = [] (const juce::AudioBuffer<float>& buffer, int side)
    {
        LoopPointsView view;
        view.setSize (200, 100);
        view.setAudioBuffer (&buffer);
        view.setLoopPoints (10, 20, side);
        return view.getTraceLines ().front ().getStartY ();
    };
    // Side 1 reads -0.5, which gives 50 * -0.5 + 50 = 25. The mono buffer has no second channel,
    // so side 1 shows the first at 75.
    EXPECT_EQ (traceY (stereo, 0), 75.0f);
    EXPECT_EQ (traceY (stereo, 1), 25.0f);
    EXPECT_EQ (traceY (mono, 1), 75.0f);
}
