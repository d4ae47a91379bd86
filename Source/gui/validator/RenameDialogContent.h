#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The content of the "Rename" dialog, with which the user renames one file or folder of the card
// that the validator flagged. It shows the current name and takes the new one; OK is enabled only
// for a name the card accepts (a single entry of the item's folder, only characters the device
// accepts, at most the given length) that no other entry of the folder has in any letter case. A file keeps its
// extension when the new name has none. A new name that differs from the current one only in
// letter case is renamed through a temporary name, so it works on card file systems that ignore
// case. Why OK is disabled is shown beside the buttons.
//
// OK (or Return) renames and closes the dialog; a failure shows "Rename Failed" and keeps it
// open. Cancel closes it. Both call the completion callback (true after a rename); closing the
// dialog window in any other way does not. The dialog window that shows the content owns it.
class RenameDialogContent : public juce::Component
{
public:
    RenameDialogContent (juce::File item, int maxNameLength, std::function<void (bool renamed)> onDone);
    ~RenameDialogContent () override;

    // The entry the current text names: in the item's folder, with the item's extension added
    // to a file's new name that has none.
    juce::File getNewFile () const;

    // Enables OK exactly when the text names an entry the item may become.
    void checkNewName ();
    // Renames the item when OK's condition holds; otherwise does nothing.
    void doRename ();
    // Calls the completion callback and ends the enclosing dialog window's modal state.
    void closeDialog (bool renamed);

    void paint (juce::Graphics& g) override;
    void resized () override;

    // How the item is renamed: by default EntryOperations::rename; the opener may make more
    // follow the new name.
    std::function<juce::Result (const juce::File& item, const juce::String& newName)> renameEntry;

    // How the dialog tells the user of a failure: by default the framework's asynchronous box.
    std::function<void (const juce::MessageBoxOptions& options)> showMessageBox;

    // Told of a rename that succeeded, with the item's old and new file, before the completion
    // callback runs.
    std::function<void (const juce::File& from, const juce::File& to)> onRenamed;

    // Parts, for tests.
    juce::TextEditor& getNameField () noexcept { return newNameEditor; }
    juce::TextButton& getOkButton () noexcept { return okButton; }
    juce::TextButton& getCancelButton () noexcept { return cancelButton; }
    juce::String getCurrentNameText () const { return currentNameLabel.getText (); }
    juce::String getProblemText () const { return problemLabel.getText (); }

private:
    // The new name the trimmed text gives (the item's extension added where it applies).
    juce::String getNewName () const;
    // Whether the item may be renamed to the new name, and if not why (nothing to say for an
    // empty text or the current name).
    struct NameCheck
    {
        bool accepted { false };
        juce::String problem;
    };
    NameCheck checkName () const;

    juce::Label currentNameLabel;
    juce::Label newNameLabel;
    juce::TextEditor newNameEditor;
    juce::TextButton okButton { "OK" };
    juce::TextButton cancelButton { "Cancel" };
    juce::Label problemLabel;
    std::function<void (bool renamed)> onDone;
    bool needsFocus { true };

    juce::File item;
    int maxNameLength;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameDialogContent)
};
