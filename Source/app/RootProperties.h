#pragma once

#include "utility/ValueTreeWrapper.h"

// The top "Root" tree of the running application. It holds nothing but "PersistentRoot" (saved
// in the settings file) and "RuntimeRoot" (lives as long as the process).
class RootProperties : public ValueTreeWrapper<RootProperties>
{
public:
    RootProperties ();

    static inline const juce::Identifier RootTypeId { "Root" };
};
