// Feeds arbitrary bytes to the preset reader the way a file from the card reaches it (bytes
// decoded as text, split into lines, parsed; or read for the name only), then checks what the
// rest of the program relies on: the preset keeps its eight channels of eight zones, the writer
// never refuses what the reader made, and writing is stable (after one write and read, the text
// no longer changes).

#include "assimil8or/preset/PresetFile.h"
#include "utility/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
    bool hasPresetShape (juce::ValueTree preset)
    {
        if (preset.getNumChildren () != PresetProperties::numberOfChannels)
            return false;
        for (const auto& channel : preset)
            if (channel.getNumChildren () != PresetProperties::numberOfZones)
                return false;
        return true;
    }

    // The text written for what the reader makes of 'lines'. One reader serves every run: each
    // parse starts afresh.
    juce::String readAndWrite (const juce::StringArray& lines)
    {
        static PresetFile reader;
        reader.parse (lines);
        const auto preset = reader.getPresetVT ();
        if (! hasPresetShape (preset))
            std::abort ();

        for (const auto& error : reader.getParseErrorsVT ())
            if (error.getProperty (PresetFile::ParseErrorDescriptionPropertyId).toString ().containsAnyOf ("\r\n"))
                std::abort ();

        const auto text = PresetFile::makeFileText (preset, PresetProperties (preset).getId ());
        if (! text.has_value ())
            std::abort ();
        return *text;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) PresetFile::maximumFileSize)
        return 0;

    const auto text = TextFile::decode (juce::MemoryBlock (data, size));
    const auto written = readAndWrite (TextFile::splitLines (text));

    // The reader's own line splitting of a whole text reads what the split lines read, its plain
    // data writes the text its tree writes, and reading only the name of the bytes gives the
    // name of the whole read.
    {
        static PresetFile textReader;
        textReader.parseText (text);
        const auto preset = textReader.getPresetVT ();
        const auto id = PresetProperties (preset).getId ();
        if (PresetFile::makeFileText (preset, id) != written || PresetFile::makeFileText (textReader.getData (), id) != written)
            std::abort ();
        if (PresetFile::readName (juce::MemoryBlock (data, size)) != PresetProperties (preset).getName ())
            std::abort ();
    }

    // A value that rounds onto its default on the first write drops out on the second, so the
    // text may change once; after that it must stay.
    const auto rewritten = readAndWrite (TextFile::splitLines (written));
    if (rewritten != written && readAndWrite (TextFile::splitLines (rewritten)) != rewritten)
        std::abort ();

    return 0;
}
