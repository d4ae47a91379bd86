/*
 * Lists the entries of a folder and runs the user's work on them: changing folder, renaming,
 * deleting, stereo conversion and import of dropped samples. The list is rebuilt in passes:
 * requestUpdate copies the entries on the message thread, updateFromNewData filters them on a
 * worker thread and swaps the result in under entryListLock, and the message thread then refreshes
 * the list box. Dialogs answer later, when the rows may have changed, so the file operations work
 * from paths instead of row numbers. init has to come first, as it binds the properties and the
 * audio manager that the rest reads.
 */
#include "FileViewComponent.h"
#include "gui/widgets/AlertBox.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "audio/AudioManager.h"
#include "file_system/EntryOperations.h"
#include "file_system/FileProperties.h"
#include "file_system/FolderProperties.h"
#include "file_system/Trash.h"
#include "file_system/TypedNames.h"
#include "file_system/UnusedSamples.h"
#include "gui/widgets/SectionHeaderMenu.h"
#include "utility/ValueTreeHelpers.h"

namespace
{
    using Kind = FileViewRows::Kind;

    // The key under which showTextDialog adds its editor and finds it again when the dialog
    // closes.
    const juce::String textEditorName { "foldername" };
    // ARGB: alpha 0xB2 is 178 of 255, so the white is about 70 percent opaque and the rows still
    // show through.
    const juce::Colour dropOverlayColour { 0xB2FFFFFF };

    juce::String quoted (const juce::String& name)
    {
        return "'" + name + "'";
    }

    // Gives the alert text for a failed conversion and an empty string for written. The switch has
    // no default, so a compiler can warn when WriteResult gains a value that has no text here.
    juce::String describeWriteResult (AudioManager::WriteResult result)
    {
        switch (result)
        {
            case AudioManager::WriteResult::written: break;
            case AudioManager::WriteResult::noReader: return "Failure to create reader";
            case AudioManager::WriteResult::wrongChannelCount: return "The file is not a two-channel file";
            case AudioManager::WriteResult::noWriter: return "Failure to create writer";
            case AudioManager::WriteResult::writeFailed: return "Failure to write new file";
        }
        return {};
    }
}

// safeThisForWorker is made here, while the component is built, so that the worker thread only
// copies an existing weak pointer and does not create one from a raw pointer.
FileViewComponent::FileViewComponent ()
    : safeThisForWorker (this)
{
    optionsButton.setButtonText ("OPTIONS");
    optionsButton.setTooltip ("Folder and File options");
    optionsButton.onClick = [this] { showOptionsMenu (); };

    showAllFiles.setButtonText ("Show All");
    showAllFiles.setToggleState (false, juce::dontSendNotification);
    showAllFiles.setTooltip ("Show all files, or show just Assimil8or files");
    showAllFiles.onClick = [this] { requestUpdate (); };

    directoryContentsListBox.setModel (this);

    addAndMakeVisible (optionsButton);
    addAndMakeVisible (directoryContentsListBox);
    addAndMakeVisible (showAllFiles);

    // Kept as a std::function, so the way questions are asked can be exchanged. Options that
    // already name a component keep it; the others are tied to this view.
    showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> onAnswer)
    {
        AlertBox::show (options.getAssociatedComponent () != nullptr ? options : options.withAssociatedComponent (this), std::move (onAnswer));
    };

    chooseFolder = [this] (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)
    {
        // launchAsync returns at once and the dialog lives only as long as its FileChooser, so the
        // chooser is held in a member.
        fileChooser = std::make_unique<juce::FileChooser> ("Please select the folder to scan as an Assimil8or SD Card...",
                                                           startFolder, "", true);
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                  [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                                  {
                                      // A cancelled dialog has no results and ends in the empty
                                      // File, which openFolder takes as "do nothing". The callback
                                      // is thus called for every outcome.
                                      const auto results = chooser.getURLResults ();
                                      if (results.size () == 1 && results.getReference (0).isLocalFile ())
                                          onChosen (results.getReference (0).getLocalFile ());
                                      else
                                          onChosen ({});
                                  });
    };

    // The return value of updateFromNewData decides whether the thread goes round again.
    updateFromNewDataThread.onThreadLoop = [this] { return updateFromNewData (); };
}

FileViewComponent::~FileViewComponent ()
{
    {
        // stopped is set before the thread is stopped: a running pass finds it at its next look
        // for work and ends, and requestUpdate starts no new one.
        const juce::ScopedLock lock (requestLock);
        stopped = true;
    }
    updateFromNewDataThread.stop ();
    stopTimer ();
    // Detached before the members go, so the list box cannot ask a half-destroyed model for rows.
    directoryContentsListBox.setModel (nullptr);
}

