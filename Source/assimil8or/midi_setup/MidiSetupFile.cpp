/*
 * Turns the text of a MIDI setup file into a property tree and back, driven by one table of keys.
 * Reading goes from readLines to parse, which stores each value as it stands and only afterwards
 * compares the values with their ranges. Out-of-range values therefore stay in the tree until
 * clampToRanges is called. Writing goes through toText, which walks the same table, so both
 * directions share the same keys.
 */
#include "MidiSetupFile.h"

#include "utility/IntegerText.h"
#include "utility/TextFile.h"

namespace
{
    // One row serves reading, range checks, clamping and writing, so a setting added here takes
    // part in all of them. The row for "mode" must stay ahead of "assign", because clampToRanges
    // relies on that order.
    struct SetupFileKey
    {
        const char* key;
        int (MidiSetupProperties::*get) () const;
        void (MidiSetupProperties::*set) (int, bool);
        const juce::Identifier* property;
        int minimum, maximum;   // the assignment's: see getRange
    };

    // The keys as the device reads and writes them, in the order they are written, with the
    // values the device accepts. The device spells the two program-change keys without the
    // second 'r' of "program".
    const SetupFileKey setupFileKeys[] = {
        { "mode",            &MidiSetupProperties::getMode,             &MidiSetupProperties::setMode,             &MidiSetupProperties::ModePropertyId,             0, 2 },
        { "assign",          &MidiSetupProperties::getAssign,           &MidiSetupProperties::setAssign,           &MidiSetupProperties::AssignPropertyId,           0, 14 },
        { "basicchannel",    &MidiSetupProperties::getBasicChannel,     &MidiSetupProperties::setBasicChannel,     &MidiSetupProperties::BasicChannelPropertyId,     0, 15 },
        { "rcvprogamchange", &MidiSetupProperties::getRcvProgramChange, &MidiSetupProperties::setRcvProgramChange, &MidiSetupProperties::RcvProgramChangePropertyId, 0, 2 },
        { "xmtprogamchange", &MidiSetupProperties::getXmtProgramChange, &MidiSetupProperties::setXmtProgramChange, &MidiSetupProperties::XmtProgramChangePropertyId, 0, 1 },
        { "colAcc",          &MidiSetupProperties::getColACC,           &MidiSetupProperties::setColACC,           &MidiSetupProperties::ColACCPropertyId,           -1, 118 },
        { "colBcc",          &MidiSetupProperties::getColBCC,           &MidiSetupProperties::setColBCC,           &MidiSetupProperties::ColBCCPropertyId,           -1, 118 },
        { "colCcc",          &MidiSetupProperties::getColCCC,           &MidiSetupProperties::setColCCC,           &MidiSetupProperties::ColCCCPropertyId,           -1, 118 },
        { "pitchwheelsemi",  &MidiSetupProperties::getPitchWheelSemi,   &MidiSetupProperties::setPitchWheelSemi,   &MidiSetupProperties::PitchWheelSemiPropertyId,   0, 48 },
        { "velocitydepth",   &MidiSetupProperties::getVelocityDepth,    &MidiSetupProperties::setVelocityDepth,    &MidiSetupProperties::VelocityDepthPropertyId,    0, 127 },
        { "notifications",   &MidiSetupProperties::getNotifications,    &MidiSetupProperties::setNotifications,    &MidiSetupProperties::NotificationsPropertyId,    0, 1 },
        { "indexbasekey",    &MidiSetupProperties::getIndexBaseKey,     &MidiSetupProperties::setIndexBaseKey,     &MidiSetupProperties::IndexBaseKeyPropertyId,     0, 120 },
    };

    // Omni (0) and Uni (1) offer the first assignments, Multi the others.
    constexpr MidiSetupFile::Range uniAssignRange { 0, 6 };
    // Assignments 7 to 9 lie in neither range, although the table's 0 to 14 spans them.
    constexpr MidiSetupFile::Range multiAssignRange { 10, 14 };

    // Expects a line without its line end, since a CR or LF left in would count as a control
    // character. Tabs are allowed.
    bool hasControlCharacter (const juce::String& line)
    {
        for (auto pointer = line.getCharPointer (); ! pointer.isEmpty ();)
            if (const auto character = pointer.getAndAdvance (); character < 0x20 && character != '\t')
                return true;
        return false;
    }

    // A value text that starts (after blanks) with a sign or a digit, followed by a digit.
    bool isNumberText (const juce::String& text)
    {
        // Only the first character after the optional sign is tested: "-5" and "12abc" pass, "+-5"
        // and an empty text do not.
        auto trimmed = text.trimStart ();
        if (trimmed.startsWithChar ('+') || trimmed.startsWithChar ('-'))
            trimmed = trimmed.substring (1);
        return trimmed.isNotEmpty () && juce::CharacterFunctions::isDigit (trimmed[0]);
    }

    // Starts with '#', so parse skips it as a comment when the file is read back.
    const char* const headerLine = "# MIDI Setup";
    const char* const lineEnd = "\r\n";
}

MidiSetupFile::MidiSetupFile ()
{
    setupActionTable ();
}

// Each action takes its text from the member 'value' at the time it runs, not when it is built, so
// parse must set 'value' before calling it.
void MidiSetupFile::setupActionTable ()
{
    for (const auto& entry : setupFileKeys)
        actionTable[entry.key] = [this, set = entry.set] { (midiSetupProperties.*set) (parseSaturatedInt (value), false); };
}

