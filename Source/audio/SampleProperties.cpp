/*
 * Keeps the description of one zone's sample in a value tree and turns changes of that tree into
 * typed callbacks. A setter writes one property; wrappers listening to the same tree receive it in
 * valueTreePropertyChanged, which reads the value back through the getter and passes it on. The
 * buffer address and the status travel through the tree as integers.
 */
#include "SampleProperties.h"

#include <cstdint>

SampleProperties::SampleProperties ()
    : ValueTreeWrapper (SampleTypeId)
{
}

SampleProperties::SampleProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (SampleTypeId, tree, wrapMode, changeCallbacks)
{
}

SampleProperties::~SampleProperties () = default;

void SampleProperties::initValueTree (juce::ValueTree& tree)
{
    // Stored with the setters' types, so that setting a default value again notifies nobody.
    // "sampleRate" is left out: it reads as 0.0.
    tree.setProperty (AudioBufferPtrPropertyId, juce::int64 { 0 }, nullptr);
    tree.setProperty (BitsPerSamplePropertyId, 0, nullptr);
    tree.setProperty (LengthInSamplesPropertyId, juce::int64 { 0 }, nullptr);
    tree.setProperty (NamePropertyId, juce::String (), nullptr);
    tree.setProperty (NumChannelsPropertyId, 0, nullptr);
    tree.setProperty (StatusPropertyId, static_cast<int> (SampleStatus::uninitialized), nullptr);
}

juce::String SampleProperties::getName () const { return getValue<juce::String> (NamePropertyId); }
int SampleProperties::getBitsPerSample () const { return getValue<int> (BitsPerSamplePropertyId); }
double SampleProperties::getSampleRate () const { return getValue<double> (SampleRatePropertyId); }
int SampleProperties::getNumChannels () const { return getValue<int> (NumChannelsPropertyId); }
juce::int64 SampleProperties::getLengthInSamples () const { return getValue<juce::int64> (LengthInSamplesPropertyId); }

SampleProperties::AudioBuffer* SampleProperties::getAudioBufferPtr () const
{
    // The stored 64-bit number goes back through uintptr_t to a pointer, so the default 0 comes
    // out as nullptr. The tree holds the bare address and does not keep the buffer alive.
    return reinterpret_cast<AudioBuffer*> (static_cast<std::uintptr_t> (getValue<juce::int64> (AudioBufferPtrPropertyId)));
}

SampleStatus SampleProperties::getStatus () const { return static_cast<SampleStatus> (getValue<int> (StatusPropertyId)); }

// Each setter is a change of its own. A listener called for one property can still read the
// earlier values of those set after it, so the order of the setter calls matters.
void SampleProperties::setName (const juce::String& name) { setValue (name, NamePropertyId, false); }
void SampleProperties::setBitsPerSample (int bitsPerSample) { setValue (bitsPerSample, BitsPerSamplePropertyId, false); }
void SampleProperties::setSampleRate (double sampleRate) { setValue (sampleRate, SampleRatePropertyId, false); }
void SampleProperties::setNumChannels (int numChannels) { setValue (numChannels, NumChannelsPropertyId, false); }
void SampleProperties::setLengthInSamples (juce::int64 lengthInSamples) { setValue (lengthInSamples, LengthInSamplesPropertyId, false); }

void SampleProperties::setAudioBufferPtr (AudioBuffer* audioBuffer)
{
    // A property can hold a 64-bit integer but not a plain pointer. The step through uintptr_t
    // keeps every bit of the address, so getAudioBufferPtr gets the same pointer back.
    setValue (static_cast<juce::int64> (reinterpret_cast<std::uintptr_t> (audioBuffer)), AudioBufferPtrPropertyId, false);
}

void SampleProperties::setStatus (SampleStatus status) { setValue (static_cast<int> (status), StatusPropertyId, false); }

void SampleProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A value tree also reports changes made in its children. The comparison is by identity, not
    // by content, so another tree with equal properties is ignored too.
    if (tree != data)
        return;

    // Callbacks are optional: calling an empty std::function would throw, so each is tested first.
    if (property == NamePropertyId) { if (onNameChange) onNameChange (getName ()); }
    else if (property == BitsPerSamplePropertyId) { if (onBitsPerSampleChange) onBitsPerSampleChange (getBitsPerSample ()); }
    else if (property == SampleRatePropertyId) { if (onSampleRateChange) onSampleRateChange (getSampleRate ()); }
    else if (property == NumChannelsPropertyId) { if (onNumChannelsChange) onNumChannelsChange (getNumChannels ()); }
    else if (property == LengthInSamplesPropertyId) { if (onLengthInSamplesChange) onLengthInSamplesChange (getLengthInSamples ()); }
    else if (property == AudioBufferPtrPropertyId) { if (onAudioBufferPtrChange) onAudioBufferPtrChange (getAudioBufferPtr ()); }
    else if (property == StatusPropertyId) { if (onStatusChange) onStatusChange (getStatus ()); }
}
