#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

// The device's own files on the card, recognised by name alone (never by content or on disk).
// Names are compared in any letter case.

// The kind of a file on the card, as the card scanner stores it in each "File" tree's "type".
namespace CardFileType
{
    constexpr int system = 1;  // folder preferences, last folder, last preset, or a MIDI setup
    constexpr int preset = 2;
    constexpr int audio = 3;   // ".wav"
    constexpr int other = 4;
}

// What getPresetNumberFromName returns for a file that is no preset file.
constexpr int noPresetNumber = 9999;

// The numbers the device gives presets, and the longest names it accepts (a file's name counts
// its extension).
constexpr int minPresetNumber = 1;
constexpr int maxPresetNumber = 199;
constexpr int maxFolderNameLength = 31;
constexpr int maxFileNameLength = 47;

// "prst" and the number padded with zeros to three digits ("prst007"; "prst1000"). No extension:
// callers add ".yml" themselves.
juce::String getPresetFileName (int presetNumber);

// "prst", exactly three digits, ".yml". Any three digits pass; the range 1 to 199 is left to the
// preset slot list and the validator.
bool isPresetFile (const juce::File& file);

// The number of a preset file ("prst042.yml" gives 42), or noPresetNumber.
int getPresetNumberFromName (const juce::File& file);
// The number in the name of a file known to be a preset file (isPresetFile holds for it).
int getPresetNumberOfPresetName (const juce::String& presetFileName);

// "midi", one digit 1 to 9, ".yml".
bool isMidiSetupFile (const juce::File& file);

bool isFolderPrefsFile (const juce::File& file);
bool isLastFolderFile (const juce::File& file);
bool isLastPresetFile (const juce::File& file);

// A folder preferences, last folder, last preset or MIDI setup file.
bool isSystemFile (const juce::File& file);

// One of the CardFileType values.
int getFileType (const juce::File& file);

// The same for a file name already lower-cased with juce::String::toLowerCase (a folder listing
// that keeps the lower-cased names anyway saves working them out again).
int getFileTypeOfLowerCaseName (const juce::String& lowerCaseName);
// The same for its UTF-8 bytes.
int getFileTypeOfLowerCaseName (std::string_view lowerCaseName);
