#pragma once

#include "app/AppProperties.h"
#include "file_system/DirectoryDataProperties.h"
#include "gui/file_view/FileViewRows.h"
#include "utility/LambdaThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioManager;

// The folder and file view: the left-hand pane of the main window, listing the folders and WAV
// files of the current folder (all its files with "Show All"), with a parent-folder row unless
// the folder is a file-system root.
//
// The current folder is always the scan's root folder, which is always the most recent folder
// of "App": the view changes folder only by setting the most recent folder, which rescans. The
// list is rebuilt by the one-pass worker "UpdateFromNewDataThread" from a copy of the scanned
// root folder's entries taken on the message thread whenever the scan has listed the root
// folder, and on every click of "Show All". A request made while a pass runs is kept and served
// by another pass.
//
// A click on a folder or the parent-folder row enters it behind the editor's unsaved-edits
// guard; a double click on a WAV file loads it into the editor's current zone. The "OPTIONS"
// menu chooses the root folder, creates a folder and removes the samples that no preset of the
// folder uses (to the trash); the context menus rename and delete folders and WAV files and
// mix a stereo file down to mono or split it. Audio files dropped onto the view are copied into
// the folder as WAV files the module plays.
//
// No file operation replaces or deletes anything the user did not confirm: existing entries are
// never renamed over, written files go through a temporary file, and an existing file is
// replaced only after a question. Every failure is reported in a box.
class FileViewComponent : public juce::Component,
                          public juce::ListBoxModel,
                          public juce::Timer,
                          public juce::FileDragAndDropTarget
{
public:
    FileViewComponent ();
    ~FileViewComponent () override;

    // Binds the view to the application's "Root" tree and starts the first pass.
    void init (juce::ValueTree rootTree);

    // Called with a double-clicked WAV file; the owner loads it into the editor's current zone.
    std::function<void (juce::File)> loadSampleIntoCurrentZone;
    // The unsaved-edits guard, run before the current folder changes: called with a continue
    // action and a cancel action.
    std::function<void (std::function<void ()>, std::function<void ()>)> overwritePresetOrCancel;

    // How the view asks and tells the user, and lets the user pick a folder: by default the
    // framework's asynchronous message box (the answer is the button's result: 1 for the first of
    // two, 0 for the other) and its folder chooser (an invalid file when cancelled).
    std::function<void (const juce::MessageBoxOptions& options, std::function<void (int result)> onAnswer)> showMessageBox;
    std::function<void (const juce::File& startFolder, std::function<void (const juce::File& chosenFolder)> onChosen)> chooseFolder;

    // Menus and their operations.
    void showOptionsMenu ();
    juce::PopupMenu createOptionsMenu ();
    // The context menu of a row: folders and WAV files have one, other rows an empty menu.
    juce::PopupMenu createContextMenu (int row);
    void openFolder ();
    void newFolder ();
    void removeUnusedSamples ();
    void renameFolder (const juce::String& path);
    void renameFile (const juce::String& path);
    void deleteFolder (const juce::String& path);
    void deleteFile (const juce::String& path);
    void convertToMono (const juce::String& path);
    void splitStereoFile (const juce::String& path);
    void enterFolder (int row);
    // Copies the dropped audio files into the current folder as WAV files, one after the other.
    void importSamples (const juce::StringArray& paths);

    // Rows: the parent-folder row (unless the folder is a file-system root), then the entries.
    bool isParentFolderRow (int row) const;
    juce::ValueTree getEntryForRow (int row) const;
    juce::String getRowText (int row) const;
    juce::Colour getRowColour (int row) const;

    // For tests.
    juce::ListBox& getListBox () noexcept { return directoryContentsListBox; }
    juce::ToggleButton& getShowAllButton () noexcept { return showAllFiles; }
    juce::TextButton& getOptionsButton () noexcept { return optionsButton; }
    juce::AlertWindow* getTextDialog () const noexcept;
    const juce::String& getDropMessage () const noexcept { return dropMsg; }
    bool areDraggedFilesSupported () const noexcept { return supportedFiles; }
    int getDraggingFilesCount () const noexcept { return draggingFilesCount; }
    int getLoadingRow () const noexcept { return loadingRow; }
    // Called on the worker at the start of each pass.
    std::function<void ()> onUpdatePassStarted;
    int getNumCompletedPasses () const noexcept { return completedPasses.load (); }

    // juce::Component
    void paintOverChildren (juce::Graphics& g) override;
    void resized () override;

    // juce::ListBoxModel
    int getNumRows () override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    juce::String getTooltipForRow (int row) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // juce::Timer
    void timerCallback () override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    static constexpr int loadingMarkMs = 1500;
    static constexpr int loadingTimerMs = 125;

private:
    // What a pass works from: a copy of the scanned root folder's own entries (their properties,
    // not their contents), taken on the message thread, and the state of the filter.
    struct UpdateRequest
    {
        juce::ValueTree entries;
        bool showAllFiles { false };
        bool isRootFolder { false };
    };

    struct Row
    {
        bool isParentFolder { false };
        juce::ValueTree entry;
        bool exists { false };
    };

    Row getRow (int row) const;
    int getNumRowsLocked () const;
    FileViewRows::Kind getRowKind (const Row& row) const;
    bool isLoading (int row) const noexcept;
    // The folder a click on the row enters: the parent folder or the row's folder; else none.
    juce::File getFolderForRow (int row) const;

    void requestUpdate ();
    bool updateFromNewData ();
    void startUpdateThread ();

    void showContextMenu (juce::PopupMenu menu);
    void showTextDialog (std::unique_ptr<juce::AlertWindow>& holder, const juce::String& title, const juce::String& message,
                         const juce::String& text, const juce::String& confirmButton,
                         std::function<void (const juce::String& typedText)> onConfirmed);
    void showRenameDialog (const juce::String& path, const juce::String& title);
    void askToDelete (const juce::String& path, const juce::String& title, const juce::String& what);
    void askYesNo (const juce::String& title, const juce::String& message, std::function<void ()> onYes, std::function<void ()> onNo = {});
    void showAlert (const juce::String& title, const juce::String& message);
    void showConversionFailedAlert (const juce::String& message);
    void removeUnusedSamplesNow ();
    // Makes 'folder' the current folder behind the unsaved-edits guard.
    void changeFolder (const juce::File& folder, std::function<void ()> onCancel = {});

    void updateDropInfo (const juce::StringArray& files);
    void importNextSample ();
    void copyDroppedFile (const juce::File& source, const juce::File& target);
    void convertStereo (const juce::File& source, juce::Array<juce::File> outputs, std::function<int (const AudioManager&)> conversion);

    juce::File getCurrentFolder () const;

    AppProperties appProperties;
    juce::ValueTree runtimeRootTree;    // the "edit" preset is looked up under it when needed
    DirectoryDataProperties directoryDataProperties;
    AudioManager* audioManager { nullptr };

    // The list the model reads and the list a pass fills; a pass exchanges them under the lock.
    juce::CriticalSection entryListLock;
    std::vector<juce::ValueTree> entryListA, entryListB;
    std::vector<juce::ValueTree>* currentEntryList { &entryListA };
    std::vector<juce::ValueTree>* newEntryList { &entryListB };
    bool isRootFolder { false };   // of the current list; guarded by the lock

    juce::TextButton optionsButton;
    juce::ToggleButton showAllFiles;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::ListBox directoryContentsListBox;
    int lastSelectedRow { -1 };   // the selection before the event being handled
    // The entry under the first click of the latest click sequence: a double click acts only
    // on the entry its first click was on, so the second click of a double click that entered
    // a folder never loads the file that has taken the folder's row.
    juce::String firstClickEntryName;
    std::unique_ptr<juce::AlertWindow> renameAlertWindow;
    std::unique_ptr<juce::AlertWindow> newFolderAlertWindow;

    // Pass requests: the newest waits here until the worker takes it.
    juce::CriticalSection requestLock;
    std::optional<UpdateRequest> pendingRequest;   // guarded by requestLock
    bool passRunning { false };                    // guarded by requestLock
    bool stopped { false };                        // guarded by requestLock
    std::atomic<int> completedPasses { 0 };
    // Made on the message thread, so that the worker only ever copies it.
    const juce::Component::SafePointer<FileViewComponent> safeThisForWorker;
    LambdaThread updateFromNewDataThread { "UpdateFromNewDataThread", 100 };

    juce::int64 loadingStartTime { 0 };
    int loadingRow { -1 };

    int draggingFilesCount { 0 };
    bool supportedFiles { false };
    juce::String dropMsg;

    std::deque<juce::File> importQueue;
    bool importRunning { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileViewComponent)
};
