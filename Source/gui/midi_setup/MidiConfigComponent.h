#pragma once

#include "app/GuiControlProperties.h"
#include "gui/widgets/PlaceholderPane.h"

// The MIDI configuration window: a translucent overlay over the main window's panes holding the
// MIDI setup dialog, shown and hidden through "showMidiConfigWindow" of "GUIControl".
class MidiConfigComponent : public juce::Component
{
public:
    MidiConfigComponent ();

    void init (juce::ValueTree rootTree);

    void paint (juce::Graphics& g) override;
    void resized () override;

private:
    GuiControlProperties guiControlProperties;
    PlaceholderPane midiConfigDialog { "MIDI setups" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiConfigComponent)
};
