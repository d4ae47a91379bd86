#pragma once

#include "assimil8or/preset/ParameterPresetListProperties.h"

#include <juce_events/juce_events.h>

// The process-wide holder of the parameter presets, built on first use. getInstance() may be
// called from any thread: creation is serialised by a lock and the instance is published
// atomically. The presets never change afterwards, so they are read without a lock; wrappers of
// them must not listen (a listener registration would change the shared trees).
class ParameterPresetsSingleton : public juce::DeletedAtShutdown
{
public:
    ParameterPresetsSingleton () = default;
    ~ParameterPresetsSingleton () override;

    const ParameterPresetListProperties& getParameterPresetListProperties () const noexcept { return parameterPresetListProperties; }

    JUCE_DECLARE_SINGLETON (ParameterPresetsSingleton, false)

private:
    ParameterPresetListProperties parameterPresetListProperties;

    JUCE_DECLARE_NON_COPYABLE (ParameterPresetsSingleton)
};
