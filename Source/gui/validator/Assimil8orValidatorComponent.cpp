/*
 * Shows the results of a validation pass over the card as a table and carries out their fixes:
 * renaming, converting and locating files. A status change copies the result tree on the thread
 * that made it, and the message thread installs that copy; rows, counters, button states and batch
 * lists all derive from it. Fixes work on the files, not on the copy, and a new scan brings the
 * table up to date afterwards. Menus, dialogs and choosers answer later, when this component may
 * be gone, so the actions given to them hold a SafePointer and test it first.
 */
#include "Assimil8orValidatorComponent.h"
#include "gui/widgets/AlertBox.h"

#include "LocateFileComponent.h"
#include "RenameDialogContent.h"
#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/validator/CardNameCharacters.h"
#include "assimil8or/validator/FixerEntryProperties.h"
#include "assimil8or/validator/ValidatorResultListProperties.h"
#include "assimil8or/validator/ValidatorResultProperties.h"
#include "audio/AudioManager.h"
#include "file_system/EntryOperations.h"
#include "file_system/FileStat.h"
#include "file_system/TypedNames.h"

#include <algorithm>

namespace
{
    using Result = ValidatorResultProperties;
    using Fixer = FixerEntryProperties;

    const juce::Colour backgroundColour { 0xffffdead };
    const juce::Colour outlineColour { 0xff808080 };
    const juce::Colour selectedRowColour { 0xffadd8e6 };
    const juce::Colour evenRowColour { 0xffd3d3d3 };
    const juce::Colour columnDividerColour { 0xffb0c4de };
    const juce::Colour dialogBackgroundColour { 0xffd3d3d3 };
    const juce::Colour locateDialogBackgroundColour { 0xff808080 };
    constexpr int toolBarHeight = 25;

    // what the device accepts, and what the automatic rename makes of a name
    constexpr int maxAutoRenameLength = 43;
    // Bounds the search for a free numbered name, so that it ends even when no candidate can be
    // used.
    constexpr int maxNumberedNames = 100000;
    const juce::String lowerCaseVowels { "aeiou" };
    const juce::String upperCaseLetters { "ABCDEFGHIJKLMNOPQRSTUVWXYZ" };

    // The longest name the device accepts for the entry: a folder to rename for its characters
    // gets the folder limit too.
    int getMaxNameLength (const juce::String& path)
    {
        // The disk decides, so a path that no longer exists gets the file limit.
        return juce::File (path).isDirectory () ? maxFolderNameLength : maxFileNameLength;
    }

    // A name's base and extension: a folder has no extension, and neither has a file whose only
    // dot starts its name.
    struct NameParts
    {
        juce::String base, extension;
    };

    // The extension keeps its dot, so base and extension joined give the name again: "kick.v2.wav"
    // splits into "kick.v2" and ".wav", while ".wav" is all base.
    NameParts splitName (const juce::File& entry)
    {
        const auto name = entry.getFileName ();
        const auto lastDot = name.lastIndexOfChar ('.');
        // No dot gives -1 and a leading dot gives 0, so one comparison covers both.
        if (entry.isDirectory () || lastDot <= 0)
            return { name, {} };
        return { name.substring (0, lastDot), name.substring (lastDot) };
    }

    // Rejected characters are dropped, not replaced. The result can therefore be empty or equal to
    // another entry's name, and the caller has to deal with both.
    juce::String keepCardCharacters (const juce::String& text)
    {
        juce::String kept;
        for (auto pointer = text.getCharPointer (); ! pointer.isEmpty ();)
            if (const auto character = pointer.getAndAdvance (); isValidCardNameCharacter (character))
                kept += juce::String::charToString (character);
        return kept;
    }

    // Information and any unknown type share the black of the last line.
    juce::Colour getTextColour (const juce::String& type)
    {
        if (type == Result::ResultTypeWarning)
            return juce::Colour (0xffffa500).darker (0.3f);
        if (type == Result::ResultTypeError)
            return juce::Colour (0xffff0000).darker (0.3f);
        return juce::Colour (0xff000000);
    }

    // A modal dialog window, without a native title bar, that owns its content and closes on the
    // Escape key.
    juce::DialogWindow* launchDialog (std::unique_ptr<juce::Component> content, const juce::String& title, juce::Colour background,
                                      bool resizable, juce::Component* centreAround)
    {
        juce::DialogWindow::LaunchOptions options;
        // The window owns the content from here on. A caller that needs a pointer into the content
        // must take it before handing the content over.
        options.content.setOwned (content.release ());
        options.dialogTitle = title;
        options.dialogBackgroundColour = background;
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        options.resizable = resizable;
        options.componentToCentreAround = centreAround;
        // Returns at once, without waiting for an answer. The window deletes itself when it is
        // dismissed, so callers keep it in a SafePointer, which then turns null.
        return options.launchAsync ();
    }

    // Does nothing for a dialog that the user has closed already, because its pointer is null by
    // then. An open one is deleted at once, so this must not be called from code that runs inside
    // the dialog; such code ends the modal state only.
    void closeDialog (juce::Component::SafePointer<juce::DialogWindow>& dialog)
    {
        if (dialog != nullptr)
        {
            dialog->exitModalState (0);
            dialog.deleteAndZero ();
        }
    }
}

Assimil8orValidatorComponent::Assimil8orValidatorComponent ()
{
    setOpaque (true);
    showMessageBox = [this] (const juce::MessageBoxOptions& options)
    {
        // A box that names no component is tied to this view; one that names its own, such as the
        // locate dialog, keeps it.
        AlertBox::show (options.getAssociatedComponent () != nullptr ? options : options.withAssociatedComponent (this));
    };
    chooseFile = [this] (const juce::String& title, const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)
    {
        // An asynchronous chooser must outlive this call, so a member holds it. Choosing again
        // replaces the former chooser.
        fileChooser = std::make_unique<juce::FileChooser> (title, startFolder, juce::String ());
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
            {
                const auto results = chooser.getURLResults ();
                // A cancelled choice, several results and a result that is no local file all
                // arrive as an empty file, which the receiver reads as nothing chosen.
                onChosen (results.size () == 1 && results[0].isLocalFile () ? results[0].getLocalFile () : juce::File ());
            });
    };

    addAndMakeVisible (validatorToolWindow);

    validationResultsListBox.setModel (this);
    validationResultsListBox.setColour (juce::ListBox::outlineColourId, outlineColour);
    validationResultsListBox.setOutlineThickness (1);

    // fixed columns: the rows keep the order of the pass
    constexpr auto columnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    auto& header = validationResultsListBox.getHeader ();
    header.addColumn ("Status", statusColumn, 60, 60, 60, columnFlags);
    header.addColumn ("Fix", fixColumn, 60, 60, 60, columnFlags);
    header.addColumn ("Message", messageColumn, 100, 10, 3000, columnFlags);
    header.setStretchToFitActive (true);
    addAndMakeVisible (validationResultsListBox);

    buildTypeFilter ();
}

