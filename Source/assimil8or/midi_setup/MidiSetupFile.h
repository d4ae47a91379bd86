#pragma once

#include "MidiSetupProperties.h"

#include <functional>
#include <map>

// Reader and writer of one of the card's MIDI setup files ("midi1.yml" to "midi9.yml"):
// a "# MIDI Setup" comment line, then one "key : value" line per setting, CR LF between lines.
class MidiSetupFile
{
public:
    MidiSetupFile ();

    // Applies the lines of a setup file to a setup that starts with the defaults and returns its
    // "MidiSetup" tree. Comments, blank lines, unknown keys and keys spelled in other letter case
    // are skipped; a value that is not a number reads as its leading digits, or 0; the last of
    // two lines with the same key wins. Values are stored as read; a value that is no number or
    // lies outside what the device accepts for its key (getRange) is a parse error.
    juce::ValueTree parse (juce::StringArray lines);

    // The parse errors of the last parse, in the order of the keys: "velocitydepth : 999 is
    // outside 0 to 127".
    const juce::StringArray& getParseErrors () const noexcept { return parseErrors; }

    // Whether the last parse read a setup: at least one line of a known key, and no line with a
    // control character (an empty file, or one of binary data, is no setup).
    bool readASetup () const noexcept { return settingsRead && ! controlCharacters; }

    // The values the device accepts for a setting, as its setup editor offers them; the
    // assignment's depend on the mode (Omni and Uni, or Multi).
    struct Range
    {
        int minimum, maximum;
    };
    static Range getRange (const juce::Identifier& property, int mode);

    // Brings every value of the setup into its range (the mode first, then the assignment for
    // that mode), without telling the wrapper's own listeners apart from others.
    static void clampToRanges (juce::ValueTree midiSetup);

    // Writes the setup held by (or under) 'midiSetup' to 'file' through a temporary file beside
    // it, which replaces the file only after a complete write. Returns false when anything
    // fails (a folder of that name counts as a failure); the old file is then left as it was.
    [[nodiscard]] bool write (const juce::File& file, juce::ValueTree midiSetup);

    // The text of a setup file's bytes: UTF-8 (a byte-order mark dropped), else Windows-1252.
    static juce::String decodeText (const juce::MemoryBlock& bytes);

    // The lines of a setup file's text, split at LF, CR or CR LF.
    static juce::StringArray splitLines (const juce::String& text);

    // Reads the whole file and splits it into lines. A file that is missing, is a folder or
    // anything else but a regular file (a FIFO is never waited on), cannot be read or is far too
    // large for a setup gives a failed result (with a message naming the file) and no lines.
    [[nodiscard]] static juce::Result readLines (const juce::File& file, juce::StringArray& lines);

    static constexpr juce::int64 maximumFileSize = 1 << 20;

    // The text a setup is written as (without the file).
    static juce::String toText (juce::ValueTree midiSetup);

private:
    void setupActionTable ();

    MidiSetupProperties midiSetupProperties;
    std::map<juce::String, std::function<void ()>> actionTable;
    juce::String key;
    juce::String value;
    std::map<juce::String, juce::String> valuesRead;   // by file key: the last value text
    juce::StringArray parseErrors;
    bool settingsRead { false };
    bool controlCharacters { false };
};
