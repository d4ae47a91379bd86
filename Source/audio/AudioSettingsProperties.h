#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// The audio device set-up, the "AudioSettings" tree under "PersistentRoot": saved in the settings
// file and restored at the next start. The text is the device manager's state as XML (root
// element "DEVICESETUP"); empty while no set-up has ever been stored.
class AudioSettingsProperties : public ValueTreeWrapper<AudioSettingsProperties>
{
public:
    AudioSettingsProperties ();
    AudioSettingsProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);
    ~AudioSettingsProperties () override;

    juce::String getAudioDeviceConfig () const;
    void setAudioDeviceConfig (const juce::String& audioDeviceConfig);

    std::function<void (juce::String audioDeviceConfig)> onAudioDeviceConfigChange;

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier AudioSettingsTypeId { "AudioSettings" };
    static inline const juce::Identifier AudioDeviceConfigPropertyId { "audioDeviceConfig" };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
