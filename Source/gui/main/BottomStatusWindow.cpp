#include "BottomStatusWindow.h"

BottomStatusWindow::BottomStatusWindow ()
{
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (statusLabel);

    settingsButton.setButtonText ("SETTINGS");
    addAndMakeVisible (settingsButton);
}

void BottomStatusWindow::init (juce::ValueTree)
{
}

void BottomStatusWindow::resized ()
{
    const auto w = getWidth ();
    const auto h = getHeight ();
    statusLabel.setBounds (5, 3, juce::jmax (0, w - 10), juce::jmax (0, h - 6));
    settingsButton.setBounds (w - 75, h / 2 - 10, 70, 20);
}

void BottomStatusWindow::paint (juce::Graphics& g)
{
    g.fillAll (statusLabel.findColour (juce::Label::backgroundColourId, false).brighter (0.9f));
}
