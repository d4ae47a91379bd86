#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <string_view>

// Whole text files, as the card's setup and preset files are read and written.
namespace TextFile
{
    // The UTF-8 bytes of a text, without its null (valid while the text is).
    inline std::string_view utf8Of (const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8 ();
        return { bytes, std::strlen (bytes) };
    }

    // The text of a file's bytes: UTF-8 (a byte-order mark dropped), else Windows-1252.
    juce::String decode (const juce::MemoryBlock& bytes);

    // The lines of a text, split at LF, CR or CR LF; a text ending in a line break gives a final
    // empty line.
    juce::StringArray splitLines (const juce::String& text);

    // Reads the file's bytes, by the rules of readLines (without decoding them).
    [[nodiscard]] juce::Result readData (const juce::File& file, juce::int64 maximumSize, const juce::String& kind, juce::MemoryBlock& bytes);

    // Reads the whole file as one text, by the rules of readLines (without splitting it).
    [[nodiscard]] juce::Result readText (const juce::File& file, juce::int64 maximumSize, const juce::String& kind, juce::String& text);

    // Reads the whole file and splits it into lines: the one read of the card's preset and MIDI
    // setup files. Only a regular file (or a link to one) is opened, so a FIFO or a device never
    // blocks the caller, and never more than 'maximumSize' bytes are read. A file that is missing,
    // is a folder or anything else but a regular file, cannot be opened or is larger than
    // 'maximumSize' bytes gives a failed result and no lines; the message names the file:
    // "Could not read the <kind> file "<path>": <reason>".
    [[nodiscard]] juce::Result readLines (const juce::File& file, juce::int64 maximumSize, const juce::String& kind, juce::StringArray& lines);

    // The same read from a stream that is already open (an entry of an archive): at most
    // 'maximumSize' bytes. False, with no lines, when the stream holds more.
    [[nodiscard]] bool readLines (juce::InputStream& in, juce::int64 maximumSize, juce::StringArray& lines);
    // The same without splitting the text: false, with an empty text, when the stream holds more.
    [[nodiscard]] bool readText (juce::InputStream& in, juce::int64 maximumSize, juce::String& text);

    // Writes the text (UTF-8, as it is) through SafeFileWriter: a hidden temporary file beside
    // 'target', checked and flushed to the disk, then renamed over the target. Returns false when
    // anything fails (an empty path or a folder of that name counts as a failure); the old file
    // is then left as it was, and no temporary file stays behind.
    [[nodiscard]] bool replaceWithText (const juce::File& target, const juce::String& text);
    // The same for bytes.
    [[nodiscard]] bool replaceWithData (const juce::File& target, const void* data, size_t size);
}
