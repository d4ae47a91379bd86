#include "PresetListComponent.h"
#include "gui/widgets/AlertBox.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "file_system/FileStat.h"
#include "file_system/FolderProperties.h"
#include "gui/preset_list/PresetFileMover.h"
#include "gui/widgets/SectionHeaderMenu.h"
#include "utility/FileContent.h"
#include "utility/TextFile.h"

namespace
{
    const juce::Colour selectedLineColour { 0xff2f4f4f };   // dark slate grey
    const juce::Colour selectedTextColour { 0xffffff00 };   // yellow
    const juce::Colour lineColour { 0xff000000 };
    const juce::Colour textColour { 0xfff5f5f5 };           // white smoke
    constexpr juce::uint8 emptySlotTextAlpha = 0x80;

    juce::String getSlotFileName (int presetNumber)
    {
        return getPresetFileName (presetNumber) + ".yml";
    }

    juce::ValueTree getDefaultPresetVT ()
    {
        return ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ()
            .getParameterPresetVT (ParameterPresetListProperties::DefaultParameterPresetType);
    }

    // The name of the preset in a file, for the list (only what bears on the name is read).
    juce::String readPresetNameFromFile (const juce::File& presetFile)
    {
        return PresetFile::readName (presetFile);
    }
}

PresetListComponent::PresetListComponent ()
{
    showAllPresets.setButtonText ("Show All");
    showAllPresets.setTooltip ("Show all Presets, Show only existing presets");
    showAllPresets.setToggleState (true, juce::dontSendNotification);
    showAllPresets.onClick = [this] { requestPass (); };

    presetListBox.setModel (this);

    checkPresetsThread.onThreadLoop = [this]
    {
        checkPresets ();
        return false;
    };

    readPresetName = readPresetNameFromFile;

    showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> callback)
    {
        AlertBox::show (options.getAssociatedComponent () != nullptr ? options : options.withAssociatedComponent (this), std::move (callback));
    };

    addAndMakeVisible (showAllPresets);
    addAndMakeVisible (presetListBox);
}

PresetListComponent::~PresetListComponent ()
{
    checkPresetsThread.stop ();
    stopTimer ();
    presetListBox.setModel (nullptr);
}

void PresetListComponent::init (juce::ValueTree rootTree)
{
    PersistentRootProperties persistentRootProperties (rootTree);
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    directoryDataProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    directoryDataProperties.onRootScanComplete = [this]
    {
        listedRootPath = FolderProperties (directoryDataProperties.getRootFolderVT (), WrapMode::existingOnly).getName ();
        requestPass ();
    };
    // A scan that has ended before we were connected has listed the root folder already.
    if (directoryDataProperties.getStatus () == DirectoryDataProperties::done)
        listedRootPath = FolderProperties (directoryDataProperties.getRootFolderVT (), WrapMode::existingOnly).getName ();

    PresetManagerProperties presetManagerProperties (runtimeRootProperties.getValueTree (), WrapMode::createIfMissing);
    presetManagerTree = presetManagerProperties.getValueTree ();
    uneditedPresetProperties.wrap (presetManagerProperties.getPresetVT (PresetManagerProperties::UneditedPresetName),
                                   WrapMode::existingOnly, ChangeCallbacks::on);
    editPresetProperties.wrap (presetManagerProperties.getPresetVT (PresetManagerProperties::EditPresetName),
                               WrapMode::existingOnly, ChangeCallbacks::on);

    requestPass ();
}

void PresetListComponent::resized ()
{
    const auto toggleHeight = juce::jmin (getHeight (), 25);
    showAllPresets.setBounds (0, 0, juce::jmin (getWidth (), 100), toggleHeight);
    presetListBox.setBounds (0, toggleHeight, getWidth (), getHeight () - toggleHeight);
}

// ---------------------------------------------------------------------------------------------
// passes

void PresetListComponent::requestPass ()
{
    ++requestedGeneration;
    if (checkPresetsThread.isThreadRunning ())
        startTimer (1);
    else
        startPass ();
}

void PresetListComponent::timerCallback ()
{
    if (checkPresetsThread.isThreadRunning ())
        return;
    stopTimer ();
    startPass ();
}

bool PresetListComponent::isRootListingComplete () const
{
    const auto rootPath = FolderProperties (directoryDataProperties.getRootFolderVT (), WrapMode::existingOnly).getName ();
    return rootPath.isNotEmpty () && rootPath == listedRootPath;
}