void FileViewComponent::init (juce::ValueTree rootTree)
{
    PersistentRootProperties persistentRootProperties (rootTree);
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    runtimeRootTree = runtimeRootProperties.getValueTree ();
    SystemServices systemServices (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    // May be null. Conversions and imports then report that no reader could be created, and
    // dropped files count as unsupported.
    audioManager = systemServices.getAudioManager ();

    // Wrapped with callbacks on, unlike the other properties here, because the end of a scan has
    // to reach this view.
    directoryDataProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    directoryDataProperties.onRootScanComplete = [this] { requestUpdate (); };
    // The scan normally installs the root folder's entries before it says so; when it installs
    // them only with the whole tree, the end of the scan refreshes the list as well.
    directoryDataProperties.onStatusChange = [this] (DirectoryDataProperties::ScanStatus status)
    {
        if (status == DirectoryDataProperties::done)
            requestUpdate ();
    };

    // Shows what the tree already holds; a scan that finished before the callbacks were set will
    // not report again.
    requestUpdate ();
}

//==============================================================================
// the update pass

void FileViewComponent::requestUpdate ()
{
    // The live tree and the toggle button are read below, and both belong to the message thread.
    jassert (juce::MessageManager::existsAndIsCurrentThread ());

    const juce::File rootFolder (directoryDataProperties.getRootFolder ());
    UpdateRequest request;
    // A copy, so the worker never walks the live tree while the message thread changes it.
    request.entries = FolderProperties::copyOwnEntries (directoryDataProperties.getRootFolderVT ());
    request.showAllFiles = showAllFiles.getToggleState ();
    // JUCE gives a file system root as its own parent: the parent of "/" is "/". Such a folder
    // gets no row leading upwards.
    request.isRootFolder = rootFolder.getParentDirectory () == rootFolder;

    bool start = false;
    {
        const juce::ScopedLock lock (requestLock);
        if (stopped)
            return;
        // A request that is still waiting is replaced, since only the newest state matters: five
        // quick requests during one pass lead to one further pass, not five.
        pendingRequest = std::move (request);
        // Decided under the same lock that stores the request, so of several requests just the one
        // that finds no pass running starts the thread. The others are picked up by the running
        // pass.
        start = ! passRunning;
        passRunning = true;
    }

    if (start)
        startUpdateThread ();
}

void FileViewComponent::startUpdateThread ()
{
    // A pass that has just found nothing more to do may still be on its way out.
    if (! updateFromNewDataThread.startThread ())
    {
        // The wait has no time limit but is short: this point is reached only after passRunning
        // was found false, and the worker clears that flag just before it returns for the last
        // time.
        updateFromNewDataThread.waitForThreadToExit (-1);
        updateFromNewDataThread.startThread ();
    }
}

// Runs on the worker thread and handles one request per call. True asks for another call, which
// looks for a newer request; false ends the thread's work.
bool FileViewComponent::updateFromNewData ()
{
    std::optional<UpdateRequest> request;
    {
        const juce::ScopedLock lock (requestLock);
        if (! pendingRequest.has_value () || stopped)
        {
            // Cleared under the lock that also covered the look at pendingRequest. If the lock
            // were released in between, a request could arrive, see passRunning still true, start
            // no thread and stay unhandled.
            passRunning = false;
            return false;
        }
        // Swapping with the empty optional takes the request and leaves pendingRequest empty in
        // one step, so the filtering below runs without the lock and new requests can come in.
        request.swap (pendingRequest);
    }

    // Called on the worker thread, with no lock held.
    if (onUpdatePassStarted != nullptr)
        onUpdatePassStarted ();

    // Only this thread touches the new list.
    newEntryList->clear ();
    forEachChild (request->entries, [this, showAll = request->showAllFiles] (juce::ValueTree entry)
    {
        if (FileViewRows::isShown (entry, showAll))
            newEntryList->push_back (entry);
        return true;
    });

    {
        // Only pointers change hands here, so painting is hardly held up. isRootFolder changes
        // under the same lock because it shifts the row numbers by one and has to fit the list it
        // came with. The former list becomes newEntryList and is cleared by the next pass.
        const juce::ScopedLock lock (entryListLock);
        std::swap (currentEntryList, newEntryList);
        isRootFolder = request->isRootFolder;
    }

    // Components may be touched only on the message thread. The view can be deleted before the
    // message arrives, hence the weak pointer.
    juce::MessageManager::callAsync ([safeThis = safeThisForWorker]
    {
        if (safeThis == nullptr)
            return;
        safeThis->directoryContentsListBox.updateContent ();
        safeThis->directoryContentsListBox.repaint ();
    });
    // Counted once the new list is in place; the list box may not have been refreshed by then.
    ++completedPasses;

    // Look for a request that came in meanwhile.
    return true;
}

//==============================================================================
// rows

int FileViewComponent::getNumRowsLocked () const
{
    // The caller must hold entryListLock, as both the list and isRootFolder are read. Five entries
    // give six rows, the first for the parent folder, or five rows at a file system root.
    return (int) currentEntryList->size () + (isRootFolder ? 0 : 1);
}

// Returns a copy taken under the lock, so the caller can use it after the worker has swapped
// lists. Below a root, row 0 is the parent folder and row 3 is entry 2; at a root, row 3 is entry
// 3. The list box may still ask for a row of a longer, earlier list, so an index out of range
// gives an empty Row and callers test exists.
FileViewComponent::Row FileViewComponent::getRow (int row) const
{
    const juce::ScopedLock lock (entryListLock);
    if (row < 0 || row >= getNumRowsLocked ())
        return {};
    if (! isRootFolder && row == 0)
        return { true, {}, true };
    return { false, (*currentEntryList)[(size_t) (isRootFolder ? row : row - 1)], true };
}

FileViewRows::Kind FileViewComponent::getRowKind (const Row& row) const
{
    // The parent row has no entry to ask, so it is settled before FileViewRows::getKind.
    return row.isParentFolder ? Kind::parentFolder : FileViewRows::getKind (row.entry);
}

bool FileViewComponent::isLoading (int row) const noexcept
{
    // A start time of 0 means that no row is marked. The mark belongs to a row number, not to an
    // entry.
    return row == loadingRow && loadingStartTime != 0;
}

bool FileViewComponent::isParentFolderRow (int row) const
{
    return getRow (row).isParentFolder;
}

juce::ValueTree FileViewComponent::getEntryForRow (int row) const
{
    return getRow (row).entry;
}

juce::String FileViewComponent::getRowText (int row) const
{
    const auto entry = getRow (row);
    if (! entry.exists)
        return {};
    return FileViewRows::getText (getRowKind (entry), FileViewRows::getEntryName (entry.entry), isLoading (row));
}

// For a row that has gone this is the default Colour, which is transparent.
juce::Colour FileViewComponent::getRowColour (int row) const
{
    const auto entry = getRow (row);
    if (! entry.exists)
        return {};
    return FileViewRows::getColour (getRowKind (entry), isLoading (row));
}

int FileViewComponent::getNumRows ()
{
    const juce::ScopedLock lock (entryListLock);
    return getNumRowsLocked ();
}

void FileViewComponent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    // getRowColour and getRowText each fetch the row again. If the list gets shorter in between,
    // they return a transparent colour and an empty text, so nothing wrong is drawn.
    const auto entry = getRow (rowNumber);
    if (! entry.exists)
        return;

    g.setColour (FileViewRows::separatorColour);
    g.fillRect (width - 1, 0, 1, height);

    g.setColour (getRowColour (rowNumber));
    g.drawText (getRowText (rowNumber), juce::Rectangle<int> (0, 0, width, height), juce::Justification::centredLeft, true);
}

