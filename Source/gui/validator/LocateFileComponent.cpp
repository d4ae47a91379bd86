/*
 * Pairs missing files with files of the same name in a folder the user browses to. The folder
 * changes either by a click in the browser, which reports back through onFolderChange, or by the
 * folder chooser, which goes through browse; both keep the label in step. "Look Here" searches the
 * current folder and hands the pairs to onLocated, and cancelling calls onCancel. Nothing is
 * copied here: that is left to the receiver of the pairs.
 */
#include "LocateFileComponent.h"

#include "file_system/FileStat.h"

LocateFileComponent::LocateFileComponent (std::vector<juce::File> missingFiles, juce::String startFolder,
                                          std::function<void (LocatedFiles)> onLocatedCallback, std::function<void ()> onCancelCallback)
    : onLocated (std::move (onLocatedCallback)),
      onCancel (std::move (onCancelCallback))
{
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    titleLabel.setText ("MISSING FILES", juce::dontSendNotification);
    addAndMakeVisible (titleLabel);

    openButton.onClick = [this] { openFolderChooser (); };
    addAndMakeVisible (openButton);

    directoryViewerComponent.setRootFolder (startFolder);
    // Only a row click fires this, not setRootFolder, so the constructor and browse set the label
    // themselves.
    directoryViewerComponent.onFolderChange = [this] (juce::File folder)
    {
        folderLabel.setText (folder.getFullPathName (), juce::dontSendNotification);
    };
    addAndMakeVisible (directoryViewerComponent);

    missingFileComponent.setMissingFiles (std::move (missingFiles));
    addAndMakeVisible (missingFileComponent);

    folderLabel.setText (startFolder, juce::dontSendNotification);
    addAndMakeVisible (folderLabel);

    lookHereButton.onClick = [this]
    {
        // Called even when nothing matched, so the receiver must accept an empty list.
        if (onLocated != nullptr)
            onLocated (findMissingFilesIn (directoryViewerComponent.getRootFolder ()));
    };
    addAndMakeVisible (lookHereButton);
    cancelButton.onClick = [this]
    {
        if (onCancel != nullptr)
            onCancel ();
    };
    addAndMakeVisible (cancelButton);

    directoryViewerComponent.startScan ();
}

LocateFileComponent::~LocateFileComponent () = default;

// Reads the folder's entry names once, then looks up each missing file by name alone. The result
// holds (found, missing) pairs in the order of the missing files, leaving out those without a
// match.
LocateFileComponent::LocatedFiles LocateFileComponent::findMissingFilesIn (const juce::File& folder) const
{
    LocatedFiles located;
    if (folder == juce::File ())
        return located;

    juce::StringArray names;
    FileStat::forEachEntry (folder, [&names] (const juce::String& name, FileStat::Kind)
    {
        names.add (name);
        return true;
    });

    for (const auto& missing : missingFileComponent.getMissingFiles ())
    {
        const auto name = missing.getFileName ();
        // An exact match wins over one that differs in case: with "KICK.WAV" and "Kick.wav"
        // present, a missing "Kick.wav" takes the second, though a search ignoring case would stop
        // at the first.
        auto index = names.indexOf (name);
        if (index < 0)
            index = names.indexOf (name, true);
        // The path is built from the name as listed, not as missing, so it also opens where file
        // names are case-sensitive.
        if (index >= 0)
            located.emplace_back (folder.getChildFile (names[index]), missing);
    }
    return located;
}

void LocateFileComponent::browse (const juce::File& folder)
{
    folderLabel.setText (folder.getFullPathName (), juce::dontSendNotification);
    directoryViewerComponent.setRootFolder (folder.getFullPathName ());
    directoryViewerComponent.startScan ();
}

void LocateFileComponent::openFolderChooser ()
{
    // Held in a member because the chooser must outlive this call while its dialog is open.
    folderChooser = std::make_unique<juce::FileChooser> ("Please select the folder to scan as an Assimil8or SD Card...",
                                                         directoryViewerComponent.getRootFolder (), juce::String ());
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
        [safeThis = juce::Component::SafePointer<LocateFileComponent> (this)] (const juce::FileChooser& chooser)
        {
            // The dialog can be closed while the chooser is still open, which leaves the safe
            // pointer null.
            if (safeThis == nullptr)
                return;
            const auto results = chooser.getResults ();
            // Cancelling gives no results, and the current folder stays.
            if (results.size () == 1 && results[0].isDirectory ())
                safeThis->browse (results[0]);
        });
}

void LocateFileComponent::resized ()
{
    auto area = getLocalBounds ().reduced (3);
    area.removeFromTop (5);

    auto topRow = area.removeFromTop (20);
    auto openArea = topRow.removeFromLeft (topRow.getWidth () / 2);
    openButton.setBounds (openArea.removeFromLeft (40));
    titleLabel.setBounds (topRow);
    area.removeFromTop (5);

    auto bottomRow = area.removeFromBottom (20);
    bottomRow.removeFromLeft (5);
    lookHereButton.setBounds (bottomRow.removeFromLeft (60));
    bottomRow.removeFromLeft (5);
    cancelButton.setBounds (bottomRow.removeFromLeft (60));
    area.removeFromBottom (10);

    folderLabel.setBounds (area.removeFromBottom (20));
    // Two equal columns with a gap of 4: a remaining width of 400 gives 198 here, then 4, then 198
    // for the missing files.
    directoryViewerComponent.setBounds (area.removeFromLeft (area.getWidth () / 2 - 2));
    area.removeFromLeft (4);
    missingFileComponent.setBounds (area);
}
