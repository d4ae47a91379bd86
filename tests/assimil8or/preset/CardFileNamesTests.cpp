/*
 * Checks how files on the card are classified by name: presets, MIDI setups, other system files,
 * samples and the rest. One table runs each name through five functions and states all their
 * answers side by side, so that they cannot drift apart unnoticed. The tests create none of these
 * files; the expected answers follow from the file name alone.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/CardFileNames.h"

namespace
{
    juce::File cardFile (const juce::String& name)
    {
        // Starts from a special location because juce::File expects an absolute path.
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("card").getChildFile (name);
    }
}

TEST (CardFileNames, PresetFileNames)
{
    // The number is padded to at least three digits and is not checked for range: 12 gives
    // prst012, while 1000 simply grows to prst1000. The name comes without an extension.
    const struct { int number; const char* name; } cases[] = {
        { 1, "prst001" }, { 12, "prst012" }, { 199, "prst199" }, { 0, "prst000" }, { 1000, "prst1000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getPresetFileName (c.number), c.name);
}

TEST (CardFileNames, NamesNumbersAndTypes)
{
    // A preset name is prst, exactly three digits and .yml, in upper or lower case; 000 and 200
    // pass too. Names that fail give the number 9999. MIDI setups take a single digit from 1 to 9
    // and also count as system files. The type is 1 for system files, 2 for presets, 3 for .wav
    // and 4 for the rest.
    const struct { const char* name; bool preset; int number; bool midi; bool system; int type; } cases[] = {
        { "prst001.yml",         true,  1,    false, false, 2 },
        { "PRST001.YML",         true,  1,    false, false, 2 },
        { "Prst199.yml",         true,  199,  false, false, 2 },
        { "prst000.yml",         true,  0,    false, false, 2 },
        { "prst200.yml",         true,  200,  false, false, 2 },
        { "prst12.yml",          false, 9999, false, false, 4 },
        { "prst0012.yml",        false, 9999, false, false, 4 },
        { "prst1a2.yml",         false, 9999, false, false, 4 },
        { "prst 12.yml",         false, 9999, false, false, 4 },
        { "prst-12.yml",         false, 9999, false, false, 4 },
        { "prst012.txt",         false, 9999, false, false, 4 },
        { "prst012",             false, 9999, false, false, 4 },
        { "prst012.yml.bak",     false, 9999, false, false, 4 },
        { "midi1.yml",           false, 9999, true,  true,  1 },
        { "MIDI9.YML",           false, 9999, true,  true,  1 },
        { "Midi5.yml",           false, 9999, true,  true,  1 },
        { "midi0.yml",           false, 9999, false, false, 4 },
        { "midi10.yml",          false, 9999, false, false, 4 },
        { "midia.yml",           false, 9999, false, false, 4 },
        { "FolderPrefs.yml",     false, 9999, false, true,  1 },
        { "LASTFOLDER.YML",      false, 9999, false, true,  1 },
        { "lastpreset.yml",      false, 9999, false, true,  1 },
        { "folderprefs.yml.bak", false, 9999, false, false, 4 },
        { "kick.wav",            false, 9999, false, false, 3 },
        { "KICK.WAV",            false, 9999, false, false, 3 },
        { "kick.aif",            false, 9999, false, false, 4 },
        { "kick.wav.txt",        false, 9999, false, false, 4 },
        { ".yml",                false, 9999, false, false, 4 },
    };
    // The name is added to each failure message, since the line number is the same for all rows.
    for (const auto& c : cases)
    {
        const auto file = cardFile (c.name);
        EXPECT_EQ (isPresetFile (file), c.preset) << c.name;
        EXPECT_EQ (getPresetNumberFromName (file), c.number) << c.name;
        EXPECT_EQ (isMidiSetupFile (file), c.midi) << c.name;
        EXPECT_EQ (isSystemFile (file), c.system) << c.name;
        EXPECT_EQ (getFileType (file), c.type) << c.name;
    }
}

TEST (CardFileNames, EachSystemFileIsRecognisedByItsOwnTest)
{
    // Each function is given its own name in unusual case and one near miss, such as another
    // system file or the extension .yaml.
    EXPECT_TRUE (isFolderPrefsFile (cardFile ("FOLDERPREFS.yml")));
    EXPECT_FALSE (isFolderPrefsFile (cardFile ("lastfolder.yml")));
    EXPECT_TRUE (isLastFolderFile (cardFile ("LastFolder.yml")));
    EXPECT_FALSE (isLastFolderFile (cardFile ("lastpreset.yml")));
    EXPECT_TRUE (isLastPresetFile (cardFile ("LASTPRESET.YML")));
    EXPECT_FALSE (isLastPresetFile (cardFile ("lastpreset.yaml")));
}

TEST (CardFileNames, AnExtensionInAFolderNameDoesNotCount)
{
    // The full path contains .yml, but only in the folder part. A test on the whole path would
    // accept this file, since prst001 is otherwise a valid preset name.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("a.yml").getChildFile ("prst001");
    EXPECT_FALSE (isPresetFile (file));
    EXPECT_EQ (getPresetNumberFromName (file), 9999);
    EXPECT_EQ (getFileType (file), 4);
}
