#pragma once

#include "app/AppProperties.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "audio/AudioPlayerProperties.h"
#include "audio/SampleProperties.h"
#include "gui/editor/LoopPointsView.h"
#include "gui/editor/zone/ZoneSampleDrop.h"
#include "gui/widgets/CustomTextEditor.h"
#include "gui/widgets/FileSelectLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class AudioManager;
class EditManager;
class ParameterToolTipData;

// The panel of one zone of a channel of the edited preset: the zone's sample file (and the side
// used from a stereo file), its sample and loop points, minimum voltage and pitch and level
// offsets. It keeps no copy of a model value: its widgets write through the zone's wrapper and
// its change callbacks bring the widgets up to date, whoever changed the zone.
//
// The value editors and the audition buttons are usable only while the zone's sample is loaded
// and the channel is not the right half of a stereo pair; empty points are read as ZonePoints
// says. Every value has a right-click menu to clone it into other zones of the channel, reset it
// to its default or revert it to the unedited preset.
//
// Audio files dropped on the panel are assigned to the zone (several to a run of zones from this
// zone, or from zone 1 when dropped on the upper half). "ONCE" and "LOOP" audition the zone
// through the shared "AudioPlayer" tree; every panel shows the player's state on its buttons.
class ZoneEditor : public juce::Component,
                   public juce::FileDragAndDropTarget
{
public:
    // Calls onClick on a mouse press with any button on the components it listens to.
    class ClickListener : public juce::MouseListener
    {
    public:
        std::function<void ()> onClick;
        void mouseDown (const juce::MouseEvent& e) override;
    };

    // The zone's values with a right-click menu.
    enum class Parameter
    {
        sample,
        sampleStart,
        sampleEnd,
        loopStart,
        loopLength,
        minVoltage,
        pitchOffset,
        levelOffset
    };

    using CloneAction = std::function<void (ZoneProperties& destinationZone, SampleProperties& destinationSample)>;
    using ClonePredicate = std::function<bool (ZoneProperties& destinationZone, SampleProperties& destinationSample)>;

    // Built unbound, every value editor disabled.
    ZoneEditor ();
    ~ZoneEditor () override;

    // Binds to one zone of the "edit" preset, the same zone of the "unedited" preset and the
    // application's "Root" tree (its "PersistentRoot" holds "App", its "RuntimeRoot" the
    // "SystemServices", "AudioPlayer" and "SampleManager" trees). Once per panel; ends by showing
    // the zone's current sample state.
    void init (juce::ValueTree zoneTree, juce::ValueTree uneditedZoneTree, juce::ValueTree rootTree);

    // True while the channel is the right half of a stereo pair: the value editors, the audition
    // buttons and TOOLS are then locked. Otherwise TOOLS is usable and the others follow the
    // sample's state.
    void setStereoRightMode (bool isStereoRight);

    // The channel's "loopLengthIsEnd": the fourth point editor then shows and edits the loop end.
    void setLoopLengthIsEnd (bool loopLengthIsEnd);
    // Colours the minimum voltage again by the channel's other zones: the channel editor calls it
    // whenever a zone's sample or minimum voltage changes.
    void minVoltageRangeChanged ();

    // Assigns the files (full path names) to this channel's zones from startZone (0 to 7) on, in
    // ascending order of their paths; stops any audition first. Files that cannot be read or
    // converted are passed over and named in a "Conversion Failed" alert. False when nothing
    // was assigned.
    bool loadSamples (int startZone, const juce::StringArray& files);

    // Shows an alert and calls back with the button chosen; the framework's asynchronous alert
    // window unless replaced.
    std::function<void (const juce::MessageBoxOptions& options, std::function<void (int result)> onAnswer)> showMessageBox;

    // What "ONCE" and "LOOP" say when no audio device is open to play on.
    static inline const juce::String noAudioDeviceTitle { "No Audio Device" };
    static inline const juce::String noAudioDeviceMessage {
        "No audio device is open, so the sample cannot be heard.\r\n\r\n"
        "Choose an audio output device with SETTINGS at the bottom right of the main window." };

    // The reaction to the sample cache's status of this zone.
    void sampleStatusChanged (SampleStatus status);

    // Makes the sample points (0) or the loop points (1) the active region.
    void setSamplePointsSelector (int selector, bool force);

    // The right-click menu of a value as it would open now; none when it does not open (the file
    // and minimum-voltage menus of a zone without a sample).
    std::optional<juce::PopupMenu> createParameterMenu (Parameter parameter);
    // Opens that menu at the mouse position.
    void zoneParameterMenu (Parameter parameter);

    // Builds a value's menu: the entries of existingMenu, then (with a clone action) "Clone" with
    // "To Zone n" for each other zone that canCloneToZone accepts and "To All" for the other
    // zones that canCloneToAll accepts, then (with a default action) "Default", then "Revert".
    juce::PopupMenu createZoneEditMenu (juce::PopupMenu existingMenu, CloneAction cloneAction, std::function<void ()> defaultAction,
                                        std::function<void ()> revertAction, ClonePredicate canCloneToZone, ClonePredicate canCloneToAll);

    // Turns a clone action into the function EditManager::forZones calls with a zone's tree and
    // its sample tree: both are wrapped, without listening, for the action.
    static std::function<void (juce::ValueTree zone, juce::ValueTree sample)> forZoneAndSampleProperties (const CloneAction& action);

    // Called by TOOLS with the zone's index; set by the owning channel editor.
    std::function<void (int zoneIndex)> displayToolsMenu;
    // Set by the channel editor: empties the zone as its zone menu's "Delete" does, moving the
    // later used zones up and keeping the voltage rules. "Revert" of the file uses it when the
    // zone had no sample as loaded, so no gap is left among the used zones.
    std::function<void (int zoneIndex)> emptyZone;

    // The loop length (or, in loop-end mode, the loop end) as its editor shows it.
    juce::String formatLoopLength (double loopLength) const;
    // The resolution a loop length is stored with: at least 4, finer for shorter loops.
    static double snapLoopLength (double loopLength);
    // Whether a side asked of a zone is the right side of its loaded one-channel sample, which
    // the panel stores as the left side (0) at once.
    static bool isRightSideOfMonoSample (const SampleProperties& sample, int side);

    bool isLoopLengthIsEnd () const noexcept { return loopLengthIsEnd; }
    int getSamplePointsSelector () const noexcept { return samplePointsSelector; }
    juce::Rectangle<int> getActivePointsBackground () const { return *activePointsBackground; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized () override;

    // juce::FileDragAndDropTarget: the whole panel takes audio files (full path names).
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    const ZoneSampleDrop& getSampleDrop () const noexcept { return sampleDrop; }

private:
    struct OffsetRow;

    // The zero-crossing submenu of a point editor (searching the zone's sample left or right of
    // the point); the point menus put it before their own entries. Empty until the search tools
    // are in place.
    juce::PopupMenu createZeroCrossingMenu (std::function<juce::int64 ()> getValue, std::function<juce::int64 ()> getLowerLimit,
                                            std::function<juce::int64 ()> getUpperLimit, std::function<void (juce::int64)> setValue);

    void setupPlayButton (juce::TextButton& button, const juce::String& text, const juce::String& otherText, int playState);
    // The player's state changed: the buttons follow it on the message thread.
    void playStateChanged (AudioPlayerProperties::PlayState playState);
    void updatePlayButtons (AudioPlayerProperties::PlayState playState);
    // The zone a drop that starts at this panel's zone really starts at: files never leave a gap
    // below the used zones.
    int getDropStartZone () const;
    void setLoopStartFromMenu (juce::int64 loopStart);
    void setupValueRows (const ParameterToolTipData& toolTips);
    void setupPointEditors ();
    void setupOffsetEditors ();
    void setupZoneCallbacks ();
    void updateEditorEnabling ();

    juce::int64 getSampleLength () const;
    bool isSampleLoaded () const;
    std::function<juce::int64 (DragSpeed)> makePointStep () const;

    void sampleDataChanged (const juce::String& sample);
    void sideDataChanged (int side);
    void sampleStartDataChanged (std::optional<juce::int64> sampleStart);
    void sampleEndDataChanged (std::optional<juce::int64> sampleEnd);
    void loopStartDataChanged (std::optional<juce::int64> loopStart);
    void loopLengthDataChanged (std::optional<double> loopLength);
    void minVoltageDataChanged (double minVoltage);
    void pitchOffsetDataChanged (double pitchOffset);
    void levelOffsetDataChanged (double levelOffset);

    void sideUiChanged (int side);
    void sampleStartUiChanged (juce::int64 sampleStart);
    void sampleEndUiChanged (juce::int64 sampleEnd);
    void loopStartUiChanged (juce::int64 loopStart);
    void loopLengthUiChanged (double loopLength);
    void minVoltageUiChanged (double minVoltage);
    void pitchOffsetUiChanged (double pitchOffset);
    void levelOffsetUiChanged (double levelOffset);

    void updateSideButtons (int side);
    void updateSampleFileState (const juce::String& sample);
    void refreshPointEditors ();
    void updateLoopPointsView ();

    // The file of a sample name inside the current card folder; invalid for a name that leaves it.
    juce::File getSampleFileInFolder (const juce::String& sampleName) const;
    void revertSample ();
    void revertSampleStart ();
    void defaultLoopStart ();
    void cloneLoopStart (ZoneProperties& destinationZone, SampleProperties& destinationSample);
    std::function<void ()> guarded (std::function<void ()> action);

    std::optional<juce::PopupMenu> createSampleMenu ();
    juce::PopupMenu createSampleStartMenu ();
    juce::PopupMenu createSampleEndMenu ();
    juce::PopupMenu createLoopStartMenu ();
    juce::PopupMenu createLoopLengthMenu ();
    std::optional<juce::PopupMenu> createMinVoltageMenu ();
    juce::PopupMenu createOffsetMenu (const OffsetRow& row);
    const OffsetRow& getOffsetRow (Parameter parameter) const;

    AppProperties appProperties;
    AudioPlayerProperties audioPlayerProperties;
    ZoneProperties zoneProperties;
    ZoneProperties uneditedZoneProperties;
    ZoneProperties minZoneProperties;
    ZoneProperties maxZoneProperties;
    SampleProperties sampleProperties;
    ChannelProperties parentChannelProperties;
    EditManager* editManager = nullptr;
    AudioManager* audioManager = nullptr;
    int zoneIndex = -1;
    int channelIndex = -1;
    bool isStereoRight = false;
    bool loopLengthIsEnd = false;
    ZoneSampleDrop sampleDrop;

    LoopPointsView loopPointsView;
    juce::TextButton oneShotPlayButton;
    juce::TextButton loopPlayButton;
    juce::TextButton toolsButton;
    juce::Rectangle<int> samplePointsBackground;
    juce::Rectangle<int> loopPointsBackground;
    juce::Rectangle<int>* activePointsBackground = &samplePointsBackground;

    juce::Label levelOffsetLabel;
    CustomTextEditorDouble levelOffsetTextEditor;
    juce::Label loopLengthLabel;
    CustomTextEditorDouble loopLengthTextEditor;
    juce::Label loopStartLabel;
    CustomTextEditorInt64 loopStartTextEditor;
    juce::Label minVoltageLabel;
    CustomTextEditorDouble minVoltageTextEditor;
    juce::Label pitchOffsetLabel;
    CustomTextEditorDouble pitchOffsetTextEditor;
    juce::TextButton leftSideButton;
    juce::TextButton rightSideButton;
    juce::Label sampleFileNameLabel;
    FileSelectLabel sampleFileNameSelectLabel;
    juce::Label sampleEndLabel;
    CustomTextEditorInt64 sampleEndTextEditor;
    juce::Label sampleStartLabel;
    CustomTextEditorInt64 sampleStartTextEditor;
    ClickListener samplePointsClickListener;
    ClickListener loopPointsClickListener;
    int samplePointsSelector = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoneEditor)
};
