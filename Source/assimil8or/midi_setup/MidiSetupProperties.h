#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// The twelve integer properties of one MIDI setup, in the order the setup file lists them:
// X (Name, "identifier", default value)
#define VELTRANE_MIDI_SETUP_PROPERTIES(X) \
    X (Mode,             "mode",             1)   \
    X (Assign,           "assign",           0)   \
    X (BasicChannel,     "basicChannel",     0)   \
    X (RcvProgramChange, "rcvProgramChange", 1)   \
    X (XmtProgramChange, "xmtProgramChange", 1)   \
    X (ColACC,           "colACC",           -1)  \
    X (ColBCC,           "colBCC",           -1)  \
    X (ColCCC,           "colCCC",           -1)  \
    X (PitchWheelSemi,   "pitchWheelSemi",   12)  \
    X (VelocityDepth,    "velocityDepth",    32)  \
    X (Notifications,    "notifications",    1)   \
    X (IndexBaseKey,     "indexBaseKey",     120)

// One MIDI setup of the device: a "MidiSetup" tree of twelve plain integers. No range is
// enforced here; the editor of a setup knows what each value means.
class MidiSetupProperties : public ValueTreeWrapper<MidiSetupProperties>
{
public:
    static inline const juce::Identifier MidiSetupTypeId { "MidiSetup" };
   #define VELTRANE_MIDI_SETUP_IDENTIFIER(Name, identifier, defaultValue) \
    static inline const juce::Identifier Name##PropertyId { identifier };
    VELTRANE_MIDI_SETUP_PROPERTIES (VELTRANE_MIDI_SETUP_IDENTIFIER)
   #undef VELTRANE_MIDI_SETUP_IDENTIFIER

    // A new free-standing tree with the defaults; does not listen to it.
    MidiSetupProperties ();
    // Attaches to the tree, its "MidiSetup" child, or (createIfMissing) a new child with the defaults.
    MidiSetupProperties (juce::ValueTree tree, WrapMode wrapMode);
    MidiSetupProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);

   #define VELTRANE_MIDI_SETUP_ACCESSORS(Name, identifier, defaultValue)                                           \
    int get##Name () const { return getValue<int> (Name##PropertyId); }                                           \
    void set##Name (int value, bool includeSelfCallback) { setValue<int> (value, Name##PropertyId, includeSelfCallback); } \
    std::function<void (int)> on##Name##Change;
    VELTRANE_MIDI_SETUP_PROPERTIES (VELTRANE_MIDI_SETUP_ACCESSORS)
   #undef VELTRANE_MIDI_SETUP_ACCESSORS

    // Copies all twelve values of another "MidiSetup" tree into this one. Every listener of this
    // tree, this wrapper included, is told of each value that changes.
    void copyFrom (juce::ValueTree source);

    static void initValueTree (juce::ValueTree& tree);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