// Cancelling the update first keeps a pending locate round from being delivered to a component
// that is going away. The dialogs are windows of their own and no children of this component, so
// they have to be closed by hand.
Assimil8orValidatorComponent::~Assimil8orValidatorComponent ()
{
    cancelPendingUpdate ();
    closeDialog (renameDialog);
    closeDialog (locateDialog);
}

// Order matters here: the properties are wrapped before the first refresh, because filling the
// table writes the enable flags of the batch buttons into them. The tool window is initialised
// last, when those flags are set.
void Assimil8orValidatorComponent::init (juce::ValueTree rootTree)
{
    JUCE_ASSERT_MESSAGE_THREAD

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::createIfMissing, ChangeCallbacks::off);
    auto runtimeRoot = runtimeRootProperties.getValueTree ();

    directoryDataProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);
    runtimeRootTree = runtimeRoot;
    PersistentRootProperties persistentRootProperties (rootTree);
    // Holds the recent-file list, whose first entry tells getLoadedPreset which preset file is
    // loaded.
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);

    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    // The pointer may be null: convertOne and getLocateProblem test it and report a failure
    // instead of using it.
    audioManager = systemServices.getAudioManager ();

    validatorComponentProperties.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::on);
    // The three view switches only filter the stored copy again, so changing them needs no new
    // pass over the card.
    validatorComponentProperties.onViewInfoChange = [this] (bool) { applyViewFilter (); };
    validatorComponentProperties.onViewWarningChange = [this] (bool) { applyViewFilter (); };
    validatorComponentProperties.onViewErrorChange = [this] (bool) { applyViewFilter (); };
    validatorComponentProperties.onConvertAllChange = [this] { convertAll (); };
    validatorComponentProperties.onLocateAllChange = [this] { locateAll (); };
    validatorComponentProperties.onRenameAllChange = [this] { renameAll (); };

    validatorProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);
    // Runs on the thread that changed the status, at a moment when no pass writes the list: the
    // copy is taken there, and only the message thread ever touches the view's copy.
    validatorProperties.onScanStatusChange = [this] (juce::String scanStatus)
    {
        auto snapshot = validatorProperties.getValidatorResultListVT ().createCopy ();
        // Copy and status travel in one message, so the idle status arrives together with the list
        // that belongs to it.
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<Assimil8orValidatorComponent> (this),
                                          snapshot, scanStatus]
        {
            if (safeThis == nullptr)
                return;
            safeThis->resultListSnapshot = snapshot;
            safeThis->refreshResults (scanStatus);
        });
    };

    // The list is only changed on the message thread, so this first copy is consistent.
    resultListSnapshot = validatorProperties.getValidatorResultListVT ().createCopy ();
    // Treated as idle so that results already in the tree are shown without waiting for a status
    // change.
    refreshResults (ValidatorProperties::idleStatus);

    validatorToolWindow.init (rootTree);
}

// ---------------------------------------------------------------------------------------------
// the list

void Assimil8orValidatorComponent::refreshResults (juce::String scanStatus)
{
    const auto idle = scanStatus == ValidatorProperties::idleStatus;
    // Has to come before the rows are cleared, since an empty table no longer tells its place.
    if (! idle)
        rememberTablePlace ();
    // Any status but idle leaves the table empty, so results of the former pass offer no fixes
    // while the next one is under way.
    visibleResults.clear ();
    if (idle)
        buildVisibleResultList ();
    // The list box learns its new row count here. Restoring the place comes later, because a row
    // it does not know of yet cannot be selected.
    validationResultsListBox.updateContent ();
    updateHeader ();
    resized ();
    if (idle)
        restoreTablePlace ();
    repaint ();
}

void Assimil8orValidatorComponent::rememberTablePlace ()
{
    // the first pass after a fix empties the table: what it showed is kept until rows come back
    if (visibleResults.empty () || tablePlace.has_value ())
        return;
    const auto* viewport = validationResultsListBox.getViewport ();
    // The pair is the vertical scroll offset and the selected row, which is -1 when nothing is
    // selected.
    tablePlace = std::make_pair (viewport != nullptr ? viewport->getViewPositionY () : 0, validationResultsListBox.getSelectedRow ());
}

void Assimil8orValidatorComponent::restoreTablePlace ()
{
    // A pass that leaves nothing to show keeps the stored place for a later refresh that has rows
    // again.
    if (! tablePlace.has_value () || visibleResults.empty ())
        return;
    // Copied out of the optional, so the values survive the reset on the next line. The reset lets
    // the next pass store a new place.
    const auto [scrollY, selectedRow] = *tablePlace;
    tablePlace.reset ();
    // A fix can shorten the list, so the row is capped: stored row 9 in a list of 7 rows selects
    // row 6. The first flag keeps the selection from scrolling the view.
    if (selectedRow >= 0)
        validationResultsListBox.selectRow (juce::jmin (selectedRow, getNumRows () - 1), true, true);
    if (auto* viewport = validationResultsListBox.getViewport ())
        viewport->setViewPosition (viewport->getViewPositionX (), scrollY);
}

// Turns the three view switches into the list of types to show. It has to run before
// buildVisibleResultList whenever a switch has changed, as that method looks at this list and not
// at the switches.
void Assimil8orValidatorComponent::buildTypeFilter ()
{
    typeFilter.clear ();
    if (validatorComponentProperties.getViewInfo ())
        typeFilter.add (Result::ResultTypeInfo);
    if (validatorComponentProperties.getViewWarning ())
        typeFilter.add (Result::ResultTypeWarning);
    if (validatorComponentProperties.getViewError ())
        typeFilter.add (Result::ResultTypeError);
}