juce::String FileViewComponent::getTooltipForRow (int row)
{
    const auto entry = getRow (row);
    if (! entry.exists)
        return {};
    // The parent row has no entry with a tooltip of its own; it shows the path it leads to.
    if (entry.isParentFolder)
        return juce::File (directoryDataProperties.getRootFolder ()).getParentDirectory ().getFullPathName ();
    return FileViewRows::getToolTip (entry.entry);
}

void FileViewComponent::selectedRowsChanged (int lastRowSelected)
{
    // A click selects its row before it is handled; taking the new selection in only afterwards
    // keeps the row selected before the click at hand for the guard's cancel action.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<FileViewComponent> (this), lastRowSelected]
    {
        if (safeThis != nullptr)
            safeThis->lastSelectedRow = lastRowSelected;
    });
}

void FileViewComponent::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    const auto entry = getRow (row);
    // Only the first click of a series stores the name, so the second click of a double click
    // leaves it alone and listBoxItemDoubleClicked can compare the two. An empty name stands for
    // the parent row or no row.
    if (event.getNumberOfClicks () == 1)
        firstClickEntryName = entry.exists && ! entry.isParentFolder ? entry.entry.getProperty (FileProperties::NamePropertyId).toString ()
                                                                     : juce::String ();
    if (! entry.exists)
        return;

    // Tested before the folder check, so a right click on a folder opens its menu and does not
    // enter it.
    if (event.mods.isPopupMenu ())
    {
        showContextMenu (createContextMenu (row));
        return;
    }

    const auto kind = getRowKind (entry);
    if (kind != Kind::parentFolder && kind != Kind::folder)
        return;

    // The folder is taken now: the list may be rebuilt while the guard asks.
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    // lastSelectedRow still holds the earlier selection here, because selectedRowsChanged stores
    // the new one later. With row 2 selected, a click on row 5 passes rowBefore = 2, and
    // cancelling selects row 2 again; with -1 nothing was selected, so the selection is cleared.
    changeFolder (getFolderForRow (row), [safeThis, rowBefore = lastSelectedRow]
    {
        if (safeThis == nullptr)
            return;
        if (rowBefore >= 0)
            safeThis->directoryContentsListBox.selectRow (rowBefore);
        else
            safeThis->directoryContentsListBox.deselectAllRows ();
    });
}

