#include "CardFileNames.h"

#include "utility/IntegerText.h"

#include <cstring>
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

    std::string_view bytesOf (const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8 ();
        return { bytes, std::strlen (bytes) };
    }

    bool endsWith (std::string_view text, std::string_view end)
    {
        return text.size () >= end.size () && text.substr (text.size () - end.size ()) == end;
    }

    // ".yml", a lower-cased name of exactly 'nameLength' characters before the extension: the
    // prefix, then only 'digits'. (A name whose stem holds any character outside ASCII fails
    // the affix tests, so counting bytes counts its characters.)
    bool isNumberedName (std::string_view lowerCaseName, std::string_view prefix, size_t nameLength, std::string_view digits)
    {
        if (! endsWith (lowerCaseName, ymlExtension))
            return false;
        // the name without its extension, as getFileNameWithoutExtension gives it: a name that
        // is only ".yml" keeps its dot
        const auto dot = lowerCaseName.rfind ('.');
        const auto stem = dot != std::string_view::npos && dot > 0 ? lowerCaseName.substr (0, dot) : lowerCaseName;
        return stem.size () == nameLength
            && stem.substr (0, prefix.size ()) == prefix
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
    const auto number = juce::String (presetNumber);
    return juce::String (presetFilePrefix.data (), presetFilePrefix.size ()) + juce::String::repeatedString ("0", juce::jmax (0, 3 - number.length ()))
         + number;
}

bool isPresetFile (const juce::File& file)
{
    return isPresetName (bytesOf (getLowerCaseName (file)));
}

int getPresetNumberFromName (const juce::File& file)
{
    if (! isPresetFile (file))
        return noPresetNumber;
    return parseSaturatedInt (file.getFileNameWithoutExtension ().substring ((int) presetFilePrefix.size ()));
}

bool isMidiSetupFile (const juce::File& file)
{
    return isMidiSetupName (bytesOf (getLowerCaseName (file)));
}

bool isFolderPrefsFile (const juce::File& file)
{
    return bytesOf (getLowerCaseName (file)) == folderPrefsFileName;
}

bool isLastFolderFile (const juce::File& file)
{
    return bytesOf (getLowerCaseName (file)) == lastFolderFileName;
}

bool isLastPresetFile (const juce::File& file)
{
    return bytesOf (getLowerCaseName (file)) == lastPresetFileName;
}

bool isSystemFile (const juce::File& file)
{
    return isSystemName (bytesOf (getLowerCaseName (file)));
}

int getFileType (const juce::File& file)
{
    return getFileTypeOfLowerCaseName (getLowerCaseName (file));
}

int getFileTypeOfLowerCaseName (const juce::String& lowerCaseName)
{
    return getFileTypeOfLowerCaseName (bytesOf (lowerCaseName));
}

int getFileTypeOfLowerCaseName (std::string_view name)
{
    if (isSystemName (name))
        return CardFileType::system;
    if (isPresetName (name))
        return CardFileType::preset;
    if (endsWith (name, audioFileExtension))
        return CardFileType::audio;
    return CardFileType::other;
}
