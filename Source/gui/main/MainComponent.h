#pragma once

#include "app/GuiProperties.h"
#include "gui/editor/Assimil8orEditorComponent.h"
#include "gui/file_view/FileViewComponent.h"
#include "gui/main/BottomStatusWindow.h"
#include "gui/main/CurrentFolderComponent.h"
#include "gui/midi_setup/MidiConfigComponent.h"
#include "gui/preset_list/PresetListComponent.h"
#include "gui/validator/Assimil8orValidatorComponent.h"
#include "gui/widgets/SplitWindowComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's content: from left to right the folder and file view, the preset list and
// the preset editor, with the validation results across the bottom, between a top bar (current
// folder, scan progress) and a bottom bar (validator progress, audio settings). The pane sizes
// are restored from "GUI" and saved there whenever a divider is dragged.
class MainComponent : public juce::Component
{
public:
    explicit MainComponent (juce::ValueTree rootTree);
    ~MainComponent () override = default;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized () override;

    static constexpr int barHeight = 30;
    // The narrowest the folder and file view and the preset list get, and the lowest the
    // validation results (tool bar, table header and one row) get; the editor's smallest size is
    // its own. The window is never made smaller than what they need together.
    static constexpr int fileViewMinimumWidth = 160;
    static constexpr int presetListMinimumWidth = 120;
    static constexpr int validatorMinimumHeight = 85;
    int getMinimumWidth () const noexcept;
    int getMinimumHeight () const noexcept;

    // Views, for tests.
    Assimil8orEditorComponent& getPresetEditor () noexcept { return assimil8orEditorComponent; }
    FileViewComponent& getFileView () noexcept { return fileViewComponent; }
    PresetListComponent& getPresetList () noexcept { return presetListComponent; }
    CurrentFolderComponent& getTopBar () noexcept { return currentFolderComponent; }
    BottomStatusWindow& getBottomBar () noexcept { return bottomStatusWindow; }
    SplitWindowComponent& getInnerSplit () noexcept { return presetListEditorSplitter; }
    SplitWindowComponent& getMiddleSplit () noexcept { return folderBrowserEditorSplitter; }
    SplitWindowComponent& getOuterSplit () noexcept { return topAndBottomSplitter; }
    MidiConfigComponent& getMidiConfigComponent () noexcept { return midiConfigComponent; }
    Assimil8orValidatorComponent& getValidatorView () noexcept { return assimil8orValidatorComponent; }

private:
    void restorePaneSizes ();
    void savePaneSizes ();

    Assimil8orEditorComponent assimil8orEditorComponent;
    Assimil8orValidatorComponent assimil8orValidatorComponent;
    GuiProperties guiProperties;
    CurrentFolderComponent currentFolderComponent;
    MidiConfigComponent midiConfigComponent;
    FileViewComponent fileViewComponent;
    PresetListComponent presetListComponent;
    SplitWindowComponent topAndBottomSplitter;          // outer: the panes over the validation results
    SplitWindowComponent presetListEditorSplitter;      // inner: preset list | preset editor
    SplitWindowComponent folderBrowserEditorSplitter;   // middle: file view | inner split
    BottomStatusWindow bottomStatusWindow;
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
