/*
 * Decides what a card file is from its name alone and builds preset names from numbers. A test on
 * a file lower-cases the name, turns it into UTF-8 bytes and hands it to a byte test in the
 * unnamed namespace, so letter case plays no part and each naming rule stands in one place. The
 * type lookup can also be entered with a name or its bytes directly; it does not lower-case them,
 * so "KICK.WAV" given that way counts as other.
 */
#include "CardFileNames.h"

#include "utility/IntegerText.h"
#include "utility/TextFile.h"

#include <string_view>

namespace
{
    // The names are compared as their UTF-8 bytes: every name and affix below is ASCII.
    constexpr std::string_view ymlExtension { ".yml" };
    constexpr std::string_view audioFileExtension { ".wav" };
    constexpr std::string_view folderPrefsFileName { "folderprefs.yml" };
    constexpr std::string_view lastFolderFileName { "lastfolder.yml" };
    constexpr std::string_view lastPresetFileName { "lastpreset.yml" };
    constexpr std::string_view presetFilePrefix { "prst" };
    constexpr std::string_view midiSetupFilePrefix { "midi" };
    constexpr std::string_view presetNumberDigits { "0123456789" };
    constexpr std::string_view midiSetupNumberDigits { "123456789" };

    constexpr size_t presetNameLength = 7;     // "prst" + three digits
    constexpr size_t midiSetupNameLength = 5;  // "midi" + one digit

    // ".yml", a lower-cased name of exactly 'nameLength' characters before the extension: the
    // prefix, then only 'digits'. (A name whose stem holds any character outside ASCII fails
    // the affix tests, so counting bytes counts its characters.)
    bool isNumberedName (std::string_view lowerCaseName, std::string_view prefix, size_t nameLength, std::string_view digits)
    {
        if (! lowerCaseName.ends_with (ymlExtension))
            return false;
        // (a name that is only ".yml" has an empty stem, too short for any prefix)
        const auto stem = lowerCaseName.substr (0, lowerCaseName.size () - ymlExtension.size ());
        // "prst042" has 7 characters, starts with "prst" and holds only digits from position 4 on,
        // so it passes. "prst42" fails on its length, and "midi0" fails because the MIDI setup
        // digits leave out 0.
        return stem.size () == nameLength
            && stem.starts_with (prefix)
            && stem.find_first_not_of (digits, prefix.size ()) == std::string_view::npos;
    }

    bool isPresetName (std::string_view lowerCaseName)
    {
        return isNumberedName (lowerCaseName, presetFilePrefix, presetNameLength, presetNumberDigits);
    }

    bool isMidiSetupName (std::string_view lowerCaseName)
    {
        return isNumberedName (lowerCaseName, midiSetupFilePrefix, midiSetupNameLength, midiSetupNumberDigits);
    }

    // Expects a lower-cased name, as the tests above do; an upper-case letter makes the
    // comparisons fail.
    bool isSystemName (std::string_view lowerCaseName)
    {
        return lowerCaseName == folderPrefsFileName || lowerCaseName == lastFolderFileName
            || lowerCaseName == lastPresetFileName || isMidiSetupName (lowerCaseName);
    }

    juce::String getLowerCaseName (const juce::File& file)
    {
        return file.getFileName ().toLowerCase ();
    }
}

juce::String getPresetFileName (int presetNumber)
{
    // The number 7 is one character long and gets two zeros. For 1000 the count would be -1, which
    // jmax raises to 0, so a longer number is kept whole.
    const auto number = juce::String (presetNumber);
    return juce::String (presetFilePrefix.data (), presetFilePrefix.size ()) + juce::String::repeatedString ("0", juce::jmax (0, 3 - number.length ()))
         + number;
}

bool isPresetFile (const juce::File& file)
{
    return isPresetName (TextFile::utf8Of (getLowerCaseName (file)));
}

int getPresetNumberFromName (const juce::File& file)
{
    // The result cannot be confused with a real number: three digits reach 999 at most, below
    // noPresetNumber.
    if (! isPresetFile (file))
        return noPresetNumber;
    // The name goes in with its original letter case, which leaves the positions unchanged:
    // "PRST042.YML" gives the characters from 4 up to the dot at 7, "042".
    return getPresetNumberOfPresetName (file.getFileName ());
}

int getPresetNumberOfPresetName (const juce::String& presetFileName)
{
    // the digits between the prefix and the extension
    return parseSaturatedInt (presetFileName.substring ((int) presetFilePrefix.size (), presetFileName.lastIndexOfChar ('.')));
}

bool isMidiSetupFile (const juce::File& file)
{
    return isMidiSetupName (TextFile::utf8Of (getLowerCaseName (file)));
}

bool isFolderPrefsFile (const juce::File& file)
{
    return TextFile::utf8Of (getLowerCaseName (file)) == folderPrefsFileName;
}

bool isLastFolderFile (const juce::File& file)
{
    return TextFile::utf8Of (getLowerCaseName (file)) == lastFolderFileName;
}

bool isLastPresetFile (const juce::File& file)
{
    return TextFile::utf8Of (getLowerCaseName (file)) == lastPresetFileName;
}

bool isSystemFile (const juce::File& file)
{
    return isSystemName (TextFile::utf8Of (getLowerCaseName (file)));
}

int getFileType (const juce::File& file)
{
    return getFileTypeOfLowerCaseName (getLowerCaseName (file));
}

int getFileTypeOfLowerCaseName (const juce::String& lowerCaseName)
{
    return getFileTypeOfLowerCaseName (TextFile::utf8Of (lowerCaseName));
}

int getFileTypeOfLowerCaseName (std::string_view name)
{
    // System and preset names both end in ".yml", so the extension alone decides nothing. A ".yml"
    // name that fits neither pattern, such as "prst42.yml", ends up as other.
    if (isSystemName (name))
        return CardFileType::system;
    if (isPresetName (name))
        return CardFileType::preset;
    if (name.ends_with (audioFileExtension))
        return CardFileType::audio;
    return CardFileType::other;
}
