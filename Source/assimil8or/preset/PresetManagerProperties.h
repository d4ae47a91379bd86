#pragma once

#include "utility/ValueTreeWrapper.h"

// Holds the running application's presets under names: "edit" (the preset being edited, to
// which the editors, the sample cache and the player are bound) and "unedited" (the same preset
// as last loaded or saved). The held trees are made once and never replaced; whole-preset
// changes are copies into them, so wrappers attached to them stay attached.
class PresetManagerProperties : public ValueTreeWrapper<PresetManagerProperties>
{
public:
    static inline const juce::Identifier PresetManagerTypeId { "PresetManager" };
    static inline const juce::Identifier PresetHolderTypeId { "PresetHolder" };
    static inline const juce::Identifier NamePropertyId { "name" };
    static inline const juce::Identifier LoadedFileContentPropertyId { "loadedFileContent" };

    static inline const juce::String EditPresetName { "edit" };
    static inline const juce::String UneditedPresetName { "unedited" };

    // Wraps 'tree' if it is a "PresetManager" tree, else its child of that type (usually under
    // "RuntimeRoot"), creating and appending one with createIfMissing.
    PresetManagerProperties (juce::ValueTree tree, WrapMode wrapMode);

    // Adds a holder of that name for the tree itself (not a copy); a name that already has a
    // holder changes nothing.
    void addPreset (const juce::String& name, juce::ValueTree preset);

    // The preset held under 'name' (exact), or an invalid tree.
    juce::ValueTree getPresetVT (const juce::String& name) const;

    // What the file of the loaded preset held when "unedited" was last read from it or written
    // to it (a FileContent), so that SAVE can tell whether another program changed, replaced or
    // removed the file since.
    void setLoadedFileContent (const juce::var& content);
    // What a preset file holds now, read as FileContent reads it with the preset size limit.
    static juce::var readFileContent (const juce::File& file);
    // Whether 'file' holds what was recorded; true while nothing was recorded.
    bool isLoadedFileUnchanged (const juce::File& file) const;
    // Whether the recorded content is "no file" (an empty slot was loaded).
    bool wasLoadedFileMissing () const;

private:
    juce::ValueTree getHolder (const juce::String& name) const;
};
