#pragma once

#include "DirectoryViewerComponent.h"
#include "MissingFileComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

// The content of the "Locate Missing Files" dialog: a browser of a folder of the computer on the
// left, the missing files on the right, the browsed folder's path below, and "Open" (choose a
// folder), "Look Here" and "Cancel". "Look Here" pairs every missing file whose name is in the
// browsed folder with the file found there and hands the pairs to the opener; the dialog changes
// no file and closes only when the opener closes it.
class LocateFileComponent : public juce::Component
{
public:
    using LocatedFiles = std::vector<std::tuple<juce::File, juce::File>>;   // (found, missing)

    LocateFileComponent (std::vector<juce::File> missingFiles, juce::String startFolder,
                         std::function<void (LocatedFiles)> onLocated, std::function<void ()> onCancel);
    ~LocateFileComponent () override;

    // The path of the folder browsed.
    juce::String getFolderPath () const { return folderLabel.getText (); }

    // The pairs "Look Here" hands over for the folder browsed: for each missing file in order,
    // the folder's file of the same name (in any letter case when no exact match exists).
    LocatedFiles findMissingFilesIn (const juce::File& folder) const;

    void resized () override;

    // Parts, for tests.
    DirectoryViewerComponent& getBrowser () noexcept { return directoryViewerComponent; }
    MissingFileComponent& getMissingFileList () noexcept { return missingFileComponent; }
    juce::TextButton& getOpenButton () noexcept { return openButton; }
    juce::TextButton& getLookHereButton () noexcept { return lookHereButton; }
    juce::TextButton& getCancelButton () noexcept { return cancelButton; }

private:
    void openFolderChooser ();
    void browse (const juce::File& folder);

    juce::Label folderLabel;
    DirectoryViewerComponent directoryViewerComponent;
    MissingFileComponent missingFileComponent;
    std::unique_ptr<juce::FileChooser> folderChooser;
    juce::TextButton openButton { "Open" };
    juce::Label titleLabel;
    juce::TextButton lookHereButton { "Look Here" };
    juce::TextButton cancelButton { "Cancel" };
    std::function<void (LocatedFiles)> onLocated;
    std::function<void ()> onCancel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocateFileComponent)
};
