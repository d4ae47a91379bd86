/*
 * Edits one preset: its header and footer fields, channel tabs built on demand, tool menus,
 * saving, import and export. init() binds the editor to an edited and an unedited preset tree;
 * widgets write to the edited one, and its callbacks refresh the widgets. SAVE depends on the two
 * differing, and a successful write copies the edited tree over the unedited one. Imports and a
 * requested quit pass through overwritePresetOrCancel(), which first commits text still being
 * typed. Message boxes and file choosers answer later, so their callbacks hold a SafePointer and
 * do nothing once the editor is gone.
 */
#include "Assimil8orEditorComponent.h"

#include "gui/widgets/AlertBox.h"
#include "gui/widgets/PendingTextCommit.h"

#include "app/PersistentRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/FormatDouble.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/ParameterToolTipData.h"
#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "audio/SampleProperties.h"
#include "gui/editor/channel/ChannelParameterTable.h"
#include "gui/widgets/SectionHeaderMenu.h"

namespace
{
    using PP = PresetProperties;

    // A channel in this mode is shown as the right half of a pair, and the channel before it can
    // then be shown as the left half; see getChannelTabName().
    constexpr int stereoRightChannelMode = 2;
    constexpr int numMidiSetups = 9;
    // Edits are found by comparing the preset trees at this interval, so the SAVE button can lag
    // behind an edit by about a quarter of a second.
    constexpr int savePollIntervalMs = 250;
    const juce::Colour tabColour { 0xff555555 };
    const juce::Colour blackText { 0xff000000 };

    // Indexed by group, 0 for A to 3 for D. The callbacks and menus below keep references to the
    // elements of these two arrays, which works because the arrays live as long as the program. A
    // local copy would leave those references dangling.
    const std::array<juce::Identifier, Assimil8orEditorComponent::numXfadeGroups> xfadeCvProperties {
        PP::XfadeACVPropertyId, PP::XfadeBCVPropertyId, PP::XfadeCCVPropertyId, PP::XfadeDCVPropertyId
    };
    const std::array<juce::Identifier, Assimil8orEditorComponent::numXfadeGroups> xfadeWidthProperties {
        PP::XfadeAWidthPropertyId, PP::XfadeBWidthPropertyId, PP::XfadeCWidthPropertyId, PP::XfadeDWidthPropertyId
    };

    // Group 0 gives "A" and group 3 gives "D". The letter also builds the tool tip keys, such as
    // "XfadeBCV", so it has to match the parameter names.
    juce::String groupLetter (int group)
    {
        return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + group));
    }

    juce::ValueTree getParameterPresetVT (const juce::String& name)
    {
        return ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT (name);
    }

    // The printable ASCII characters but "*": what the device takes in a preset name.
    juce::String getNameCharacters ()
    {
        juce::String characters;
        for (auto c = (juce::juce_wchar) ' '; c <= (juce::juce_wchar) '~'; ++c)
            if (c != '*')
                characters += juce::String::charToString (c);
        return characters;
    }

    // The first 'maximum' lines, and how many more there are, for a box that must fit the screen.
    juce::StringArray atMost (juce::StringArray lines, int maximum)
    {
        // With 14 lines and a maximum of 10, more is 4: the last four lines go and "... and 4
        // more" is added, so a shortened list has one line above the maximum. A list within the
        // maximum stays as it is.
        if (const auto more = lines.size () - maximum; more > 0)
        {
            lines.removeRange (maximum, more);
            lines.add ("... and " + juce::String (more) + " more");
        }
        return lines;
    }

    void setupLabel (juce::Label& label, const juce::String& text)
    {
        // JUCE labels have a border by default. Without it these short captions have the whole of
        // the narrow bounds that resized() gives them, 17 to 35 pixels, for their text.
        label.setText (text, juce::dontSendNotification);
        label.setBorderSize ({});
    }
}

Assimil8orEditorComponent::Assimil8orEditorComponent ()
{
    setOpaque (true);
    addAndMakeVisible (presetNumberLabel);

    saveButton.setButtonText ("SAVE");
    saveButton.onClick = [this] { save (); };
    addAndMakeVisible (saveButton);
    saveButton.setTooltip ("Save the current Preset");
    saveButton.setEnabled (false);

    for (auto channelIndex = 0; channelIndex < numChannels; ++channelIndex)
    {
        auto& tab = channelTabContents[(size_t) channelIndex];
        tab.onFirstShown = [this, channelIndex] { ensureChannelEditor (channelIndex); };
        // every change of channel tab ends the audition, whether the panel was built before or
        // not; a zone tab selected while the panel was hidden is built now
        tab.onShown = [this, &tab]
        {
            // A tab can be shown before init() has wrapped the audio player's tree, and there is
            // nothing to stop then.
            if (audioPlayerProperties.getValueTree ().isValid ())
                audioPlayerProperties.setPlayState (AudioPlayerProperties::PlayState::stop, false);
            if (auto* panel = tab.getContent ())
                panel->buildShownZoneEditor ();
        };
        // The last argument leaves ownership with this editor: the tab contents are elements of a
        // member array, and the tab component must not delete them.
        channelTabs.addTab ("CH " + juce::String (channelIndex + 1), tabColour, &tab, false);
    }
    addAndMakeVisible (channelTabs);

    presetToolsButton.setButtonText ("TOOLS");
    presetToolsButton.setTooltip ("Preset Tools");
    presetToolsButton.onClick = [this] { showPresetToolsMenu (); };
    addAndMakeVisible (presetToolsButton);

    // Limits and defaults are read at the moment they are needed, so no callbacks are asked for.
    minPresetProperties.wrap (getParameterPresetVT (ParameterPresetListProperties::MinParameterPresetType), WrapMode::existingOnly, ChangeCallbacks::off);
    maxPresetProperties.wrap (getParameterPresetVT (ParameterPresetListProperties::MaxParameterPresetType), WrapMode::existingOnly, ChangeCallbacks::off);
    defaultPresetProperties.wrap (getParameterPresetVT (ParameterPresetListProperties::DefaultParameterPresetType), WrapMode::existingOnly, ChangeCallbacks::off);
    // The first channel of the default preset serves as the default for whichever channel the
    // tools menu resets.
    defaultChannelProperties.wrap (defaultPresetProperties.getChannelVT (0), WrapMode::existingOnly, ChangeCallbacks::off);

    setupWidgets ();

    startTimer (savePollIntervalMs);
}

Assimil8orEditorComponent::~Assimil8orEditorComponent ()
{
    stopTimer ();
    // Takes the contents out of the tab component while both still exist, so the order in which
    // the members are destroyed does not matter.
    channelTabs.clearTabs ();
}

