#pragma once

#include "file_system/DirectoryDataProperties.h"
#include "file_system/DirectoryValueTree.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A browser of one folder of the computer, for the locate dialog: a row " > .." that goes to the
// parent folder (except at the top of the file system), then the folder's subfolders (white, " > ")
// and WAV files (green, " - "). A click on a folder browses it.
//
// The browser runs a scanner of its own (its own "DirectoryData" tree, threads and check timer),
// limited to the folder's own entries; every finished scan rebuilds the rows on the message
// thread, so files that appear in the folder are listed without a request. The scanner's threads
// are stopped and joined when the browser goes.
class DirectoryViewerComponent : public juce::Component,
                                 private juce::ListBoxModel
{
public:
    DirectoryViewerComponent ();
    ~DirectoryViewerComponent () override;

    // Sets the folder to browse; startScan lists it.
    void setRootFolder (juce::String path);
    juce::File getRootFolder () const;
    void startScan ();

    // Called after a click has changed the folder browsed.
    std::function<void (juce::File folder)> onFolderChange;

    void resized () override;

    // What the list shows, for tests: the text of each row, and a click on one.
    int getNumRows () override;
    juce::String getRowText (int row) const;
    void clickRow (int row);
    // Scans of the browsed folder shown since construction.
    int getNumRebuilds () const noexcept { return numRebuilds; }

private:
    void rebuildEntries ();
    int countRows () const noexcept;
    bool isFolderRow (int row) const;
    // The entry of a row, or an invalid tree for the parent row.
    juce::ValueTree getEntry (int row) const;

    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

    DirectoryValueTree directoryValueTree;
    DirectoryDataProperties directoryDataProperties;
    std::vector<juce::ValueTree> entries;
    juce::ListBox listBox;
    bool isAtTop { false };
    int numRebuilds { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectoryViewerComponent)
};
