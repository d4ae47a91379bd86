#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// The "DirectoryData" tree: what the folder scanner scans (root folder, depth), where it stands
// (status, progress text), its two triggers, and its one child, the root "Folder" tree.
class DirectoryDataProperties : public ValueTreeWrapper<DirectoryDataProperties>
{
public:
    enum ScanStatus : int
    {
        notScanned = 0,
        scanning = 1,
        done = 3
    };

    // A new tree of its own, not listened to.
    DirectoryDataProperties ();
    DirectoryDataProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);
    ~DirectoryDataProperties () override;

    juce::String getProgress () const;
    juce::String getRootFolder () const;
    int getScanDepth () const;
    ScanStatus getStatus () const;

    // Each setter and trigger leaves this wrapper out of the change notification.
    void setProgress (juce::String progress);
    void setRootFolder (juce::String rootFolder);   // the root "Folder" child's "name", then "rootFolder"
    void setScanDepth (int scanDepth);
    void setStatus (ScanStatus status);
    void triggerStartScan ();
    void triggerRootScanComplete ();

    // The root "Folder" child; invalid when there is none (none is created).
    juce::ValueTree getRootFolderVT () const;

    std::function<void (juce::String progress)> onProgressChange;
    std::function<void (juce::String rootFolder)> onRootFolderChange;
    std::function<void ()> onRootScanComplete;
    std::function<void (int scanDepth)> onScanDepthChange;
    std::function<void (ScanStatus status)> onStatusChange;
    std::function<void ()> onStartScan;

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier DirectoryDataTypeId { "DirectoryData" };
    static inline const juce::Identifier ProgressPropertyId { "progress" };
    static inline const juce::Identifier RootFolderPropertyId { "rootFolder" };
    static inline const juce::Identifier RootScanCompletePropertyId { "rootScanComplete" };
    static inline const juce::Identifier ScanDepthPropertyId { "scanDepth" };
    static inline const juce::Identifier StartScanPropertyId { "startScan" };
    static inline const juce::Identifier StatusPropertyId { "status" };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
