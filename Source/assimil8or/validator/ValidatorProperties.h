#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// "Assimil8orValidator" under "RuntimeRoot": the validator's status ("idle" or "scanning"), the
// progress text of the running pass and, as its one child, the list of results of the last pass.
// Written by the validator on the message thread only; views and the status bar listen.
class ValidatorProperties : public ValueTreeWrapper<ValidatorProperties>
{
public:
    // A new tree of its own with status "idle" and an empty result list, not listened to.
    ValidatorProperties ();
    ValidatorProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);
    ~ValidatorProperties () override;

    juce::String getScanStatus () const;
    juce::String getProgressUpdate () const;

    // Both leave this wrapper out of the change notification.
    void setScanStatus (juce::String scanStatus);
    void setProgressUpdate (juce::String progressUpdate);

    // The "VaildatorResultList" child; invalid when there is none.
    juce::ValueTree getValidatorResultListVT () const;

    std::function<void (juce::String scanStatus)> onScanStatusChange;
    std::function<void (juce::String progressUpdate)> onProgressUpdateChange;

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier ValidatorTypeId { "Assimil8orValidator" };
    static inline const juce::Identifier ScanStatusPropertyId { "scanStatus" };
    static inline const juce::Identifier ProgressUpdatePropertyId { "progressUpdate" };
    static inline const juce::Identifier ValidatorResultListTypeId { "VaildatorResultList" };

    static inline const juce::String idleStatus { "idle" };
    static inline const juce::String scanningStatus { "scanning" };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
