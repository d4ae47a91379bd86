#pragma once

#include "ValidatorComponentProperties.h"
#include "ValidatorToolWindow.h"
#include "app/AppProperties.h"
#include "assimil8or/validator/CardRepairs.h"
#include "assimil8or/validator/ValidatorProperties.h"
#include "file_system/DirectoryDataProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <tuple>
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
// column of a result with fixes offers them (offerFixes): a fix of its own kind runs at once, a
// file to rename or several fixes get a menu.
//
// The fixes change the card's files on the message thread and then ask for a new scan, whose
// validation pass replaces the rows; the table keeps its scroll position and the selected row's
// place across it. A rename never replaces an entry and stays in the entry's folder; a
// conversion replaces its file only with a complete new one; a located file is copied only to a
// new file inside the card folder, and only when the validator would accept it there. A sample
// that a fix gives another name is followed by the presets of its folder and by the loaded
// preset (CardRepairs).
class Assimil8orValidatorComponent : public juce::Component,
                                     public juce::TableListBoxModel,
                                     private juce::AsyncUpdater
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

    // The menu a click on a result's "Fix" cell shows; empty when the result has no fixes or its
    // one fix runs at once (a folder's rename dialog, a conversion, a file to locate).
    juce::PopupMenu makeFixMenu (juce::ValueTree resultTree);

    // Gives a file or folder a name the card accepts (getAutoRenameTarget) in its own folder; a
    // failure changes nothing and is shown in an "Auto Rename Failed" box naming the entry and
    // the reason (no free name or preset number, a read-only card, ...). A new scan is requested
    // when asked for.
    void autoRename (juce::String fullPath, bool requestRescan);

    // Renames an entry of the card as every rename fix does (CardRepairs::renameEntry): the
    // presets of its folder and the loaded preset follow a renamed sample.
    juce::Result renameEntry (const juce::File& entry, const juce::String& newName);

    // The preset loaded into the editor, whose buffers follow renamed samples.
    CardRepairs::LoadedPreset getLoadedPreset () const;

    // A name of at most 43 characters is never passed: keeps the first and last characters and
    // drops the second to last, and every lower-case vowel between that does not follow a
    // capital.
    static juce::String abbreviateName (juce::String name);
    // The entry 'newName' (a file's extension added) in the folder of 'fullPath'; an invalid file
    // when that is no name of a single entry of that folder.
    static juce::File getRenamedFile (juce::String fullPath, juce::String newName);
    // What autoRename renames 'entry' to: only the card's characters, at most 47 characters for a
    // file and 31 for a folder, and no name any entry of the folder has in any letter case
    // (numbered "name1", "name2", ... when needed). A preset file keeps a preset's name: the
    // lower-case form of its own, or "prstNNN.yml" of the first number no entry of the folder
    // uses when its own is out of range or taken. An invalid file when there is nothing to do.
    static juce::File getAutoRenameTarget (const juce::File& entry);

    // Rewrites an audio file as a WAV file the device plays (AudioManager::convertToAssimil8orWav),
    // under its own name with the extension "wav"; a file of another extension is removed once
    // its WAV file is complete. Each failure is shown in a "Conversion Failed" box, what failed
    // and on the next line the file, and leaves the file as it was. "Convert All" shows one box
    // for all its failures.
    void convertFile (juce::String fullPath);

    // Lets the user choose a file, in a chooser that opens in the missing file's folder and
    // names it, and copies it to 'missingFilePath'.
    void locateFile (juce::String missingFilePath);
    // Copies each found file to its missing file's path (once per missing file), then opens the
    // locate dialog again for the files still missing, in the folder the open dialog shows; the
    // failures are shown together in one "Copy Failed" box in front of that dialog.
    void copyLocatedFiles (std::vector<std::tuple<juce::File, juce::File>> locatedFiles);
    // Copies 'found' to 'missing', a path inside the card folder at which nothing exists, when
    // the validator would accept the copy there: a name the card holds and audio of the type its
    // extension gives, in a format the device plays. A failure, or why no copy is made, is
    // shown in a "Copy Failed" box.
    bool copyLocatedFile (const juce::File& found, const juce::File& missing);
    // The same copy; gives the failure's text, or an empty text once copied.
    juce::String copyLocatedFileOrExplain (const juce::File& found, const juce::File& missing);

    // Told of every entry a fix has renamed, with its old and new file (the preset list's
    // loaded slot follows its file).
    std::function<void (const juce::File& from, const juce::File& to)> onEntryRenamed;

    // Why the validator would reject 'found' copied to 'missing'; empty when it would not.
    juce::String getLocateProblem (const juce::File& found, const juce::File& missing) const;

    // How the view tells the user of a failure: by default the framework's asynchronous box.
    std::function<void (const juce::MessageBoxOptions& options)> showMessageBox;
    // How the view lets the user choose one file: by default the framework's chooser, titled and
    // opened in the folder given; 'onChosen' gets the file, or none when the user cancels.
    std::function<void (const juce::String& title, const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)>
        chooseFile;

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
    juce::Component::SafePointer<juce::DialogWindow> getLocateDialog () const { return locateDialog; }
    const std::vector<juce::File>& getMissingFiles () const noexcept { return missingFiles; }

    // The title of the "Message" column for these counts.
    static juce::String formatHeader (int numVisible, int infoCount, int warningCount, int errorCount);

