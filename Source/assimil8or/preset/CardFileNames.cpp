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

    // ".yml", a name of exactly 'nameLength' characters: the prefix, then only 'digits'.
    bool isNumberedFile (const juce::File& file, const juce::String& prefix, int nameLength, const juce::String& digits)
    {
        if (file.getFileExtension ().toLowerCase () != ymlExtension)
            return false;
        const auto name = file.getFileNameWithoutExtension ();
        return name.length () == nameLength
            && name.toLowerCase ().startsWith (prefix)
            && name.substring (prefix.length ()).containsOnly (digits);
    }

    bool isNamed (const juce::File& file, const juce::String& lowerCaseName)
    {
        return file.getFileName ().toLowerCase () == lowerCaseName;
    }
}

juce::String getPresetFileName (int presetNumber)
{
    const auto number = juce::String (presetNumber);
    return presetFilePrefix + juce::String::repeatedString ("0", juce::jmax (0, 3 - number.length ())) + number;
}

bool isPresetFile (const juce::File& file)
{
    return isNumberedFile (file, presetFilePrefix, presetNameLength, presetNumberDigits);
}

int getPresetNumberFromName (const juce::File& file)
{
    if (! isPresetFile (file))
        return noPresetNumber;
    return parseSaturatedInt (file.getFileNameWithoutExtension ().substring (presetFilePrefix.length ()));
}

bool isMidiSetupFile (const juce::File& file)
{
    return isNumberedFile (file, midiSetupFilePrefix, midiSetupNameLength, midiSetupNumberDigits);
}

bool isFolderPrefsFile (const juce::File& file)
{
    return isNamed (file, folderPrefsFileName);
}

bool isLastFolderFile (const juce::File& file)
{
    return isNamed (file, lastFolderFileName);
}

bool isLastPresetFile (const juce::File& file)
{
    return isNamed (file, lastPresetFileName);
}

bool isSystemFile (const juce::File& file)
{
    return isFolderPrefsFile (file) || isLastFolderFile (file) || isLastPresetFile (file) || isMidiSetupFile (file);
}

int getFileType (const juce::File& file)
{
    if (isSystemFile (file))
        return CardFileType::system;
    if (isPresetFile (file))
        return CardFileType::preset;
    if (file.getFileExtension ().toLowerCase () == audioFileExtension)
        return CardFileType::audio;
    return CardFileType::other;
}
