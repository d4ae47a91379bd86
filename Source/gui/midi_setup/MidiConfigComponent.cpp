/*
 * Opens and closes the MIDI setup dialog as the bound property changes, building it on first use
 * and keeping it afterwards.
 */
#include "MidiConfigComponent.h"

#include "app/RuntimeRootProperties.h"

MidiConfigComponent::MidiConfigComponent () = default;

void MidiConfigComponent::init (juce::ValueTree rootTree)
{
    boundRootTree = rootTree;
    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    guiControlProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    guiControlProperties.onShowMidiConfigWindowChange = [this] (bool show)
    {
        if (show)
        {
            // The setups are reread before the overlay is shown, so it opens with what the files
            // hold now and not with edits abandoned earlier.
            auto& dialog = getDialog ();
            dialog.loadMidiSetups ();
            dialog.startTimer (MidiConfigDialogComponent::editCheckIntervalMs);
        }
        else if (midiConfigDialog != nullptr)
        {
            midiConfigDialog->stopTimer ();
        }
        setVisible (show);
    };

    if (midiConfigDialog != nullptr)
        midiConfigDialog->init (rootTree);
}

MidiConfigDialogComponent& MidiConfigComponent::getDialog ()
{
    if (midiConfigDialog == nullptr)
    {
        midiConfigDialog = std::make_unique<MidiConfigDialogComponent> ();
        addAndMakeVisible (*midiConfigDialog);
        // The overlay may already have its size, and adding a child does not call this, so a new
        // dialog is placed here.
        resized ();
        if (boundRootTree.isValid ())
            midiConfigDialog->init (boundRootTree);
    }
    return *midiConfigDialog;
}

void MidiConfigComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80808080));
}

void MidiConfigComponent::resized ()
{
    // In an overlay 1000 wide the dialog starts at x = 300.
    if (midiConfigDialog != nullptr)
        midiConfigDialog->setBounds (getWidth () / 2 - 200, 13, 400, 459);
}
