/*
 * Turns what a file held into a juce::var and compares such values later: binary data stands for
 * bytes that were read, a string for one of the two marks.
 */
#include "FileContent.h"

#include "file_system/FileStat.h"
#include "utility/TextFile.h"

namespace
{
    const juce::String noFile { "no file" };
    const juce::String unreadableFile { "unreadable" };
}

juce::var FileContent::read (const juce::File& file, juce::int64 maximumSize)
{
    if (FileStat::of (file, false).kind == FileStat::Kind::missing)
        return noFile;
    juce::MemoryBlock bytes;
    if (TextFile::readData (file, maximumSize, "checked", bytes).failed ())
        return unreadableFile;
    return bytes;
}

juce::var FileContent::ofBytes (const juce::MemoryBlock& bytes)
{
    return bytes;
}

bool FileContent::isMissing (const juce::var& content)
{
    // A file whose own text is "no file" arrives as binary data, so it is not taken for the mark.
    return ! content.isBinaryData () && content.toString () == noFile;
}

bool FileContent::areSame (const juce::var& first, const juce::var& second)
{
    if (first.isBinaryData () || second.isBinaryData ())
        return first.isBinaryData () && second.isBinaryData () && *first.getBinaryData () == *second.getBinaryData ();
    return first.toString () == noFile && second.toString () == noFile;
}