// Counts every result and fixer entry, hidden ones too, while only the types in the filter become
// rows. Rows are appended, so each caller clears visibleResults first.
void Assimil8orValidatorComponent::buildVisibleResultList ()
{
    // The counters are members that updateHeader reads later; without this reset each filter
    // change would add the same results again.
    infoCount = warningCount = errorCount = 0;
    renameFileCount = renameFolderCount = convertCount = fileNotFoundCount = 0;

    // Without a list the counters stay at zero and the enable flags keep their last values.
    if (! resultListSnapshot.isValid ())
        return;

    ValidatorResultListProperties (resultListSnapshot).forEachValidatorResult ([this] (juce::ValueTree resultTree)
    {
        const Result result (resultTree);
        const auto type = result.getType ();
        if (type == Result::ResultTypeInfo)
            ++infoCount;
        else if (type == Result::ResultTypeWarning)
            ++warningCount;
        else if (type == Result::ResultTypeError)
            ++errorCount;

        // Counts entries and not files: two convert entries for one file give 2. That is enough
        // here, because the buttons only need to know whether there are any.
        result.forEachFixerEntry ([this] (juce::ValueTree fixerTree)
        {
            const auto fixerType = Fixer (fixerTree).getType ();
            if (fixerType == Fixer::FixerTypeRenameFile)
                ++renameFileCount;
            else if (fixerType == Fixer::FixerTypeRenameFolder)
                ++renameFolderCount;
            else if (fixerType == Fixer::FixerTypeConvert)
                ++convertCount;
            else if (fixerType == Fixer::FixerTypeFileNotFound)
                ++fileNotFoundCount;
            return true;
        });

        // the filter holds only the three known types, so no other type is listed
        if (typeFilter.contains (type))
            visibleResults.push_back (resultTree);
        return true;
    });

    // The flags follow the unfiltered counts, because the batch fixes walk the whole copy as well:
    // hiding errors does not turn off a fix that belongs to one.
    validatorComponentProperties.setEnableConvertAll (convertCount != 0);
    validatorComponentProperties.setEnableLocateAll (fileNotFoundCount != 0);
    validatorComponentProperties.setEnableRenameAll (renameFileCount > 0 || renameFolderCount > 0);
}

// The total is the sum of the three counts, so results of another type are left out of it. With 3
// visible, 5 infos, 2 warnings and 1 error it gives "Message (3 of 8 items | Info: 5 | Warning : 2
// | Error : 1)".
juce::String Assimil8orValidatorComponent::formatHeader (int numVisible, int infos, int warnings, int errors)
{
    return "Message (" + juce::String (numVisible) + " of " + juce::String (infos + warnings + errors) + " items | "
         + "Info: " + juce::String (infos) + " | Warning : " + juce::String (warnings) + " | Error : " + juce::String (errors) + ")";
}

void Assimil8orValidatorComponent::updateHeader ()
{
    const auto title = formatHeader ((int) visibleResults.size (), infoCount, warningCount, errorCount);
    auto& header = validationResultsListBox.getHeader ();
    if (header.getColumnName (messageColumn) != title)
        header.setColumnName (messageColumn, title);
    repaint ();
}

// The rows are rebuilt from the stored copy, and the filter has to come first, since the rebuild
// depends on it.
void Assimil8orValidatorComponent::applyViewFilter ()
{
    buildTypeFilter ();
    visibleResults.clear ();
    buildVisibleResultList ();
    validationResultsListBox.updateContent ();
    updateHeader ();
}

juce::String Assimil8orValidatorComponent::getMessageColumnTitle () const
{
    return validationResultsListBox.getHeader ().getColumnName (messageColumn);
}

// A row outside the list gives an invalid tree. The table can ask for such rows, for instance when
// it paints below the last one, so callers test isValid before they read anything.
juce::ValueTree Assimil8orValidatorComponent::getVisibleResult (int rowNumber) const
{
    if (rowNumber < 0 || rowNumber >= (int) visibleResults.size ())
        return {};
    return visibleResults[(size_t) rowNumber];
}

// ---------------------------------------------------------------------------------------------
// the table

int Assimil8orValidatorComponent::getNumRows ()
{
    return (int) visibleResults.size ();
}

void Assimil8orValidatorComponent::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    if (! getVisibleResult (rowNumber).isValid ())
        return;

    // Selection wins over the stripes. Odd rows get the colour of even rows moved a tenth of the
    // way to black.
    if (rowIsSelected)
        g.fillAll (selectedRowColour);
    else if (rowNumber % 2 == 0)
        g.fillAll (evenRowColour);
    else
        g.fillAll (evenRowColour.interpolatedWith (juce::Colours::black, 0.1f));
}

// The two leading blanks serve as the left margin of the cell. Painting goes through this method
// too, so what it returns is what the cell draws.
juce::String Assimil8orValidatorComponent::getCellText (int rowNumber, int columnId) const
{
    const auto resultTree = getVisibleResult (rowNumber);
    if (! resultTree.isValid ())
        return {};

    const Result result (resultTree);
    switch (columnId)
    {
        case statusColumn: return "  " + result.getType ();
        // Depends on the same condition as cellClicked, so a click acts exactly on the cells that
        // read "Fix".
        case fixColumn: return "  " + juce::String (result.getNumFixerEntries () > 0 ? "Fix" : "");
        case messageColumn: return "  " + result.getText ();
        default: return "  ";
    }
}

void Assimil8orValidatorComponent::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    const auto resultTree = getVisibleResult (rowNumber);
    if (! resultTree.isValid ())
        return;

    // The divider takes the last pixel column of the cell: in a column 60 wide it stands at x =
    // 59.
    g.setColour (columnDividerColour);
    g.fillRect (width - 1, 0, 1, height);

    // The type of the result colours all the cells of its row, not just the status.
    g.setColour (getTextColour (Result (resultTree).getType ()));
    g.drawText (getCellText (rowNumber, columnId), 0, 0, width, height, juce::Justification::centredLeft, true);
}

juce::Component* Assimil8orValidatorComponent::refreshComponentForCell (int, int, bool, juce::Component*)
{
    // every cell is painted
    return nullptr;
}

void Assimil8orValidatorComponent::cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event)
{
    if (columnId != fixColumn)
        return;
    // The row is looked up again at the time of the click, so a click outside the current rows
    // does nothing.
    if (const auto resultTree = getVisibleResult (rowNumber); resultTree.isValid () && Result (resultTree).getNumFixerEntries () > 0)
        offerFixes (resultTree, event);
}

juce::String Assimil8orValidatorComponent::getCellTooltip (int rowNumber, int columnId)
{
    const auto resultTree = getVisibleResult (rowNumber);
    if (columnId != messageColumn || ! resultTree.isValid ())
        return {};

    const auto text = Result (resultTree).getText ();
    // A result that carries no file path has nothing to put before its message.
    if (! resultTree.hasProperty (Result::FullFileNamePropertyId))
        return text;

    const juce::File file (resultTree[Result::FullFileNamePropertyId].toString ());
    // Shows only the last folder and the file name, joined by the platform's separator, and the
    // message on the line below. A file "kick.wav" in ".../Drums" starts with the folder "Drums".
    return file.getParentDirectory ().getFileName () + juce::File::getSeparatorString () + file.getFileName () + "\r\n" + text;
}

