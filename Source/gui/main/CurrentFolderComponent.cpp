/*
 * Shows one line of text built from two independent sources, the settings' most recent folder and
 * the scan's progress. When either changes, its callback takes the new value from its argument and
 * reads the other from its wrapper, so the label is rebuilt from both each time.
 */
#include "CurrentFolderComponent.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"

CurrentFolderComponent::CurrentFolderComponent ()
{
    addAndMakeVisible (folderLabel);
}

void CurrentFolderComponent::init (juce::ValueTree rootTree)
{
    PersistentRootProperties persistentRootProperties (rootTree);
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    appProperties.onMostRecentFolderChange = [this] (const juce::String& folder)
    {
        showFolder (folder, directoryDataProperties.getProgress ());
    };

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    directoryDataProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    directoryDataProperties.onProgressChange = [this] (const juce::String& progress)
    {
        showFolder (appProperties.getMostRecentFolder (), progress);
    };

    // The callbacks report only later changes, so the values already in the trees are shown once
    // here.
    showFolder (appProperties.getMostRecentFolder (), directoryDataProperties.getProgress ());
}

juce::String CurrentFolderComponent::formatFolderText (const juce::String& folder, const juce::String& progress)
{
    // Without progress the brackets are dropped: "Kits" with "" stays "Kits", while "Kits" with "3
    // of 10" becomes "Kits (3 of 10)".
    if (progress.isEmpty ())
        return folder;

    return folder + " (" + progress + ")";
}

void CurrentFolderComponent::showFolder (const juce::String& folder, const juce::String& progress)
{
    folderLabel.setText (formatFolderText (folder, progress), juce::dontSendNotification);
}

void CurrentFolderComponent::resized ()
{
    folderLabel.setBounds (getLocalBounds ());
}
