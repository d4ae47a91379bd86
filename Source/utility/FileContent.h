#pragma once

#include <juce_core/juce_core.h>

// What a file held at one moment, kept to tell later whether another program has changed,
// replaced or removed it since: its bytes, a mark for "no file", or a mark for a file that could
// not be read. Held in a juce::var so that a value tree can keep it.
namespace FileContent
{
    // Reads the file now (a regular file of at most 'maximumSize' bytes, as TextFile reads).
    juce::var read (const juce::File& file, juce::int64 maximumSize);
    // The content of bytes already read from a file.
    juce::var ofBytes (const juce::MemoryBlock& bytes);
    // Whether the content says there was no file.
    bool isMissing (const juce::var& content);
    // Whether the two are the same content; a file that could not be read is never the same.
    bool areSame (const juce::var& first, const juce::var& second);
}
