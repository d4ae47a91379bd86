/*
 * Passes the application's shared services through the tree as plain 64-bit integers. The typed
 * setters and getters share one pair of conversions, so each property must be read back as the
 * very pointer type it was stored from.
 */
#include "SystemServices.h"

SystemServices::SystemServices (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (SystemServicesTypeId, tree, wrapMode, changeCallbacks)
{
}

void SystemServices::setAudioManager (AudioManager* audioManager)
{
    setAddress (audioManager, AudioManagerPropertyId);
}

AudioManager* SystemServices::getAudioManager () const
{
    return static_cast<AudioManager*> (getAddress (AudioManagerPropertyId));
}

void SystemServices::setEditManager (EditManager* editManager)
{
    setAddress (editManager, EditManagerPropertyId);
}

EditManager* SystemServices::getEditManager () const
{
    return static_cast<EditManager*> (getAddress (EditManagerPropertyId));
}

void SystemServices::setAddress (const void* address, const juce::Identifier& property)
{
    // Goes through a pointer-sized integer first, so the cast is valid whatever the pointer width;
    // getAddress() reverses the steps.
    setValue<juce::int64> (static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (address)), property, false);
}

void* SystemServices::getAddress (const juce::Identifier& property) const
{
    return reinterpret_cast<void*> (static_cast<juce::pointer_sized_int> (getValue<juce::int64> (property)));
}
