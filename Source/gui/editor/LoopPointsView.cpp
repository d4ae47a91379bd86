/*
 * Draws the seam of a sample loop: the samples leading up to the loop's end run into the centre
 * from the left, and those from its start run out to the right, so a jump in level shows at the
 * middle. The setters only store values and request no repaint; painting checks them and computes
 * the lines afresh.
 */
#include "LoopPointsView.h"

namespace
{
    constexpr juce::int64 minimumDrawnLoopLength = 5;
}

// Keeps the pointer, not the samples, so the buffer must stay alive while it is set; nullptr
// leaves just the frame and centre line.
void LoopPointsView::setAudioBuffer (const AudioBuffer* newAudioBuffer)
{
    audioBuffer = newAudioBuffer;
}

void LoopPointsView::setLoopPoints (juce::int64 newLoopStart, juce::int64 newLoopLength, int newSide)
{
    loopStart = newLoopStart;
    loopLength = newLoopLength;
    side = newSide;
}

bool LoopPointsView::canDrawLoop () const
{
    if (audioBuffer == nullptr || audioBuffer->getNumChannels () <= 0 || loopStart < 0 || loopLength < minimumDrawnLoopLength)
        return false;
    const auto numSamples = (juce::int64) audioBuffer->getNumSamples ();
    // Subtracting instead of adding start and length keeps huge values from overflowing.
    return loopLength <= numSamples && loopStart <= numSamples - loopLength;
}

std::vector<juce::Line<float>> LoopPointsView::getTraceLines () const
{
    std::vector<juce::Line<float>> lines;
    if (! canDrawLoop ())
        return lines;

    const auto halfWidth = getWidth () / 2;
    const auto halfHeight = getHeight () / 2;
    // A side the buffer lacks, such as 1 in a mono buffer, falls back to channel 0.
    const auto channel = side >= 0 && side < audioBuffer->getNumChannels () ? side : 0;
    const auto* data = audioBuffer->getReadPointer (channel);
    // With 1000 samples, a loop of 100 from 900 asks for indices 1000 and 1001; both read 999.
    const auto lastIndex = (juce::int64) audioBuffer->getNumSamples () - 1;

    // k counts from the loop start; the samples just after the loop's end may lie past the data
    const auto sampleAt = [&] (juce::int64 k) { return data[std::min (loopStart + k, lastIndex)]; };
    const auto y = [halfHeight] (float value) { return (float) (int) ((float) halfHeight * value + (float) halfHeight); };

    // One pixel per sample: width 100 and length 30 give 29 segments a side, the right one ending
    // on sample 29, the loop's last.
    const auto count = std::min ((juce::int64) halfWidth, loopLength) - 1;
    lines.reserve ((size_t) std::max (count, juce::int64 { 0 }) * 2);
    for (juce::int64 i = 0; i < count; ++i)
    {
        const auto x = (float) i;
        lines.emplace_back ((float) halfWidth - 1.0f - x, y (sampleAt (loopLength - i)),
                            (float) halfWidth - x, y (sampleAt (loopLength - i + 1)));
        lines.emplace_back ((float) halfWidth + x, y (sampleAt (i)),
                            (float) halfWidth + x + 1.0f, y (sampleAt (i + 1)));
    }
    return lines;
}

void LoopPointsView::paint (juce::Graphics& g)
{
    if (canDrawLoop ())
    {
        const auto width = (float) getWidth ();
        const auto halfHeight = (float) (getHeight () / 2);
        // a zero dash length would never advance along the line
        if (getHeight () > 0)
        {
            const float dashes[] { getHeight () / 11.0f, getHeight () / 11.0f };
            g.setColour (juce::Colour (0xffd3d3d3));
            g.drawDashedLine ({ 0.0f, halfHeight, width, halfHeight }, dashes, 2, 1.0f);
        }

        g.setColour (juce::Colours::black);
        for (const auto& line : getTraceLines ())
            g.drawLine (line);
    }

    g.drawRect (getLocalBounds ());
    g.fillRect (getWidth () / 2, 0, 1, getHeight ());
}
