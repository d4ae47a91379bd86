#include "CurrentFolderComponent.h"

#include "app/PersistentRootProperties.h"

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
        showFolder (folder, {});
    };

    showFolder (appProperties.getMostRecentFolder (), {});
}

juce::String CurrentFolderComponent::formatFolderText (const juce::String& folder, const juce::String& progress)
{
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