void Assimil8orEditorComponent::setupWidgets ()
{
    const auto& toolTips = ParameterToolTipData::getEmbeddedToolTips ();
    const auto toolTip = [&toolTips] (const juce::String& parameter) { return toolTips.getToolTip ("Preset", parameter); };

    presetNumberLabel.setText ("Preset _ :", juce::dontSendNotification);

    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setIndents (1, 0);
    nameEditor.setInputRestrictions (12, getNameCharacters ());
    nameEditor.setTooltip (toolTip ("Name"));
    // Runs with each change of the text, so the edited preset follows the typing, and again on
    // Return and on loss of focus. A name coming from the preset is set without a change message
    // and does not come back through here.
    const auto writeName = [this] { presetProperties.setName (nameEditor.getText ()); };
    nameEditor.onTextChange = writeName;
    nameEditor.onReturnKey = writeName;
    nameEditor.onFocusLost = writeName;
    nameEditor.setHasFocusOutline (true);
    addAndMakeVisible (nameEditor);

    midiSetupLabel.setText ("MIDI SETUP", juce::dontSendNotification);
    midiSetupLabel.setFont (juce::Font (12.0f));
    midiSetupLabel.setJustificationType (juce::Justification::centredLeft);
    midiSetupLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    midiSetupLabel.setBorderSize ({});
    midiSetupLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (midiSetupLabel);

    // Item ids start at 1 because JUCE uses 0 for "nothing selected". The preset stores the
    // zero-based index instead, so the entry shown as "1" is stored as 0 and "9" as 8.
    for (auto item = 1; item <= numMidiSetups; ++item)
        midiSetupComboBox.addItem (juce::String (item), item);
    midiSetupComboBox.onChange = [this]
    {
        // nothing selected (a stored setup outside 1..9) writes nothing
        const auto index = midiSetupComboBox.getSelectedItemIndex ();
        // showMidiSetup() selects with a notification, so this also runs after the preset itself
        // has changed. The comparison keeps it from writing the same value back.
        if (index >= 0 && index != presetProperties.getMidiSetup ())
            presetProperties.setMidiSetup (index, false);
    };
    midiSetupComboBox.onDragCallback = [this] (DragSpeed speed, int direction)
    {
        const auto index = ChannelParameterTable::stepChoiceIndex (midiSetupComboBox.getSelectedItemIndex (),
                                                                   midiSetupComboBox.getNumItems (), speed, direction);
        // Unlike a selection by the user, a drag has not moved the box yet. Passing true lets this
        // wrapper's own callback run as well, and showMidiSetup() then moves the box to the new
        // value.
        presetProperties.setMidiSetup (index, true);
    };
    midiSetupComboBox.onPopupMenuCallback = [] {};
    addAndMakeVisible (midiSetupComboBox);

    // Added before the widgets of the bottom row, which lie within its bounds. JUCE draws children
    // added later in front, so adding it after them would cover the row.
    addAndMakeVisible (windowDecorator);

    data2asCvLabel.setBorderSize ({ 1, 0, 1, 0 });
    data2asCvLabel.setText ("Data2 As", juce::dontSendNotification);
    data2asCvLabel.setTooltip (toolTip ("Data2asCV"));
    addAndMakeVisible (data2asCvLabel);

    data2asCvComboBox.setTooltip (toolTip ("Data2asCV"));
    setupCvInputComboBox (data2asCvComboBox, PP::Data2asCVPropertyId, [this] { showData2asCvMenu (); });

    xfadeGroupsLabel.setText ("XFade:", juce::dontSendNotification);
    addAndMakeVisible (xfadeGroupsLabel);

    for (auto group = 0; group < numXfadeGroups; ++group)
    {
        auto& xfadeGroup = xfadeGroups[(size_t) group];
        const auto letter = groupLetter (group);

        setupLabel (xfadeGroup.xfadeGroupLabel, letter + ":");
        addAndMakeVisible (xfadeGroup.xfadeGroupLabel);

        setupLabel (xfadeGroup.xfadeCvLabel, "CV");
        xfadeGroup.xfadeCvLabel.setColour (juce::Label::textColourId, blackText);
        addAndMakeVisible (xfadeGroup.xfadeCvLabel);

        xfadeGroup.xfadeCvComboBox.setTooltip (toolTip ("Xfade" + letter + "CV"));
        setupCvInputComboBox (xfadeGroup.xfadeCvComboBox, xfadeCvProperties[(size_t) group], [this, group] { showXfadeCvMenu (group); });

        setupLabel (xfadeGroup.xfadeWidthLabel, "Width");
        xfadeGroup.xfadeWidthLabel.setColour (juce::Label::textColourId, blackText);
        addAndMakeVisible (xfadeGroup.xfadeWidthLabel);

        xfadeGroup.xfadeWidthEditor.setTooltip (toolTip ("Xfade" + letter + "Width"));
        setupXfadeWidthEditor (group);
    }
}

// Connects a CV input selector to the preset property it edits, in both ways a user can change it:
// by choosing an item and by dragging. The property identifier is captured by reference, so
// callers have to pass one that outlives the combo box, as the arrays at the top do. The value
// stored is the item's text, not its index.
void Assimil8orEditorComponent::setupCvInputComboBox (CvInputGlobalComboBox& comboBox, const juce::Identifier& property,
                                                      std::function<void ()> showMenu)
{
    comboBox.onChangeCallback = [this, &comboBox, &property]
    {
        // An unchanged input writes nothing (an empty stored input shows "--" with a notification).
        const auto selected = comboBox.getSelectedItemText ();
        if (selected != presetProperties.getValue<juce::String> (property))
            presetProperties.setValue<juce::String> (selected, property, false);
    };
    comboBox.onDragCallback = [this, &comboBox, &property] (DragSpeed speed, int direction)
    {
        // the model moves and the selector follows it
        const auto index = ChannelParameterTable::stepChoiceIndex (comboBox.getSelectedItemIndex (), comboBox.getNumItems (), speed, direction);
        presetProperties.setValue<juce::String> (comboBox.getComboBox ().getItemText (index), property, true);
    };
    comboBox.onPopupMenuCallback = std::move (showMenu);
    addAndMakeVisible (comboBox);
}

void Assimil8orEditorComponent::setupXfadeWidthEditor (int group)
{
    auto& editor = xfadeGroups[(size_t) group].xfadeWidthEditor;
    const auto& property = xfadeWidthProperties[(size_t) group];

    editor.setJustification (juce::Justification::centred);
    editor.setIndents (0, 0);
    // The 0 sets no limit on the length. The "V" that formatXfadeWidth() appends is not among the
    // characters that can be typed, so a user enters the bare number and the unit comes with the
    // formatted text.
    editor.setInputRestrictions (0, "+-.0123456789");
    // every group has the limits of group A
    editor.getMinValueCallback = [this] { return minPresetProperties.getXfadeAWidth (); };
    editor.getMaxValueCallback = [this] { return maxPresetProperties.getXfadeAWidth (); };
    editor.toStringCallback = [] (double width) { return formatXfadeWidth (width); };
    editor.updateDataCallback = [this, &property] (double width) { presetProperties.setValue<double> (width, property, false); };
    editor.onDragCallback = [this, group] (DragSpeed speed, int direction) { stepXfadeWidth (group, speed, direction); };
    editor.onPopupMenuCallback = [this, group] { showXfadeWidthMenu (group); };
    addAndMakeVisible (editor);
}

// Moves a group's width by one drag step and keeps it within the limits of group A. A fast drag
// steps by 1.0 * 0.1 = 0.1, any other speed by 0.1 * 0.1 = 0.01. From 1.0 a slow step up stores
// 1.01, but the field has one decimal from 1.0 on, so several slow steps can pass before its text
// changes. At a limit, a step further out leaves the width there.
void Assimil8orEditorComponent::stepXfadeWidth (int group, DragSpeed speed, int direction)
{
    const auto& property = xfadeWidthProperties[(size_t) group];
    const auto step = (speed == DragSpeed::fast ? 1.0 : 0.1) * 0.1;
    const auto width = std::clamp (presetProperties.getValue<double> (property) + direction * step,
                                   minPresetProperties.getXfadeAWidth (), maxPresetProperties.getXfadeAWidth ());
    // The drag changes the preset, not the field; passing true brings the new width back through
    // this wrapper's callback, which writes the text.
    presetProperties.setValue<double> (width, property, true);
}

// Keeps the text short enough for its 40-pixel field. Widths from 1.0 up get one decimal and
// smaller ones two, and a smaller width also loses the zero before the point: 0.25 becomes ".25V"
// and 0 becomes ".00V". At exactly 10.0, zeros at the end are cut instead.
juce::String Assimil8orEditorComponent::formatXfadeWidth (double width)
{
    auto text = formatDouble (width, width >= 1.0 ? 1 : 2, false);
    if (width == 10.0)
        text = text.trimCharactersAtEnd ("0");
    else if (width < 1.0)
        text = text.trimCharactersAtStart ("0");
    return text + "V";
}

