/*
 * Judges the files of a drag over a zone panel, works out from the pointer position where a drop
 * would start, and paints that answer over the panel. enter takes in the files and the first
 * position, move then follows the position, and paintOverlay draws what the two have stored. The
 * verdict on the files stays as enter left it until the next enter, since move does not test them
 * again.
 */
#include "ZoneSampleDrop.h"

namespace
{
    constexpr float overlayFontHeight = 20.0f;
    // The uint8 type picks the withAlpha overload that takes 0 to 255; 178 / 255 is about 0.7.
    constexpr juce::uint8 chosenAlpha = 178;  // 0.7
    constexpr juce::uint8 otherAlpha = 51;    // 0.2

    juce::String startText (int zoneIndex)
    {
        return "Start on Zone " + juce::String (zoneIndex + 1);
    }
}

ZoneSampleDrop::Choice ZoneSampleDrop::chooseStart (int numFiles, int x, int y, int width, int height)
{
    if (numFiles == 1)
        return Choice::oneFile;
    // Integer halving gives an odd row to the lower half: with height 101 the upper half is y 0 to
    // 49, the lower 50 to 100.
    const auto upperHalf = juce::Rectangle<int> (0, 0, width, std::min (height, height / 2));
    return upperHalf.contains (x, y) ? Choice::fromFirstZone : Choice::fromThisZone;
}

void ZoneSampleDrop::enter (const juce::StringArray& files, int x, int y, int width, int height, const AudioFileTest& isAudioFile)
{
    draggedFileCount = files.size ();
    draggedFilesSupported = true;
    // One failing file marks the whole drag as unsupported. The order of the tests matters:
    // calling an empty std::function throws, and juce::File expects an absolute path.
    for (const auto& path : files)
        if (isAudioFile == nullptr || ! juce::File::isAbsolutePath (path) || ! isAudioFile (juce::File (path)))
            draggedFilesSupported = false;
    dropZoneChoice = chooseStart (files.size (), x, y, width, height);
}

bool ZoneSampleDrop::move (const juce::StringArray& files, int x, int y, int width, int height)
{
    const auto choice = chooseStart (files.size (), x, y, width, height);
    if (choice == dropZoneChoice)
        return false;
    dropZoneChoice = choice;
    return true;
}

void ZoneSampleDrop::paintOverlay (juce::Graphics& g, int width, int height, int thisStartZone) const
{
    if (! isDragging ())
        return;

    const auto white = juce::Colours::white;
    g.setFont (overlayFontHeight);

    if (! draggedFilesSupported)
    {
        g.setColour (white.withAlpha (chosenAlpha));
        g.fillRect (0, 0, width, height);
        g.setColour (juce::Colour (0xffff0000));
        g.drawFittedText (draggedFileCount == 1 ? "Unsupported file type" : "One, or more, unsupported file types",
                          { 5, 0, std::max (width - 10, 0), std::max (height, 0) }, juce::Justification::centred, 10, 0.0f);
        return;
    }

    // Two areas only when they lead to different zones.
    if (dropZoneChoice != Choice::oneFile && thisStartZone != 0)
    {
        // The same split as in chooseStart, so the border drawn is the border that decides.
        const auto half = std::min (height, height / 2);
        const juce::Rectangle<int> upper (0, 0, width, half);
        const juce::Rectangle<int> lower (0, half, width, height - half);
        const auto fromFirstZone = dropZoneChoice == Choice::fromFirstZone;
        g.setColour (white.withAlpha (fromFirstZone ? chosenAlpha : otherAlpha));
        g.fillRect (upper);
        g.setColour (white.withAlpha (fromFirstZone ? otherAlpha : chosenAlpha));
        g.fillRect (lower);
        g.setColour (juce::Colours::black);
        g.drawText (fromFirstZone ? startText (0) : startText (thisStartZone), fromFirstZone ? upper : lower,
                    juce::Justification::centred, false);
        return;
    }

    g.setColour (white.withAlpha (chosenAlpha));
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colours::black);
    g.drawText (startText (thisStartZone), 0, 0, width, height,
                juce::Justification::centred, false);
}
