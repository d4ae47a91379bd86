/*
 * Holds the player's commands and status as properties of one value tree: enums go in as their
 * integer values, the source as a text of two numbers. The setters write to the tree, and changes
 * come back through valueTreePropertyChanged, which reads the new value with the matching getter
 * and hands it to the callback if one is set.
 */
#include "AudioPlayerProperties.h"

#include "utility/IntegerText.h"

namespace
{
    // One text for both indexes, such as "2,5", makes a new source a single property change, so a
    // listener cannot see the new channel with the old zone.
    juce::String formatSampleSource (int channelIndex, int zoneIndex)
    {
        return juce::String (channelIndex) + "," + juce::String (zoneIndex);
    }
}

AudioPlayerProperties::AudioPlayerProperties ()
    : ValueTreeWrapper (AudioPlayerTypeId)
{
}

AudioPlayerProperties::AudioPlayerProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (AudioPlayerTypeId, tree, wrapMode, changeCallbacks)
{
}

AudioPlayerProperties::~AudioPlayerProperties () = default;

void AudioPlayerProperties::initValueTree (juce::ValueTree& tree)
{
    // "showConfigDialog" stays absent until it is first fired.
    tree.setProperty (PlayStatePropertyId, static_cast<int> (PlayState::stop), nullptr);
    tree.setProperty (SampleSourcePropertyId, formatSampleSource (-1, -1), nullptr);
    tree.setProperty (SamplePointsSelectorPropertyId, static_cast<int> (SamplePointsSelector::samplePoints), nullptr);
}

bool AudioPlayerProperties::getAudioDeviceOpen () const
{
    return getValue<bool> (AudioDeviceOpenPropertyId);
}

void AudioPlayerProperties::setAudioDeviceOpen (bool audioDeviceOpen)
{
    setValue (audioDeviceOpen, AudioDeviceOpenPropertyId, false);
}

AudioPlayerProperties::PlayState AudioPlayerProperties::getPlayState () const
{
    // The number is cast unchecked, so whatever writes the tree must keep to 0, 1 and 2.
    return static_cast<PlayState> (getValue<int> (PlayStatePropertyId));
}

void AudioPlayerProperties::setPlayState (PlayState playState, bool includeSelfCallback)
{
    setValue (static_cast<int> (playState), PlayStatePropertyId, includeSelfCallback);
}

AudioPlayerProperties::SampleSource AudioPlayerProperties::getSampleSource () const
{
    const auto tokens = juce::StringArray::fromTokens (getValue<juce::String> (SampleSourcePropertyId), ",", "");
    // A missing token reads as 0, so the text "3" gives channel 3, zone 0.
    const auto token = [&tokens] (int index) { return index < tokens.size () ? parseSaturatedInt (tokens[index]) : 0; };
    return { token (0), token (1) };
}

void AudioPlayerProperties::setSampleSource (int channelIndex, int zoneIndex)
{
    setValue (formatSampleSource (channelIndex, zoneIndex), SampleSourcePropertyId, false);
}

AudioPlayerProperties::SamplePointsSelector AudioPlayerProperties::getSamplePointsSelector () const
{
    return static_cast<SamplePointsSelector> (getValue<int> (SamplePointsSelectorPropertyId));
}

void AudioPlayerProperties::setSamplePointsSelector (SamplePointsSelector samplePointsSelector)
{
    setValue (static_cast<int> (samplePointsSelector), SamplePointsSelectorPropertyId, false);
}

void AudioPlayerProperties::triggerShowConfigDialog ()
{
    toggleValue (ShowConfigDialogPropertyId);
}

void AudioPlayerProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in child trees; those are not this object's.
    if (tree != data)
        return;

    // The device-open flag has no branch here, so a change of it runs no callback.
    if (property == PlayStatePropertyId) { if (onPlayStateChange) onPlayStateChange (getPlayState ()); }
    else if (property == SampleSourcePropertyId) { if (onSampleSourceChange) onSampleSourceChange (getSampleSource ()); }
    else if (property == SamplePointsSelectorPropertyId) { if (onSamplePointsSelectorChange) onSamplePointsSelectorChange (getSamplePointsSelector ()); }
    else if (property == ShowConfigDialogPropertyId) { if (onShowConfigDialogChange) onShowConfigDialogChange (); }
}
