#include "MidiConfigComponent.h"

#include "app/RuntimeRootProperties.h"

MidiConfigComponent::MidiConfigComponent ()
{
    addAndMakeVisible (midiConfigDialog);
}

void MidiConfigComponent::init (juce::ValueTree rootTree)
{
    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    guiControlProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    guiControlProperties.onShowMidiConfigWindowChange = [this] (bool show)
    {
        if (show)
        {
            midiConfigDialog.loadMidiSetups ();
            midiConfigDialog.startTimer (MidiConfigDialogComponent::editCheckIntervalMs);
        }
        else
        {
            midiConfigDialog.stopTimer ();
        }
        setVisible (show);
    };

    midiConfigDialog.init (rootTree);
}

void MidiConfigComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80808080));
}

void MidiConfigComponent::resized ()
{
    midiConfigDialog.setBounds (getWidth () / 2 - 200, 13, 400, 459);
}