// Binds the editor to the application's trees; the order of the steps matters. The preset wrappers
// come before their callbacks, and the callbacks before showPresetValues(), which calls several of
// them directly. boundRootTree is set before the walk over the channels, because binding a panel
// and keeping its zone sides both pass it on. Panels that already exist are bound here, while the
// others get theirs from ensureChannelEditor() when first needed.
void Assimil8orEditorComponent::init (juce::ValueTree rootTree)
{
    runtimeRootProperties.wrap (rootTree, WrapMode::existingOnly, ChangeCallbacks::on);
    runtimeRootProperties.onSystemRequestedQuitChange = [this] { onSystemRequestedQuit (); };
    const auto runtimeRoot = runtimeRootProperties.getValueTree ();

    audioPlayerProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);

    PersistentRootProperties persistentRootProperties (rootTree);
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    appProperties.onMruListChange = [this] (const juce::String&)
    {
        // another preset was opened
        audioPlayerProperties.setPlayState (AudioPlayerProperties::PlayState::stop, false);
        channelTabs.setCurrentTabIndex (0);
    };

    guiControlProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    sampleManagerProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);

    PresetManagerProperties presetManagerProperties (runtimeRoot, WrapMode::existingOnly);
    presetManagerTree = presetManagerProperties.getValueTree ();
    uneditedPresetProperties.wrap (presetManagerProperties.getPresetVT (PresetManagerProperties::UneditedPresetName),
                                   WrapMode::existingOnly, ChangeCallbacks::on);
    presetProperties.wrap (presetManagerProperties.getPresetVT (PresetManagerProperties::EditPresetName),
                           WrapMode::existingOnly, ChangeCallbacks::on);

    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    editManager = systemServices.getEditManager ();

    setupPresetPropertiesCallbacks ();

    // One zone buffer serves all channel panels: bindChannelEditor() hands each of them this tree
    // and a pointer to the same "has data" flag. A zone copied in one channel is therefore
    // available in another.
    copyBufferZoneProperties.wrap (juce::ValueTree (ZoneProperties::ZoneTypeId), WrapMode::existingOnly, ChangeCallbacks::off);
    boundRootTree = rootTree;

    presetProperties.forEachChannel ([this, &rootTree] (juce::ValueTree channelTree, int channelIndex)
    {
        // Ends the walk: a preset tree with more channels than there are tabs would index past the
        // arrays below.
        if (channelIndex >= numChannels)
            return false;

        boundChannelTrees[(size_t) channelIndex] = channelTree;
        boundUneditedChannelTrees[(size_t) channelIndex] = uneditedPresetProperties.getChannelVT (channelIndex);
        // A channel without a panel gets zone side keepers in its place. ensureChannelEditor()
        // stops them before it binds the new panel, so keepers and panel do not serve the same
        // channel together.
        if (isChannelEditorBuilt (channelIndex))
            bindChannelEditor (channelIndex);
        else
            keepZoneSides (channelIndex);

        auto& channel = channelProperties[(size_t) channelIndex];
        channel.wrap (channelTree, WrapMode::existingOnly, ChangeCallbacks::on);
        // A tab's name depends on the channel's mode, the mode of the next channel and the sample
        // in zone 1. A change in one channel can thus rename its neighbour's tab too, which is why
        // the names are all worked out again.
        channel.onChannelModeChange = [this] (int) { updateAllChannelTabNames (); };

        auto& firstZone = firstZoneProperties[(size_t) channelIndex];
        firstZone.wrap (channel.getZoneVT (0), WrapMode::existingOnly, ChangeCallbacks::on);
        firstZone.onSampleChange = [this] (juce::String) { updateAllChannelTabNames (); };
        return true;
    });

    // The callbacks report changes only. What the preset holds at this moment has to be shown once
    // by hand.
    showPresetValues ();
    updateAllChannelTabNames ();
}

// Carries changes from the preset to the widgets. None of these may write back: the name is set
// without a change message, and the handlers of the MIDI setup and CV selectors compare with the
// stored value before they store anything.
void Assimil8orEditorComponent::setupPresetPropertiesCallbacks ()
{
    presetProperties.onIdChange = [this] (int id) { presetNumberLabel.setText ("Preset " + juce::String (id), juce::dontSendNotification); };
    presetProperties.onNameChange = [this] (juce::String name) { nameEditor.setText (name, false); };
    presetProperties.onMidiSetupChange = [this] (int midiSetup) { showMidiSetup (midiSetup); };
    presetProperties.onData2asCVChange = [this] (juce::String cvInput) { data2asCvComboBox.setSelectedItemText (cvInput); };

    // These two build a callback for a given group, because the wrapper has a separate callback
    // member for each group and property. The group number is captured by value, so the outer
    // lambda may go out of scope.
    const auto showCv = [this] (int group) { return [this, group] (juce::String cvInput) { xfadeGroups[(size_t) group].xfadeCvComboBox.setSelectedItemText (cvInput); }; };
    const auto showWidth = [this] (int group) { return [this, group] (double width) { showXfadeWidth (group, width); }; };
    presetProperties.onXfadeACVChange = showCv (0);
    presetProperties.onXfadeBCVChange = showCv (1);
    presetProperties.onXfadeCCVChange = showCv (2);
    presetProperties.onXfadeDCVChange = showCv (3);
    presetProperties.onXfadeAWidthChange = showWidth (0);
    presetProperties.onXfadeBWidthChange = showWidth (1);
    presetProperties.onXfadeCWidthChange = showWidth (2);
    presetProperties.onXfadeDWidthChange = showWidth (3);
}

// Shows the stored values by calling the same callbacks that report changes.
// setupPresetPropertiesCallbacks() has to run first, since calling an empty std::function throws.
void Assimil8orEditorComponent::showPresetValues ()
{
    presetProperties.onIdChange (presetProperties.getId ());
    showMidiSetup (presetProperties.getMidiSetup ());
    presetProperties.onNameChange (presetProperties.getName ());
    presetProperties.onData2asCVChange (presetProperties.getData2asCV ());
    for (auto group = 0; group < numXfadeGroups; ++group)
    {
        xfadeGroups[(size_t) group].xfadeCvComboBox.setSelectedItemText (presetProperties.getValue<juce::String> (xfadeCvProperties[(size_t) group]));
        showXfadeWidth (group, presetProperties.getValue<double> (xfadeWidthProperties[(size_t) group]));
    }
}

// Selects the item for a stored setup: 0 shows "1" and 8 shows "9". A value outside the list
// clears the selection and sends no notification, so the unusual value stays in the preset until
// the user picks another. The notification in the normal case arrives later and finds the value
// already stored.
void Assimil8orEditorComponent::showMidiSetup (int midiSetup)
{
    if (midiSetup >= 0 && midiSetup < midiSetupComboBox.getNumItems ())
        midiSetupComboBox.setSelectedItemIndex (midiSetup, juce::sendNotificationAsync);
    else
        midiSetupComboBox.setSelectedId (0, juce::dontSendNotification);
}

void Assimil8orEditorComponent::showXfadeWidth (int group, double width)
{
    xfadeGroups[(size_t) group].xfadeWidthEditor.setText (formatXfadeWidth (width), true);
}

// Names a tab after the channel's part in a stereo pair. If channel 4 is in the right-channel mode
// and channel 3 is not but has a sample in zone 1, the tabs read "CH 3-L" and "R-CH 4". Without
// that sample the left tab stays "CH 3", while the right one still reads "R-CH 4". The last
// channel has no next one to look at, so the first test leaves it out.
juce::String Assimil8orEditorComponent::getChannelTabName (juce::ValueTree presetTree, int channelIndex)
{
    const PresetProperties preset (presetTree);
    const ChannelProperties channel (preset.getChannelVT (channelIndex));
    const auto isStereoRight = [&preset] (int index)
    {
        return ChannelProperties (preset.getChannelVT (index)).getChannelMode () == stereoRightChannelMode;
    };

    const auto name = "CH " + juce::String (channelIndex + 1);
    const auto hasFirstSample = ZoneProperties (channel.getZoneVT (0), WrapMode::existingOnly).getSample ().isNotEmpty ();
    if (channelIndex < numChannels - 1 && ! isStereoRight (channelIndex) && hasFirstSample && isStereoRight (channelIndex + 1))
        return name + "-L";
    if (isStereoRight (channelIndex))
        return "R-" + name;
    return name;
}

void Assimil8orEditorComponent::updateAllChannelTabNames ()
{
    for (auto channelIndex = 0; channelIndex < numChannels; ++channelIndex)
    {
        const auto name = getChannelTabName (presetProperties.getValueTree (), channelIndex);
        if (channelTabs.getTabNames ()[channelIndex] != name)
            channelTabs.setTabName (channelIndex, name);
    }
}

