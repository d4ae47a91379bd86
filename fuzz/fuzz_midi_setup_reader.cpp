// Feeds arbitrary bytes to the MIDI setup reader the way a file from the card reaches it
// (bytes decoded as text, split into lines, parsed), then checks that what was read survives
// being written and read again unchanged.

#include "assimil8or/midi_setup/MidiSetupFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) MidiSetupFile::maximumFileSize)
        return 0;

    const auto text = MidiSetupFile::decodeText (juce::MemoryBlock (data, size));

    MidiSetupFile reader;
    const auto setup = reader.parse (MidiSetupFile::splitLines (text));

    if (setup.getType () != MidiSetupProperties::MidiSetupTypeId || setup.getNumProperties () != 12)
        std::abort ();
    for (auto i = 0; i < setup.getNumProperties (); ++i)
        if (! setup.getProperty (setup.getPropertyName (i)).isInt ())
            std::abort ();

    MidiSetupFile rereader;
    const auto reread = rereader.parse (MidiSetupFile::splitLines (MidiSetupFile::toText (setup)));
    if (! reread.isEquivalentTo (setup))
        std::abort ();

    return 0;
}
