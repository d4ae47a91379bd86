/*
 * Wraps a tree of plain integers whose bodies come from one property table, so a row added there
 * gets its default and its change callback without an edit here. A setter writes to the tree, the
 * tree tells its listeners, and the dispatch at the end passes the new value to the matching
 * callback. The copy is the exception: it lists its properties by hand, in an order other than the
 * table's, so a new row must be added to that list as well.
 */
#include "MidiSetupProperties.h"

MidiSetupProperties::MidiSetupProperties ()
    : ValueTreeWrapper (MidiSetupTypeId)
{
}

MidiSetupProperties::MidiSetupProperties (juce::ValueTree tree, WrapMode wrapMode)
    : ValueTreeWrapper (MidiSetupTypeId, tree, wrapMode, ChangeCallbacks::off)
{
}

MidiSetupProperties::MidiSetupProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (MidiSetupTypeId, tree, wrapMode, changeCallbacks)
{
}

void MidiSetupProperties::initValueTree (juce::ValueTree& tree)
{
   // The nullptr is the undo manager: the defaults are written without an undo step.
   #define VELTRANE_MIDI_SETUP_DEFAULT(Name, identifier, defaultValue) \
    tree.setProperty (Name##PropertyId, defaultValue, nullptr);
    VELTRANE_MIDI_SETUP_PROPERTIES (VELTRANE_MIDI_SETUP_DEFAULT)
   #undef VELTRANE_MIDI_SETUP_DEFAULT
}

void MidiSetupProperties::copyFrom (juce::ValueTree source)
{
    MidiSetupProperties sourceProperties (source, WrapMode::existingOnly, ChangeCallbacks::off);

    // The mode goes first, so that a view that offers choices depending on it sees it before the rest.
    for (const auto* property : { &ModePropertyId, &AssignPropertyId, &IndexBaseKeyPropertyId, &BasicChannelPropertyId,
                                  &RcvProgramChangePropertyId, &XmtProgramChangePropertyId, &ColACCPropertyId,
                                  &ColBCCPropertyId, &ColCCCPropertyId, &PitchWheelSemiPropertyId,
                                  &VelocityDepthPropertyId, &NotificationsPropertyId })
        setValue<int> (sourceProperties.getValue<int> (*property), *property, true);
}

void MidiSetupProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A listener on a tree also hears of changes in its subtrees, so anything but this very tree
    // is left out.
    if (tree != data)
        return;

   #define VELTRANE_MIDI_SETUP_DISPATCH(Name, identifier, defaultValue) \
    if (property == Name##PropertyId)                                     \
    {                                                                     \
        if (on##Name##Change != nullptr)                                  \
            on##Name##Change (get##Name ());                              \
        return;                                                           \
    }
    VELTRANE_MIDI_SETUP_PROPERTIES (VELTRANE_MIDI_SETUP_DISPATCH)
   #undef VELTRANE_MIDI_SETUP_DISPATCH
}