void PresetListComponent::startPass ()
{
    PassRequest request;
    request.generation = requestedGeneration.load ();
    request.rootFolder = FolderProperties::copyOwnEntries (directoryDataProperties.getRootFolderVT ());
    request.showAll = showAllPresets.getToggleState ();
    request.listingComplete = isRootListingComplete ();
    {
        const juce::ScopedLock sl (passLock);
        nextPass = std::move (request);
    }
    checkPresetsThread.startThread ();
}

void PresetListComponent::checkPresets ()
{
    std::optional<PassRequest> request;
    {
        const juce::ScopedLock sl (passLock);
        std::swap (request, nextPass);
    }
    if (! request.has_value ())
        return;

    const auto generation = request->generation;
    auto list = PresetSlotList::build (request->rootFolder, request->showAll, readPresetName, [this, generation]
    {
        return checkPresetsThread.threadShouldExit () || requestedGeneration.load () != generation;
    });
    if (! list.has_value ())
        return;

    juce::MessageManager::callAsync ([target = safeThis, generation, list = std::move (*list),
                                      listingComplete = request->listingComplete] () mutable
    {
        if (auto* component = target.getComponent ())
            component->installList (generation, std::move (list), listingComplete);
    });
}

void PresetListComponent::installList (juce::uint64 generation, PresetSlotList list, bool listingComplete)
{
    if (generation != requestedGeneration.load ())
        return;

    slotList = std::move (list);
    ++numInstalledLists;
    presetListBox.updateContent ();

    // Only a complete listing of the root folder tells that the folder has changed: a pass over
    // a listing still being made would take the new folder for an empty one.
    if (listingComplete && slotList.getFolder ().getFullPathName ().isNotEmpty ())
    {
        const auto folderChanged = ! slotList.getFolder ().getFullPathName ().equalsIgnoreCase (previousFolder.getFullPathName ());
        previousFolder = slotList.getFolder ();
        if (folderChanged)
        {
            presetListBox.scrollToEnsureRowIsOnscreen (0);
            loadFirstPresetFile ();
        }
    }

    selectLoadedRow ();
    presetListBox.repaint ();
}

// ---------------------------------------------------------------------------------------------
// loading

juce::File PresetListComponent::getPresetFile (int presetNumber) const
{
    if (const auto* entry = slotList.findExistingEntry (presetNumber))
        return entry->presetFile;

    const auto& folder = slotList.getFolder ();
    const auto presetFile = folder.getChildFile (getSlotFileName (presetNumber));
    if (presetFile.exists () || ! folder.isDirectory ())
        return presetFile;

    // A file of the slot that the list does not show yet, whose name differs in letter case:
    // use it rather than make a second file for the slot.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile ().getFileName ().equalsIgnoreCase (presetFile.getFileName ()))
            return entry.getFile ();
    return presetFile;
}

juce::Result PresetListComponent::loadPresetFile (const juce::File& presetFile, juce::ValueTree presetTree, juce::var* content) const
{
    PresetFile reader;
    if (const auto result = readPresetFile (presetFile, reader, content); result.failed ())
        return result;
    reader.copyTo (presetTree);
    return juce::Result::ok ();
}

juce::Result PresetListComponent::readPresetFile (const juce::File& presetFile, PresetFile& reader, juce::var* content)
{
    // No file at all is an empty slot: the preset of an empty text. Anything else that is there
    // must be a preset file that can be read. The bytes are read once: what is parsed is what is
    // recorded.
    if (FileStat::of (presetFile, false).kind == FileStat::Kind::missing)
    {
        reader.parseText ({});
        if (content != nullptr)
            *content = PresetManagerProperties::readFileContent (presetFile);
        return juce::Result::ok ();
    }

    juce::MemoryBlock bytes;
    if (const auto read = TextFile::readData (presetFile, PresetFile::maximumFileSize, "preset", bytes); read.failed ())
        return read;
    reader.parseText (TextFile::decode (bytes));
    if (content != nullptr)
        *content = FileContent::ofBytes (bytes);
    return juce::Result::ok ();
}

void PresetListComponent::setLoadedFileContent (const juce::var& content)
{
    PresetManagerProperties (presetManagerTree, WrapMode::existingOnly).setLoadedFileContent (content);
}

juce::File PresetListComponent::getLoadedFile () const
{
    const auto mruList = appProperties.getMruList ();
    return mruList.isEmpty () ? juce::File () : juce::File (mruList[0]);
}

int PresetListComponent::getLoadedSlot () const
{
    const auto row = slotList.getRowForFile (getLoadedFile ());
    if (const auto* entry = slotList.getEntryForRow (row))
        return entry->presetNumber;

    // an empty slot that the existing-only mode does not show
    const auto loadedFile = getLoadedFile ();
    const auto number = getPresetNumberFromName (loadedFile);
    if (loadedFile.getParentDirectory () == slotList.getFolder () && number >= 1 && number <= PresetSlotList::numberOfSlots
        && slotList.findExistingEntry (number) == nullptr)
        return number;
    return 0;
}

