#include "MidiSetupFile.h"

#include "utility/IntegerText.h"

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
    // a folder of that name is never replaced (an empty one would be)
    if (file.isDirectory ())
        return false;

    const auto text = toText (midiSetup);

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile ());
        if (! out.openedOk () || ! out.write (text.toRawUTF8 (), text.getNumBytesAsUTF8 ()))
            return false;

        out.flush ();
        if (out.getStatus ().failed ())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary ();
}

juce::String MidiSetupFile::decodeText (const juce::MemoryBlock& bytes)
{
    // JUCE's decoder reads one byte past a text that is nothing but a byte-order mark
    if (bytes.getSize () == 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes.getData ()))
        return {};

    jassert (bytes.getSize () <= (size_t) maximumFileSize);
    return juce::String::createStringFromData (bytes.getData (), static_cast<int> (bytes.getSize ()));
}

juce::StringArray MidiSetupFile::splitLines (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    return lines;
}

juce::Result MidiSetupFile::readLines (const juce::File& file, juce::StringArray& lines)
{
    lines.clear ();
    const auto failure = [&file] (const juce::String& reason)
    {
        return juce::Result::fail ("Could not read the MIDI setup file \"" + file.getFullPathName () + "\": " + reason);
    };

    if (! file.existsAsFile ())
        return failure (file.isDirectory () ? "it is a folder" : "it does not exist");
    if (file.getSize () > maximumFileSize)
        return failure ("it is too large to be a MIDI setup");

    juce::FileInputStream in (file);
    if (in.failedToOpen ())
        return failure (in.getStatus ().getErrorMessage ());

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, maximumFileSize + 1);
    if (in.getStatus ().failed ())
        return failure (in.getStatus ().getErrorMessage ());
    if ((juce::int64) bytes.getSize () > maximumFileSize)
        return failure ("it is too large to be a MIDI setup");

    lines = splitLines (decodeText (bytes));
    return juce::Result::ok ();
}
