#include "Assimil8orValidatorComponent.h"

#include "RenameDialogContent.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/validator/FixerEntryProperties.h"
#include "assimil8or/validator/ValidatorResultListProperties.h"
#include "assimil8or/validator/ValidatorResultProperties.h"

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
    constexpr int toolBarHeight = 25;

    juce::Colour getTextColour (const juce::String& type)
    {
        if (type == Result::ResultTypeWarning)
            return juce::Colour (0xffffa500).darker (0.3f);
        if (type == Result::ResultTypeError)
            return juce::Colour (0xffff0000).darker (0.3f);
        return juce::Colour (0xff000000);
    }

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

Assimil8orValidatorComponent::~Assimil8orValidatorComponent ()
{
    closeDialog (renameDialog);
    closeDialog (locateDialog);
}

void Assimil8orValidatorComponent::init (juce::ValueTree rootTree)
{
    JUCE_ASSERT_MESSAGE_THREAD

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::createIfMissing, ChangeCallbacks::off);
    auto runtimeRoot = runtimeRootProperties.getValueTree ();

    directoryDataProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);

    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    audioManager = systemServices.getAudioManager ();

    validatorComponentProperties.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::on);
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
    refreshResults (ValidatorProperties::idleStatus);

    validatorToolWindow.init (rootTree);
}

// ---------------------------------------------------------------------------------------------
// the list

void Assimil8orValidatorComponent::refreshResults (juce::String scanStatus)
{
    visibleResults.clear ();
    if (scanStatus == ValidatorProperties::idleStatus)
        buildVisibleResultList ();
    validationResultsListBox.updateContent ();
    updateHeader ();
    resized ();
    repaint ();
}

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

void Assimil8orValidatorComponent::buildVisibleResultList ()
{
    infoCount = warningCount = errorCount = 0;
    renameFileCount = renameFolderCount = convertCount = fileNotFoundCount = 0;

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

    validatorComponentProperties.setEnableConvertAll (convertCount != 0);
    validatorComponentProperties.setEnableLocateAll (fileNotFoundCount != 0);
    validatorComponentProperties.setEnableRenameAll (renameFileCount > 0 || renameFolderCount > 0);
}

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

    if (rowIsSelected)
        g.fillAll (selectedRowColour);
    else if (rowNumber % 2 == 0)
        g.fillAll (evenRowColour);
    else
        g.fillAll (evenRowColour.interpolatedWith (juce::Colours::black, 0.1f));
}

juce::String Assimil8orValidatorComponent::getCellText (int rowNumber, int columnId) const
{
    const auto resultTree = getVisibleResult (rowNumber);
    if (! resultTree.isValid ())
        return {};

    const Result result (resultTree);
    switch (columnId)
    {
        case statusColumn: return "  " + result.getType ();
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

    g.setColour (columnDividerColour);
    g.fillRect (width - 1, 0, 1, height);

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
    if (const auto resultTree = getVisibleResult (rowNumber); resultTree.isValid () && Result (resultTree).getNumFixerEntries () > 0)
        offerFixes (resultTree, event);
}

juce::String Assimil8orValidatorComponent::getCellTooltip (int rowNumber, int columnId)
{
    const auto resultTree = getVisibleResult (rowNumber);
    if (columnId != messageColumn || ! resultTree.isValid ())
        return {};

    const auto text = Result (resultTree).getText ();
    if (! resultTree.hasProperty (Result::FullFileNamePropertyId))
        return text;

    const juce::File file (resultTree[Result::FullFileNamePropertyId].toString ());
    return file.getParentDirectory ().getFileName () + juce::File::getSeparatorString () + file.getFileName () + "\r\n" + text;
}

// ---------------------------------------------------------------------------------------------
// fixes

void Assimil8orValidatorComponent::offerFixes (juce::ValueTree, const juce::MouseEvent&)
{
}

void Assimil8orValidatorComponent::renameAll ()
{
}

void Assimil8orValidatorComponent::convertAll ()
{
}

void Assimil8orValidatorComponent::locateAll ()
{
}

void Assimil8orValidatorComponent::openRenameDialog (juce::String fullPath, int maxNameLength)
{
    closeDialog (renameDialog);

    auto content = std::make_unique<RenameDialogContent> (juce::File (fullPath), maxNameLength,
        [safeThis = juce::Component::SafePointer<Assimil8orValidatorComponent> (this)] (bool renamed)
        {
            if (renamed && safeThis != nullptr)
                safeThis->directoryDataProperties.triggerStartScan ();
        });
    content->setSize (380, 110);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (content.release ());
    options.dialogTitle = "Rename";
    options.dialogBackgroundColour = dialogBackgroundColour;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.componentToCentreAround = this;
    renameDialog = options.launchAsync ();
}

// ---------------------------------------------------------------------------------------------

void Assimil8orValidatorComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void Assimil8orValidatorComponent::resized ()
{
    const auto toolBarArea = juce::jmin (getHeight (), toolBarHeight);
    validatorToolWindow.setBounds (0, 0, getWidth (), toolBarArea);
    validationResultsListBox.setBounds (0, toolBarArea, getWidth (), getHeight () - toolBarArea);
}
