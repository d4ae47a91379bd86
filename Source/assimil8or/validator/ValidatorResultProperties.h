#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One finding of a validation pass: a "VaildatorResult" tree with its severity ("type"), its
// message ("text", several messages joined by ", ") and, as children, the fixes offered for it.
// A validation pass builds each result as a plain Record and makes the records into trees once,
// when it publishes them.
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

    // A result as plain data, for a pass that makes many: the same rules as the tree's own
    // update, appendText and addFixerEntry; made into a tree once, by write.
    struct Record
    {
        juce::String type;
        std::string text;   // UTF-8, grown in place
        std::optional<juce::String> fullFileName;
        std::vector<std::pair<juce::String, juce::String>> fixerEntries;   // type, filename

        void updateType (const juce::String& newType);
        void appendText (const juce::String& newText);
        void update (const juce::String& newType, const juce::String& newText);
        void addFixerEntry (const juce::String& fixerType, const juce::String& filename);
        juce::String getText () const;
    };

    // The type and text of this result as a record to go on with (no fixes, no full file name).
    Record makeRecord () const;
    // Sets type and text (then the full file name) to the record's and appends its fixes.
    void write (const Record& record);
    // A new result tree, nobody listening, holding what write() gives a new result: made at once.
    static juce::ValueTree makeTree (const Record& record);

    // Whether 'type' is more severe than 'current' and so replaces it (updateType's rule).
    static bool raisesType (const juce::String& current, const juce::String& type);
    // 'current' with 'text' appended after ", " (appendText's rule).
    static juce::String joinText (const juce::String& current, const juce::String& text);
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
