#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The items that a combo box of the MIDI setup editor offers for one setting, in the device's
// own wording. Item ids count up from 'firstId' in list order; a stored value is its item's id
// minus 'valueOffset'.
class MidiSetupItemList
{
public:
    MidiSetupItemList (juce::StringArray itemTexts, int firstItemId, int idMinusValue);

    const juce::StringArray& getTexts () const noexcept { return texts; }
    int getFirstId () const noexcept { return firstId; }
    int getLastId () const noexcept { return firstId + texts.size () - 1; }
    // The id of a value's item, or 0 when the list has no item for it.
    int getIdForValue (int value) const noexcept
    {
        const auto id = static_cast<juce::int64> (value) + valueOffset;
        return id >= firstId && id <= getLastId () ? static_cast<int> (id) : 0;
    }
    int getValueForId (int id) const noexcept { return id - valueOffset; }

    // Adds the items to the box with their ids.
    void addTo (juce::ComboBox& comboBox) const;

    // The lists of the settings (the same column CC list serves all three columns).
    static const MidiSetupItemList& mode ();
    static const MidiSetupItemList& uniAssign ();     // modes Omni and Uni
    static const MidiSetupItemList& multiAssign ();   // every other mode
    static const MidiSetupItemList& basicChannel ();
    static const MidiSetupItemList& rcvProgramChange ();
    static const MidiSetupItemList& xmtProgramChange ();
    static const MidiSetupItemList& columnCc ();
    static const MidiSetupItemList& pitchWheelSemi ();
    static const MidiSetupItemList& notifications ();
    static const MidiSetupItemList& indexBaseKey ();

    // The "Assign" list for a mode: Omni (0) and Uni (1) offer the first list; any other mode,
    // negative ones included, the Multi list.
    static const MidiSetupItemList& assignForMode (int mode);

    // The note name of a MIDI note number, with sharps and octave numbers from -2 ("C-2" for 0,
    // "C3" for 60, "C8" for 120).
    static juce::String getNoteName (int noteNumber);

private:
    juce::StringArray texts;
    int firstId;
    int valueOffset;
};
