#include "CardFileNames.h"

#include "utility/IntegerText.h"

namespace
{
    const juce::String ymlExtension { ".yml" };
    const juce::String audioFileExtension { ".wav" };
    const juce::String folderPrefsFileName { "folderprefs.yml" };
    const juce::String lastFolderFileName { "lastfolder.yml" };
    const juce::String lastPresetFileName { "lastpreset.yml" };
    const juce::String presetFilePrefix { "prst" };
    const juce::String midiSetupFilePrefix { "midi" };
    const juce::String presetNumberDigits { "0123456789" };
    const juce::String midiSetupNumberDigits { "123456789" };

    constexpr int presetNameLength = 7;     // "prst" + three digits
    constexpr int midiSetupNameLength = 5;  // "midi" + one digit

    // ".yml", a lower-cased name of exactly 'nameLength' characters before the extension: the
    // prefix, then only 'digits'.
    bool isNumberedName (const juce::String& lowerCaseName, const juce::String& prefix, int nameLength, const juce::String& digits)
    {
        if (! lowerCaseName.endsWith (ymlExtension))
            return false;
        // the name without its extension, as getFileNameWithoutExtension gives it: a name that
        // is only ".yml" keeps its dot
        const auto dot = lowerCaseName.lastIndexOfChar ('.');
        const auto stem = dot > 0 ? lowerCaseName.substring (0, dot) : lowerCaseName;
        return stem.length () == nameLength
            && stem.startsWith (prefix)
            && stem.substring (prefix.length ()).containsOnly (digits);
    }

    bool isPresetName (const juce::String& lowerCaseName)
    {
        return isNumberedName (lowerCaseName, presetFilePrefix, presetNameLength, presetNumberDigits);
    }

    bool isMidiSetupName (const juce::String& lowerCaseName)
    {
        return isNumberedName (lowerCaseName, midiSetupFilePrefix, midiSetupNameLength, midiSetupNumberDigits);
    }

    bool isSystemName (const juce::String& lowerCaseName)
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
    return presetFilePrefix + juce::String::repeatedString ("0", juce::jmax (0, 3 - number.length ())) + number;
}

bool isPresetFile (const juce::File& file)
{
    return isPresetName (getLowerCaseName (file));
}

int getPresetNumberFromName (const juce::File& file)
{
    if (! isPresetFile (file))
        return noPresetNumber;
    return parseSaturatedInt (file.getFileNameWithoutExtension ().substring (presetFilePrefix.length ()));
}

bool isMidiSetupFile (const juce::File& file)
{
    return isMidiSetupName (getLowerCaseName (file));
}

bool isFolderPrefsFile (const juce::File& file)
{
    return getLowerCaseName (file) == folderPrefsFileName;
}

bool isLastFolderFile (const juce::File& file)
{
    return getLowerCaseName (file) == lastFolderFileName;
}

bool isLastPresetFile (const juce::File& file)
{
    return getLowerCaseName (file) == lastPresetFileName;
}

bool isSystemFile (const juce::File& file)
{
    return isSystemName (getLowerCaseName (file));
}

int getFileType (const juce::File& file)
{
    return getFileTypeOfLowerCaseName (getLowerCaseName (file));
}

int getFileTypeOfLowerCaseName (const juce::String& lowerCaseName)
{
    if (isSystemName (lowerCaseName))
        return CardFileType::system;
    if (isPresetName (lowerCaseName))
        return CardFileType::preset;
    if (lowerCaseName.endsWith (audioFileExtension))
        return CardFileType::audio;
    return CardFileType::other;
}
