#pragma once

#include "app/RuntimeRootProperties.h"
#include "gui/widgets/PlaceholderPane.h"

#include <functional>

// The editor of the "edit" preset (right-hand pane of the main window). It guards unsaved
// edits: before another preset is opened, another folder entered or the application quits,
// the user is asked while "edit" differs from "unedited".
class Assimil8orEditorComponent : public PlaceholderPane
{
public:
    Assimil8orEditorComponent ();
    ~Assimil8orEditorComponent () override;

    void init (juce::ValueTree rootTree);

    // Runs 'continueAction' at once when nothing is edited; otherwise asks first ("Continue
    // (lose changes)" or "Cancel") and runs one of the two actions from the message queue.
    void overwritePresetOrCancel (std::function<void ()> continueAction, std::function<void ()> cancelAction);

    // Puts one sample file into the zone on screen.
    void loadSampleIntoCurrentZone (juce::String fileName);

    bool isPresetEdited () const;

private:
    void onSystemRequestedQuit ();

    RuntimeRootProperties runtimeRootProperties;
    juce::ValueTree editPreset;
    juce::ValueTree uneditedPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Assimil8orEditorComponent)
};