// Gives the empty File for a row that is a file or does not exist; enterFolder relies on that to
// do nothing.
juce::File FileViewComponent::getFolderForRow (int row) const
{
    const auto entry = getRow (row);
    if (entry.isParentFolder)
        return juce::File (directoryDataProperties.getRootFolder ()).getParentDirectory ();
    if (entry.exists && getRowKind (entry) == Kind::folder)
        return juce::File (entry.entry.getProperty (FolderProperties::NamePropertyId).toString ());
    return {};
}

// Goes straight to the folder, without the overwritePresetOrCancel question that a click on the
// row leads to.
void FileViewComponent::enterFolder (int row)
{
    if (const auto folder = getFolderForRow (row); folder != juce::File ())
        appProperties.setMostRecentFolder (folder.getFullPathName ());
}

void FileViewComponent::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    const auto entry = getRow (row);
    if (! entry.exists || entry.isParentFolder || ! FileProperties::isFileTree (entry.entry) || getRowKind (entry) != Kind::wavFile)
        return;

    const auto fileName = entry.entry.getProperty (FileProperties::NamePropertyId).toString ();
    // The list may have been rebuilt between the two clicks, putting another file under the
    // pointer. The sample is loaded only if both clicks met the same entry.
    if (fileName != firstClickEntryName)
        return;

    // The row is marked as loading for a fixed time; the mark does not follow the real progress of
    // the load.
    loadingRow = row;
    loadingStartTime = juce::Time::currentTimeMillis ();
    startTimer (loadingTimerMs);

    if (loadSampleIntoCurrentZone != nullptr)
        loadSampleIntoCurrentZone (juce::File (fileName));
}

void FileViewComponent::timerCallback ()
{
    // The age is checked only on timer ticks, so the mark can outlast loadingMarkMs by up to about
    // one tick. The tick that removes it also stops the timer, and the repaint below then draws
    // the row in its normal look.
    if (juce::Time::currentTimeMillis () - loadingStartTime > loadingMarkMs)
    {
        loadingRow = -1;
        loadingStartTime = 0;
        stopTimer ();
    }
    repaint ();
}

//==============================================================================
// layout and drop overlay

void FileViewComponent::resized ()
{
    // In a 200 x 100 view the margin leaves 194 x 94: the button gets 70, the gap 5 and the toggle
    // 119 of the width, and the list the remaining 66 of the height. The jmin calls shrink the
    // strips when there is less room.
    auto area = getLocalBounds ().reduced (3);
    auto topRow = area.removeFromTop (juce::jmin (25, area.getHeight ()));
    optionsButton.setBounds (topRow.removeFromLeft (juce::jmin (70, topRow.getWidth ())));
    topRow.removeFromLeft (juce::jmin (5, topRow.getWidth ()));
    showAllFiles.setBounds (topRow);
    area.removeFromTop (juce::jmin (3, area.getHeight ()));
    directoryContentsListBox.setBounds (area);
}

void FileViewComponent::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children, because the list box would cover anything painted by the view
    // itself. The count is above zero only while a drag is over the view.
    if (draggingFilesCount < 1)
        return;

    g.setColour (dropOverlayColour);
    g.fillRect (directoryContentsListBox.getBounds ());
    g.setColour (supportedFiles ? juce::Colours::black : juce::Colours::red);
    // Centred in the whole view, while the white area covers just the list.
    g.drawFittedText (dropMsg, juce::Rectangle<int> (5, 0, juce::jmax (0, getWidth () - 10), juce::jmax (0, getHeight ())),
                      juce::Justification::centred, 10, 0.0f);
}

//==============================================================================
// menus

void FileViewComponent::showOptionsMenu ()
{
    // The result is ignored because each item carries its own callback.
    createOptionsMenu ().showMenuAsync (juce::PopupMenu::Options ().withMousePosition (), [] (int) {});
}