// With no tab selected the index is -1 and nothing is loaded. Otherwise the panel is built first
// when it does not exist yet, so a sample can arrive before the tab's panel has been made.
void Assimil8orEditorComponent::loadSampleIntoCurrentZone (juce::String fileName)
{
    const auto channelIndex = channelTabs.getCurrentTabIndex ();
    if (channelIndex >= 0 && channelIndex < numChannels)
        ensureChannelEditor (channelIndex).loadSampleIntoCurrentZone (fileName);
}

// Returns the channel's panel, building it on first use. Before init() the panel is just built,
// and init() binds it later. Afterwards the channel's keepers are stopped and the panel is bound
// to the trees that init() remembered. The index is not checked here, so callers have to pass one
// within the tabs.
ChannelEditor& Assimil8orEditorComponent::ensureChannelEditor (int channelIndex)
{
    auto& tab = channelTabContents[(size_t) channelIndex];
    if (tab.getContent () == nullptr)
    {
        tab.makeContent ();
        if (boundRootTree.isValid ())
        {
            stopKeepingZoneSides (channelIndex);
            bindChannelEditor (channelIndex);
        }
    }
    return *tab.getContent ();
}

// Starts a keeper for each zone of a channel that has no panel yet. It reads the channel tree and
// the root tree that init() stored, so both must be set before. Zones beyond the keeper array are
// left out by ending the walk.
void Assimil8orEditorComponent::keepZoneSides (int channelIndex)
{
    ChannelProperties channel (boundChannelTrees[(size_t) channelIndex], WrapMode::existingOnly, ChangeCallbacks::off);
    auto& keepers = zoneSideKeepers[(size_t) channelIndex];
    channel.forEachZone ([&] (juce::ValueTree zoneTree, int zoneIndex)
    {
        if (zoneIndex >= (int) keepers.size ())
            return false;

        keepers[(size_t) zoneIndex].keep (zoneTree, boundRootTree);
        return true;
    });
}

void Assimil8orEditorComponent::stopKeepingZoneSides (int channelIndex)
{
    for (auto& keeper : zoneSideKeepers[(size_t) channelIndex])
        keeper.stop ();
}

// Gives an existing panel its edited and unedited channel trees and the shared zone buffer. The
// content is dereferenced without a test, so the panel must have been built; both callers see to
// that.
void Assimil8orEditorComponent::bindChannelEditor (int channelIndex)
{
    auto& channelEditor = *channelTabContents[(size_t) channelIndex].getContent ();
    channelEditor.init (boundChannelTrees[(size_t) channelIndex], boundUneditedChannelTrees[(size_t) channelIndex], boundRootTree,
                        copyBufferZoneProperties.getValueTree (), &zoneCopyBufferHasData);
    channelEditor.displayToolsMenu = [this] (int toolsChannelIndex) { showChannelToolsMenu (toolsChannelIndex); };
}

// ---------------------------------------------------------------------------------------------
// saving and the unsaved-edits guard

bool Assimil8orEditorComponent::isPresetEdited () const
{
    // Compares the presets themselves instead of keeping a flag. Setting a value back by hand
    // therefore makes the preset count as unedited again, and both SAVE and the guard follow.
    return ! arePresetsEqual (uneditedPresetProperties.getValueTree (), presetProperties.getValueTree ());
}

// Works out the file that SAVE writes: the first entry of the recent files, provided it lies
// directly in the most recent folder and is a preset file by isPresetFile(). An empty File means
// there is nowhere to save; timerCallback() then disables the button and save() reports it.
juce::File Assimil8orEditorComponent::getSaveTarget () const
{
    // A recent file of another folder (the one before the card folder was chosen, or on a first
    // start "prst001.yml" in the preferences folder) is no slot of this card.
    const auto mruList = appProperties.getMruList ();
    const auto folderPath = appProperties.getMostRecentFolder ();
    // Tested before the File objects are made, because juce::File expects an absolute path and
    // asserts in debug builds when given a relative one.
    if (mruList.isEmpty () || ! juce::File::isAbsolutePath (mruList[0]) || ! juce::File::isAbsolutePath (folderPath))
        return {};

    const juce::File target (mruList[0]);
    if (target.getParentDirectory () != juce::File (folderPath) || ! isPresetFile (target))
        return {};
    return target;
}

void Assimil8orEditorComponent::timerCallback ()
{
    // a value typed into a field of this editor, not yet stored, is an edit SAVE stores too
    const auto* focused = juce::Component::getCurrentlyFocusedComponent ();
    // A field outside this editor can have the focus as well; its pending text is no edit of this
    // preset and must not enable SAVE.
    const auto typedHere = focused != nullptr && isParentOf (focused) && PendingTextCommit::focusedFieldHasPendingText ();
    saveButton.setEnabled ((isPresetEdited () || typedHere) && getSaveTarget () != juce::File ());
}

// Returns true when the file was written during this call. False covers a refusal and a failed
// write, but also the case where the user is being asked about a changed file: a later click on
// Overwrite writes the preset without the caller learning of it. The typed text is committed
// first, since otherwise the file would miss the value still in the field.
bool Assimil8orEditorComponent::save ()
{
    PendingTextCommit::commitFocusedField ();
    const auto target = getSaveTarget ();
    if (target == juce::File ())
    {
        showSaveFailure ("No preset slot of the current folder is loaded: the preset has not been saved.");
        return false;
    }

    // The file format writes a channel only when its zone 1 names a sample: a channel whose
    // samples all sit in later zones would be left out, settings and samples alike.
    if (const auto leftOut = getChannelsTheFileWouldLeaveOut (presetProperties.getValueTree ()); ! leftOut.isEmpty ())
    {
        showSaveFailure ("Zone 1 of " + leftOut.joinIntoString (", ") + " is empty while later zones hold samples: the preset file "
                         "would leave " + (leftOut.size () == 1 ? "that channel" : "those channels") + " out. Put a sample into zone 1, "
                         "or delete the empty zone, and save again. Your edits are kept.");
        return false;
    }

    const PresetManagerProperties presetManager (presetManagerTree, WrapMode::existingOnly);
    // When the file on disk is still what was loaded, there is nothing of another program's to
    // lose and no question is needed.
    if (presetManager.isLoadedFileUnchanged (target))
        return writeSaveTarget (target);

    // The order of the cases matters. A slot that was empty when opened and is no longer unchanged
    // must have gained a file, so that is tested first. Only for a slot that did have a file does
    // its existence now tell a change from a removal.
    const auto what = presetManager.wasLoadedFileMissing () ? "was created by another program since this empty slot was opened"
                    : target.exists ()                      ? "was changed or replaced by another program since it was loaded"
                                                            : "was removed by another program since it was loaded";
    AlertBox::show (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle ("Preset File Changed")
                        .withMessage ("The preset file '" + target.getFullPathName () + "' " + what + ".\n"
                                      "  Select Overwrite to write your preset over it.\n"
                                      "  Select Cancel to leave the file as it is.")
                        .withButton ("Overwrite")
                        .withButton ("Cancel")
                        .withAssociatedComponent (this),
                    [editor = juce::Component::SafePointer<Assimil8orEditorComponent> (this), target] (int result)
                    {
                        // the target asked about is the one written, whatever was opened meanwhile
                        if (editor != nullptr && result == 1)
                            editor->writeSaveTarget (target);
                    });
    return false;
}

// Writes the preset and, after success, moves the point of comparison. The edited tree is copied
// over the unedited one, so the preset counts as saved, and the file is read back so that the next
// save takes this write for the loaded content and does not ask. On failure neither is touched, so
// the edits still count as unsaved.
bool Assimil8orEditorComponent::writeSaveTarget (const juce::File& target)
{
    PresetFile presetFile;
    if (! presetFile.write (target, presetProperties.getValueTree ()))
    {
        showSaveFailure ("The preset could not be written to '" + target.getFullPathName () + "'. Your edits are kept.");
        return false;
    }

    PresetProperties::copyTreeProperties (presetProperties.getValueTree (), uneditedPresetProperties.getValueTree ());
    PresetManagerProperties (presetManagerTree, WrapMode::existingOnly).setLoadedFileContent (PresetManagerProperties::readFileContent (target));
    return true;
}

