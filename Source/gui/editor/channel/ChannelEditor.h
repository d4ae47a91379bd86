#pragma once

#include "app/AppProperties.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ZoneList.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "audio/AudioPlayerProperties.h"
#include "audio/SampleManagerProperties.h"
#include "gui/editor/AREnvelopeComponent.h"
#include "gui/editor/AREnvelopeProperties.h"
#include "gui/editor/WaveformDisplay.h"
#include "gui/editor/channel/ChannelParameterTable.h"
#include "gui/editor/zone/ZoneEditor.h"
#include "gui/editor/zone/ZoneSideKeeper.h"
#include "gui/widgets/CustomComboBox.h"
#include "gui/widgets/CustomTextButton.h"
#include "gui/widgets/CustomTextEditor.h"
#include "gui/widgets/CvInputComboBox.h"
#include "gui/widgets/CvOffsetTextEditor.h"
#include "gui/widgets/LazyTabContent.h"
#include "gui/widgets/NoArrowComboBoxLnF.h"
#include "gui/widgets/TabbedComponentWithChangeCallback.h"
#include "gui/widgets/TransparantOverlay.h"
#include "gui/widgets/ZonesTabbedLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class EditManager;

// The panel of one channel of the edited preset: a widget for each of the channel's forty
// parameters (ChannelParameterTable), the attack/release envelope view, the waveform of the
// selected zone, the eight zone tabs with their zone editors and the TOOLS button.
//
// Widgets keep no model values. An edit writes the channel without the editor's own callback;
// a change of the channel made anywhere else reaches the widgets through that callback, which
// shows the value without writing anything back. Every parameter widget has a right-click menu
// with "Clone" (to the other channels), "Default" and "Revert"; a CV pair's input selector and
// amount field each act on their own half of the pair. While the channel is the right half of a
// stereo pair (channel mode "Stereo/Right") every editing widget but the mode selector is
// disabled and a dimming overlay covers the panel.
//
// Every child carries its name as its component ID ("pitchTextEditor", "pitchCVComboBox",
// "reverseButton", "pitchLabel", "zoneTabs", ...).
class ChannelEditor : public juce::Component
{
public:
    // Which half of a parameter a menu acts on: the whole value, or one half of a CV pair.
    enum class ParameterPart
    {
        value,
        cvInput,
        amount
    };

    using CloneAction = std::function<void (ChannelProperties& destination)>;
    using ChannelPredicate = std::function<bool (ChannelProperties& channel)>;

    ChannelEditor ();
    ~ChannelEditor () override;

    // Called by the TOOLS button with the channel's index; may stay empty.
    std::function<void (int channelIndex)> displayToolsMenu;

    // Binds the panel to channel 'channelTree' of the "edit" preset ('uneditedChannelTree' is the
    // same channel of "unedited"); 'rootTree' is the application's "Root" tree. The zone copy
    // buffer tree and its has-data flag belong to the preset editor and are shared by the eight
    // panels. Called once per panel, on the message thread.
    void init (juce::ValueTree channelTree, juce::ValueTree uneditedChannelTree, juce::ValueTree rootTree,
               juce::ValueTree copyBufferZoneTree, bool* copyBufferHasData);

    // Loads one sample file into the zone of the current zone tab.
    void loadSampleIntoCurrentZone (juce::String fileName);

    int getChannelIndex () const noexcept { return channelIndex; }
    TabbedComponentWithChangeCallback& getZoneTabs () noexcept { return zoneTabs; }
    // The zone editor of a zone tab, built (and bound, once the panel is) when its tab is first
    // shown or it is first asked for.
    ZoneEditor& getZoneEditor (int zoneIndex) { return ensureZoneEditor (zoneIndex); }
    bool isZoneEditorBuilt (int zoneIndex) const { return zoneTabContents[(size_t) zoneIndex].getContent () != nullptr; }

    // The right-click menu of one parameter widget: "Clone" (to each other channel and "To All"),
    // "Default" and "Revert", acting on 'part' of 'parameter'. Each action reads its values when
    // it is chosen; nothing is clamped.
    juce::PopupMenu createParameterMenu (const juce::Identifier& parameter, ParameterPart part);

    // The menu of "Clone" (a submenu offering every other channel), then "Default" and "Revert"
    // when those actions are set.
    juce::PopupMenu createChannelCloneMenu (CloneAction cloneAction, std::function<void ()> defaultAction,
                                            std::function<void ()> revertAction);
    // The "Clone" submenu: "To Channel n" for each other channel that 'targetPredicate' accepts,
    // in ascending order, then "To All" (every other channel) when 'toAllPredicate' accepts at
    // least one of them. A clone writes through a temporary wrapper that does not listen, so
    // every listener of the destination channel hears of it.
    juce::PopupMenu createChannelCloneToMenu (CloneAction cloneAction, ChannelPredicate targetPredicate,
                                              ChannelPredicate toAllPredicate);

    // The menu of a zone editor's TOOLS button: "Balance" (the used zones' minimum voltages laid
    // out as "5V", "10V", "Kbd" or "Maj"), "Edit" ("Copy", "Paste", "Insert", "Delete"),
    // "Explode" (the zone's sample sliced over 2 or more zones) and "Flip" (a run of zones put
    // in reverse order). Every action brings the zone tabs up to date. Empty while unbound.
    juce::PopupMenu createZoneToolsMenu (int zoneIndex);

    // Builds the editor of the selected zone tab when it is shown (ZoneEditor is built only for
    // the tabs that have been shown, or asked for); the panel calls it whenever it may have come
    // into view.
    void buildShownZoneEditor ();