juce::PopupMenu FileViewComponent::createOptionsMenu ()
{
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    // Turns a member function into a menu callback that does nothing once the view is gone; the
    // menu is asynchronous and may outlive it.
    const auto action = [safeThis] (void (FileViewComponent::*operation) ())
    {
        return [safeThis, operation]
        {
            if (safeThis != nullptr)
                (safeThis.getComponent ()->*operation) ();
        };
    };

    juce::PopupMenu menu;
    menu.addItem ("Open Folder", true, false, action (&FileViewComponent::openFolder));
    menu.addItem ("New Folder", true, false, action (&FileViewComponent::newFolder));
    menu.addItem ("Remove Unused Samples", true, false, action (&FileViewComponent::removeUnusedSamples));
    return menu;
}

juce::PopupMenu FileViewComponent::createContextMenu (int row)
{
    const auto entry = getRow (row);
    // A row that does not exist is treated like a file of no interest, so it gets the same empty
    // menu as the parent row and other kinds.
    const auto kind = entry.exists ? getRowKind (entry) : Kind::otherFile;
    if (kind != Kind::folder && kind != Kind::wavFile)
        return {};

    // Taken now, because the row may stand for another entry by the time an item is picked.
    const auto path = entry.entry.getProperty (FileProperties::NamePropertyId).toString ();
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    const auto action = [safeThis, path] (void (FileViewComponent::*operation) (const juce::String&))
    {
        return [safeThis, path, operation]
        {
            if (safeThis != nullptr)
                (safeThis.getComponent ()->*operation) (path);
        };
    };

    const auto isFolder = kind == Kind::folder;
    juce::PopupMenu menu;
    menu.addSectionHeader (FileViewRows::getEntryName (entry.entry));
    menu.addSeparator ();
    menu.addItem ("Rename", true, false, action (isFolder ? &FileViewComponent::renameFolder : &FileViewComponent::renameFile));
    menu.addItem ("Delete", true, false, action (isFolder ? &FileViewComponent::deleteFolder : &FileViewComponent::deleteFile));

    // The conversions need two channels, so the submenu is left out for mono files as well as for
    // folders.
    if (! isFolder && (int) entry.entry.getProperty (FileProperties::NumChannelsPropertyId) == 2)
    {
        juce::PopupMenu stereoMenu;
        stereoMenu.addItem ("To Mono", true, false, action (&FileViewComponent::convertToMono));
        stereoMenu.addItem ("Split", true, false, action (&FileViewComponent::splitStereoFile));
        menu.addSubMenu ("Stereo Convert", stereoMenu, true);
    }
    return menu;
}

void FileViewComponent::showContextMenu (juce::PopupMenu menu)
{
    SectionHeaderMenu::showAsync (std::move (menu), juce::PopupMenu::Options ().withMousePosition ());
}

//==============================================================================
// dialogs

juce::AlertWindow* FileViewComponent::getTextDialog () const noexcept
{
    // Gives the rename dialog first, else the new folder dialog, and null when neither is open.
    return renameAlertWindow != nullptr ? renameAlertWindow.get () : newFolderAlertWindow.get ();
}

void FileViewComponent::showTextDialog (std::unique_ptr<juce::AlertWindow>& holder, const juce::String& title,
                                        const juce::String& message, const juce::String& text,
                                        const juce::String& confirmButton, std::function<void (const juce::String&)> onConfirmed)
{
    // holder has to be a member of this view: the callback below keeps a reference to it beyond
    // this call. Storing a new window deletes an earlier one in the same holder.
    holder = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, nullptr);
    holder->addTextEditor (textEditorName, text, {}, false);
    holder->addButton (confirmButton, 1, juce::KeyPress (juce::KeyPress::returnKey));
    holder->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    auto* window = holder.get ();
    if (auto* editor = window->getTextEditor (textEditorName))
        editor->setExplicitFocusOrder (1);
    // The tab order starts in the editor at 1; the two buttons follow as 2 and 3 in the order of
    // the child components.
    for (int index = 0, order = 2; index < window->getNumChildComponents (); ++index)
        if (auto* button = dynamic_cast<juce::Button*> (window->getChildComponent (index)))
            button->setExplicitFocusOrder (order++);

    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    // The final false stops JUCE from deleting the window when it is dismissed, since holder owns
    // it.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis, window, &holder, onConfirmed] (int result)
    {
        // safeThis is tested first, because holder lives inside the view and may not be read once
        // the view is gone.
        if (safeThis == nullptr || holder.get () != window)
            return;   // the view is gone, or a newer dialog replaced this one

        window->setVisible (false);
        // The text is copied before the reset destroys its editor, and the holder is emptied
        // before onConfirmed runs, so onConfirmed can open further windows.
        const auto typedText = window->getTextEditorContents (textEditorName);
        holder.reset ();
        // 1 is the confirm button or Return. CANCEL and Escape give 0, and the typed text is
        // dropped.
        if (result == 1)
            onConfirmed (typedText);
    }), false);
}

