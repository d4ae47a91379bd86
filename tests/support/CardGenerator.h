#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Writes cards for tests and benchmarks: folders of WAV files of given formats and sizes,
// presets that name them, MIDI setup files and the card's system files.
class CardGenerator
{
public:
    struct WavFormat
    {
        int bitDepth { 16 };            // 8, 16, 24 or 32 (32 may be floating point)
        int numChannels { 1 };
        int sampleRate { 48000 };
        bool floatingPoint { false };
        juce::int64 lengthSamples { 1000 };
    };

    struct Layout
    {
        int numFolders { 1 };           // subfolders "folder001", ... of the root
        int wavsPerFolder { 10 };       // in each subfolder
        int presetsPerFolder { 10 };    // in each subfolder, at most 199, naming that folder's WAV files
        int samplesPerPreset { 4 };     // at most 64 (eight channels of eight zones)
        std::vector<WavFormat> formats { WavFormat {} };   // the WAV files cycle through these
        bool midiSetups { true };       // midi1.yml to midi9.yml in the root
        bool systemFiles { true };      // folderprefs.yml, lastfolder.yml, lastpreset.yml in the root
    };

    struct Summary
    {
        int folders { 0 };
        int wavFiles { 0 };
        int presetFiles { 0 };
        int systemFiles { 0 };          // MIDI setups included
        juce::int64 bytes { 0 };
    };

    // Fills 'root' (created when missing) with the layout.
    static Summary generate (const juce::File& root, const Layout& layout);

    // A canonical WAV file (RIFF, "fmt ", "data") of the format, holding a ramp; creates the folder.
    static bool writeWav (const juce::File& file, const WavFormat& format);

    // A preset text in the device's format: "Preset N :", "  Name : ...", then per sample a
    // "  Channel c :", "    Zone z :", "      Sample : name" block; lines joined by CR LF.
    static juce::String makePresetText (int number, const juce::String& name, const juce::StringArray& samples);
    static bool writePreset (const juce::File& folder, int number, const juce::String& name, const juce::StringArray& samples);

    // A MIDI setup file with the default setup ("# MIDI Setup" and its twelve keys).
    static bool writeMidiSetup (const juce::File& folder, int number);

    // folderprefs.yml, lastfolder.yml and lastpreset.yml.
    static bool writeSystemFiles (const juce::File& folder);

    // The entries of the faulty card, each breaking one of the device's rules.
    struct FaultyCard
    {
        static inline const juce::String goodSample { "kick.wav" };              // 16-bit mono, named by the good presets
        static inline const juce::String goodPreset { "prst003.yml" };
        static inline const juce::String shortWav { "short.wav" };               // 300 bytes that no audio format reads
        static inline const juce::String floatWav { "float.wav" };               // 32-bit floating point, stereo
        static inline const juce::String longName { "This Is A Very Long Sample Name For The Assimil8or Card.wav" };
        static inline const juce::String questionMarkName { "what?.wav" };
        static inline const juce::String presetZero { "prst000.yml" };           // number out of range
        static inline const juce::String upperCasePreset { "PRST002.yml" };      // prefix not in lower case
        static inline const juce::String missingSamplesPreset { "prst001.yml" }; // names the next two
        static inline const juce::String missingSample { "missing.wav" };
        static inline const juce::String outsideSample { "../outside.wav" };
        static inline const juce::String longFolder { "A Folder Name Longer Than Thirty One Characters" };
        static inline const juce::String sampleInLongFolder { "snare.wav" };
        static inline const juce::String aiffSample { "hat.aiff" };             // another format, converted to "hat.wav"
        static inline const juce::String repairsPreset { "prst004.yml" };       // names every sample a fix renames or converts
        static inline const juce::String presetInLongFolder { "prst005.yml" };  // names the long folder's sample
    };

    // A 16-bit mono AIFF file at 48000 Hz holding a ramp; creates the folder.
    static bool writeAiff (const juce::File& file, juce::int64 lengthSamples);

    // Fills 'root' (created when missing) with the faulty card: the entries of FaultyCard in the
    // root folder ("snare.wav" and a preset naming it inside the long folder; nothing is written
    // outside the root),
    // with "midi1.yml" and the system files. A name the file system refuses ("?" on Windows) is
    // left out. True when every other entry was written.
    static bool generateFaultyCard (const juce::File& root);
};