// Lists channels, as "channel 3", whose zone 1 is empty although a later zone names a sample. A
// channel with no samples at all is not listed, since leaving it out loses no sample, and neither
// is one with a sample in zone 1. An empty list lets save() go on.
juce::StringArray Assimil8orEditorComponent::getChannelsTheFileWouldLeaveOut (juce::ValueTree presetTree)
{
    juce::StringArray channels;
    PresetProperties (presetTree, WrapMode::existingOnly, ChangeCallbacks::off).forEachChannel ([&channels] (juce::ValueTree channelTree, int channelIndex)
    {
        const ChannelProperties channel (channelTree, WrapMode::existingOnly, ChangeCallbacks::off);
        auto firstZoneUsed = false, laterZoneUsed = false;
        channel.forEachZone ([&] (juce::ValueTree zoneTree, int zoneIndex)
        {
            const auto used = ZoneProperties (zoneTree, WrapMode::existingOnly, ChangeCallbacks::off).getSample ().isNotEmpty ();
            (zoneIndex == 0 ? firstZoneUsed : laterZoneUsed) |= used;
            return true;
        });
        if (! firstZoneUsed && laterZoneUsed)
            channels.add ("channel " + juce::String (channelIndex + 1));
        return true;
    });
    return channels;
}

void Assimil8orEditorComponent::showSaveFailure (const juce::String& message)
{
    AlertBox::show (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle ("Save Failed")
                        .withMessage (message)
                        .withButton ("OK")
                        .withAssociatedComponent (this));
}

// Runs continueAction when the preset has no unsaved edits or the user accepts losing them, else
// cancelAction. Without edits continueAction runs inside this call; with edits the chosen action
// runs later, and neither runs if the editor is gone by then. Callers have to cope with both
// timings and cannot expect the action to be done on return.
void Assimil8orEditorComponent::overwritePresetOrCancel (std::function<void ()> continueAction, std::function<void ()> cancelAction)
{
    // a value typed without Return is an edit too
    PendingTextCommit::commitFocusedField ();
    if (! isPresetEdited ())
    {
        continueAction ();
        return;
    }

    auto options = juce::MessageBoxOptions ()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle ("Overwriting Edited Preset")
                       .withMessage ("You have not saved a preset that you have edited.\n"
                                     "  Select Continue to lose your changes.\n"
                                     "  Select Cancel to go back and save.")
                       .withButton ("Continue (lose changes)")
                       .withButton ("Cancel")
                       .withAssociatedComponent (this);

    // Only a click loses the edits; Return and Escape cancel. The outcome always arrives through
    // the message queue, never inside the box's own call, and only while the editor exists.
    AlertBox::show (options, [editor = juce::Component::SafePointer<Assimil8orEditorComponent> (this),
                                            continueAction = std::move (continueAction), cancelAction = std::move (cancelAction)] (int result)
    {
        juce::MessageManager::callAsync ([editor, result, continueAction, cancelAction]
        {
            if (editor == nullptr)
                return;
            // 1 is the first button; any other result cancels.
            if (result == 1)
                continueAction ();
            else
                cancelAction ();
        });
    });
}

// Answers a quit request from the system by putting it on hold and asking about unsaved edits.
// Cancel needs no action, because the idle state set at the start already keeps the application
// running.
void Assimil8orEditorComponent::onSystemRequestedQuit ()
{
    // Hold the application's quit until the user has agreed to lose the edits.
    runtimeRootProperties.setPreferredQuitState (RuntimeRootProperties::QuitState::idle);

    overwritePresetOrCancel ([safeThis = juce::Component::SafePointer<Assimil8orEditorComponent> (this)]
    {
        // Without edits this runs within the callback that reported the quit request. Posting the
        // final step lets that callback return before the application begins to quit.
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->runtimeRootProperties.setQuitState (RuntimeRootProperties::QuitState::now);
        });
    },
    [] {});
}

// ---------------------------------------------------------------------------------------------
// menus

std::function<void ()> Assimil8orEditorComponent::guarded (std::function<void (Assimil8orEditorComponent&)> action)
{
    // Wraps a menu action for a menu that is shown asynchronously and may outlast the editor. The
    // action receives the editor as an argument, so the lambdas in the menus need not capture
    // this. The pointer is tested after the commit, because storing a typed value runs other
    // callbacks first.
    return [editor = juce::Component::SafePointer<Assimil8orEditorComponent> (this), action = std::move (action)]
    {
        // a typed value counts before the preset is compared, reset or replaced
        PendingTextCommit::commitFocusedField ();
        if (editor != nullptr)
            action (*editor);
    };
}

juce::PopupMenu Assimil8orEditorComponent::createPresetToolsMenu ()
{
    // An import replaces the edited preset: both kinds ask first while it holds unsaved edits.
    const auto guardedImport = [this] (void (Assimil8orEditorComponent::*importer) ())
    {
        // There are two waits here, the menu and then the question about unsaved edits. guarded()
        // covers the first, and the second SafePointer covers the time the question is open. The
        // member pointer selects which of the two importers runs afterwards.
        return guarded ([importer] (Assimil8orEditorComponent& editor)
        {
            auto target = juce::Component::SafePointer<Assimil8orEditorComponent> (&editor);
            editor.overwritePresetOrCancel ([target, importer]
            {
                if (target != nullptr)
                    (target.getComponent ()->*importer) ();
            },
            [] {});
        });
    };

    juce::PopupMenu importMenu;
    importMenu.addItem ("Settings and Samples", guardedImport (&Assimil8orEditorComponent::importSettingsAndSamples));
    importMenu.addItem ("Settings Only", guardedImport (&Assimil8orEditorComponent::importSettingsOnly));

    juce::PopupMenu exportMenu;
    exportMenu.addItem ("Settings and Samples", guarded ([] (Assimil8orEditorComponent& editor) { editor.exportSettingsAndSamples (); }));
    exportMenu.addItem ("Settings Only", guarded ([] (Assimil8orEditorComponent& editor) { editor.exportSettingsOnly (); }));

    juce::PopupMenu menu;
    menu.addSectionHeader ("Preset");
    menu.addSeparator ();
    menu.addSubMenu ("Import", importMenu, true);
    menu.addSubMenu ("Export", exportMenu, true);
    menu.addItem ("Default", guarded ([] (Assimil8orEditorComponent& editor)
    {
        // every setting, channel and zone, but the preset keeps its number
        PresetProperties::copyTreeProperties (editor.defaultPresetProperties.getValueTree (), editor.presetProperties.getValueTree ());
        // The copy also brought the default preset's number, and the unedited preset still has the
        // one to keep. Passing true runs this wrapper's own callback as well, which updates the
        // number label.
        editor.presetProperties.setId (editor.uneditedPresetProperties.getId (), true);
    }));
    // Like Default above, this runs without a question about unsaved edits. Both change the edited
    // tree alone, so the preset file stays as it is until the next save. The copy runs in the
    // opposite direction to the one in writeSaveTarget().
    menu.addItem ("Revert", guarded ([] (Assimil8orEditorComponent& editor)
    {
        PresetProperties::copyTreeProperties (editor.uneditedPresetProperties.getValueTree (), editor.presetProperties.getValueTree ());
    }));
    menu.addItem ("Midi Setups", guarded ([] (Assimil8orEditorComponent& editor) { editor.guiControlProperties.setShowMidiConfigWindow (true); }));
    return menu;
}

