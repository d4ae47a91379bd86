#pragma once

#include "app/AppProperties.h"
#include "file_system/DirectoryDataProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's top bar: the current folder (the most recently used folder of the
// settings) and, while a scan runs, its progress.
class CurrentFolderComponent : public juce::Component
{
public:
    CurrentFolderComponent ();

    void init (juce::ValueTree rootTree);

    // "<folder> (<progress>)" while there is progress to show, else the folder alone.
    static juce::String formatFolderText (const juce::String& folder, const juce::String& progress);

    juce::String getText () const { return folderLabel.getText (); }

    void resized () override;

private:
    void showFolder (const juce::String& folder, const juce::String& progress);

    AppProperties appProperties;
    DirectoryDataProperties directoryDataProperties;
    juce::Label folderLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurrentFolderComponent)
};