// Answer 0 counts as NO and any other as YES; onNo may be left empty, onYes may not. Both are
// called only after the view was found alive, so callers may use their own SafePointer in them
// without another test.
void FileViewComponent::askYesNo (const juce::String& title, const juce::String& message, std::function<void ()> onYes, std::function<void ()> onNo)
{
    const auto options = juce::MessageBoxOptions ()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle (title)
                             .withMessage (message)
                             .withButton ("YES")
                             .withButton ("NO");

    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    showMessageBox (options, [safeThis, onYes = std::move (onYes), onNo = std::move (onNo)] (int result)
    {
        if (safeThis == nullptr)
            return;
        if (result != 0)
            onYes ();
        else if (onNo != nullptr)
            onNo ();
    });
}

void FileViewComponent::showAlert (const juce::String& title, const juce::String& message)
{
    showMessageBox (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle (title)
                        .withMessage (message)
                        .withButton (TRANS ("OK")),
                    [] (int) {});
}

void FileViewComponent::showConversionFailedAlert (const juce::String& message)
{
    showAlert ("Conversion Failed", message);
}

//==============================================================================
// folder and file operations

juce::File FileViewComponent::getCurrentFolder () const
{
    // The folder asked for last, taken from the application's properties. The rows come from
    // directoryDataProperties, whose root folder is a separate value.
    return juce::File (appProperties.getMostRecentFolder ());
}

// Without overwritePresetOrCancel the folder changes at once and onCancel is not used. Otherwise
// that function receives both actions, and the folder stays as it is unless it runs the first.
void FileViewComponent::changeFolder (const juce::File& folder, std::function<void ()> onCancel)
{
    if (overwritePresetOrCancel == nullptr)
    {
        appProperties.setMostRecentFolder (folder.getFullPathName ());
        return;
    }

    // Calling an empty std::function throws, so the guard is handed one that does nothing.
    if (onCancel == nullptr)
        onCancel = [] {};
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    overwritePresetOrCancel ([safeThis, folder]
    {
        if (safeThis != nullptr)
            safeThis->appProperties.setMostRecentFolder (folder.getFullPathName ());
    },
    std::move (onCancel));
}

void FileViewComponent::openFolder ()
{
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    chooseFolder (getCurrentFolder (), [safeThis] (const juce::File& folder)
    {
        // The guard runs only when the user has chosen another folder.
        if (safeThis != nullptr && folder != juce::File () && folder != safeThis->getCurrentFolder ())
            safeThis->changeFolder (folder);
    });
}

void FileViewComponent::newFolder ()
{
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    showTextDialog (newFolderAlertWindow, "NEW FOLDER", "Enter the name for new folder", {}, "CREATE",
                    [safeThis] (const juce::String& name)
    {
        // The current folder is read when the name is confirmed, not when the dialog opens.
        // safeThis needs no test, as showTextDialog has made it just before.
        if (const auto result = EntryOperations::createFolder (safeThis->getCurrentFolder (), name); result.failed ())
            safeThis->showAlert ("New Folder Failed", result.getErrorMessage ());
    });
}

void FileViewComponent::showRenameDialog (const juce::String& path, const juce::String& title)
{
    // Captured by value, so the rename applies to the entry the menu was opened on, even if the
    // list is rebuilt while the dialog is open. The editor starts with the full name, extension
    // included.
    const juce::File entry (path);
    const auto name = entry.getFileName ();
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    showTextDialog (renameAlertWindow, title, "Enter the new name for " + quoted (name), name, "RENAME",
                    [safeThis, entry] (const juce::String& newName)
    {
        if (const auto result = EntryOperations::rename (entry, newName); result.failed ())
            safeThis->showAlert ("Rename Failed", result.getErrorMessage ());
    });
}

void FileViewComponent::renameFolder (const juce::String& path)
{
    showRenameDialog (path, "RENAME FOLDER");
}

void FileViewComponent::renameFile (const juce::String& path)
{
    showRenameDialog (path, "RENAME FILE");
}

// 'what' is put into the question: "folder" or "file" followed by the quoted name, as in "delete
// the file 'kick.wav'".
void FileViewComponent::askToDelete (const juce::String& path, const juce::String& title, const juce::String& what)
{
    const juce::File entry (path);
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    askYesNo (title, "Are you sure you want to delete the " + what + " " + quoted (entry.getFileName ()), [safeThis, entry]
    {
        if (const auto result = EntryOperations::deleteEntry (entry); result.failed ())
            safeThis->showAlert ("Delete Failed", result.getErrorMessage ());
    });
}