// ---------------------------------------------------------------------------------------------
// fixes

void Assimil8orValidatorComponent::forEachFixerEntry (const std::function<void (const juce::String&, const juce::String&)>& visit) const
{
    // Covers results that the filter hides as well, so the batch fixes do not depend on the view.
    // An entry that occurs several times is visited each time, and callers that gather paths
    // remove the duplicates.
    if (! resultListSnapshot.isValid ())
        return;
    ValidatorResultListProperties (resultListSnapshot).forEachValidatorResult ([&visit] (juce::ValueTree resultTree)
    {
        Result (resultTree).forEachFixerEntry ([&visit] (juce::ValueTree fixerTree)
        {
            const Fixer fixer (fixerTree);
            visit (fixer.getType (), fixer.getFilename ());
            return true;
        });
        return true;
    });
}

std::vector<std::pair<juce::String, juce::String>> Assimil8orValidatorComponent::getDistinctFixes (juce::ValueTree resultTree)
{
    // a file with several faults of one kind has one entry for each, all fixed by the one fix
    std::vector<std::pair<juce::String, juce::String>> fixes;
    Result (resultTree).forEachFixerEntry ([&fixes] (juce::ValueTree fixerTree)
    {
        const Fixer fixer (fixerTree);
        auto fix = std::make_pair (fixer.getType (), fixer.getFilename ());
        // Type and path must both match to count as the same fix: one file can need a rename and a
        // conversion and then keeps both. The search preserves the order of first appearance,
        // which becomes the order of the menu.
        if (std::find (fixes.begin (), fixes.end (), fix) == fixes.end ())
            fixes.push_back (std::move (fix));
        return true;
    });
    return fixes;
}

// With several distinct fixes each known one becomes an item that names its file. With a single
// one, only a file rename gets items, since offerFixes starts the other kinds directly and never
// needs a menu for them.
juce::PopupMenu Assimil8orValidatorComponent::makeFixMenu (juce::ValueTree resultTree)
{
    juce::PopupMenu menu;
    const auto fixes = getDistinctFixes (resultTree);
    const auto numFixes = fixes.size ();
    if (numFixes == 0)
        return menu;

    const auto safeThis = juce::Component::SafePointer<Assimil8orValidatorComponent> (this);
    // Wraps an action so that it runs only while this component exists: the menu is shown
    // asynchronously, and an item can be chosen long after this method has returned.
    const auto run = [safeThis] (std::function<void (Assimil8orValidatorComponent&)> action)
    {
        return [safeThis, action]
        {
            if (safeThis != nullptr)
                action (*safeThis);
        };
    };

    for (const auto& fix : fixes)
    {
        // (copies, not a structured binding: clang 14 lets no lambda capture one)
        const auto type = fix.first;
        // A copy that each action captures by value, because the list of fixes is gone by the time
        // an item is chosen.
        const auto filename = fix.second;
        const juce::File file (filename);

        if (numFixes == 1)
        {
            if (type == Fixer::FixerTypeRenameFile)
            {
                // A disabled item serves as the heading that shows which file is meant, since the
                // two items below do not name it.
                menu.addItem (juce::PopupMenu::Item (file.getParentDirectory ().getFileName () + juce::File::getSeparatorString ()
                                                     + file.getFileName ())
                                  .setEnabled (false));
                // The length limit is worked out when the item is chosen, not when the menu is
                // built.
                menu.addItem ("Rename", run ([filename] (auto& view) { view.openRenameDialog (filename, getMaxNameLength (filename)); }));
                menu.addItem ("Auto Rename", run ([filename] (auto& view) { view.autoRename (filename, true); }));
            }
            // Any other single fix leaves the menu empty, and offerFixes shows no empty menu.
            break;
        }

        if (type == Fixer::FixerTypeRenameFile)
            menu.addItem ("Rename " + file.getFileName (), run ([filename] (auto& view) { view.openRenameDialog (filename, getMaxNameLength (filename)); }));
        else if (type == Fixer::FixerTypeRenameFolder)
            menu.addItem ("Rename " + file.getFileName (), run ([filename] (auto& view) { view.openRenameDialog (filename, maxFolderNameLength); }));
        else if (type == Fixer::FixerTypeConvert)
            menu.addItem ("Convert " + file.getFileName (), run ([filename] (auto& view) { view.convertFile (filename); }));
        else if (type == Fixer::FixerTypeFileNotFound)
            menu.addItem ("Find " + file.getFileName (), run ([filename] (auto& view) { view.locateFile (filename); }));
    }
    return menu;
}

void Assimil8orValidatorComponent::offerFixes (juce::ValueTree resultTree, const juce::MouseEvent&)
{
    // One distinct fix of these three kinds leaves nothing to choose, so it starts on the click. A
    // file rename goes on to the menu, because it can be done by hand or automatically.
    if (const auto fixes = getDistinctFixes (resultTree); fixes.size () == 1)
    {
        const auto& [type, filename] = fixes.front ();
        if (type == Fixer::FixerTypeRenameFolder)
            return openRenameDialog (filename, maxFolderNameLength);
        if (type == Fixer::FixerTypeConvert)
            return convertFile (filename);
        if (type == Fixer::FixerTypeFileNotFound)
            return locateFile (filename);
    }

    // An empty menu is not opened; a single fix of an unknown type ends here without effect.
    if (auto menu = makeFixMenu (resultTree); menu.getNumItems () > 0)
        menu.showMenuAsync (juce::PopupMenu::Options ().withMousePosition ());
}

// ---------------------------------------------------------------------------------------------
// renaming

juce::String Assimil8orValidatorComponent::abbreviateName (juce::String name)
{
    const auto length = name.length ();
    // The steps below need a first and a last character that are not the same one.
    if (length < 2)
        return name;

    juce::String abbreviated = juce::String::charToString (name[0]);
    for (int index = 1; index <= length - 3; ++index)
    {
        const auto character = name[index];
        // A lower-case vowel is dropped unless an upper-case letter stands right before it: in
        // "BigKickRoom" the "i" after "B" and the one after "K" both stay.
        if (! lowerCaseVowels.containsChar (character) || upperCaseLetters.containsChar (name[index - 1]))
            abbreviated += juce::String::charToString (character);
    }
    return abbreviated + juce::String::charToString (name[length - 1]);
}

