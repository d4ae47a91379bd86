#pragma once

#include "app/AppProperties.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetProperties.h"
#include "file_system/DirectoryDataProperties.h"
#include "gui/preset_list/PresetSlotList.h"
#include "utility/LambdaThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <optional>

// The 199 preset slots of the root folder (the pane beside the preset editor).
//
// A row is one slot: its number and the name of the preset in its file, or "(preset)". A left
// click loads the slot into the "unedited" and "edit" presets (through the unsaved-edits guard)
// and makes the slot's file the recent file, which SAVE writes; a right click opens the slot menu
// (copy, paste, delete, move up or down). "Show All" switches between all 199 slots and only the
// slots that hold a preset.
//
// The list is rebuilt by one pass of "CheckPresetsThread" after every scan of the root folder:
// the pass reads a copy of the root folder's own scanned entries taken when it starts, reads every preset's
// name and posts the finished list, which the message thread installs whole. A pass asked for
// while one runs makes the running one give up; the new one starts as soon as the old has
// ended (polled every millisecond). When a complete listing of a new root folder arrives, its
// first preset is loaded.
//
// The loaded slot is the one whose file heads the recent-file list; the selection follows it.
class PresetListComponent : public juce::Component,
                            public juce::ListBoxModel,
                            private juce::Timer
{
public:
    PresetListComponent ();
    ~PresetListComponent () override;

    void init (juce::ValueTree rootTree);

    // The unsaved-edits guard, run before a click loads another preset: called with a continue
    // action and a cancel action.
    std::function<void (std::function<void ()>, std::function<void ()>)> overwritePresetOrCancel;

    // Shows a question or failure box; the callback gets 1 for the first button, 0 otherwise.
    // The framework's asynchronous alert window unless replaced (tests).
    std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)> showMessageBox;

    // Reads a preset's name for the list, on "CheckPresetsThread". Set before init, if at all.
    PresetSlotList::NameReader readPresetName;

    void resized () override;

    int getNumRows () override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& mouseEvent) override;
    juce::String getTooltipForRow (int row) override;

    // The file of slot 1..199 in the root folder: the file the list shows for it, else a file of
    // that slot's name in any letter case that exists there, else "prstNNN.yml".
    juce::File getPresetFile (int presetNumber) const;

    // Reads a preset file into 'presetTree'; a missing file gives the preset of an empty text.
    // Fails, changing nothing, when the file exists but cannot be read. 'content', when given,
    // receives what the file held as PresetManagerProperties records it.
    juce::Result loadPresetFile (const juce::File& presetFile, juce::ValueTree presetTree, juce::var* content = nullptr) const;

    // The slot menu of a row, as a right click on it shows it.
    juce::PopupMenu createSlotMenu (int row);

    // The slot whose file heads the recent-file list, or 0 when no slot of this folder is loaded.
    int getLoadedSlot () const;

    const PresetSlotList& getSlotList () const noexcept { return slotList; }
    juce::ListBox& getListBox () noexcept { return presetListBox; }
    juce::ToggleButton& getShowAllButton () noexcept { return showAllPresets; }
    int getNumInstalledLists () const noexcept { return numInstalledLists; }

    // Told that a file of the card was renamed (by a fix of the validator): when it is the
    // loaded preset's file, the loaded slot follows it, so SAVE writes the renamed file and the
    // editor keeps its unsaved edits.
    void followRenamedFile (const juce::File& from, const juce::File& to);

private:
    // What one pass reads, taken on the message thread when it starts.
    struct PassRequest
    {
        juce::uint64 generation { 0 };
        juce::ValueTree rootFolder;
        bool showAll { true };
        bool listingComplete { false };
    };

    void timerCallback () override;

    // passes
    void requestPass ();
    void startPass ();
    void checkPresets ();
    void installList (juce::uint64 generation, PresetSlotList list, bool listingComplete);
    bool isRootListingComplete () const;

    // loading
    void loadFirstPresetFile ();
    void loadSlot (int presetNumber, juce::File presetFile);
    void loadPreset (const juce::File& presetFile);
    void loadDefault (int presetNumber, const juce::File& presetFile);
    // Makes "edit" what "unedited" holds.
    void showInEditor ();
    // Reads a preset file (a missing one as an empty text) into 'reader'; 'content', when given,
    // receives what loadPresetFile records of the file.
    static juce::Result readPresetFile (const juce::File& presetFile, PresetFile& reader, juce::var* content);
    juce::File getLoadedFile () const;
    void selectLoadedRow ();
    void copyDefaultInto (juce::ValueTree presetTree, int presetNumber);

    // slot operations
    void openSlotMenu (int row);
    void copyPreset (int presetNumber);
    void pastePreset (int presetNumber);
    void overwritePreset (const juce::File& presetFile, int presetNumber);
    void deletePreset (int presetNumber);
    void movePreset (int fromNumber, int toNumber);
    void moveSlotFiles (int fromNumber, int toNumber);
    void reloadLoadedSlot (const juce::File& presetFile, int presetNumber);
    // The loaded preset now lives in 'newFile' (slot 'newNumber'): SAVE follows it there.
    void followLoadedPreset (const juce::File& newFile, int newNumber);
    void setLoadedPresetNumber (juce::ValueTree source, int presetNumber);
    // Records what the loaded slot's file holds, for SAVE's check that nobody changed it since.
    void setLoadedFileContent (const juce::var& content);
    void showFailure (const juce::String& title, const juce::String& message);
    // A question box with "YES" and "NO"; 'onYes' runs after "YES" while the list still exists.
    void askToConfirm (const juce::String& title, const juce::String& message, std::function<void ()> onYes);

    AppProperties appProperties;
    DirectoryDataProperties directoryDataProperties;
    PresetProperties editPresetProperties;
    PresetProperties uneditedPresetProperties;
    PresetProperties copyBufferPresetProperties;
    juce::ValueTree presetManagerTree;

    juce::ToggleButton showAllPresets;
    juce::ListBox presetListBox;

    PresetSlotList slotList;
    juce::File previousFolder;
    juce::String listedRootPath;        // the root folder whose own entries the scan has listed
    int numInstalledLists { 0 };

    std::atomic<juce::uint64> requestedGeneration { 0 };
    juce::CriticalSection passLock;
    std::optional<PassRequest> nextPass;   // guarded by passLock
    juce::Component::SafePointer<PresetListComponent> safeThis { this };
    LambdaThread checkPresetsThread { "CheckPresetsThread", 100 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListComponent)
};
