/*
 * Reads whole text files into strings or lines and hands writes to SafeFileWriter. The readers
 * form a chain: readLines calls readText, which gets its bytes from readData or from the open
 * stream, passes them to decode and leaves the cutting to splitLines. Each reader empties its
 * output before reading, so a failed call leaves nothing from an earlier one. File reads explain a
 * failure in their Result, while stream reads and writes give only true or false.
 */
#include "TextFile.h"

#include "SafeFileWriter.h"
#include "file_system/FileStat.h"

#include <cstring>

namespace TextFile
{
    juce::String decode (const juce::MemoryBlock& bytes)
    {
        // JUCE's decoder reads one byte past a text that is nothing but a byte-order mark
        if (bytes.getSize () == 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes.getData ()))
            return {};

        return juce::String::createStringFromData (bytes.getData (), static_cast<int> (bytes.getSize ()));
    }

    juce::StringArray splitLines (const juce::String& text)
    {
        juce::StringArray lines;
        lines.addLines (text);
        return lines;
    }

    juce::Result readLines (const juce::File& file, juce::int64 maximumSize, const juce::String& kind, juce::StringArray& lines)
    {
        lines.clear ();
        juce::String text;
        const auto result = readText (file, maximumSize, kind, text);
        if (result.wasOk ())
            lines = splitLines (text);
        return result;
    }

    juce::Result readData (const juce::File& file, juce::int64 maximumSize, const juce::String& kind, juce::MemoryBlock& bytes)
    {
        bytes.reset ();
        const auto failure = [&] (const juce::String& reason)
        {
            // Drops a partly read block too, so a failed result never comes with bytes.
            bytes.reset ();
            return juce::Result::fail ("Could not read the " + kind + " file \"" + file.getFullPathName () + "\": " + reason);
        };

        // Only a regular file is opened, so a FIFO or a device on the card is never waited on;
        // the size is that of the opened file itself.
        const auto status = FileStat::of (file, true);
        if (status.kind == FileStat::Kind::missing)
            return failure ("it does not exist");
        if (status.kind == FileStat::Kind::directory)
            return failure ("it is a folder");
        if (status.kind != FileStat::Kind::regular)
            return failure ("it is not a regular file");

        FileStat opened;
        auto in = FileStat::openRegularFile (file, &opened);
        if (in == nullptr)
            return failure ("it cannot be opened");
        // Tested before the block is allocated, so an oversized file costs no memory. With a
        // maximumSize of 100, a file of 100 bytes passes and one of 101 fails.
        if (opened.size > maximumSize)
            return failure ("it is too large to be a " + kind);

        // the bytes the opened file has, in one read
        const auto expected = static_cast<size_t> (opened.size);
        bytes.setSize (expected, false);
        // A read error can give -1; jmax makes it 0, since the cast to size_t would otherwise turn
        // it into a huge count that passes the check below.
        const auto got = static_cast<size_t> (juce::jmax (0, in->read (bytes.getData (), static_cast<int> (expected))));
        bytes.setSize (got, false);

        if (got < expected)
            return failure ("it could not be read to its end");
        return juce::Result::ok ();
    }

    juce::Result readText (const juce::File& file, juce::int64 maximumSize, const juce::String& kind, juce::String& text)
    {
        text = {};
        juce::MemoryBlock bytes;
        const auto result = readData (file, maximumSize, kind, bytes);
        if (result.wasOk ())
            text = decode (bytes);
        return result;
    }

    bool readText (juce::InputStream& in, juce::int64 maximumSize, juce::String& text)
    {
        text = {};
        juce::MemoryBlock bytes;
        // The one byte beyond the limit tells a full stream from an overlong one: with a limit of
        // 100, a stream of 100 bytes passes, while one of 500 gives 101 and is refused without
        // reading the rest.
        in.readIntoMemoryBlock (bytes, maximumSize + 1);
        if (static_cast<juce::int64> (bytes.getSize ()) > maximumSize)
            return false;

        text = decode (bytes);
        return true;
    }

    bool readLines (juce::InputStream& in, juce::int64 maximumSize, juce::StringArray& lines)
    {
        lines.clear ();
        juce::String text;
        if (! readText (in, maximumSize, text))
            return false;
        lines = splitLines (text);
        return true;
    }

    bool replaceWithText (const juce::File& target, const juce::String& text)
    {
        // The view points into 'text', which has to stay unchanged until the write returns.
        const auto bytes = utf8Of (text);
        return replaceWithData (target, bytes.data (), bytes.size ());
    }

    bool replaceWithData (const juce::File& target, const void* data, size_t size)
    {
        return SafeFileWriter::replaceWithData (target, data, size).wasOk ();
    }
}
