#pragma once

#include "ValidatorComponentProperties.h"
#include "ValidatorToolWindow.h"
#include "assimil8or/validator/ValidatorProperties.h"
#include "file_system/DirectoryDataProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class AudioManager;

// The results of the latest validation pass of the card (lower pane of the main window): a
// table of "Status", "Fix" and "Message", under a tool bar (ValidatorToolWindow) that chooses
// the result types listed and starts the batch fixes.
//
// The view never shows the validator's live result list: at every change of the validator's
// "scanStatus" it takes a deep copy of the list and hands it to the message thread, and it lists
// that copy while the status is "idle" (the table is empty while a pass runs). The title of the
// "Message" column counts every result of the copy by type, and the tool bar's fix buttons are
// enabled when any result offers such a fix, whatever the types shown. A click in the "Fix"
// column of a result with fixes offers them (offerFixes).
class Assimil8orValidatorComponent : public juce::Component,
                                     public juce::TableListBoxModel
{
public:
    Assimil8orValidatorComponent ();
    ~Assimil8orValidatorComponent () override;

    // Message thread, once: binds the view to the trees under "RuntimeRoot" of 'rootTree' (the
    // validator's and the scan's, which exist already, and "ValidatorComponent", created here)
    // and lists the current results.
    void init (juce::ValueTree rootTree);

    // Rebuilds the table for a validator status: the results of the copy for "idle", no rows
    // (with the counts of the last build) for any other.
    void refreshResults (juce::String scanStatus);

    // Shows the rename dialog for one file or folder of the card, at most one at a time; a
    // successful rename requests a new scan of the card.
    void openRenameDialog (juce::String fullPath, int maxNameLength);

    void paint (juce::Graphics& g) override;
    void resized () override;

    // juce::TableListBoxModel
    int getNumRows () override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected, juce::Component* existingComponentToUpdate) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;
    juce::String getCellTooltip (int rowNumber, int columnId) override;

    enum ColumnId
    {
        statusColumn = 1,
        fixColumn = 2,
        messageColumn = 3
    };

    // What the view shows, for tests.
    ValidatorToolWindow& getToolWindow () noexcept { return validatorToolWindow; }
    juce::TableListBox& getTable () noexcept { return validationResultsListBox; }
    juce::String getMessageColumnTitle () const;
    juce::String getCellText (int rowNumber, int columnId) const;
    // A row's result, or an invalid tree for a row outside the list.
    juce::ValueTree getVisibleResult (int rowNumber) const;
    juce::Component::SafePointer<juce::DialogWindow> getRenameDialog () const { return renameDialog; }

    // The title of the "Message" column for these counts.
    static juce::String formatHeader (int numVisible, int infoCount, int warningCount, int errorCount);

private:
    void buildTypeFilter ();
    void buildVisibleResultList ();
    void updateHeader ();
    void applyViewFilter ();

    // The fixes of one result, for a click on its "Fix" cell. No fix is offered yet.
    void offerFixes (juce::ValueTree resultTree, const juce::MouseEvent& event);
    // The tool bar's batch fixes. None is built yet.
    void renameAll ();
    void convertAll ();
    void locateAll ();

    ValidatorProperties validatorProperties;
    ValidatorComponentProperties validatorComponentProperties;
    DirectoryDataProperties directoryDataProperties;
    ValidatorToolWindow validatorToolWindow;
    juce::TableListBox validationResultsListBox;
    std::vector<juce::ValueTree> visibleResults;
    juce::StringArray typeFilter;
    juce::Component::SafePointer<juce::DialogWindow> renameDialog;
    juce::Component::SafePointer<juce::DialogWindow> locateDialog;
    AudioManager* audioManager { nullptr };
    juce::ValueTree resultListSnapshot;

    int infoCount { 0 };
    int warningCount { 0 };
    int errorCount { 0 };
    int renameFileCount { 0 };
    int renameFolderCount { 0 };
    int convertCount { 0 };
    int fileNotFoundCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Assimil8orValidatorComponent)
};