void FileViewComponent::deleteFolder (const juce::String& path)
{
    askToDelete (path, "DELETE FOLDER", "folder");
}

void FileViewComponent::deleteFile (const juce::String& path)
{
    askToDelete (path, "DELETE FILE", "file");
}

void FileViewComponent::removeUnusedSamples ()
{
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    askYesNo ("REMOVE UNUSED SAMPLES",
              "Unused Samples are samples that are not used by any presets in the current preset folder.\r\n\r\n"
              "Are you sure you want to delete the unused samples in'" + appProperties.getMostRecentFolder () + "'",
              [safeThis] { safeThis->removeUnusedSamplesNow (); });
}

void FileViewComponent::removeUnusedSamplesNow ()
{
    // The folder as it is now on disk, not as the last scan saw it; a sample just assigned in
    // the editor counts as used before the preset is saved.
    const auto editPreset = PresetManagerProperties (runtimeRootTree, WrapMode::existingOnly)
                                .getPresetVT (PresetManagerProperties::EditPresetName);
    const auto survey = UnusedSamples::survey (getCurrentFolder (), { editPreset });
    // A sample used only by an unreadable preset would look unused, so a single such preset stops
    // the whole removal before the first file is moved.
    if (! survey.unreadablePresets.isEmpty ())
    {
        showAlert ("Remove Unused Samples Failed",
                   "No samples were removed, because these presets could not be read:\r\n\r\n"
                       + survey.unreadablePresets.joinIntoString ("\r\n"));
        return;
    }

    juce::StringArray failures;
    // A sample that cannot be moved does not stop the others. The messages are collected and shown
    // in one alert instead of one per file.
    for (const auto& sample : survey.unusedSamples)
        if (const auto result = Trash::moveToTrash (sample); result.failed ())
            failures.add (result.getErrorMessage ());

    if (! failures.isEmpty ())
        showAlert ("Remove Unused Samples Failed", "These samples were not removed:\r\n\r\n" + failures.joinIntoString ("\r\n"));
}

//==============================================================================
// stereo conversions

void FileViewComponent::convertStereo (const juce::File& source, juce::Array<juce::File> outputs,
                                       std::function<int (const AudioManager&)> conversion)
{
    // 'outputs' serves only the question about existing files; the writing is left to
    // 'conversion', which returns a WriteResult as an int. It runs at once when none of the
    // outputs exists, otherwise only after YES.
    const juce::Component::SafePointer<FileViewComponent> safeThis (this);
    const auto convert = [safeThis, conversion]
    {
        if (safeThis == nullptr)
            return;
        // Tested when the conversion runs, which may be long after the question was asked.
        if (safeThis->audioManager == nullptr)
        {
            safeThis->showConversionFailedAlert (describeWriteResult (AudioManager::WriteResult::noReader));
            return;
        }
        if (const auto result = (AudioManager::WriteResult) conversion (*safeThis->audioManager); result != AudioManager::WriteResult::written)
            safeThis->showConversionFailedAlert (describeWriteResult (result));
    };

    // For a split where one of the two files exists, the question names just that file, though YES
    // runs the whole split.
    juce::StringArray existing;
    for (const auto& output : outputs)
        if (output.exists ())
            existing.add (quoted (output.getFileName ()));

    if (existing.isEmpty ())
    {
        convert ();
        return;
    }

    askYesNo (existing.size () == 1 ? "REPLACE FILE" : "REPLACE FILES",
              "The folder already holds " + existing.joinIntoString (" and ") + ".\r\n\r\nDo you want to replace "
                  + (existing.size () == 1 ? "it?" : "them?"),
              convert);
}

void FileViewComponent::convertToMono (const juce::String& path)
{
    const juce::File source (path);
    // source is copied into the lambda, because the conversion may wait for an answer and run
    // after this method has returned.
    convertStereo (source, { AudioManager::getMonoFile (source) },
                   [source] (const AudioManager& manager) { return (int) manager.convertToMono (source); });
}

void FileViewComponent::splitStereoFile (const juce::String& path)
{
    const juce::File source (path);
    // Both halves are listed, so either one already in the folder brings up the question.
    convertStereo (source, { AudioManager::getSplitFile (source, 0), AudioManager::getSplitFile (source, 1) },
                   [source] (const AudioManager& manager) { return (int) manager.splitStereoFile (source); });
}

//==============================================================================
// dropped files

