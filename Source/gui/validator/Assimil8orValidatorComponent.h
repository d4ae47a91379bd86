#pragma once

#include "gui/widgets/PlaceholderPane.h"

// The results of the latest validation pass of the card (lower pane of the main window).
class Assimil8orValidatorComponent : public PlaceholderPane
{
public:
    Assimil8orValidatorComponent ();

    void init (juce::ValueTree rootTree);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Assimil8orValidatorComponent)
};
