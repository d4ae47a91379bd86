#include "MidiSetupFile.h"

#include "utility/IntegerText.h"
#include "utility/TextFile.h"

namespace
{
    struct SetupFileKey
    {
        const char* key;
        int (MidiSetupProperties::*get) () const;
        void (MidiSetupProperties::*set) (int, bool);
    };

    // The keys as the device reads and writes them, in the order they are written. The device
    // spells the two program-change keys without the second 'r' of "program".
    const SetupFileKey setupFileKeys[] = {
        { "mode",            &MidiSetupProperties::getMode,             &MidiSetupProperties::setMode },
        { "assign",          &MidiSetupProperties::getAssign,           &MidiSetupProperties::setAssign },
        { "basicchannel",    &MidiSetupProperties::getBasicChannel,     &MidiSetupProperties::setBasicChannel },
        { "rcvprogamchange", &MidiSetupProperties::getRcvProgramChange, &MidiSetupProperties::setRcvProgramChange },
        { "xmtprogamchange", &MidiSetupProperties::getXmtProgramChange, &MidiSetupProperties::setXmtProgramChange },
        { "colAcc",          &MidiSetupProperties::getColACC,           &MidiSetupProperties::setColACC },
        { "colBcc",          &MidiSetupProperties::getColBCC,           &MidiSetupProperties::setColBCC },
        { "colCcc",          &MidiSetupProperties::getColCCC,           &MidiSetupProperties::setColCCC },
        { "pitchwheelsemi",  &MidiSetupProperties::getPitchWheelSemi,   &MidiSetupProperties::setPitchWheelSemi },
        { "velocitydepth",   &MidiSetupProperties::getVelocityDepth,    &MidiSetupProperties::setVelocityDepth },
        { "notifications",   &MidiSetupProperties::getNotifications,    &MidiSetupProperties::setNotifications },
        { "indexbasekey",    &MidiSetupProperties::getIndexBaseKey,     &MidiSetupProperties::setIndexBaseKey },
    };

    const char* const headerLine = "# MIDI Setup";
    const char* const lineEnd = "\r\n";
}

MidiSetupFile::MidiSetupFile ()
{
    setupActionTable ();
}

void MidiSetupFile::setupActionTable ()
{
    for (const auto& entry : setupFileKeys)
        actionTable[entry.key] = [this, set = entry.set] { (midiSetupProperties.*set) (parseSaturatedInt (value), false); };
}

juce::ValueTree MidiSetupFile::parse (juce::StringArray lines)
{
    for (const auto& line : lines)
    {
        if (line.startsWithChar ('#') || line.trim ().isEmpty ())
            continue;

        const auto colon = line.indexOfChar (':');
        key = (colon < 0 ? line : line.substring (0, colon)).trim ();
        value = colon < 0 ? juce::String () : line.substring (colon + 1).trim ();

        // "mode of the module : 2" still sets the mode: the key ends at its first space
        const auto space = key.indexOfChar (' ');
        const auto name = space < 0 ? key : key.substring (0, space);

        if (const auto action = actionTable.find (name); action != actionTable.end ())
            action->second ();
    }

    return midiSetupProperties.getValueTree ();
}

juce::String MidiSetupFile::toText (juce::ValueTree midiSetup)
{
    MidiSetupProperties properties (midiSetup, WrapMode::createIfMissing, ChangeCallbacks::off);

    juce::StringArray lines { headerLine };
    for (const auto& entry : setupFileKeys)
        lines.add (juce::String (entry.key) + " : " + juce::String ((properties.*entry.get) ()));

    return lines.joinIntoString (lineEnd);
}

bool MidiSetupFile::write (const juce::File& file, juce::ValueTree midiSetup)
{
    return TextFile::replaceWithText (file, toText (midiSetup));
}

juce::String MidiSetupFile::decodeText (const juce::MemoryBlock& bytes)
{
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