bool FileViewComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    // Accepts every drag, so the overlay can say that files are unsupported; filesDropped then
    // decides whether anything is imported.
    return true;
}

// draggingFilesCount has to be set before the call, as the message uses it. It is all or nothing:
// one unsupported file among three turns the message red, and a drop then imports none of them.
void FileViewComponent::updateDropInfo (const juce::StringArray& files)
{
    supportedFiles = true;
    for (const auto& file : files)
        if (audioManager == nullptr || ! audioManager->isAudioFile (juce::File (file)))
            supportedFiles = false;

    if (supportedFiles)
        dropMsg = juce::String (draggingFilesCount) + " files to copy";
    else
        dropMsg = draggingFilesCount == 1 ? "Unsupported file type" : "One, or more, unsupported file types";
}

void FileViewComponent::fileDragEnter (const juce::StringArray& files, int, int)
{
    draggingFilesCount = files.size ();
    updateDropInfo (files);
    repaint ();
}

void FileViewComponent::fileDragMove (const juce::StringArray& files, int, int)
{
    updateDropInfo (files);
    repaint ();
}

void FileViewComponent::fileDragExit (const juce::StringArray&)
{
    draggingFilesCount = 0;
    dropMsg = {};
    repaint ();
}

void FileViewComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // The verdict comes from the last fileDragEnter or fileDragMove; the files are not tested
    // again here.
    if (supportedFiles)
        importSamples (files);
    draggingFilesCount = 0;
    dropMsg = {};
    repaint ();
}

void FileViewComponent::importSamples (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        importQueue.emplace_back (path);
    // While a question is open the import counts as running, so files from a second drop only join
    // the queue and are handled after the answer.
    if (! importRunning)
        importNextSample ();
}

void FileViewComponent::importNextSample ()
{
    // Works through the queue until it is empty or a file needs an answer. In the second case the
    // method returns, and the answer's callback calls it again for the rest.
    importRunning = true;
    while (! importQueue.empty ())
    {
        // Copied and removed before any check, so each way out of this round, by continue or by
        // return, leaves the file handled once.
        const auto source = importQueue.front ();
        importQueue.pop_front ();

        // A file of the current folder is already where it belongs.
        const auto folder = getCurrentFolder ();
        if (EntryOperations::isSameEntry (source.getParentDirectory (), folder))
            continue;

        // The reader is only a test that the file can be read. The null check also covers
        // copyDroppedFile, which uses audioManager without testing it.
        if (audioManager == nullptr || audioManager->getReaderFor (source) == nullptr)
        {
            showConversionFailedAlert (describeWriteResult (AudioManager::WriteResult::noReader));
            continue;
        }

        juce::File target;
        if (const auto result = TypedNames::resolve (folder, AudioManager::getWavFileName (source), target); result.failed ())
        {
            showConversionFailedAlert ("The name " + quoted (AudioManager::getWavFileName (source)) + " cannot be used: "
                                       + result.getErrorMessage ());
            continue;
        }

        // On the card a name in another letter case is the same entry: that one is replaced.
        if (const auto existing = EntryOperations::findEntryIgnoringCase (folder, target.getFileName ()); existing != juce::File ())
            target = existing;

        // Checked again because target may have just been changed to an existing entry; a file
        // must not be written over while it is being read.
        if (EntryOperations::isSameEntry (source, target))
            continue;

        if (target.exists ())
        {
            // Go on with the others once the user has answered.
            const juce::Component::SafePointer<FileViewComponent> safeThis (this);
            askYesNo ("REPLACE FILE",
                      "The folder already holds " + quoted (target.getFileName ()) + ".\r\n\r\nDo you want to replace it with a copy of "
                          + quoted (source.getFullPathName ()) + "?",
                      [safeThis, source, target]
                      {
                          // source and target are copies made for this question, so YES replaces
                          // exactly the file that was named, even if the current folder has
                          // changed since.
                          safeThis->copyDroppedFile (source, target);
                          safeThis->importNextSample ();
                      },
                      [safeThis] { safeThis->importNextSample (); });
            // importRunning stays true on this way out, which keeps a new drop from starting a
            // second run.
            return;
        }

        copyDroppedFile (source, target);
    }
    // Reached only with an empty queue, so the next drop starts a new run.
    importRunning = false;
}

void FileViewComponent::copyDroppedFile (const juce::File& source, const juce::File& target)
{
    // The audio goes through the converter instead of a plain file copy. A failure is shown but
    // not passed on, so the callers go on with the next file.
    if (const auto result = audioManager->convertToAssimil8orWav (source, target); result != AudioManager::WriteResult::written)
        showConversionFailedAlert (describeWriteResult (result));
}
