/*
 * Holds the texts of the MIDI setup combo boxes and the numbers that tie each text to an item id
 * and a stored value. Each setting's list is a function-local static, built on the first call and
 * handed out by const reference, so callers share one unchanging copy. An item's position fixes
 * its id and so its stored value: inserting or reordering texts changes what values already stored
 * mean.
 */
#include "MidiSetupItemList.h"

namespace
{
    // Both ends are included: 1 to 16 gives 16 texts, and a last below first gives none.
    juce::StringArray numberedTexts (int first, int last, const std::function<juce::String (int)>& textOf)
    {
        juce::StringArray texts;
        for (auto n = first; n <= last; ++n)
            texts.add (textOf (n));
        return texts;
    }
}

MidiSetupItemList::MidiSetupItemList (juce::StringArray itemTexts, int firstItemId, int idMinusValue)
    : texts (std::move (itemTexts)), firstId (firstItemId), valueOffset (idMinusValue)
{
}

void MidiSetupItemList::addTo (juce::ComboBox& comboBox) const
{
    // juce::ComboBox keeps id 0 for "nothing selected", so a list's first id must not let any item
    // reach 0.
    for (auto i = 0; i < texts.size (); ++i)
        comboBox.addItem (texts[i], firstId + i);
}

const MidiSetupItemList& MidiSetupItemList::mode ()
{
    static const MidiSetupItemList list ({ "Omni", "Uni", "Multi" }, 1, 1);
    return list;
}

const MidiSetupItemList& MidiSetupItemList::uniAssign ()
{
    static const MidiSetupItemList list ({ "Dynamic", "Dynamic II", "Chroma 8", "Chroma VZ", "Chroma KZ", "SP - 1200", "SP - 1200 X" }, 1, 1);
    return list;
}

const MidiSetupItemList& MidiSetupItemList::multiAssign ()
{
    // Ids 11 to 15 store 10 to 14, clear of the 0 to 6 of uniAssign, so a value of one list gets
    // id 0 from the other instead of matching a wrong item.
    static const MidiSetupItemList list ({ "Multi", "Multi VZ", "Multi KZ", "No Trigger", "Indexed KZ" }, 11, 1);
    return list;
}

const MidiSetupItemList& MidiSetupItemList::assignForMode (int mode)
{
    // The cast turns a negative mode into a huge number, so one comparison sends -1 to the multi
    // list too.
    return static_cast<unsigned int> (mode) < 2 ? uniAssign () : multiAssign ();
}

const MidiSetupItemList& MidiSetupItemList::basicChannel ()
{
    // Texts count from 1 but stored values from 0: channel 16 has id 16 and is stored as 15.
    static const MidiSetupItemList list (numberedTexts (1, 16, [] (int channel) { return juce::String (channel); }), 1, 1);
    return list;
}

const MidiSetupItemList& MidiSetupItemList::rcvProgramChange ()
{
    static const MidiSetupItemList list ({ "Off", "Exists", "Any" }, 1, 1);
    return list;
}

const MidiSetupItemList& MidiSetupItemList::xmtProgramChange ()
{
    static const MidiSetupItemList list ({ "Off", "On" }, 1, 1);
    return list;
}

const MidiSetupItemList& MidiSetupItemList::columnCc ()
{
    static const MidiSetupItemList list = []
    {
        juce::StringArray texts { "<= CV in Jacks" };
        texts.addArray (numberedTexts (0, 95, [] (int controller) { return "<= CC# " + juce::String (controller); }));
        // the device's own spacing: only the first range has spaces around its dash
        texts.addArray ({ "<= CC# 16 - 23", "<= CC# 24-31", "<= CC# 104-111", "<= CC# 112-119",
                          "<= Pressure", "<= Velocity", "<= Note #",
                          "0..5V => Tx 16+", "0..5V => Tx 24+", "0..5V => Tx 104+", "0..5V => Tx 112+",
                          "-5..5V => Tx 16+", "-5..5V => Tx 24+", "-5..5V => Tx 104+", "-5..5V => Tx 112+",
                          "0..5V => multi 16", "0..5V => multi 24", "0..5V => multi 104+", "0..5V => multi 112+",
                          "-5..5V => multi 16", "-5..5V => multi 24", "-5..5V => multi 104+", "-5..5V => multi 112+" });
        // An offset of 2 makes the first text, id 1, the value -1, so that CC# n is stored as n
        // with id n + 2. The texts after CC# 95 run on from value 96 (id 98) to 118 (id 120).
        return MidiSetupItemList (texts, 1, 2);
    } ();
    return list;
}

const MidiSetupItemList& MidiSetupItemList::pitchWheelSemi ()
{
    static const MidiSetupItemList list (numberedTexts (0, 48, [] (int semitones) { return "+/- " + juce::String (semitones); }), 1, 1);
    return list;
}

const MidiSetupItemList& MidiSetupItemList::notifications ()
{
    static const MidiSetupItemList list ({ "Off", "On" }, 1, 1);
    return list;
}

const MidiSetupItemList& MidiSetupItemList::indexBaseKey ()
{
    // The stored value is the note number itself: 60 has id 61 and reads "60 (C3)".
    static const MidiSetupItemList list (numberedTexts (0, 120, [] (int note) { return juce::String (note) + " (" + getNoteName (note) + ")"; }), 1, 1);
    return list;
}

juce::String MidiSetupItemList::getNoteName (int noteNumber)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // In C++ the remainder keeps the sign, so 12 is added to stay within the table: -1 gives 11,
    // "B", and 61 gives 1, "C#".
    const auto nameIndex = ((noteNumber % 12) + 12) % 12;
    // the octave is the integer division (rounding towards zero) the device's note list uses
    return juce::String (names[nameIndex]) + juce::String (noteNumber / 12 - 2);
}