void PresetListComponent::selectLoadedRow ()
{
    const auto row = slotList.getRowForFile (getLoadedFile ());
    if (row >= 0)
        presetListBox.selectRow (row, true, true);
    else
        presetListBox.deselectAllRows ();
}

void PresetListComponent::loadFirstPresetFile ()
{
    if (const auto firstSlot = slotList.getFirstPresetSlot (); firstSlot != 0)
    {
        loadSlot (firstSlot, slotList.findExistingEntry (firstSlot)->presetFile);
        presetListBox.scrollToEnsureRowIsOnscreen (presetListBox.getSelectedRow ());
        return;
    }

    presetListBox.scrollToEnsureRowIsOnscreen (0);
    loadSlot (1, getPresetFile (1));
}

void PresetListComponent::loadSlot (int presetNumber, juce::File presetFile)
{
    // A file the list does not show yet is loaded too, so that no SAVE replaces it unseen.
    if (presetFile.existsAsFile ())
        loadPreset (presetFile);
    else
        loadDefault (presetNumber, presetFile);
}

void PresetListComponent::loadPreset (const juce::File& presetFile)
{
    PresetFile reader;
    juce::var content;
    if (const auto result = readPresetFile (presetFile, reader, &content); result.failed ())
    {
        // Nothing changes: the editor keeps its preset and SAVE its file.
        showFailure ("Load Failed", result.getErrorMessage ());
        selectLoadedRow ();
        return;
    }
    // The preset is the slot's, whatever number its text gives (none in an empty or damaged
    // file, an old one in a file given a new number): SAVE numbers it after the slot too.
    reader.copyTo (uneditedPresetProperties.getValueTree ());
    if (const auto number = getPresetNumberFromName (presetFile); number >= minPresetNumber && number <= maxPresetNumber)
        uneditedPresetProperties.setId (number, false);
    showInEditor ();
    appProperties.addMruEntry (presetFile.getFullPathName ());
    setLoadedFileContent (content);
    selectLoadedRow ();
}

void PresetListComponent::showInEditor ()
{
    // "edit" goes from the old preset to the loaded one in one step (the "unedited" preset is
    // complete), so each value that differs changes once: a zone is never emptied on the way
    // to the sample it gets.
    PresetProperties::copyTreeProperties (uneditedPresetProperties.getValueTree (), editPresetProperties.getValueTree ());
}

void PresetListComponent::copyDefaultInto (juce::ValueTree presetTree, int presetNumber)
{
    PresetProperties::copyTreeProperties (getDefaultPresetVT (), presetTree);
    PresetProperties (presetTree).setId (presetNumber, false);
}

void PresetListComponent::loadDefault (int presetNumber, const juce::File& presetFile)
{
    copyDefaultInto (uneditedPresetProperties.getValueTree (), presetNumber);
    showInEditor ();
    appProperties.addMruEntry (presetFile.getFullPathName ());
    setLoadedFileContent (PresetManagerProperties::readFileContent (presetFile));
    selectLoadedRow ();
}

// ---------------------------------------------------------------------------------------------
// the list box

int PresetListComponent::getNumRows ()
{
    return slotList.getNumRows ();
}

juce::String PresetListComponent::getTooltipForRow (int row)
{
    if (const auto* entry = slotList.getEntryForRow (row))
        return "Preset " + juce::String (entry->presetNumber);
    return {};
}

void PresetListComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto* entry = slotList.getEntryForRow (row);
    if (entry == nullptr)
        return;

    auto rowTextColour = rowIsSelected ? selectedTextColour : textColour;
    if (! entry->presetExists)
        rowTextColour = rowTextColour.withAlpha (emptySlotTextAlpha);

    g.setColour (rowIsSelected ? selectedLineColour : lineColour);
    g.fillRect (width - 1, 0, 1, height);
    g.setColour (rowTextColour);
    g.drawText (PresetSlotList::getRowText (*entry), 0, 0, width, height, juce::Justification::centredLeft, true);
}