// Builds the tools menu of one channel, or an empty menu for an index outside the tabs. The
// channel's panel is built if necessary, because it supplies the lists of clone destinations. The
// clone actions refer directly to this editor's channel wrapper, so they are valid only as long as
// the editor exists.
juce::PopupMenu Assimil8orEditorComponent::createChannelToolsMenu (int channelIndex)
{
    juce::PopupMenu menu;
    if (channelIndex < 0 || channelIndex >= numChannels)
        return menu;

    auto& sourceChannel = channelProperties[(size_t) channelIndex];
    auto& channelEditor = ensureChannelEditor (channelIndex);
    const auto everyChannel = [] (ChannelProperties&) { return true; };

    const ChannelEditor::CloneAction cloneSettings = [&sourceChannel] (ChannelProperties& destination)
    {
        destination.copyFrom (sourceChannel.getValueTree ());
    };
    // Zones are copied separately from the channel's own settings, each into the destination's
    // zone of the same index. The combined entry below runs both copies, as does explodeChannel().
    const ChannelEditor::CloneAction cloneZones = [&sourceChannel] (ChannelProperties& destination)
    {
        sourceChannel.forEachZone ([&destination] (juce::ValueTree zone, int zoneIndex)
        {
            ZoneProperties (destination.getZoneVT (zoneIndex), WrapMode::existingOnly).copyFrom (zone, false);
            return true;
        });
    };
    const ChannelEditor::CloneAction cloneMinVoltageAction = [this, &sourceChannel] (ChannelProperties& destination)
    {
        cloneMinVoltages (sourceChannel, destination);
    };

    juce::PopupMenu cloneMenu;
    cloneMenu.addSubMenu ("Channel Settings", channelEditor.createChannelCloneToMenu (cloneSettings, everyChannel, everyChannel));
    cloneMenu.addSubMenu ("Zones", channelEditor.createChannelCloneToMenu (cloneZones, everyChannel, everyChannel));
    cloneMenu.addSubMenu ("Settings and Zones", channelEditor.createChannelCloneToMenu ([cloneSettings, cloneZones] (ChannelProperties& destination)
    {
        cloneSettings (destination);
        cloneZones (destination);
    }, everyChannel, everyChannel));
    cloneMenu.addSubMenu ("MinVoltages", channelEditor.createChannelCloneToMenu (cloneMinVoltageAction, everyChannel, everyChannel));

    // The channel menu's own writes go through the editor's own wrappers, which hear nothing of
    // them: the tab names are brought up to date here.
    juce::PopupMenu editMenu;
    editMenu.addItem ("Copy", guarded ([channelIndex] (Assimil8orEditorComponent& editor)
    {
        // The buffer holds a copy of the values, so later edits of the channel do not change what
        // Paste inserts. The flag enables Paste the next time the menu is built.
        editor.copyBufferChannelProperties.copyFrom (editor.channelProperties[(size_t) channelIndex].getValueTree ());
        editor.channelCopyBufferHasData = true;
    }));
    // Whether Paste is enabled is settled here, when the menu is built. showChannelToolsMenu()
    // builds a new one for each showing, so the entry follows the flag.
    editMenu.addItem ("Paste", channelCopyBufferHasData, false, guarded ([channelIndex] (Assimil8orEditorComponent& editor)
    {
        editor.channelProperties[(size_t) channelIndex].copyFrom (editor.copyBufferChannelProperties.getValueTree ());
        editor.updateAllChannelTabNames ();
    }));

    // Offers the counts that fit between this channel and the last one, the channel itself
    // included. For the last channel the loop adds nothing, and the submenu is disabled below.
    juce::PopupMenu explodeMenu;
    for (auto channelCount = 2; channelIndex + channelCount <= numChannels; ++channelCount)
        explodeMenu.addItem (juce::String (channelCount) + " channels", guarded ([channelIndex, channelCount] (Assimil8orEditorComponent& editor)
        {
            editor.explodeChannel (channelIndex, channelCount);
        }));

    menu.addSectionHeader ("Channel " + juce::String (sourceChannel.getId ()));
    menu.addSeparator ();
    menu.addSubMenu ("Clone", cloneMenu, true);
    menu.addSubMenu ("Edit", editMenu, true);
    menu.addSubMenu ("Explode", explodeMenu, channelIndex < numChannels - 1);
    menu.addItem ("Default", guarded ([channelIndex] (Assimil8orEditorComponent& editor)
    {
        editor.channelProperties[(size_t) channelIndex].copyFrom (editor.defaultChannelProperties.getValueTree ());
        editor.updateAllChannelTabNames ();
    }));
    menu.addItem ("Revert", guarded ([channelIndex] (Assimil8orEditorComponent& editor)
    {
        editor.channelProperties[(size_t) channelIndex].copyFrom (editor.uneditedPresetProperties.getChannelVT (channelIndex));
        editor.updateAllChannelTabNames ();
    }));
    return menu;
}

// Copies minimum voltages between channels without breaking their falling order. The edit manager
// counts channels from 0 while ids start at 1, hence the - 1 in its arguments. If either channel
// has no used zone or just one, numCopied is at most 0 and nothing is copied.
void Assimil8orEditorComponent::cloneMinVoltages (ChannelProperties& sourceChannel, ChannelProperties& destinationChannel) const
{
    if (editManager == nullptr)
        return;

    // Only zones above the last used zone of both channels are copied, and only where the copy
    // stays above the zone below it, so the voltages keep falling to the last used zone's -5.0.
    const auto numCopied = std::min (editManager->getNumUsedZones (destinationChannel.getId () - 1),
                                     editManager->getNumUsedZones (sourceChannel.getId () - 1)) - 1;
    // With 5 used zones in the source and 4 in the destination, numCopied is 3 and the zones at
    // index 2, 1 and 0 are handled in that order. Going from the last to the first means that each
    // comparison sees the voltage below as it stands after its own copy. In the other direction a
    // zone would be checked against a value about to be replaced.
    for (auto zoneIndex = numCopied - 1; zoneIndex >= 0; --zoneIndex)
    {
        const ZoneProperties source (sourceChannel.getZoneVT (zoneIndex), WrapMode::existingOnly);
        ZoneProperties destination (destinationChannel.getZoneVT (zoneIndex), WrapMode::existingOnly);
        const ZoneProperties destinationBelow (destinationChannel.getZoneVT (zoneIndex + 1), WrapMode::existingOnly);
        // If the source's voltage is not above the zone below, the destination keeps its own value
        // for this zone, and the walk goes on with the next one up.
        if (source.getMinVoltage () > destinationBelow.getMinVoltage ())
            destination.setMinVoltage (source.getMinVoltage (), false);
    }
}

// Spreads the samples of one channel over channelCount neighbouring channels, each getting an
// equal slice. The channel and its zones are first copied to the following channels, replacing
// what those held, and then each zone gets its slice. The copies have to come first, because they
// would overwrite the slice bounds. A range that runs past the last channel changes nothing.
void Assimil8orEditorComponent::explodeChannel (int channelIndex, int channelCount)
{
    if (channelIndex < 0 || channelCount < 2 || channelIndex + channelCount > numChannels)
        return;

    const auto& sourceChannel = channelProperties[(size_t) channelIndex];
    for (auto offset = 1; offset < channelCount; ++offset)
    {
        auto& destination = channelProperties[(size_t) (channelIndex + offset)];
        destination.copyFrom (sourceChannel.getValueTree ());
        sourceChannel.forEachZone ([&destination] (juce::ValueTree zone, int zoneIndex)
        {
            ZoneProperties (destination.getZoneVT (zoneIndex), WrapMode::existingOnly).copyFrom (zone, false);
            return true;
        });
    }

    sourceChannel.forEachZone ([this, channelIndex, channelCount] (juce::ValueTree, int zoneIndex)
    {
        // The source channel's sample gives the length for all slices, since the zones copied
        // above name the same sample.
        const SampleProperties sample (sampleManagerProperties.getSamplePropertiesVT (channelIndex, zoneIndex), WrapMode::existingOnly,
                                       ChangeCallbacks::off);
        // The division drops the remainder: 100000 samples over 3 channels give slices of 33333,
        // and the last one ends at 99999. A sample shorter than the number of channels gives 0 and
        // is passed over like one that is not loaded.
        const auto sliceLength = sample.getStatus () == SampleStatus::loaded ? sample.getLengthInSamples () / channelCount : 0;
        // a zone without a loaded sample has nothing to slice
        if (sliceLength <= 0)
            return true;

        for (auto offset = 0; offset < channelCount; ++offset)
        {
            const ChannelProperties channel (presetProperties.getChannelVT (channelIndex + offset));
            ZoneProperties zone (channel.getZoneVT (zoneIndex), WrapMode::existingOnly);
            // For a slice length of 1000, the channel at offset 2 gets start 2000, end 3000, loop
            // start 2000 and loop length 1000. One slice's end is the next one's start, so the
            // slices adjoin without a gap.
            zone.setSampleStart (offset * sliceLength, true);
            zone.setSampleEnd ((offset + 1) * sliceLength, true);
            zone.setLoopStart (offset * sliceLength, true);
            zone.setLoopLength ((double) sliceLength, true);
        }
        return true;
    });

    updateAllChannelTabNames ();
}

