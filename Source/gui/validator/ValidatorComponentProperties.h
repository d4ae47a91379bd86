#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// The flags of the "ValidatorComponent" tree: which result types the results view lists, and
// whether each of the tool bar's batch-fix buttons has anything to do. (name, property)
#define VELTRANE_VALIDATOR_COMPONENT_FLAGS(X)          \
    X (ViewInfo, "viewInfo")                           \
    X (ViewWarning, "viewWarning")                     \
    X (ViewError, "viewError")                         \
    X (EnableConvertAll, "enableConvertAll")           \
    X (EnableLocateAll, "enableLocateAll")             \
    X (EnableRenameAll, "enableRenameAll")

// The tool bar's batch fixes, each a trigger: a boolean property whose flip tells the other
// listening wrappers to run the fix. (name, property)
#define VELTRANE_VALIDATOR_COMPONENT_TRIGGERS(X)       \
    X (ConvertAll, "convertAll")                       \
    X (LocateAll, "locateAll")                         \
    X (RenameAll, "renameAll")

// "ValidatorComponent" under "RuntimeRoot" (never saved): the settings that the validator's
// results view and its tool bar share. The tool bar writes the view flags and fires the
// triggers; the view reads the flags, sets the enable flags and runs the fixes. A new tree lists
// every type; the enable flags read false until the view sets them.
class ValidatorComponentProperties : public ValueTreeWrapper<ValidatorComponentProperties>
{
public:
    // A new tree of its own with the defaults, not listened to; re-pointed with wrap().
    ValidatorComponentProperties ();
    ValidatorComponentProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);
    ~ValidatorComponentProperties () override;

    // Every setter and trigger leaves this wrapper out of the change notification.
#define VELTRANE_DECLARE_FLAG(name, text)                                       \
    bool get##name () const { return getValue<bool> (name##PropertyId); }       \
    void set##name (bool value) { setValue (value, name##PropertyId, false); }
    VELTRANE_VALIDATOR_COMPONENT_FLAGS (VELTRANE_DECLARE_FLAG)
#undef VELTRANE_DECLARE_FLAG

#define VELTRANE_DECLARE_TRIGGER(name, text) \
    void trigger##name () { toggleValue (name##PropertyId); }
    VELTRANE_VALIDATOR_COMPONENT_TRIGGERS (VELTRANE_DECLARE_TRIGGER)
#undef VELTRANE_DECLARE_TRIGGER

#define VELTRANE_DECLARE_FLAG_CALLBACK(name, text) std::function<void (bool value)> on##name##Change;
    VELTRANE_VALIDATOR_COMPONENT_FLAGS (VELTRANE_DECLARE_FLAG_CALLBACK)
#undef VELTRANE_DECLARE_FLAG_CALLBACK

#define VELTRANE_DECLARE_TRIGGER_CALLBACK(name, text) std::function<void ()> on##name##Change;
    VELTRANE_VALIDATOR_COMPONENT_TRIGGERS (VELTRANE_DECLARE_TRIGGER_CALLBACK)
#undef VELTRANE_DECLARE_TRIGGER_CALLBACK

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier ValidatorComponentTypeId { "ValidatorComponent" };
#define VELTRANE_DECLARE_PROPERTY_ID(name, text) static inline const juce::Identifier name##PropertyId { text };
    VELTRANE_VALIDATOR_COMPONENT_FLAGS (VELTRANE_DECLARE_PROPERTY_ID)
    VELTRANE_VALIDATOR_COMPONENT_TRIGGERS (VELTRANE_DECLARE_PROPERTY_ID)
#undef VELTRANE_DECLARE_PROPERTY_ID

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