void PresetListComponent::listBoxItemClicked (int row, const juce::MouseEvent& mouseEvent)
{
    if (mouseEvent.mods.isPopupMenu ())
    {
        openSlotMenu (row);
        return;
    }

    const auto* entry = slotList.getEntryForRow (row);
    if (entry == nullptr || slotList.getFolder () == juce::File ())
        return;

    const auto presetNumber = entry->presetNumber;
    const auto presetFile = entry->presetExists ? entry->presetFile : getPresetFile (presetNumber);
    if (presetFile == getLoadedFile ())
        return;

    // The list box has moved its selection to the clicked row; it goes back to the loaded slot
    // until the user agrees to lose unsaved edits.
    selectLoadedRow ();
    auto load = [target = safeThis, presetNumber, presetFile]
    {
        if (auto* component = target.getComponent ())
            component->loadSlot (presetNumber, presetFile);
    };
    if (overwritePresetOrCancel != nullptr)
        overwritePresetOrCancel (load, [] {});
    else
        load ();
}

// ---------------------------------------------------------------------------------------------
// slot operations

juce::PopupMenu PresetListComponent::createSlotMenu (int row)
{
    juce::PopupMenu menu;
    const auto* entry = slotList.getEntryForRow (row);
    if (entry == nullptr || slotList.getFolder () == juce::File ())
        return menu;

    const auto presetNumber = entry->presetNumber;
    const auto exists = entry->presetExists;
    menu.addSectionHeader (juce::String (presetNumber) + " - " + PresetSlotList::getShownName (*entry));
    menu.addSeparator ();
    menu.addItem ("Copy", exists, false, [this, presetNumber] { copyPreset (presetNumber); });
    menu.addItem ("Paste", copyBufferPresetProperties.getName ().isNotEmpty (), false, [this, presetNumber] { pastePreset (presetNumber); });
    menu.addItem ("Delete", exists, false, [this, presetNumber] { deletePreset (presetNumber); });

    juce::PopupMenu moveMenu;
    moveMenu.addItem ("Up", presetNumber > 1, false, [this, presetNumber] { movePreset (presetNumber, presetNumber - 1); });
    moveMenu.addItem ("Down", presetNumber < PresetSlotList::numberOfSlots, false,
                      [this, presetNumber] { movePreset (presetNumber, presetNumber + 1); });
    menu.addSubMenu ("Move", moveMenu, exists);
    return menu;
}

void PresetListComponent::openSlotMenu (int row)
{
    // The right click has moved the list box's selection; it stays on the loaded slot.
    selectLoadedRow ();

    SectionHeaderMenu::showAsync (createSlotMenu (row), juce::PopupMenu::Options ().withMousePosition ());
}

void PresetListComponent::showFailure (const juce::String& title, const juce::String& message)
{
    showMessageBox (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle (title)
                        .withMessage (message)
                        .withButton ("OK"),
                    nullptr);
}

void PresetListComponent::askToConfirm (const juce::String& title, const juce::String& message, std::function<void ()> onYes)
{
    showMessageBox (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle (title)
                        .withMessage (message)
                        .withButton ("YES")
                        .withButton ("NO"),
                    [target = safeThis, onYes = std::move (onYes)] (int result)
                    {
                        if (target.getComponent () != nullptr && result == 1)
                            onYes ();
                    });
}

void PresetListComponent::setLoadedPresetNumber (juce::ValueTree source, int presetNumber)
{
    for (auto* preset : { &uneditedPresetProperties, &editPresetProperties })
    {
        if (source.isValid ())
            PresetProperties::copyTreeProperties (source, preset->getValueTree ());
        preset->setId (presetNumber, false);
    }
}

void PresetListComponent::copyPreset (int presetNumber)
{
    PresetProperties copied;
    if (const auto result = loadPresetFile (getPresetFile (presetNumber), copied.getValueTree ()); result.failed ())
    {
        showFailure ("Copy Failed", result.getErrorMessage ());
        return;
    }
    PresetProperties::copyTreeProperties (copied.getValueTree (), copyBufferPresetProperties.getValueTree ());
}

void PresetListComponent::pastePreset (int presetNumber)
{
    // The file is chosen now: the box asks about this file, and a confirmed paste writes it.
    const auto presetFile = getPresetFile (presetNumber);
    if (slotList.findExistingEntry (presetNumber) == nullptr && ! presetFile.exists ())
    {
        overwritePreset (presetFile, presetNumber);
        return;
    }

    askToConfirm ("OVERWRITE PRESET", "Are you sure you want to overwrite '" + getPresetFileName (presetNumber) + "'",
                  [this, presetFile, presetNumber] { overwritePreset (presetFile, presetNumber); });
}

void PresetListComponent::overwritePreset (const juce::File& presetFile, int presetNumber)
{
    PresetFile writer;
    PresetProperties::copyTreeProperties (copyBufferPresetProperties.getValueTree (), writer.getPresetVT ());
    if (! writer.write (presetFile))
    {
        showFailure ("Paste Failed", "The preset could not be written to '" + presetFile.getFullPathName () + "'.");
        return;
    }

    if (presetFile == getLoadedFile ())
    {
        setLoadedPresetNumber (copyBufferPresetProperties.getValueTree (), presetNumber);
        setLoadedFileContent (PresetManagerProperties::readFileContent (presetFile));
    }
}