// Builds the Clone, Default and Revert menu for one crossfade setting of one group. Value is the
// stored type, text for the CV input and double for the width, and must match the properties in
// the array. The lambdas keep references to that array, so it has to outlive the menu.
template <typename Value>
juce::PopupMenu Assimil8orEditorComponent::createXfadeMenu (int group, const std::array<juce::Identifier, numXfadeGroups>& properties)
{
    const auto& property = properties[(size_t) group];
    // Makes a menu action from the destination groups and a function that supplies the value. The
    // value is fetched when the item is chosen, not when the menu is built, so a number typed just
    // before and committed by guarded() is the one that gets cloned.
    const auto setTo = [&properties] (std::vector<int> groups, std::function<Value (Assimil8orEditorComponent&)> getValue)
    {
        return [&properties, groups, getValue] (Assimil8orEditorComponent& editor)
        {
            const auto value = getValue (editor);
            for (auto destinationGroup : groups)
                editor.presetProperties.setValue<Value> (value, properties[(size_t) destinationGroup], true);
        };
    };
    const auto groupValue = [&property] (Assimil8orEditorComponent& editor) { return editor.presetProperties.getValue<Value> (property); };

    juce::PopupMenu cloneMenu;
    for (auto otherGroup = 0; otherGroup < numXfadeGroups; ++otherGroup)
        if (otherGroup != group)
            cloneMenu.addItem ("To Group " + groupLetter (otherGroup), guarded (setTo ({ otherGroup }, groupValue)));
    // The list includes the group itself, which merely receives the value it already has.
    cloneMenu.addItem ("To All", guarded (setTo ({ 0, 1, 2, 3 }, groupValue)));

    juce::PopupMenu menu;
    menu.addSubMenu ("Clone", cloneMenu, true);
    menu.addItem ("Default", guarded (setTo ({ group }, [&property] (Assimil8orEditorComponent& editor)
    {
        return editor.defaultPresetProperties.getValue<Value> (property);
    })));
    menu.addItem ("Revert", guarded (setTo ({ group }, [&property] (Assimil8orEditorComponent& editor)
    {
        return editor.uneditedPresetProperties.getValue<Value> (property);
    })));
    return menu;
}

juce::PopupMenu Assimil8orEditorComponent::createXfadeCvMenu (int group)
{
    // A group outside A to D gets an empty menu; without this test it would index past the
    // property array.
    if (group < 0 || group >= numXfadeGroups)
        return {};
    return createXfadeMenu<juce::String> (group, xfadeCvProperties);
}

juce::PopupMenu Assimil8orEditorComponent::createXfadeWidthMenu (int group)
{
    if (group < 0 || group >= numXfadeGroups)
        return {};
    return createXfadeMenu<double> (group, xfadeWidthProperties);
}

// Offers the same Default and Revert as the crossfade menus. There is a single Data2 setting, so
// there is nothing to clone to.
juce::PopupMenu Assimil8orEditorComponent::createData2asCvMenu ()
{
    juce::PopupMenu menu;
    menu.addItem ("Default", guarded ([] (Assimil8orEditorComponent& editor)
    {
        editor.presetProperties.setData2asCV (editor.defaultPresetProperties.getData2asCV (), true);
    }));
    menu.addItem ("Revert", guarded ([] (Assimil8orEditorComponent& editor)
    {
        editor.presetProperties.setData2asCV (editor.uneditedPresetProperties.getData2asCV (), true);
    }));
    return menu;
}

void Assimil8orEditorComponent::showPresetToolsMenu ()
{
    SectionHeaderMenu::showAsync (createPresetToolsMenu (), juce::PopupMenu::Options ().withMousePosition ());
}

void Assimil8orEditorComponent::showChannelToolsMenu (int channelIndex)
{
    SectionHeaderMenu::showAsync (createChannelToolsMenu (channelIndex), juce::PopupMenu::Options ().withMousePosition ());
}

void Assimil8orEditorComponent::showXfadeCvMenu (int group)
{
    // The items act through their own callbacks, so the chosen result is ignored here.
    createXfadeCvMenu (group).showMenuAsync (juce::PopupMenu::Options (), [] (int) {});
}

void Assimil8orEditorComponent::showXfadeWidthMenu (int group)
{
    createXfadeWidthMenu (group).showMenuAsync (juce::PopupMenu::Options (), [] (int) {});
}

void Assimil8orEditorComponent::showData2asCvMenu ()
{
    createData2asCvMenu ().showMenuAsync (juce::PopupMenu::Options (), [] (int) {});
}

// ---------------------------------------------------------------------------------------------
// import and export

// Each opener replaces the chooser before it; the handler runs when the chooser closes, only
// while the editor exists. The importers are reached only through the unsaved-edits guard (see
// createPresetToolsMenu).
void Assimil8orEditorComponent::importSettingsAndSamples ()
{
    launchFileChooser ("Please select the zip file to import from...", "*.zip",
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       &Assimil8orEditorComponent::importFromZip);
}

void Assimil8orEditorComponent::importSettingsOnly ()
{
    launchFileChooser ("Please select the file to import from...", {},
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       &Assimil8orEditorComponent::importFromPresetFile);
}

void Assimil8orEditorComponent::exportSettingsAndSamples ()
{
    launchFileChooser ("Please select the zip file to export to...", "*.zip",
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting,
                       &Assimil8orEditorComponent::exportToZip);
}

void Assimil8orEditorComponent::exportSettingsOnly ()
{
    launchFileChooser ("Please select the file to export to...", {},
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting,
                       &Assimil8orEditorComponent::exportToPresetFile);
}

// Opens a chooser in the import and export folder and passes its results to the given member
// function. The call returns while the chooser is still open, so the chooser is kept in a member;
// a local one would be destroyed at once. After a cancel the results are empty, and the handlers
// leave it to takeChosenFile() to tell them that there is no file.
void Assimil8orEditorComponent::launchFileChooser (const juce::String& title, const juce::String& filePatterns, int flags, ChooserHandler handler)
{
    fileChooser = std::make_unique<juce::FileChooser> (title, makePresetImportExport ().getImportExportFolder (), filePatterns);
    fileChooser->launchAsync (flags, [editor = juce::Component::SafePointer<Assimil8orEditorComponent> (this), handler] (const juce::FileChooser& chooser)
    {
        if (editor != nullptr)
            (editor.getComponent ()->*handler) (chooser.getURLResults ());
    });
}

// Each step of an import or export makes its own object over the same three trees, so nothing may
// be left in it for a later step. What has to last while a box is open, such as an archive that
// has been read, travels in the ZipImport.
PresetImportExport Assimil8orEditorComponent::makePresetImportExport ()
{
    return PresetImportExport (appProperties.getValueTree (), presetProperties.getValueTree (), sampleManagerProperties.getValueTree ());
}

// Reads the chosen archive and unpacks it at once, or asks first when files in the card folder
// differ from those in the archive. A read that failed goes straight to unpackZip() too, so the
// outcome of an import is reported in one place.
void Assimil8orEditorComponent::importFromZip (const juce::Array<juce::URL>& chooserResults)
{
    auto importExport = makePresetImportExport ();
    const auto zipFile = importExport.takeChosenFile (chooserResults);
    if (! zipFile.has_value ())
        return;

    // Shared, because the box's callback has to keep the archive alive after this method has
    // returned.
    std::shared_ptr<PresetImportExport::ZipImport> zipImport = importExport.readZip (*zipFile);
    const auto differentFiles = zipImport->getDifferentFiles ();
    if (zipImport->getResult ().failed () || differentFiles.isEmpty ())
    {
        unpackZip (zipImport, PresetImportExport::DifferentFiles::keep);
        return;
    }

    // The card's own files are replaced only when the user says so; the archive stays open
    // while the box is.
    const auto options = juce::MessageBoxOptions ()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Replace Samples?")
                             .withMessage ("These samples are in the card folder already, but differ from the ones in the zip file:\n  "
                                           + atMost (differentFiles, 10).joinIntoString ("\n  ")
                                           + "\n\nReplace them with the zip file's samples, or keep the card's files?")
                             .withButton ("Replace")
                             .withButton ("Keep Card Files")
                             .withButton ("Cancel")
                             .withAssociatedComponent (this);
    AlertBox::show (options, [editor = juce::Component::SafePointer<Assimil8orEditorComponent> (this), zipImport] (int result)
    {
        // The third button, Cancel, gives 0, and then nothing is unpacked. 1 replaces the card's
        // files, and the remaining result keeps them while the rest of the import goes ahead.
        if (editor == nullptr || result == 0)
            return;
        editor->unpackZip (zipImport, result == 1 ? PresetImportExport::DifferentFiles::replace : PresetImportExport::DifferentFiles::keep);
    });
}

