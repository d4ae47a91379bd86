#pragma once

#include "utility/ValueTreeWrapper.h"

// One fix offered for a validator result: a "FixerEntry" tree with the kind of fix and the full
// path of the file or folder it applies to (for a missing sample, where it was expected). Has no
// change callbacks.
class FixerEntryProperties : public ValueTreeWrapper<FixerEntryProperties>
{
public:
    static inline const juce::String FixerTypeRenameFile { "renameFile" };
    static inline const juce::String FixerTypeRenameFolder { "renameFolder" };
    static inline const juce::String FixerTypeConvert { "convert" };
    static inline const juce::String FixerTypeFileNotFound { "fileNotFound" };

    // A new entry of its own, not listened to.
    FixerEntryProperties ();
    // The tree itself when it is a fixer entry, else its entry child; nothing is created.
    explicit FixerEntryProperties (juce::ValueTree tree);
    ~FixerEntryProperties () override;

    juce::String getType () const;
    juce::String getFilename () const;
    void setType (juce::String type);
    void setFilename (juce::String filename);

    static inline const juce::Identifier FixerEntryTypeId { "FixerEntry" };
    static inline const juce::Identifier TypePropertyId { "type" };
    static inline const juce::Identifier FilenamePropertyId { "filename" };
};
