#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// One finding of a validation pass: a "VaildatorResult" tree with its severity ("type"), its
// message ("text", several messages joined by ", ") and, as children, the fixes offered for it.
// The validator builds each result in a tree of its own and appends it to the list once it is
// complete.
class ValidatorResultProperties : public ValueTreeWrapper<ValidatorResultProperties>
{
public:
    // Severities, lowest first.
    static inline const juce::String ResultTypeNone {};
    static inline const juce::String ResultTypeInfo { "info" };
    static inline const juce::String ResultTypeWarning { "warning" };
    static inline const juce::String ResultTypeError { "error" };

    // A new result of its own with an empty type and text, not listened to.
    ValidatorResultProperties ();
    // The tree itself when it is a result, else its result child; nothing is created; no callbacks.
    explicit ValidatorResultProperties (juce::ValueTree tree);
    ~ValidatorResultProperties () override;

    juce::String getType () const;
    juce::String getText () const;
    // Both leave this wrapper out of the change notification.
    void setType (juce::String type);
    void setText (juce::String text);

    // Keeps the more severe of the stored type and 'type'; an empty or unknown type never
    // replaces a stored one.
    void updateType (juce::String type);
    // Appends 'text' after ", " (or as the whole text when there is none yet); empty text is ignored.
    void appendText (juce::String text);
    // How every finding is recorded: updateType, then appendText.
    void update (juce::String type, juce::String text);

    void addFixerEntry (juce::String type, juce::String filename);
    void forEachFixerEntry (std::function<bool (juce::ValueTree fixerEntryTree)> function) const;
    int getNumFixerEntries () const;

    std::function<void (juce::String type)> onTypeChange;
    std::function<void (juce::String text)> onTextChange;

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier ValidatorResultTypeId { "VaildatorResult" };
    static inline const juce::Identifier TypePropertyId { "type" };
    static inline const juce::Identifier TextPropertyId { "text" };
    // Set directly on the result of a file by the validator (no accessor): the file's full path.
    static inline const juce::Identifier FullFileNamePropertyId { "fullFileName" };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