MidiSetupFile::Range MidiSetupFile::getRange (const juce::Identifier& property, int mode)
{
    // Must come before the table search, which would give the assignment 0 to 14 whatever the
    // mode.
    if (property == MidiSetupProperties::AssignPropertyId)
        return mode == 0 || mode == 1 ? uniAssignRange : multiAssignRange;
    for (const auto& entry : setupFileKeys)
        if (*entry.property == property)
            return { entry.minimum, entry.maximum };
    // A property outside the table is a caller's mistake: it stops a debug build, and otherwise
    // gets the range 0 to 0.
    jassertfalse;
    return { 0, 0 };
}

void MidiSetupFile::clampToRanges (juce::ValueTree midiSetup)
{
    MidiSetupProperties setup (midiSetup, WrapMode::existingOnly, ChangeCallbacks::off);
    // the mode first: it decides the assignment's range
    for (const auto& entry : setupFileKeys)
    {
        // The mode is read again on each turn, so the assignment is judged by the mode already
        // corrected: mode 7 with assignment 3 becomes mode 2, and the assignment is then raised to
        // 10.
        const auto range = getRange (*entry.property, setup.getMode ());
        if (const auto current = (setup.*entry.get) (); current < range.minimum || current > range.maximum)
            (setup.*entry.set) (juce::jlimit (range.minimum, range.maximum, current), true);
    }
}

juce::ValueTree MidiSetupFile::parse (juce::StringArray lines)
{
    valuesRead.clear ();
    parseErrors.clear ();
    settingsRead = false;
    controlCharacters = false;

    for (const auto& line : lines)
    {
        // Tested before comments are skipped, so a control character in a comment line also makes
        // readASetup return false. Once set, the flag stays set for the rest of this parse.
        controlCharacters = controlCharacters || hasControlCharacter (line);
        if (line.startsWithChar ('#') || line.trim ().isEmpty ())
            continue;

        // Only the first colon separates, so "mode : 2 : 3" has the value "2 : 3". A known key
        // with no colon gets an empty value, which is reported below as not a number.
        const auto colon = line.indexOfChar (':');
        key = (colon < 0 ? line : line.substring (0, colon)).trim ();
        value = colon < 0 ? juce::String () : line.substring (colon + 1).trim ();

        // "mode of the module : 2" still sets the mode: the key ends at its first space
        const auto space = key.indexOfChar (' ');
        const auto name = space < 0 ? key : key.substring (0, space);

        if (const auto action = actionTable.find (name); action != actionTable.end ())
        {
            action->second ();
            // Overwrites the text of an earlier line with the same key, so the check below sees
            // the text that belongs to the value now in the setup.
            valuesRead[name] = value;
            settingsRead = true;
        }
    }

    // what the device would not take, in the order of the keys (the assignment's range is the
    // one of the mode the setup shows)
    const auto modeRange = getRange (MidiSetupProperties::ModePropertyId, 0);
    // Taken after all lines are read, since the mode may follow the assignment in the file.
    // Limiting it matters: mode -3 counts as 0, so assignment 8 is reported as outside 0 to 6,
    // whereas the raw -3 would select 10 to 14.
    const auto shownMode = juce::jlimit (modeRange.minimum, modeRange.maximum, midiSetupProperties.getMode ());
    for (const auto& entry : setupFileKeys)
    {
        const auto read = valuesRead.find (entry.key);
        if (read == valuesRead.end ())
            continue;
        const auto line = juce::String (entry.key) + " : " + read->second;
        const auto range = getRange (*entry.property, shownMode);
        const auto number = (midiSetupProperties.*entry.get) ();
        if (! isNumberText (read->second))
            parseErrors.add (line + " is not a number");
        else if (number < range.minimum || number > range.maximum)
            parseErrors.add (line + " is outside " + juce::String (range.minimum) + " to " + juce::String (range.maximum));
    }

    return midiSetupProperties.getValueTree ();
}

// Values are written as they stand, so a caller that needs them within the device's ranges must
// run clampToRanges first.
juce::String MidiSetupFile::toText (juce::ValueTree midiSetup)
{
    MidiSetupProperties properties (midiSetup, WrapMode::createIfMissing, ChangeCallbacks::off);

    juce::StringArray lines { headerLine };
    for (const auto& entry : setupFileKeys)
        lines.add (juce::String (entry.key) + " : " + juce::String ((properties.*entry.get) ()));

    // The line end goes between lines only, so the text ends right after the last value.
    return lines.joinIntoString (lineEnd);
}

bool MidiSetupFile::write (const juce::File& file, juce::ValueTree midiSetup)
{
    return TextFile::replaceWithText (file, toText (midiSetup));
}

juce::String MidiSetupFile::decodeText (const juce::MemoryBlock& bytes)
{
    // The caller must keep to the size limit; it is asserted here, not handled as an error.
    jassert (bytes.getSize () <= (size_t) maximumFileSize);
    return TextFile::decode (bytes);
}

juce::StringArray MidiSetupFile::splitLines (const juce::String& text)
{
    return TextFile::splitLines (text);
}

juce::Result MidiSetupFile::readLines (const juce::File& file, juce::StringArray& lines)
{
    return TextFile::readLines (file, maximumFileSize, "MIDI setup", lines);
}