void Assimil8orEditorComponent::unpackZip (std::shared_ptr<PresetImportExport::ZipImport> zipImport, PresetImportExport::DifferentFiles differentFiles)
{
    showImportExportOutcome ("Import", makePresetImportExport ().unpackZip (*zipImport, differentFiles));
}

void Assimil8orEditorComponent::importFromPresetFile (const juce::Array<juce::URL>& chooserResults)
{
    auto importExport = makePresetImportExport ();
    // No chosen file ends the import without a word. The outcome is reported with an empty list of
    // notes, so a successful import shows no box.
    if (const auto presetFile = importExport.takeChosenFile (chooserResults); presetFile.has_value ())
        showImportExportOutcome ("Import", { importExport.importPresetFile (*presetFile), {} });
}

void Assimil8orEditorComponent::exportToZip (const juce::Array<juce::URL>& chooserResults)
{
    const auto chosenFile = makePresetImportExport ().takeChosenFile (chooserResults);
    if (! chosenFile.has_value ())
        return;

    // The chooser warned about the name it was given, not about the one with ".zip" added.
    const auto zipFile = PresetImportExport::withZipExtension (*chosenFile);
    // If the user typed "set", the file becomes "set.zip", which the chooser has not checked, so
    // an existing one needs a question here. A name that already had the extension is unchanged,
    // and the chooser has asked about it.
    if (zipFile == *chosenFile || ! zipFile.exists ())
    {
        writeZip (zipFile);
        return;
    }

    const auto options = juce::MessageBoxOptions ()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Replace File?")
                             .withMessage ("\"" + zipFile.getFileName () + "\" already exists in \"" + zipFile.getParentDirectory ().getFullPathName ()
                                           + "\".\nDo you want to replace it?")
                             .withButton ("Replace")
                             .withButton ("Cancel")
                             .withAssociatedComponent (this);
    AlertBox::show (options, [editor = juce::Component::SafePointer<Assimil8orEditorComponent> (this), zipFile] (int result)
    {
        if (editor != nullptr && result == 1)
            editor->writeZip (zipFile);
    });
}

void Assimil8orEditorComponent::writeZip (const juce::File& zipFile)
{
    showImportExportOutcome ("Export", makePresetImportExport ().exportZip (zipFile));
}

void Assimil8orEditorComponent::exportToPresetFile (const juce::Array<juce::URL>& chooserResults)
{
    auto importExport = makePresetImportExport ();
    if (const auto presetFile = importExport.takeChosenFile (chooserResults); presetFile.has_value ())
        showImportExportOutcome ("Export", { importExport.exportPresetFile (*presetFile), {} });
}

// Reports the end of an import or export. Success without notes stays silent, and success with
// notes shows at most 12 of them plus a line counting the rest. A failure shows its error message
// alone, even if there are notes as well.
void Assimil8orEditorComponent::showImportExportOutcome (const juce::String& operation, const PresetImportExport::Report& report)
{
    if (report.result.wasOk () && report.notes.isEmpty ())
        return;

    const auto failed = report.result.failed ();
    AlertBox::show (juce::MessageBoxOptions ()
                        .withIconType (failed ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon)
                        .withTitle (operation + (failed ? " Failed" : " Finished"))
                        .withMessage (failed ? report.result.getErrorMessage () : atMost (report.notes, 12).joinIntoString ("\n"))
                        .withButton ("OK")
                        .withAssociatedComponent (this));
}

// ---------------------------------------------------------------------------------------------
// painting and layout

void Assimil8orEditorComponent::paint (juce::Graphics& g)
{
    // Fills the whole area, as setOpaque (true) in the constructor promises. JUCE does not paint
    // what lies behind an opaque component, so an unfilled part would show stale pixels.
    g.fillAll (juce::Colour (0xff555555).darker (0.7f));
}

int Assimil8orEditorComponent::getPresetNumberLabelWidth ()
{
    // wide enough for the longest caption, "Preset 199", in the label's own font
    const auto border = getLookAndFeel ().getLabelBorderSize (presetNumberLabel).getLeftAndRight ();
    // Border and font are asked of the look and feel, as they are when the label is drawn, so the
    // width follows a change of theme. Rounding up and adding a pixel keeps the caption from being
    // squeezed, and the result is at least 57.
    const auto font = getLookAndFeel ().getLabelFont (presetNumberLabel);
    return juce::jmax (57, border + (int) std::ceil (font.getStringWidthFloat ("Preset 199")) + 1);
}

// Lays out three bands: the top row is cut from both ends of a strip, the tabs have a fixed size
// below it, and the bottom row hangs from the lower edge. Most positions follow from the widget
// before, so the order of the calls matters and a changed width shifts what comes after it.
void Assimil8orEditorComponent::resized ()
{
    const auto width = getWidth ();
    const auto height = getHeight ();

    auto topRow = getLocalBounds ().removeFromTop (25).withTrimmedLeft (5).withTrimmedTop (3);
    presetNumberLabel.setBounds (topRow.removeFromLeft (getPresetNumberLabelWidth ()));
    topRow.removeFromLeft (3);
    nameEditor.setBounds (topRow.removeFromLeft (150));
    topRow.removeFromLeft (10);
    midiSetupLabel.setBounds (topRow.removeFromLeft (75));
    topRow.removeFromLeft (3);
    midiSetupComboBox.setBounds (topRow.removeFromLeft (50));
    topRow.removeFromRight (3);
    saveButton.setBounds (topRow.removeFromRight (75));

    // The top row ends at y 25, so this button and the tabs both start at 28. The tabs reach to x
    // 768, and the button begins 43 pixels from the right edge, so the two stay apart from a width
    // of 811 on.
    presetToolsButton.setBounds (width - 43, saveButton.getBottom () + 3, 40, 20);
    channelTabs.setBounds (3, presetNumberLabel.getBottom () + 3, 765, 406);
    windowDecorator.setBounds (getLocalBounds ().removeFromBottom (26));

    // The row is 20 pixels high within the decorator's 26, which leaves 3 above and 3 below.
    const auto rowY = height - 23;
    data2asCvLabel.setBounds (6, rowY, 55, 20);
    data2asCvComboBox.setBounds (data2asCvLabel.getRight () + 3, rowY, 28, 20);
    xfadeGroupsLabel.setBounds (data2asCvComboBox.getRight () + 5, rowY, 50, 20);
    for (auto group = 0; group < numXfadeGroups; ++group)
    {
        auto& xfadeGroup = xfadeGroups[(size_t) group];
        // Group A starts at x 149 and each further group 155 to the right, which puts D at 614.
        // The widgets of one group take 145 pixels in all, so a gap of 10 remains; widening one by
        // more than that makes it run into the next group.
        xfadeGroup.xfadeGroupLabel.setBounds (xfadeGroupsLabel.getRight () + 2 + 155 * group, rowY, 17, 20);
        xfadeGroup.xfadeCvLabel.setBounds (xfadeGroup.xfadeGroupLabel.getRight (), rowY, 20, 20);
        xfadeGroup.xfadeCvComboBox.setBounds (xfadeGroup.xfadeCvLabel.getRight () + 1, rowY, 28, 20);
        xfadeGroup.xfadeWidthLabel.setBounds (xfadeGroup.xfadeCvComboBox.getRight () + 3, rowY, 35, 20);
        xfadeGroup.xfadeWidthEditor.setBounds (xfadeGroup.xfadeWidthLabel.getRight () + 1, rowY, 40, 20);
    }
}
