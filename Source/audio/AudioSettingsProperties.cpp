/*
 * Keeps the audio device set-up as one text property of a value tree and reports a change of it,
 * re-read from the tree, through onAudioDeviceConfigChange.
 */
#include "AudioSettingsProperties.h"

AudioSettingsProperties::AudioSettingsProperties ()
    : ValueTreeWrapper (AudioSettingsTypeId)
{
}

AudioSettingsProperties::AudioSettingsProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (AudioSettingsTypeId, tree, wrapMode, changeCallbacks)
{
}

AudioSettingsProperties::~AudioSettingsProperties () = default;

void AudioSettingsProperties::initValueTree (juce::ValueTree& tree)
{
    tree.setProperty (AudioDeviceConfigPropertyId, juce::String (), nullptr);
}

juce::String AudioSettingsProperties::getAudioDeviceConfig () const
{
    return getValue<juce::String> (AudioDeviceConfigPropertyId);
}

void AudioSettingsProperties::setAudioDeviceConfig (const juce::String& audioDeviceConfig)
{
    setValue (audioDeviceConfig, AudioDeviceConfigPropertyId, false);
}

void AudioSettingsProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The tree is compared as well because a ValueTree listener also hears changes in child trees,
    // and the callback is tested because calling an empty std::function throws.
    if (tree == data && property == AudioDeviceConfigPropertyId && onAudioDeviceConfigChange)
        onAudioDeviceConfigChange (getAudioDeviceConfig ());
}
