#pragma once

#include "ValidatorProperties.h"

#include <functional>

// The "VaildatorResultList" child of the validator's tree: one "VaildatorResult" per finding, in
// the order of the pass. Never listens to its tree.
class ValidatorResultListProperties : public ValueTreeWrapper<ValidatorResultListProperties>
{
public:
    // A new, empty list of its own.
    ValidatorResultListProperties ();
    // The tree itself when it is a result list, else its result-list child; nothing is created.
    explicit ValidatorResultListProperties (juce::ValueTree tree);

    // Calls 'function' on each "VaildatorResult" child in order until it returns false.
    void forEachValidatorResult (std::function<bool (juce::ValueTree resultTree)> function) const;
    void addValidatorResult (juce::ValueTree resultTree);
    void clear ();
};