// The new name comes without an extension, and that of the old entry is appended. A name that
// cannot be resolved in the folder gives an empty file.
juce::File Assimil8orValidatorComponent::getRenamedFile (juce::String fullPath, juce::String newName)
{
    const juce::File entry (fullPath);
    juce::File renamed;
    if (TypedNames::resolve (entry.getParentDirectory (), newName + splitName (entry).extension, renamed).failed ())
        return {};
    return renamed;
}

// Only chooses a target and changes nothing on disk. An empty file means either that a preset has
// its right name already or that no free name was found; tryAutoRename tells the two apart.
juce::File Assimil8orValidatorComponent::getAutoRenameTarget (const juce::File& entry)
{
    const auto folder = entry.getParentDirectory ();
    const auto currentName = entry.getFileName ();

    // the card's file system ignores letter case: a name is taken when any entry has it in any case
    juce::StringArray entryNames;
    // The folder is listed once, and every candidate is compared with that list, which saves a
    // disk access for each number tried.
    FileStat::forEachEntry (folder, [&entryNames] (const juce::String& name, FileStat::Kind)
    {
        entryNames.add (name);
        return true;
    });
    const auto isTaken = [&entryNames] (const juce::String& name) { return entryNames.contains (name, true); };
    // the entry itself under another letter case is no other entry
    const auto isTakenByOther = [&entryNames, &currentName] (const juce::String& name)
    {
        for (const auto& entryName : entryNames)
            if (entryName.equalsIgnoreCase (name) && entryName != currentName)
                return true;
        return false;
    };

    // Preset files follow their own rule, because the number in the name is the slot. A valid
    // number is kept unless another entry has that name: number 7 stays 7 even if only the letter
    // case of the name has to change.
    if (isPresetFile (entry) && ! entry.isDirectory ())
    {
        const auto presetName = [] (int number) { return getPresetFileName (number) + ".yml"; };
        auto number = getPresetNumberFromName (entry);
        if (number < 1 || number > maxPresetNumber || isTakenByOther (presetName (number)))
        {
            number = 0;
            // Takes the lowest free number; the loop ends as soon as number is no longer 0.
            for (int candidate = 1; candidate <= maxPresetNumber && number == 0; ++candidate)
                if (! isTaken (presetName (candidate)))
                    number = candidate;
        }
        // Zero here means that every number is taken. An equal name means that there is nothing to
        // rename.
        if (number == 0 || presetName (number) == currentName)
            return {};
        return folder.getChildFile (presetName (number));
    }

    const auto parts = splitName (entry);
    // The extension is filtered as well, so it may come out shorter than the original or empty,
    // and the length limit below uses what is left.
    const auto extension = keepCardCharacters (parts.extension);
    // The limit applies to the base alone. A file gets at most 43 characters, fewer when the
    // extension would push the whole name past maxFileNameLength, but at least 1 whatever the
    // length of the extension.
    const auto maxLength = entry.isDirectory () ? maxFolderNameLength
                                                : juce::jlimit (1, maxAutoRenameLength, maxFileNameLength - extension.length ());

    auto name = keepCardCharacters (parts.base);
    // Abbreviating comes before cutting, so a long name loses vowels before it loses its end. The
    // cut is still needed, as the shortened name can exceed the limit too.
    if (name.length () > maxLength)
        name = abbreviateName (name);
    name = name.substring (0, maxLength);
    // a name without an extension may not end in a dot or a blank, which Windows drops
    if (extension.isEmpty ())
        name = name.trimCharactersAtEnd (". ");
    // Reached when no character of the base was acceptable or nothing but dots and blanks was
    // left.
    if (name.isEmpty ())
        name = "renamed";

    // Writes to target only on success. The current name of the entry is in the list too, so a
    // candidate equal to it counts as taken.
    const auto isFree = [&] (const juce::String& candidate, juce::File& target)
    {
        juce::File resolved;
        if (TypedNames::resolve (folder, candidate + extension, resolved).failed () || isTaken (candidate + extension))
            return false;
        target = resolved;
        return true;
    };

    juce::File target;
    // The plain name is preferred; numbers are tried only when it is taken or cannot be resolved.
    if (isFree (name, target))
        return target;
    for (int number = 1; number <= maxNumberedNames; ++number)
    {
        const auto suffix = juce::String (number);
        // The number replaces the end of the name when space is short: with a limit of 43 and the
        // suffix "12", the first 41 characters stay. The result thus keeps within the limit
        // however many digits the number has.
        if (isFree (name.substring (0, juce::jmax (0, maxLength - suffix.length ())) + suffix, target))
            return target;
    }
    return {};
}

// Gathers what a repair needs to know of the loaded preset: its file and its buffers in memory. It
// is read anew for each repair, because another preset may have been loaded since the last one.
// Without a usable recent file the result stays empty.
CardRepairs::LoadedPreset Assimil8orValidatorComponent::getLoadedPreset () const
{
    CardRepairs::LoadedPreset loaded;
    const auto mruList = appProperties.getMruList ();
    // The path is tested before a File is made from it, since JUCE expects an absolute path there.
    if (mruList.isEmpty () || ! juce::File::isAbsolutePath (mruList[0]) || ! runtimeRootTree.isValid ())
        return loaded;
    loaded.presetFile = juce::File (mruList[0]);
    const PresetManagerProperties presets (runtimeRootTree, WrapMode::existingOnly);
    // Only the edit and the unedited preset are handed over, and a buffer that does not exist is
    // left out.
    for (const auto& name : { PresetManagerProperties::EditPresetName, PresetManagerProperties::UneditedPresetName })
        if (auto preset = presets.getPresetVT (name); preset.isValid ())
            loaded.buffers.add (preset);
    return loaded;
}

// The one way to rename for both the dialog and the automatic rename, so both pass the loaded
// preset along.
juce::Result Assimil8orValidatorComponent::renameEntry (const juce::File& entry, const juce::String& newName)
{
    return CardRepairs::renameEntry (entry, newName, getLoadedPreset ());
}