    // Locks the panel (and its zone editors) while the channel mode is "Stereo/Right".
    void updateWidgetsForChannelMode ();
    // Stops the audition player.
    void stopAudition ();

    void visibilityChanged () override;
    void paint (juce::Graphics& g) override;
    void resized () override;

private:
    // The widgets of one parameter, by its row's kind.
    struct ParameterWidgets
    {
        explicit ParameterWidgets (const ChannelParameterTable::Row& parameterRow) : row (parameterRow) {}

        const ChannelParameterTable::Row& row;
        std::unique_ptr<CustomTextEditorDouble> numberEditor;
        std::unique_ptr<CustomTextEditorInt> integerEditor;
        std::unique_ptr<CvInputChannelComboBox> cvInputComboBox;
        std::unique_ptr<CvOffsetTextEditor> amountEditor;
        std::unique_ptr<CustomComboBox> comboBox;
        std::unique_ptr<CustomTextButton> button;

        // the widgets in the panel's order (a CV pair's selector first)
        std::vector<juce::Component*> getComponents () const;
    };

    void setupLabels ();
    void setupParameterWidgets ();
    template <typename Value>
    void setupValueEditor (CustomTextEditor<Value>& editor, const ChannelParameterTable::Row& row, const juce::String& toolTip);
    void setupCvPair (ParameterWidgets& widgets, const juce::String& toolTip);
    void setupChoice (ParameterWidgets& widgets, const juce::String& toolTip);
    CvInputChannelComboBox& setupCvInputComboBox (ParameterWidgets& widgets, const juce::String& toolTip, ParameterPart part);
    void setupToggle (ParameterWidgets& widgets, const juce::String& toolTip);
    void setupTextEditor (juce::TextEditor& textEditor, const juce::String& name, const juce::String& inputFilter, const juce::String& toolTip);
    void setupZoneTabs ();
    void setupChannelPropertiesCallbacks ();

    ParameterWidgets* findParameterWidgets (const juce::Identifier& parameter) const;

    // model -> widgets: shows the stored value, writing nothing
    void parameterDataChanged (const juce::Identifier& parameter);
    void parameterDataChanged (ParameterWidgets& widgets);
    // a CV input chosen from the list
    void cvInputChosen (ParameterWidgets& widgets);
    // what a change of the channel mode or of loopLengthIsEnd does besides its own widget
    void parameterUiChanged (const ChannelParameterTable::Row& row);
    // one mouse step of a choice: the stored choice moves and the widget follows the model
    void stepChoice (ParameterWidgets& widgets, int selectedIndex, int numItems, DragSpeed speed, int direction);
    void showParameterMenu (const juce::Component& widget, const juce::Identifier& parameter, ParameterPart part);
    void cloneToChannels (const std::vector<int>& channelIndices, const CloneAction& cloneAction);

    void setEnvelopePercent (const juce::Identifier& parameter, double value);
    void envelopeDragged (const juce::Identifier& parameter, double percent);

    // the children that the Stereo/Right lock disables
    std::vector<juce::Component*> getStereoRightLockedComponents () const;

    // zone tabs
    void zoneTabChanged ();
    // Enables the tabs of the used zones and of the first free zone after them, and moves the
    // selection off a disabled tab.
    void ensureProperZoneIsSelected ();
    // "n" for an unused zone, "n", a carriage return and the signed minimum voltage for a used one.
    void updateAllZoneTabNames ();
    // Colours each built zone editor's minimum voltage again by the channel's zones.
    void updateMinVoltageRanges ();
    void showZoneToolsMenu (int zoneIndex);
    ZoneEditor& ensureZoneEditor (int zoneIndex);
    void bindZoneEditor (int zoneIndex);

    // The channel's zones as a list; needs the edit manager, so the panel must be bound.
    ZoneList getZoneList ();
    // Runs a zone list operation on the channel's zones and brings the tabs up to date.
    void changeZones (const std::function<void (ZoneList& zones)>& operation);

    AppProperties appProperties;
    ChannelProperties channelProperties;
    ChannelProperties uneditedChannelProperties;
    ChannelProperties defaultChannelProperties;
    ChannelProperties minChannelProperties;
    ChannelProperties maxChannelProperties;
    ZoneProperties defaultZoneProperties;
    ZoneProperties copyBufferZoneProperties;
    SampleManagerProperties sampleManagerProperties;
    bool* copyBufferHasData { nullptr };
    AudioPlayerProperties audioPlayerProperties;
    EditManager* editManager { nullptr };
    int channelIndex { -1 };

    juce::Label zonesLabel;
    juce::Label zoneMaxVoltageLabel;
    TabbedComponentWithChangeCallback zoneTabs { juce::TabbedButtonBar::TabsAtLeft };
    juce::TextButton toolsButton;
    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<std::unique_ptr<ParameterWidgets>> parameterWidgets;
    TransparantOverlay stereoRightOverlay;
    AREnvelopeComponent arEnvelopeComponent;
    AREnvelopeProperties arEnvelopeProperties;
    juce::SharedResourcePointer<NoArrowComboBoxLnF> noArrowComboBoxLnF;   // shared with the CV selectors
    ZonesTabbedLookAndFeel zonesTabbedLookAndFeel;
    WaveformDisplay waveformDisplay;
    // what init bound the panel to, kept for the zone editors built later
    juce::ValueTree boundRootTree;
    std::array<LazyTabContent<ZoneEditor>, 8> zoneTabContents;
    // the zone editors' one change of their own accord, kept for the zones whose editor is not built
    std::array<ZoneSideKeeper, 8> zoneSideKeepers;
    std::array<ZoneProperties, 8> zoneProperties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelEditor)
};
