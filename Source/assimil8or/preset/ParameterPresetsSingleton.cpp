/*
 * Defines the singleton's accessors and clears its instance pointer on destruction.
 */
#include "ParameterPresetsSingleton.h"

JUCE_IMPLEMENT_SINGLETON (ParameterPresetsSingleton)

ParameterPresetsSingleton::~ParameterPresetsSingleton ()
{
    clearSingletonInstance ();
}
