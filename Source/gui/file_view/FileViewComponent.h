#pragma once

#include "gui/widgets/PlaceholderPane.h"

#include <functional>

// The folder and file view of the current folder (left-hand pane of the main window).
class FileViewComponent : public PlaceholderPane
{
public:
    FileViewComponent ();

    void init (juce::ValueTree rootTree);

    // Called with a double-clicked WAV file; the owner loads it into the editor's current zone.
    std::function<void (juce::File)> loadSampleIntoCurrentZone;
    // The unsaved-edits guard, run before a click changes the current folder: called with a
    // continue action and a cancel action.
    std::function<void (std::function<void ()>, std::function<void ()>)> overwritePresetOrCancel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileViewComponent)
};
