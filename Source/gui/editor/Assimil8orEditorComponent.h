#pragma once

#include "app/AppProperties.h"
#include "app/GuiControlProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "audio/AudioPlayerProperties.h"
#include "audio/SampleManagerProperties.h"
#include "gui/editor/PresetImportExport.h"
#include "gui/editor/channel/ChannelEditor.h"
#include "gui/editor/zone/ZoneSideKeeper.h"
#include "gui/widgets/CustomComboBox.h"
#include "gui/widgets/CustomTextEditor.h"
#include "gui/widgets/CvInputComboBox.h"
#include "gui/widgets/LazyTabContent.h"
#include "gui/widgets/WindowDecorator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class EditManager;

// The editor of the "edit" preset (right-hand pane of the main window): the preset's number and
// name, its MIDI setup, the CV input of the Data 2 knob, the CV input and width of the four
// crossfade groups, and the eight channels on tabs ("CH 1", or "CH 1-L" and "R-CH 2" for a
// stereo pair).
//
// Widgets keep no model values: each one writes the "edit" preset through its wrapper, without
// the editor's own callback, and the wrapper's callbacks bring the widgets up to date whoever
// changed the preset. SAVE is enabled, checked every 250 ms, exactly while "edit" differs from
// "unedited" and a preset slot of the current card folder is loaded; it writes the loaded slot's
// file and only then takes "edit" as the new "unedited", so a failed write leaves the edits
// marked as unsaved. Before another preset is opened, another folder entered, a preset imported
// or the application quits, the unsaved-edits guard asks while "edit" differs from "unedited".
class Assimil8orEditorComponent : public juce::Component,
                                  private juce::Timer
{
public:
    static constexpr int numChannels = 8;
    static constexpr int numXfadeGroups = 4;

    Assimil8orEditorComponent ();
    ~Assimil8orEditorComponent () override;

    // Binds to the application's "Root" tree; once, on the message thread.
    void init (juce::ValueTree rootTree);

    // Runs 'continueAction' at once when nothing is edited; otherwise asks first ("Continue
    // (lose changes)" or "Cancel") and runs exactly one of the two actions from the message
    // queue once the box has gone (Cancel, Escape or closing the box run 'cancelAction').
    void overwritePresetOrCancel (std::function<void ()> continueAction, std::function<void ()> cancelAction);

    // Puts one sample file (a full path) into the zone on screen.
    void loadSampleIntoCurrentZone (juce::String fileName);

    bool isPresetEdited () const;

    // The file SAVE writes: the file of the loaded preset slot (the head of the recent-file list)
    // when it is a preset file of the current card folder, else no file (SAVE is then disabled).
    juce::File getSaveTarget () const;

    // Commits the field being typed into, writes "edit" into the save target and makes it the
    // "unedited" preset. A missing target, a channel the file would leave out or a failed write
    // shows a "Save Failed" box and changes nothing. When the target no longer holds what the
    // preset was loaded from (another program changed, replaced or removed it, or made the file
    // of an empty slot), a "Preset File Changed" box asks first: "Overwrite" writes, "Cancel"
    // (also Return and Escape) changes nothing. Returns whether it was written now (false while
    // it asks).
    bool save ();

    // The channels ("channel 2") whose zone 1 names no sample while a later zone does: the preset
    // file writes a channel only from its zone 1 on, so SAVE refuses such a preset.
    static juce::StringArray getChannelsTheFileWouldLeaveOut (juce::ValueTree presetTree);

    // The text of a crossfade width: 1.0 "1.0V", 0.5 ".50V", 10.0 "10.V".
    static juce::String formatXfadeWidth (double width);
    // The tab name of a channel of a preset: "CH n", "CH n-L" for the left channel of a stereo
    // pair (a sample in zone 1 and the next channel in mode "Stereo/Right"), "R-CH n" for the
    // right channel.
    static juce::String getChannelTabName (juce::ValueTree presetTree, int channelIndex);

    // The menus as they would open now.
    juce::PopupMenu createPresetToolsMenu ();
    juce::PopupMenu createChannelToolsMenu (int channelIndex);
    juce::PopupMenu createXfadeCvMenu (int group);
    juce::PopupMenu createXfadeWidthMenu (int group);
    juce::PopupMenu createData2asCvMenu ();

    // Copies channel 'channelIndex' (settings and zones) into the next 'channelCount' - 1
    // channels and gives each of the 'channelCount' channels one slice of every loaded sample:
    // slice j of a sample of L frames runs from j * (L / channelCount), looping over the slice.
    // Zones whose sample is not loaded keep their points.
    void explodeChannel (int channelIndex, int channelCount);

    // Import and export of the edited preset, opened from the preset tools menu: a zip file with
    // the preset and its samples, or the preset file alone. Each opener shows its file chooser
    // (kept in fileChooser) at once; the menu runs the unsaved-edits guard before either importer.
    // The importers replace only "edit" (which keeps its number), so SAVE then writes the import
    // into the loaded slot. Not in place yet: the four do nothing.
    void importSettingsAndSamples ();
    void importSettingsOnly ();
    void exportSettingsAndSamples ();
    void exportSettingsOnly ();

    // What each of the four choosers runs when it closes, given what it returned (public for
    // tests). A cancelled chooser changes nothing. The zip importer asks before it replaces a
    // different sample file of the card; the zip exporter asks before it replaces a file that
    // the chooser did not warn about (the name it was given plus ".zip"). Failures and what was
    // left out are shown in a box.
    void importFromZip (const juce::Array<juce::URL>& chooserResults);
    void importFromPresetFile (const juce::Array<juce::URL>& chooserResults);
    void exportToZip (const juce::Array<juce::URL>& chooserResults);
    void exportToPresetFile (const juce::Array<juce::URL>& chooserResults);

    // Widgets, for tests.
    juce::Label& getPresetNumberLabel () noexcept { return presetNumberLabel; }
    juce::TextEditor& getNameEditor () noexcept { return nameEditor; }
    CustomComboBox& getMidiSetupComboBox () noexcept { return midiSetupComboBox; }
    CvInputGlobalComboBox& getData2asCvComboBox () noexcept { return data2asCvComboBox; }
    CvInputGlobalComboBox& getXfadeCvComboBox (int group) { return xfadeGroups[(size_t) group].xfadeCvComboBox; }
    CustomTextEditorDouble& getXfadeWidthEditor (int group) { return xfadeGroups[(size_t) group].xfadeWidthEditor; }
    juce::TextButton& getSaveButton () noexcept { return saveButton; }
    juce::TextButton& getPresetToolsButton () noexcept { return presetToolsButton; }
    juce::TabbedComponent& getChannelTabs () noexcept { return channelTabs; }
    // The panel of a channel; built here when its tab has not been shown yet.
    ChannelEditor& getChannelEditor (int channelIndex) { return ensureChannelEditor (channelIndex); }
    // Whether the panel of a channel has been built (its tab shown, or the panel asked for).
    bool isChannelEditorBuilt (int channelIndex) const { return channelTabContents[(size_t) channelIndex].getContent () != nullptr; }

    void paint (juce::Graphics& g) override;
    void resized () override;

    // The smallest size at which every control lies inside the editor and none covers another.
    static constexpr int minimumWidth = 771;
    static constexpr int minimumHeight = 460;

private:
    // Never less than 57; wide enough for the longest caption.
    int getPresetNumberLabelWidth ();

    struct XfadeGroup
    {
        juce::Label xfadeGroupLabel;
        juce::Label xfadeCvLabel;
        CvInputGlobalComboBox xfadeCvComboBox;
        juce::Label xfadeWidthLabel;
        CustomTextEditorDouble xfadeWidthEditor;
    };

    void timerCallback () override;
    void onSystemRequestedQuit ();

    void setupWidgets ();
    void setupCvInputComboBox (CvInputGlobalComboBox& comboBox, const juce::Identifier& property, std::function<void ()> showMenu);
    void setupXfadeWidthEditor (int group);
    void setupPresetPropertiesCallbacks ();
    void showPresetValues ();
    void showMidiSetup (int midiSetup);
    void showXfadeWidth (int group, double width);
    void stepXfadeWidth (int group, DragSpeed speed, int direction);
    void updateAllChannelTabNames ();
    void showSaveFailure (const juce::String& message);
    bool writeSaveTarget (const juce::File& target);

    void showPresetToolsMenu ();
    void showChannelToolsMenu (int channelIndex);
    void showXfadeCvMenu (int group);
    void showXfadeWidthMenu (int group);
    void showData2asCvMenu ();
    // The crossfade CV or width menu of a group: "Clone" to each other group and "To All",
    // "Default" and "Revert"; 'properties' are the four groups' properties of that kind.
    template <typename Value>
    juce::PopupMenu createXfadeMenu (int group, const std::array<juce::Identifier, numXfadeGroups>& properties);
    void cloneMinVoltages (ChannelProperties& sourceChannel, ChannelProperties& destinationChannel) const;

    using ChooserHandler = void (Assimil8orEditorComponent::*) (const juce::Array<juce::URL>&);
    void launchFileChooser (const juce::String& title, const juce::String& filePatterns, int flags, ChooserHandler handler);
    PresetImportExport makePresetImportExport ();
    void unpackZip (std::shared_ptr<PresetImportExport::ZipImport> zipImport, PresetImportExport::DifferentFiles differentFiles);
    void writeZip (const juce::File& zipFile);
    void showImportExportOutcome (const juce::String& operation, const PresetImportExport::Report& report);
    // The action, run only while the editor still exists.
    std::function<void ()> guarded (std::function<void (Assimil8orEditorComponent&)> action);

    RuntimeRootProperties runtimeRootProperties;
    AppProperties appProperties;
    AudioPlayerProperties audioPlayerProperties;
    GuiControlProperties guiControlProperties;
    PresetProperties presetProperties;
    PresetProperties uneditedPresetProperties;
    PresetProperties defaultPresetProperties;
    PresetProperties minPresetProperties;
    PresetProperties maxPresetProperties;
    ChannelProperties defaultChannelProperties;
    ChannelProperties copyBufferChannelProperties;
    ZoneProperties copyBufferZoneProperties;
    SampleManagerProperties sampleManagerProperties;
    juce::ValueTree presetManagerTree;
    bool channelCopyBufferHasData { false };
    bool zoneCopyBufferHasData { false };
    EditManager* editManager { nullptr };
    std::unique_ptr<juce::FileChooser> fileChooser;

    juce::Label presetNumberLabel;
    juce::TextButton saveButton;
    juce::TextButton presetToolsButton;
    juce::TabbedComponent channelTabs { juce::TabbedButtonBar::TabsAtTop };
    WindowDecorator windowDecorator;
    juce::TextEditor nameEditor;
    juce::Label midiSetupLabel;
    CustomComboBox midiSetupComboBox;
    juce::Label data2asCvLabel;
    CvInputGlobalComboBox data2asCvComboBox;
    juce::Label xfadeGroupsLabel;
    std::array<XfadeGroup, numXfadeGroups> xfadeGroups;

    // The content of a channel tab: its channel editor, the largest part of the window, is built
    // when the tab is first shown or the editor is first asked for, and bound to the trees the
    // preset editor was given.
    using ChannelTab = LazyTabContent<ChannelEditor>;

    ChannelEditor& ensureChannelEditor (int channelIndex);
    void bindChannelEditor (int channelIndex);

    // Until a channel's panel is built, these keep the zone panels' one change of their own
    // accord (ZoneSideKeeper) for the channel's zones.
    void keepZoneSides (int channelIndex);
    void stopKeepingZoneSides (int channelIndex);
    std::array<std::array<ZoneSideKeeper, SampleManagerProperties::numZonesPerChannel>, numChannels> zoneSideKeepers;

    std::array<ChannelTab, numChannels> channelTabContents;
    // what each channel editor is bound to, kept from init for the editors built later
    juce::ValueTree boundRootTree;
    std::array<juce::ValueTree, numChannels> boundChannelTrees;
    std::array<juce::ValueTree, numChannels> boundUneditedChannelTrees;
    std::array<ChannelProperties, numChannels> channelProperties;
    // zone 1 of each channel, whose sample takes part in the channel tab names
    std::array<ZoneProperties, numChannels> firstZoneProperties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Assimil8orEditorComponent)
};
