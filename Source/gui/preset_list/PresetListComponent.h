#pragma once

#include "gui/widgets/PlaceholderPane.h"

#include <functional>

// The 199 preset slots of the current folder (left-hand pane beside the preset editor).
class PresetListComponent : public PlaceholderPane
{
public:
    PresetListComponent ();

    void init (juce::ValueTree rootTree);

    // The unsaved-edits guard, run before a click loads another preset: called with a continue
    // action and a cancel action.
    std::function<void (std::function<void ()>, std::function<void ()>)> overwritePresetOrCancel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListComponent)
};
