#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The state of a file drag over a zone panel, and the overlay that tells where a drop would
// start. One file goes to the panel's zone; several files go to a run of zones that starts at
// zone 1 when they are dropped on the upper half of the panel, else at the panel's own zone.
class ZoneSampleDrop
{
public:
    // Where a drop would start.
    enum class Choice
    {
        oneFile = -1,       // the panel's own zone
        fromFirstZone = 0,  // zone 1
        fromThisZone = 1    // the panel's own zone
    };

    using AudioFileTest = std::function<bool (const juce::File& file)>;

    // One file: oneFile. Several: fromFirstZone for a point in the upper half of the panel
    // (0 <= x < width, 0 <= y < height / 2), fromThisZone anywhere else.
    static Choice chooseStart (int numFiles, int x, int y, int width, int height);

    // A drag entered the panel: counts the files and checks that every one is an audio file.
    void enter (const juce::StringArray& files, int x, int y, int width, int height, const AudioFileTest& isAudioFile);
    // The drag moved; true when the choice changed.
    bool move (const juce::StringArray& files, int x, int y, int width, int height);
    // The drag left or was dropped.
    void reset () noexcept { draggedFileCount = 0; }

    bool isDragging () const noexcept { return draggedFileCount > 0; }
    bool areFilesSupported () const noexcept { return draggedFilesSupported; }
    Choice getChoice () const noexcept { return dropZoneChoice; }

    // The zone index a drop starts at, for the panel of zone 'thisZone'.
    int getStartZone (int thisZone) const noexcept { return dropZoneChoice == Choice::fromFirstZone ? 0 : thisZone; }

    // Draws the overlay over a panel of the given size while a drag is over it. 'thisStartZone'
    // is the zone (0 to 7) where files starting at the panel's own zone really go.
    void paintOverlay (juce::Graphics& g, int width, int height, int thisStartZone) const;

private:
    int draggedFileCount = 0;
    bool draggedFilesSupported = false;
    Choice dropZoneChoice = Choice::fromFirstZone;
};
