#pragma once

#include "app/GuiControlProperties.h"
#include "gui/midi_setup/MidiConfigDialogComponent.h"

// The MIDI configuration window: a translucent overlay over the main window's panes holding the
// MIDI setup dialog, shown and hidden through "showMidiConfigWindow" of "GUIControl". While it
// is shown it takes the clicks meant for the panes, so only the dialog can be used.
class MidiConfigComponent : public juce::Component
{
public:
    MidiConfigComponent ();

    void init (juce::ValueTree rootTree);

    void paint (juce::Graphics& g) override;
    void resized () override;

    // The dialog, built when the window first opens (or here, for tests); until then the window
    // holds none of its nine editors.
    MidiConfigDialogComponent& getDialog ();

private:
    GuiControlProperties guiControlProperties;
    juce::ValueTree boundRootTree;
    std::unique_ptr<MidiConfigDialogComponent> midiConfigDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiConfigComponent)
};