// Reports through its result and shows no box, so that renameAll can gather the failures of a
// whole batch. Each text carries the full path, which tells them apart there.
juce::Result Assimil8orValidatorComponent::tryAutoRename (const juce::File& entry)
{
    const auto failed = [&entry] (const juce::String& reason)
    { return juce::Result::fail ("'" + entry.getFullPathName () + "' could not be renamed: " + reason); };

    // The list can be older than the card: an entry that went since then gets its own message
    // here, before a name is sought for it.
    if (FileStat::of (entry, false).kind == FileStat::Kind::missing)
        return failed ("it does not exist any more.");

    const auto target = getAutoRenameTarget (entry);
    if (target == juce::File ())
    {
        // For a preset an empty target has two meanings. A valid number together with the exact
        // standard name means that it was right already, which counts as success; otherwise all
        // the numbers are taken.
        if (isPresetFile (entry) && ! entry.isDirectory ())
        {
            const auto number = getPresetNumberFromName (entry);
            if (number >= minPresetNumber && number <= maxPresetNumber && entry.getFileName () == getPresetFileName (number) + ".yml")
                return juce::Result::ok ();   // nothing to do
            return failed ("every preset number from " + juce::String (minPresetNumber) + " to " + juce::String (maxPresetNumber)
                           + " is taken in its folder.");
        }
        return failed ("no free name the card accepts was found for it in its folder.");
    }

    if (const auto result = renameEntry (entry, target.getFileName ()); result.failed ())
        return failed (result.getErrorMessage ());
    // Told only after the rename has succeeded, so the listener can rely on the new file being the
    // current one.
    if (onEntryRenamed != nullptr)
        onEntryRenamed (entry, target);
    return juce::Result::ok ();
}

void Assimil8orValidatorComponent::autoRename (juce::String fullPath, bool requestRescan)
{
    if (const auto result = tryAutoRename (juce::File (fullPath)); result.failed ())
        showFailure ("Auto Rename Failed", result.getErrorMessage ());

    // The scan is asked for after a failure too, since an entry that is gone should leave the
    // list.
    if (requestRescan)
        directoryDataProperties.triggerStartScan ();
}

void Assimil8orValidatorComponent::renameAll ()
{
    juce::StringArray paths;
    // The paths are gathered before the first rename, and an entry with several faults is taken
    // once; a second attempt would look for a name that is gone.
    forEachFixerEntry ([&paths] (const juce::String& type, const juce::String& filename)
    {
        if (type == Fixer::FixerTypeRenameFile || type == Fixer::FixerTypeRenameFolder)
            paths.addIfNotAlreadyThere (filename);
    });

    // the entries inside a folder (whose paths are longer) first, while their paths still hold
    std::stable_sort (paths.begin (), paths.end (), [] (const juce::String& a, const juce::String& b)
    {
        // The stable sort leaves paths of equal length in the order of the results.
        return a.length () > b.length ();
    });
    juce::StringArray failures;
    // A failure does not stop the batch: the remaining entries are still renamed.
    for (const auto& path : paths)
        if (const auto result = tryAutoRename (juce::File (path)); result.failed ())
            failures.add (result.getErrorMessage ());

    // one box for the whole batch
    if (! failures.isEmpty ())
        showFailure ("Rename All Failed", failures.joinIntoString ("\n"));
    // A single scan follows the whole batch, whether or not some of the renames failed.
    directoryDataProperties.triggerStartScan ();
}

// ---------------------------------------------------------------------------------------------
// conversion

void Assimil8orValidatorComponent::showFailure (const juce::String& title, const juce::String& message)
{
    // No component is named here, so the default box attaches itself to this view.
    showMessageBox (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle (title)
                        .withMessage (message)
                        .withButton (TRANS ("OK")));
}

void Assimil8orValidatorComponent::showConversionFailedAlert (juce::String message)
{
    showFailure ("Conversion Failed", message);
}

// Returns the text of the failure, or an empty string on success. The flag is separate, because
// the card can have changed although the text is not empty: that is so when the new file stands
// but the original cannot be deleted.
juce::String Assimil8orValidatorComponent::convertOne (const juce::File& source, bool& cardChanged)
{
    cardChanged = false;
    // what failed, and on the next line the file it failed on
    const auto failure = [&source] (const juce::String& what) { return what + "\n'" + source.getFullPathName () + "'"; };
    if (audioManager == nullptr)
        return failure ("Failure to create reader");

    const auto isWav = source.hasFileExtension ("wav");
    // A WAV file is converted onto its own path. Any other file gets a WAV file beside it, and the
    // original is removed at the end.
    const auto target = isWav ? source : source.getSiblingFile (AudioManager::getWavFileName (source));
    // Refuses to write over an existing entry. A WAV file is exempt, because its target is the
    // file itself and always exists.
    if (! isWav && EntryOperations::isNameTaken (source.getParentDirectory (), target.getFileName ()))
        return failure ("'" + source.getFileName () + "' was not converted, because an entry named '" + target.getFileName () + "' exists already");

    // All the failures in this switch return with cardChanged still false, so convertFile asks for
    // no scan after them.
    switch (audioManager->convertToAssimil8orWav (source, target))
    {
        case AudioManager::WriteResult::written: break;
        case AudioManager::WriteResult::noReader: return failure ("Failure to create reader");
        case AudioManager::WriteResult::wrongChannelCount:
        case AudioManager::WriteResult::noWriter: return failure ("Failure to create writer");
        case AudioManager::WriteResult::writeFailed: return failure ("Failure to write new file");
    }

    // the presets that name the original name the converted file before the original goes
    if (! isWav)
        if (const auto followed = CardRepairs::followReplacedSample (source, target, getLoadedPreset ()); followed.failed ())
        {
            // The presets could not be made to follow, so the new file is removed and the original
            // stays in place.
            target.deleteFile ();
            return failure ("'" + source.getFileName () + "' was not converted. " + followed.getErrorMessage ());
        }

    // the converted file is complete under its new name: only now does the original go
    cardChanged = true;
    // A failure here leaves both files on the card, which is why the flag was set before the
    // attempt.
    if (! isWav && ! source.deleteFile ())
        return failure ("Failure to delete original file");
    return {};
}

void Assimil8orValidatorComponent::convertFile (juce::String fullPath)
{
    auto cardChanged = false;
    if (const auto failure = convertOne (juce::File (fullPath), cardChanged); failure.isNotEmpty ())
        showConversionFailedAlert (failure);
    // Scans only when a converted file has stayed on the card; after an early failure the list is
    // left as it is.
    if (cardChanged)
        directoryDataProperties.triggerStartScan ();
}

