/*
 * Builds the main window's content and connects its panes, which do not know each other. Three
 * nested splitters hold them: preset list beside editor, the file view beside that pair, and all
 * of these above the validator. The constructor installs the unsaved-edits guard, binds each pane
 * to the root tree, fills the splitters, sets their minimum sizes from the inside out and then
 * restores the saved offsets. Later layout changes write the offsets back to the settings.
 */
#include "MainComponent.h"

#include "app/PersistentRootProperties.h"
#include "app/StartupProbe.h"

MainComponent::MainComponent (juce::ValueTree rootTree)
{
    // This already calls resized, at a time when the splitters have no panes yet, which is why the
    // constructor lays out again at its end.
    setSize (GuiProperties::defaultWidth, GuiProperties::defaultHeight);

    PersistentRootProperties persistentRootProperties (rootTree);
    guiProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);

    // The file view and the preset list share this one guard, so leaving a folder or a preset asks
    // the same editor about its edits.
    auto unsavedEditsGuard = [this] (std::function<void ()> continueAction, std::function<void ()> cancelAction)
    {
        assimil8orEditorComponent.overwritePresetOrCancel (std::move (continueAction), std::move (cancelAction));
    };
    fileViewComponent.overwritePresetOrCancel = unsavedEditsGuard;
    presetListComponent.overwritePresetOrCancel = unsavedEditsGuard;
    assimil8orValidatorComponent.onEntryRenamed = [this] (const juce::File& from, const juce::File& to)
    {
        presetListComponent.followRenamedFile (from, to);
    };

    assimil8orEditorComponent.init (rootTree);
    assimil8orValidatorComponent.init (rootTree);
    fileViewComponent.init (rootTree);
    presetListComponent.init (rootTree);
    bottomStatusWindow.init (rootTree);
    currentFolderComponent.init (rootTree);
    midiConfigComponent.init (rootTree);

    presetListEditorSplitter.setComponents (&presetListComponent, &assimil8orEditorComponent);
    presetListEditorSplitter.setHorizontalSplit (false);
    folderBrowserEditorSplitter.setComponents (&fileViewComponent, &presetListEditorSplitter);
    folderBrowserEditorSplitter.setHorizontalSplit (false);
    topAndBottomSplitter.setComponents (&folderBrowserEditorSplitter, &assimil8orValidatorComponent);
    topAndBottomSplitter.setHorizontalSplit (true);

    for (auto* splitter : { &presetListEditorSplitter, &folderBrowserEditorSplitter, &topAndBottomSplitter })
        splitter->onLayoutChange = [this] { savePaneSizes (); };

    // each divider stops where a pane would get smaller than its content needs
    constexpr auto margin = SplitWindowComponent::margin;
    presetListEditorSplitter.setMinimumPaneSizes (presetListMinimumWidth, Assimil8orEditorComponent::minimumWidth);
    // The inner splitter's minimum extent is read here, so its own minimums must be set first.
    folderBrowserEditorSplitter.setMinimumPaneSizes (fileViewMinimumWidth, presetListEditorSplitter.getMinimumExtent ());
    // (the editor lies inside the middle and the inner split, each with a margin round it)
    topAndBottomSplitter.setMinimumPaneSizes (Assimil8orEditorComponent::minimumHeight + 4 * margin, validatorMinimumHeight);

    restorePaneSizes ();

    addAndMakeVisible (currentFolderComponent);
    addAndMakeVisible (topAndBottomSplitter);
    // Added without being made visible; it comes after the splitter and shares its bounds, so it
    // covers the panes once shown.
    addChildComponent (midiConfigComponent);
    addAndMakeVisible (bottomStatusWindow);

    fileViewComponent.loadSampleIntoCurrentZone = [this] (juce::File sampleFile)
    {
        assimil8orEditorComponent.loadSampleIntoCurrentZone (sampleFile.getFullPathName ());
    };

    // The window may keep the size set above, so lay the children out now.
    resized ();
}

int MainComponent::getMinimumWidth () const noexcept
{
    // The 6 is the 3 pixel gap that resized leaves on the left and on the right of the panes.
    return folderBrowserEditorSplitter.getMinimumExtent () + 6;
}

int MainComponent::getMinimumHeight () const noexcept
{
    // Both bars and the 3 pixel gaps above and below the panes are added; this must change
    // together with resized.
    return topAndBottomSplitter.getMinimumExtent () + 2 * barHeight + 6;
}

void MainComponent::restorePaneSizes ()
{
    // The order inner, middle, outer has to match the arguments in savePaneSizes, or the dividers
    // would swap positions on the next start.
    const auto [inner, middle, outer] = guiProperties.getPaneSizes ();
    presetListEditorSplitter.setSplitOffset (inner);
    folderBrowserEditorSplitter.setSplitOffset (middle);
    topAndBottomSplitter.setSplitOffset (outer);
}

void MainComponent::savePaneSizes ()
{
    // A move of any one divider stores all three offsets, since the settings take them as one set.
    guiProperties.setPaneSizes (presetListEditorSplitter.getSplitOffset (),
                                folderBrowserEditorSplitter.getSplitOffset (),
                                topAndBottomSplitter.getSplitOffset ());
}

void MainComponent::paint (juce::Graphics&)
{
}

void MainComponent::paintOverChildren (juce::Graphics&)
{
    // The framework calls this after the children have painted, so the probe is told only once the
    // content has been drawn.
    StartupProbe::contentPainted ();
}

void MainComponent::resized ()
{
    const auto w = getWidth ();
    const auto h = getHeight ();
    // In a window lower than two bars the top bar takes its height first and the bottom bar gets
    // what is left, down to zero.
    const auto top = juce::jmin (h, barHeight);
    const auto bottom = juce::jmin (h - top, barHeight);

    currentFolderComponent.setBounds (0, 0, w, top);
    bottomStatusWindow.setBounds (0, h - bottom, w, bottom);

    const juce::Rectangle<int> panes (3, top + 3, juce::jmax (0, w - 6), juce::jmax (0, h - top - bottom - 6));
    topAndBottomSplitter.setBounds (panes);
    midiConfigComponent.setBounds (panes);
}
