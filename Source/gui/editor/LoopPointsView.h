#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The join of a zone's loop: the left half shows the samples before the loop's end, running
// right to left from the centre, the right half the samples from the loop's start, running left
// to right, with a bar at the seam. Draws only the frame and the seam while there is no buffer,
// the buffer is shorter than the loop, or the loop is 4 samples or shorter. Reads never reach
// the buffer's end: where the loop runs to the end of the sample, the trace next to the seam
// repeats the sample's last value.
class LoopPointsView : public juce::Component
{
public:
    using AudioBuffer = juce::AudioBuffer<float>;

    LoopPointsView () = default;

    // Store only; the owner repaints. The buffer is not owned and must stay valid while set.
    void setAudioBuffer (const AudioBuffer* audioBuffer);
    void setLoopPoints (juce::int64 loopStart, juce::int64 loopLength, int side);

    // The wave trace paint draws (empty when only the frame and the seam are drawn).
    std::vector<juce::Line<float>> getTraceLines () const;

    void paint (juce::Graphics& g) override;

private:
    bool canDrawLoop () const;

    const AudioBuffer* audioBuffer = nullptr;
    juce::int64 loopStart = 0;
    juce::int64 loopLength = 0;
    int side = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopPointsView)
};