void Assimil8orValidatorComponent::convertAll ()
{
    juce::StringArray paths;
    // A file with several convert entries is converted once.
    forEachFixerEntry ([&paths] (const juce::String& type, const juce::String& filename)
    {
        if (type == Fixer::FixerTypeConvert)
            paths.addIfNotAlreadyThere (filename);
    });

    // one box for the whole batch, each failure with its file
    juce::StringArray failures;
    for (const auto& path : paths)
    {
        // The flag is not used here, since one scan follows the batch in any case.
        auto cardChanged = false;
        if (const auto failure = convertOne (juce::File (path), cardChanged); failure.isNotEmpty ())
            failures.add (failure);
    }
    if (! failures.isEmpty ())
        showConversionFailedAlert (failures.joinIntoString ("\n\n"));

    directoryDataProperties.triggerStartScan ();
}

// ---------------------------------------------------------------------------------------------
// missing files

juce::String Assimil8orValidatorComponent::getLocateProblem (const juce::File& found, const juce::File& missing) const
{
    // Judges the missing file's name first and the chosen file's audio after it, and returns the
    // first objection. Each text is worded to follow "No copy was made, because"; an empty one
    // means that the copy may be made.
    const auto name = missing.getFileName ();
    const auto quotedName = "'" + name + "'";
    if (const auto checked = TypedNames::check (name); checked.failed ())
        return "the card cannot hold the name " + quotedName + ": " + checked.getErrorMessage ();
    if (const auto invalid = getInvalidCardNameCharacters (name); invalid.isNotEmpty ())
        return "the card does not accept the characters '" + invalid + "' of the name " + quotedName;
    if (name.length () > maxFileNameLength)
        return "the name " + quotedName + " is longer than the " + juce::String (maxFileNameLength) + " characters the card accepts";
    // The copy takes the missing file's name but keeps the data unconverted, so only a WAV name
    // can fit.
    if (! missing.hasFileExtension ("wav"))
        return quotedName + " is no WAV file's name, and the card plays WAV files only";

    const auto foundName = "'" + found.getFileName () + "'";
    // Without an audio manager there is no reader either, and the file counts as unreadable.
    const auto reader = audioManager != nullptr ? audioManager->getReaderFor (found) : nullptr;
    if (reader == nullptr)
        return foundName + " cannot be read as audio";
    // Compares the format that the reader reports and not the extension, so other audio data under
    // a WAV name is turned down.
    if (reader->getFormatName () != juce::WavAudioFormat ().getFormatName ())
        return foundName + " holds " + reader->getFormatName () + " data, which is no WAV file under the name " + quotedName;

    // The faults are gathered and not returned one by one, so the user learns all of them at once,
    // for example "floating-point samples, 6 channels".
    juce::StringArray faults;
    if (reader->usesFloatingPointData)
        faults.add ("floating-point samples");
    // Both ends are allowed: 8 and 32 bits pass. Floating-point data of 32 bits passes here but
    // has been caught by the test above.
    if (reader->bitsPerSample < 8 || reader->bitsPerSample > 32)
        faults.add (juce::String (reader->bitsPerSample) + " bits");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        faults.add (juce::String (reader->numChannels) + " channels");
    // Written as a negated range so that a rate which is not a number counts as a fault as well;
    // 192000 itself is accepted.
    if (! (reader->sampleRate > 0.0 && reader->sampleRate <= 192000.0))
        faults.add (juce::String (reader->sampleRate, 0) + " Hz");
    if (! faults.isEmpty ())
        return foundName + " is a WAV file that the device does not play (" + faults.joinIntoString (", ")
             + "): convert it first";
    return {};
}

juce::String Assimil8orValidatorComponent::copyLocatedFileOrExplain (const juce::File& found, const juce::File& missing)
{
    const juce::File cardFolder (directoryDataProperties.getRootFolder ());
    juce::String problem;
    // The order of the tests matters. The target must lie inside the card folder before anything
    // else counts. A chosen file that is the missing entry itself is a success without a copy, and
    // only then are name and audio judged and the file copied.
    if (! juce::File::isAbsolutePath (directoryDataProperties.getRootFolder ()) || ! missing.isAChildOf (cardFolder))
        problem = "'" + missing.getFullPathName () + "' is not inside the card folder";
    else if (EntryOperations::isSameEntry (found, missing))
        return {};
    else if (const auto rejected = getLocateProblem (found, missing); rejected.isNotEmpty ())
        problem = "No copy was made, because " + rejected + ".";
    else if (const auto result = EntryOperations::copyToNewFile (found, missing); result.failed ())
        problem = result.getErrorMessage ();
    else
        return {};

    return "Unable to rename '" + found.getFileName () + "' to '" + missing.getFileName () + "'\n" + problem;
}

// The variant for a single file, which shows its failure at once. The batch calls
// copyLocatedFileOrExplain itself and keeps its messages for later.
bool Assimil8orValidatorComponent::copyLocatedFile (const juce::File& found, const juce::File& missing)
{
    const auto problem = copyLocatedFileOrExplain (found, missing);
    if (problem.isNotEmpty ())
        showFailure ("Copy Failed", problem);
    return problem.isEmpty ();
}

void Assimil8orValidatorComponent::locateFile (juce::String missingFilePath)
{
    // opens where the preset expects the file, and names it
    const juce::File missingFile (missingFilePath);
    auto startFolder = missingFile.getParentDirectory ();
    // The folder can be missing along with the file; the chooser then starts at the card's root
    // folder.
    if (! startFolder.isDirectory ())
        startFolder = juce::File (directoryDataProperties.getRootFolder ());
    chooseFile ("Please locate the missing file '" + missingFile.getFileName () + "'...", startFolder,
        [safeThis = juce::Component::SafePointer<Assimil8orValidatorComponent> (this), missingFile] (const juce::File& chosen)
        {
            // An empty file means that the choice was cancelled, so there is neither a copy nor a
            // scan.
            if (safeThis == nullptr || chosen == juce::File ())
                return;
            safeThis->copyLocatedFile (chosen, missingFile);
            safeThis->directoryDataProperties.triggerStartScan ();
        });
}

void Assimil8orValidatorComponent::locateAll ()
{
    // Starts afresh: files left over from a search that was broken off are dropped.
    missingFiles.clear ();
    forEachFixerEntry ([this] (const juce::String& type, const juce::String& filename)
    {
        // zones that share a sample name it once each: the file is looked for and copied once
        if (const juce::File file (filename);
            type == Fixer::FixerTypeFileNotFound && std::find (missingFiles.begin (), missingFiles.end (), file) == missingFiles.end ())
            missingFiles.push_back (file);
    });
    locateStartFolder = directoryDataProperties.getRootFolder ();
    // The dialog is opened by handleAsyncUpdate and not here, on the same path that
    // copyLocatedFiles takes for each further round.
    triggerAsyncUpdate ();
}

