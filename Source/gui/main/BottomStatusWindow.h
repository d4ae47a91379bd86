#pragma once

#include "assimil8or/validator/ValidatorProperties.h"
#include "audio/AudioPlayerProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's bottom bar: the validator's progress text and the "SETTINGS" button that
// opens the audio device settings.
class BottomStatusWindow : public juce::Component
{
public:
    BottomStatusWindow ();

    void init (juce::ValueTree rootTree);

    juce::String getStatusText () const { return statusLabel.getText (); }
    juce::Button& getSettingsButton () noexcept { return settingsButton; }

    void resized () override;
    void paint (juce::Graphics& g) override;

private:
    juce::Label statusLabel;
    ValidatorProperties validatorProperties;
    AudioPlayerProperties audioPlayerProperties;
    juce::TextButton settingsButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomStatusWindow)
};
