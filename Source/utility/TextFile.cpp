#include "TextFile.h"

#include "file_system/FileStat.h"

#include <cstring>
#include <filesystem>

namespace
{
    std::filesystem::path toPath (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return std::filesystem::path (file.getFullPathName ().toWideCharPointer ());
       #else
        return std::filesystem::path (file.getFullPathName ().toStdString ());
       #endif
    }
}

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
        if (opened.size > maximumSize)
            return failure ("it is too large to be a " + kind);

        // the bytes the opened file has, in one read
        const auto expected = static_cast<size_t> (opened.size);
        bytes.setSize (expected, false);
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
        const auto bytes = utf8Of (text);
        return replaceWithData (target, bytes.data (), bytes.size ());
    }

    bool replaceWithData (const juce::File& target, const void* data, size_t size)
    {
        if (target == juce::File ())
            return false;

        // a hidden file of a random name beside the target, as juce::TemporaryFile names it
        juce::Random random;
        const auto temporary = target.getSiblingFile ("." + target.getFileNameWithoutExtension () + "_temp"
                                                      + juce::String::toHexString (random.nextInt ()) + target.getFileExtension ());
        auto written = false;
        {
            juce::FileOutputStream out (temporary);
            // (a file of that name left behind would be appended to: it is emptied first)
            written = out.openedOk () && (out.getPosition () == 0 || (out.setPosition (0) && out.truncate ().wasOk ()))
                   && out.write (data, size);
            if (written)
            {
                out.flush ();
                written = out.getStatus ().wasOk ();
            }
        }

        // The rename replaces the target in one step, and never a folder (which refuses it, empty
        // or not); the old file stays as it was when anything fails. Another program may hold
        // the target open for a moment (which stops a rename on Windows): a few more tries, as
        // juce::TemporaryFile makes them.
        for (auto attempt = 1; written; ++attempt)
        {
            std::error_code error;
            std::filesystem::rename (toPath (temporary), toPath (target), error);
            if (! error)
                return true;
            if (attempt == 5 || target.isDirectory ())
                break;
            juce::Thread::sleep (100);
        }
        temporary.deleteFile ();
        return false;
    }
}