// One round of the search: opens the dialog for the files still missing and passes the pairs it
// finds to copyLocatedFiles, which triggers the next round while any file is left. Cancelling ends
// the search, since nothing triggers another round.
void Assimil8orValidatorComponent::handleAsyncUpdate ()
{
    if (missingFiles.empty ())
    {
        // Nothing is left to look for, but failures gathered on the way still have to be told.
        showLocateFailures ();
        return;
    }
    // A dialog of the previous round may still exist, and there must be only one.
    closeDialog (locateDialog);

    const auto safeThis = juce::Component::SafePointer<Assimil8orValidatorComponent> (this);
    auto content = std::make_unique<LocateFileComponent> (missingFiles, locateStartFolder,
        [safeThis] (std::vector<std::tuple<juce::File, juce::File>> locatedFiles)
        {
            if (safeThis == nullptr)
                return;
            safeThis->copyLocatedFiles (std::move (locatedFiles));
            // Both pointers are tested after the copying, which may have shown a message box
            // through the replaceable hook. Only the modal state is ended, because this runs in a
            // callback of the dialog's own content, and deleting the dialog here would destroy
            // that content in mid-call.
            if (safeThis != nullptr && safeThis->locateDialog != nullptr)
                safeThis->locateDialog->exitModalState (0);
        },
        [safeThis]
        {
            if (safeThis != nullptr && safeThis->locateDialog != nullptr)
                safeThis->locateDialog->exitModalState (0);
        });
    content->setSize (500, 400);
    // Centred on the parent when there is one, and on this view otherwise.
    locateDialog = launchDialog (std::move (content), "Locate Missing Files", locateDialogBackgroundColour, true,
                                 getParentComponent () != nullptr ? getParentComponent () : this);
    // opened after the dialog, over it, so the user sees them and the dialog takes clicks again
    showLocateFailures ();
}

void Assimil8orValidatorComponent::showLocateFailures ()
{
    if (locateFailures.isEmpty ())
        return;

    auto options = juce::MessageBoxOptions ()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle ("Copy Failed")
                       .withMessage (locateFailures.joinIntoString ("\n\n"))
                       .withButton (TRANS ("OK"));
    // Cleared before the box is shown, so each failure is told once even if showing it leads back
    // here.
    locateFailures.clear ();
    // The box is tied to the open dialog and not to this view, which lies behind it.
    if (locateDialog != nullptr)
        options = options.withAssociatedComponent (locateDialog.getComponent ());
    showMessageBox (options);
}

void Assimil8orValidatorComponent::copyLocatedFiles (std::vector<std::tuple<juce::File, juce::File>> locatedFiles)
{
    // One copy per missing file: a second pair for a file copied already counts as found. The
    // failures are told once the dialog for the rest is open, in front of it.
    std::vector<juce::File> copied;
    // If two files are offered for one missing file and the first copy succeeds, the second is
    // skipped; if the first fails, the second is tried. The failure of the first is told even
    // then.
    for (const auto& [found, missing] : locatedFiles)
    {
        if (std::find (copied.begin (), copied.end (), missing) != copied.end ())
            continue;
        if (const auto problem = copyLocatedFileOrExplain (found, missing); problem.isEmpty ())
            copied.push_back (missing);
        else
            locateFailures.addIfNotAlreadyThere (problem);
    }

    // Files whose copy failed stay in the list and appear again in the next dialog.
    missingFiles.erase (std::remove_if (missingFiles.begin (), missingFiles.end (), [&copied] (const juce::File& file)
                                        { return std::find (copied.begin (), copied.end (), file) != copied.end (); }),
                        missingFiles.end ());

    if (missingFiles.empty ())
    {
        showLocateFailures ();
        return;
    }
    // Read now, because the next round closes this dialog. The new one then opens in the folder
    // the user went to last.
    if (locateDialog != nullptr)
        if (auto* content = dynamic_cast<LocateFileComponent*> (locateDialog->getContentComponent ()))
            locateStartFolder = content->getFolderPath ();
    triggerAsyncUpdate ();
}

void Assimil8orValidatorComponent::openRenameDialog (juce::String fullPath, int maxNameLength)
{
    // Only one rename dialog exists at a time; an open one is closed with whatever was typed into
    // it.
    closeDialog (renameDialog);

    const auto safeThis = juce::Component::SafePointer<Assimil8orValidatorComponent> (this);
    auto content = std::make_unique<RenameDialogContent> (juce::File (fullPath), maxNameLength,
        [safeThis] (bool renamed)
        {
            // A dialog that is closed without a rename asks for no scan.
            if (renamed && safeThis != nullptr)
                safeThis->directoryDataProperties.triggerStartScan ();
        });
    // Passes a rename by hand to the same listener that the automatic rename tells, so either kind
    // is followed alike.
    content->onRenamed = [safeThis = juce::Component::SafePointer<Assimil8orValidatorComponent> (this)] (const juce::File& from, const juce::File& to)
    {
        if (safeThis != nullptr && safeThis->onEntryRenamed != nullptr)
            safeThis->onEntryRenamed (from, to);
    };
    // The dialog does not rename by itself: it calls back here, so the loaded preset is taken as
    // it is when the user confirms and not when the dialog opens.
    content->renameEntry = [safeThis] (const juce::File& entry, const juce::String& newName)
    {
        if (safeThis == nullptr)
            return juce::Result::fail ("The validator is gone.");
        return safeThis->renameEntry (entry, newName);
    };
    content->setSize (380, 110);
    // Taken before the content moves into the window. The pointer is used only if the window was
    // created, as the field lives inside it.
    auto* nameField = &content->getNameField ();
    renameDialog = launchDialog (std::move (content), "Rename", dialogBackgroundColour, false, this);
    // keys typed at once go to the new name, not to the window below
    if (renameDialog != nullptr)
        nameField->grabKeyboardFocus ();
}

// ---------------------------------------------------------------------------------------------

void Assimil8orValidatorComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void Assimil8orValidatorComponent::resized ()
{
    // In a view lower than the tool bar the bar takes all the height, and the table gets 0 instead
    // of a negative height: at a height of 10 the bar is 10 high.
    const auto toolBarArea = juce::jmin (getHeight (), toolBarHeight);
    validatorToolWindow.setBounds (0, 0, getWidth (), toolBarArea);
    validationResultsListBox.setBounds (0, toolBarArea, getWidth (), getHeight () - toolBarArea);
}