private:
    void buildTypeFilter ();
    void buildVisibleResultList ();
    void updateHeader ();
    void applyViewFilter ();
    // Keeps the table's scroll position and selected row while a pass runs, and puts them back.
    void rememberTablePlace ();
    void restoreTablePlace ();

    // The fixes of one result, for a click on its "Fix" cell.
    void offerFixes (juce::ValueTree resultTree, const juce::MouseEvent& event);
    // The tool bar's batch fixes, over every result of the copy.
    // "Rename All" shows one "Rename All Failed" box for all its failures.
    void renameAll ();
    void convertAll ();
    // The automatic rename of one entry; a failure names the entry and the reason.
    juce::Result tryAutoRename (const juce::File& entry);
    // The conversion of one file: empty, or what failed and the file. 'cardChanged' tells
    // whether a converted file was written.
    juce::String convertOne (const juce::File& source, bool& cardChanged);
    void locateAll ();

    // Opens the locate dialog for 'missingFiles'.
    void handleAsyncUpdate () override;
    void showConversionFailedAlert (juce::String message);
    void showFailure (const juce::String& title, const juce::String& message);
    // The distinct fixes of a result (its fixer entries, each (type, file) once), in order.
    static std::vector<std::pair<juce::String, juce::String>> getDistinctFixes (juce::ValueTree resultTree);
    // Calls 'visit' with the type and file name of every fixer entry of the copy, in order.
    void forEachFixerEntry (const std::function<void (const juce::String& type, const juce::String& filename)>& visit) const;

    ValidatorProperties validatorProperties;
    ValidatorComponentProperties validatorComponentProperties;
    DirectoryDataProperties directoryDataProperties;
    AppProperties appProperties;
    juce::ValueTree runtimeRootTree;
    ValidatorToolWindow validatorToolWindow;
    juce::TableListBox validationResultsListBox;
    std::vector<juce::ValueTree> visibleResults;
    juce::StringArray typeFilter;
    juce::Component::SafePointer<juce::DialogWindow> renameDialog;
    juce::Component::SafePointer<juce::DialogWindow> locateDialog;
    AudioManager* audioManager { nullptr };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::ValueTree resultListSnapshot;
    juce::String locateStartFolder;
    std::vector<juce::File> missingFiles;
    // copy failures of the last "Look Here", shown once the dialog for the rest is open
    juce::StringArray locateFailures;
    void showLocateFailures ();
    // where the table was when a pass started: its scroll position and selected row
    std::optional<std::pair<int, int>> tablePlace;

    int infoCount { 0 };
    int warningCount { 0 };
    int errorCount { 0 };
    int renameFileCount { 0 };
    int renameFolderCount { 0 };
    int convertCount { 0 };
    int fileNotFoundCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Assimil8orValidatorComponent)
};