void PresetListComponent::deletePreset (int presetNumber)
{
    // The file is chosen now: the box asks about this file, and a confirmed delete removes it.
    const auto presetFile = getPresetFile (presetNumber);
    askToConfirm ("DELETE PRESET", "Are you sure you want to delete '" + getPresetFileName (presetNumber) + "'",
                  [this, presetFile, presetNumber]
                  {
                      if (presetFile.exists () && ! presetFile.deleteFile ())
                      {
                          showFailure ("Delete Failed", "The preset file '" + presetFile.getFullPathName () + "' could not be deleted.");
                          return;
                      }
                      if (presetFile == getLoadedFile ())
                      {
                          setLoadedPresetNumber (getDefaultPresetVT (), presetNumber);
                          setLoadedFileContent (PresetManagerProperties::readFileContent (presetFile));
                      }
                  });
}

void PresetListComponent::movePreset (int fromNumber, int toNumber)
{
    // A preset moved into the loaded empty slot becomes what the editor holds for that slot, so
    // unsaved edits of the empty slot are asked about first.
    const auto fileTo = getPresetFile (toNumber);
    if (overwritePresetOrCancel != nullptr && ! fileTo.exists () && fileTo == getLoadedFile ())
    {
        overwritePresetOrCancel ([target = safeThis, fromNumber, toNumber]
                                 {
                                     if (auto* component = target.getComponent ())
                                         component->moveSlotFiles (fromNumber, toNumber);
                                 },
                                 [] {});
        return;
    }
    moveSlotFiles (fromNumber, toNumber);
}

void PresetListComponent::moveSlotFiles (int fromNumber, int toNumber)
{
    const auto fileFrom = getPresetFile (fromNumber);
    const auto fileTo = getPresetFile (toNumber);
    const auto loadedFile = getLoadedFile ();
    const auto exchange = fileTo.exists ();

    const PresetFileMover mover;
    const auto result = exchange ? mover.exchange (fileFrom, fileTo) : mover.move (fileFrom, fileTo);
    if (result.failed ())
    {
        showFailure ("Move Failed", result.getErrorMessage ());
        return;
    }

    // The loaded preset has a new slot: SAVE follows it there, so it never writes over the
    // preset that took its old place.
    if (loadedFile == fileFrom)
        followLoadedPreset (fileTo, toNumber);
    else if (exchange && loadedFile == fileTo)
        followLoadedPreset (fileFrom, fromNumber);
    else if (loadedFile == fileTo)
        reloadLoadedSlot (fileTo, toNumber);
}

void PresetListComponent::followLoadedPreset (const juce::File& newFile, int newNumber)
{
    appProperties.addMruEntry (newFile.getFullPathName ());
    setLoadedPresetNumber ({}, newNumber);
    selectLoadedRow ();
}

void PresetListComponent::followRenamedFile (const juce::File& from, const juce::File& to)
{
    const auto loadedFile = getLoadedFile ();
    if (from == juce::File () || loadedFile == juce::File ())
        return;
    // a renamed folder takes the loaded file along
    if (loadedFile.isAChildOf (from))
    {
        appProperties.addMruEntry (to.getChildFile (loadedFile.getRelativePathFrom (from)).getFullPathName ());
        selectLoadedRow ();
        return;
    }
    if (from != loadedFile)
        return;

    // a name that is no preset file's leaves the number as it was (SAVE then has no slot to write)
    const auto newNumber = getPresetNumberFromName (to);
    if (newNumber == noPresetNumber)
    {
        appProperties.addMruEntry (to.getFullPathName ());
        selectLoadedRow ();
        return;
    }
    followLoadedPreset (to, newNumber);
}

void PresetListComponent::reloadLoadedSlot (const juce::File& presetFile, int presetNumber)
{
    // The loaded slot's file now holds another preset: the editor holds it too, so SAVE never
    // writes over it with what the slot held before.
    PresetProperties moved;
    juce::var content;
    if (const auto result = loadPresetFile (presetFile, moved.getValueTree (), &content); result.failed ())
    {
        // not a preset file the list can read (the list showed it unnamed): the editor keeps
        // what it holds
        showFailure ("Load Failed", result.getErrorMessage ());
        return;
    }
    setLoadedPresetNumber (moved.getValueTree (), presetNumber);
    setLoadedFileContent (content);
}
