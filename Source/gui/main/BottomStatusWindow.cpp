/*
 * Links a text label and a button to the application's runtime tree. Progress text arrives through
 * the validator's change callback and is posted to the message thread before it reaches the label,
 * while a click goes the other way, as a trigger on the audio player's properties. Both wrappers
 * are bound in init, which therefore has to run before the bar is of use.
 */
#include "BottomStatusWindow.h"

#include "app/RuntimeRootProperties.h"

BottomStatusWindow::BottomStatusWindow ()
{
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (statusLabel);

    settingsButton.setButtonText ("SETTINGS");
    settingsButton.onClick = [this] { audioPlayerProperties.triggerShowConfigDialog (); };
    addAndMakeVisible (settingsButton);
}

void BottomStatusWindow::init (juce::ValueTree rootTree)
{
    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    audioPlayerProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);

    validatorProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    // The validator may report from its own thread: the label is only touched on the message
    // thread, and only while this bar exists.
    validatorProperties.onProgressUpdateChange = [safeThis = juce::Component::SafePointer<BottomStatusWindow> (this)] (const juce::String& text)
    {
        juce::MessageManager::callAsync ([safeThis, text]
        {
            if (safeThis != nullptr)
                safeThis->statusLabel.setText (text, juce::dontSendNotification);
        });
    };
}

void BottomStatusWindow::resized ()
{
    const auto w = getWidth ();
    const auto h = getHeight ();
    // The label spans the whole bar and the button, added after it, lies in front: at 800 by 30
    // the label is 790 by 24 and the button starts at x 725, leaving 5 pixels on its right.
    statusLabel.setBounds (5, 3, juce::jmax (0, w - 10), juce::jmax (0, h - 6));
    settingsButton.setBounds (w - 75, h / 2 - 10, 70, 20);
}

void BottomStatusWindow::paint (juce::Graphics& g)
{
    g.fillAll (statusLabel.findColour (juce::Label::backgroundColourId, false).brighter (0.9f));
}
