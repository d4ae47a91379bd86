/*
 * Shows one folder as list rows and turns row clicks into new scans. Setting the root folder only
 * chooses it; a triggered scan ends in onRootScanComplete, where rebuildEntries filters the
 * scanned tree into `entries` and sets `isAtTop`. Counting, painting and clicking read those two
 * members, so they must change together. The parent row is not stored: it is row 0 whenever
 * `isAtTop` is false, which shifts the entries down by one.
 */
#include "DirectoryViewerComponent.h"

#include "file_system/FileProperties.h"
#include "file_system/FolderProperties.h"

namespace
{
    const juce::Colour folderColour { 0xffffffff };
    const juce::Colour fileColour { 0xff228b22 };
}

DirectoryViewerComponent::DirectoryViewerComponent ()
{
    directoryValueTree.init ({});

    listBox.setModel (this);
    addAndMakeVisible (listBox);

    directoryDataProperties.wrap (directoryValueTree.getDirectoryDataPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::on);
    directoryDataProperties.setScanDepth (0);
    // the scanner installs its listing on the message thread and then fires this
    directoryDataProperties.onRootScanComplete = [this] { rebuildEntries (); };
}

DirectoryViewerComponent::~DirectoryViewerComponent ()
{
    // The callback captures `this`, so it is cleared before the scanner stops; a scan ending
    // during shutdown then cannot rebuild rows in a component being destroyed.
    directoryDataProperties.onRootScanComplete = nullptr;
    directoryValueTree.stop ();
}

void DirectoryViewerComponent::setRootFolder (juce::String path)
{
    directoryDataProperties.setRootFolder (path);
}

juce::File DirectoryViewerComponent::getRootFolder () const
{
    const auto path = directoryDataProperties.getRootFolder ();
    // An empty or relative path gives an invalid File, since juce::File expects an absolute one;
    // LocateFileComponent tests for that value before searching.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File ();
}

void DirectoryViewerComponent::startScan ()
{
    directoryDataProperties.triggerStartScan ();
}

void DirectoryViewerComponent::rebuildEntries ()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto folder = getRootFolder ();
    // At the top of a file system getParentDirectory returns the folder itself, so equal paths
    // mean there is no parent row.
    isAtTop = folder.getParentDirectory ().getFullPathName ().equalsIgnoreCase (folder.getFullPathName ());

    entries.clear ();
    const auto rootFolder = directoryDataProperties.getRootFolderVT ();
    for (const auto& child : rootFolder)
    {
        // Folders are kept whatever their name; files are compared by lower-cased extension, so
        // "KICK.WAV" is listed and "kick.aif" is not.
        if (FolderProperties::isFolderTree (child))
            entries.push_back (child);
        else if (juce::File (child.getProperty (FileProperties::NamePropertyId).toString ()).getFileExtension ().toLowerCase () == ".wav")
            entries.push_back (child);
    }

    ++numRebuilds;
    listBox.updateContent ();
    repaint ();
}

int DirectoryViewerComponent::countRows () const noexcept
{
    return (int) entries.size () + (isAtTop ? 0 : 1);
}

int DirectoryViewerComponent::getNumRows ()
{
    return countRows ();
}

juce::ValueTree DirectoryViewerComponent::getEntry (int row) const
{
    // Below the top, row 0 gives index -1 and so the invalid tree that stands for the parent,
    // while row 3 gives entries[2]. A row past the end gives an invalid tree too, so callers check
    // the range first or they would take it for the parent.
    const auto index = row - (isAtTop ? 0 : 1);
    if (index < 0 || index >= (int) entries.size ())
        return {};
    return entries[(size_t) index];
}

bool DirectoryViewerComponent::isFolderRow (int row) const
{
    const auto entry = getEntry (row);
    return entry.isValid () && FolderProperties::isFolderTree (entry);
}

juce::String DirectoryViewerComponent::getRowText (int row) const
{
    if (row < 0 || row >= countRows ())
        return {};
    const auto entry = getEntry (row);
    if (! entry.isValid ())
        return " > ..";
    const auto name = juce::File (entry.getProperty (FolderProperties::NamePropertyId).toString ()).getFileName ();
    return (isFolderRow (row) ? " > " : " - ") + name;
}

void DirectoryViewerComponent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    if (rowNumber < 0 || rowNumber >= getNumRows ())
        return;
    const auto isFile = getEntry (rowNumber).isValid () && ! isFolderRow (rowNumber);
    g.setColour (isFile ? fileColour : folderColour);
    g.drawText (getRowText (rowNumber), 0, 0, width, height, juce::Justification::centredLeft, true);
}

void DirectoryViewerComponent::clickRow (int row)
{
    if (row < 0 || row >= getNumRows ())
        return;

    juce::File newFolder;
    if (const auto entry = getEntry (row); ! entry.isValid ())
        newFolder = getRootFolder ().getParentDirectory ();
    else if (isFolderRow (row))
        newFolder = juce::File (entry.getProperty (FolderProperties::NamePropertyId).toString ());
    else
        return; // a file is no folder to browse

    // The root must be set before the scan starts, and the listener hears of the new folder
    // without waiting for its rows, which rebuildEntries replaces later.
    setRootFolder (newFolder.getFullPathName ());
    startScan ();
    if (onFolderChange != nullptr)
        onFolderChange (newFolder);
}

void DirectoryViewerComponent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    clickRow (row);
}

void DirectoryViewerComponent::resized ()
{
    listBox.setBounds (getLocalBounds ());
}
