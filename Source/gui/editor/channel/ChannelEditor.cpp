/*
 * Builds and runs the editor of one channel: a table of parameters becomes widgets, and those
 * widgets, the envelope, the waveform and the zone tabs are kept in step with the channel's
 * property tree. An edit in a widget writes the property without calling this editor back, while
 * changes from elsewhere arrive at parameterDataChanged, which shows the stored value. Zone
 * editors are made when their tab is first needed and bound once init has supplied the trees.
 * Operations on the zone list go through changeZones, and clones to other channels through the
 * EditManager. The constructor makes the widgets, and init must follow before they have data.
 */
#include "ChannelEditor.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/FormatDouble.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/ParameterToolTipData.h"
#include "gui/editor/AREnvelopeLink.h"
#include "gui/widgets/SectionHeaderMenu.h"

#include <tuple>

namespace
{
    using Row = ChannelParameterTable::Row;
    using Kind = ChannelParameterTable::Kind;
    using CP = ChannelProperties;

    // Sizes the tab and zone loops and bounds the indices used with the per-zone arrays, so it has
    // to agree with the array sizes of the class.
    constexpr auto numChannels = 8;
    constexpr auto numZones = 8;
    // The stored channel mode in which this channel's own controls are locked; it is the position
    // of that item in the mode list, counted from 0.
    constexpr auto stereoRightChannelMode = 2;

    // Caption labels: component ID, text, point height and justification.
    struct LabelRow
    {
        const char* name;
        const char* text;
        float pointHeight;
        juce::Justification justification;
    };

    // Each name becomes a component ID, by which resized finds the label again. The last three
    // captions have no entry in fixedPlaces, because they stand beside the zone choosers and move
    // with the right edge.
    const LabelRow labelRows[] {
        { "pitchLabel", "PITCH", 20.0f, juce::Justification::centred },
        { "semiLabel", "SEMI", 12.0f, juce::Justification::centredLeft },
        { "linFmLabel", "LIN FM", 20.0f, juce::Justification::centred },
        { "expFmLabel", "EXP FM", 20.0f, juce::Justification::centred },
        { "levelLabel", "LEVEL", 20.0f, juce::Justification::centred },
        { "dBLabel", "dB", 12.0f, juce::Justification::centredLeft },
        { "linAmLabel", "LIN AM", 20.0f, juce::Justification::centred },
        { "biasLabel", "BIAS", 14.0f, juce::Justification::centredRight },
        { "expAmLabel", "EXP AM", 20.0f, juce::Justification::centred },
        { "phaseModSourceLabel", "PHASE MOD", 20.0f, juce::Justification::centred },
        { "srcLabel", "SRC", 14.0f, juce::Justification::centredRight },
        { "phaseModIndexLabel", "PHASE MOD", 20.0f, juce::Justification::centred },
        { "indexLabel", "INDEX", 14.0f, juce::Justification::centredLeft },
        { "envelopeLabel", "ENVELOPE", 20.0f, juce::Justification::centred },
        { "fromLabel", "FROM", 14.0f, juce::Justification::centredRight },
        { "attackLabel", "ATTACK", 14.0f, juce::Justification::centredRight },
        { "releaseLabel", "RELEASE", 14.0f, juce::Justification::centredLeft },
        { "mutateLabel", "MUTATE", 20.0f, juce::Justification::centred },
        { "bitsLabel", "BITS", 14.0f, juce::Justification::centredRight },
        { "aliasLabel", "ALIAS", 14.0f, juce::Justification::centredRight },
        { "panMixLabel", "PAN/MIX", 20.0f, juce::Justification::centred },
        { "panLabel", "PAN", 14.0f, juce::Justification::centredRight },
        { "mixLabel", "MIX", 14.0f, juce::Justification::centredRight },
        { "mixModLabel", "Mix Mod", 14.0f, juce::Justification::centredRight },
        { "modeLabel", "MODE", 14.0f, juce::Justification::centred },
        { "triggerLabel", "TRIGGER", 14.0f, juce::Justification::centredRight },
        { "playLabel", "PLAY", 14.0f, juce::Justification::centredRight },
        { "sampleStartLabel", "SAMPLE START", 14.0f, juce::Justification::centred },
        { "sampleEndLabel", "SAMPLE END", 14.0f, juce::Justification::centred },
        { "loopLabel", "LOOP", 14.0f, juce::Justification::centredRight },
        { "loopStartLabel", "LOOP START", 14.0f, juce::Justification::centred },
        { "loopLengthLabel", "LOOP LENGTH", 14.0f, juce::Justification::centred },
        { "xfadeGrpLabel", "XFADE GRP", 12.0f, juce::Justification::centredRight },
        { "cvLabel", "CV", 14.0f, juce::Justification::centredRight },
        { "selectLabel", "SELECT", 12.0f, juce::Justification::centredRight },
        { "lengthEndLabel", "LENGTH/END", 12.0f, juce::Justification::centredRight },
    };

    // The four columns of fixed places, left to right and top to bottom.
    struct PlaceRow
    {
        const char* name;
        int x, y, width, height;
    };

    // A name here has to match a component ID set during construction: those of labelRows, those
    // the parameter table gives its widgets, or that of the envelope. A name that matches no child
    // is skipped without notice in resized.
    const PlaceRow fixedPlaces[] {
        // column 1
        { "pitchLabel", 15, 5, 100, 20 },
        { "pitchTextEditor", 15, 26, 50, 20 },
        { "semiLabel", 68, 30, 50, 12 },
        { "pitchCVComboBox", 15, 48, 50, 20 },
        { "pitchCVTextEditor", 68, 48, 50, 20 },
        { "linFmLabel", 15, 73, 100, 20 },
        { "linFMComboBox", 15, 94, 50, 20 },
        { "linFMTextEditor", 68, 94, 50, 20 },
        { "expFmLabel", 15, 119, 100, 20 },
        { "expFMComboBox", 15, 140, 50, 20 },
        { "expFMTextEditor", 68, 140, 50, 20 },
        { "levelLabel", 15, 165, 100, 20 },
        { "levelTextEditor", 15, 186, 50, 20 },
        { "dBLabel", 68, 191, 50, 12 },
        { "linAmLabel", 15, 211, 100, 20 },
        { "biasLabel", 15, 234, 33, 14 },
        { "linAMisExtEnvComboBox", 51, 232, 66, 20 },
        { "linAMComboBox", 15, 254, 50, 20 },
        { "linAMTextEditor", 68, 254, 50, 20 },
        { "expAmLabel", 15, 279, 100, 20 },
        { "expAMComboBox", 15, 299, 50, 20 },
        { "expAMTextEditor", 68, 299, 50, 20 },
        // column 2
        { "phaseModSourceLabel", 155, 5, 100, 20 },
        { "srcLabel", 155, 26, 25, 14 },
        { "pMSourceComboBox", 183, 26, 75, 20 },
        { "phaseCVComboBox", 155, 48, 50, 20 },
        { "phaseCVTextEditor", 208, 48, 50, 20 },
        { "phaseModIndexLabel", 155, 73, 100, 20 },
        { "indexLabel", 155, 96, 50, 14 },
        { "pMIndexTextEditor", 208, 94, 50, 20 },
        { "pMIndexModComboBox", 155, 116, 50, 20 },
        { "pMIndexModTextEditor", 208, 116, 50, 20 },
        { "envelopeLabel", 155, 141, 100, 20 },
        { "fromLabel", 155, 164, 50, 14 },
        { "attackFromCurrentComboBox", 208, 162, 50, 20 },
        { "attackLabel", 155, 186, 50, 14 },
        { "attackTextEditor", 208, 184, 50, 20 },
        { "attackModComboBox", 155, 206, 50, 20 },
        { "attackModTextEditor", 208, 206, 50, 20 },
        { "releaseLabel", 155, 230, 50, 14 },
        { "releaseTextEditor", 208, 228, 50, 20 },
        { "releaseModComboBox", 155, 250, 50, 20 },
        { "releaseModTextEditor", 208, 250, 50, 20 },
        { "arEnvelopeComponent", 155, 272, 103, 44 },
        // column 3
        { "mutateLabel", 295, 5, 100, 20 },
        { "bitsLabel", 295, 28, 50, 14 },
        { "bitsTextEditor", 348, 26, 50, 20 },
        { "bitsModComboBox", 295, 48, 50, 20 },
        { "bitsModTextEditor", 348, 48, 50, 20 },
        { "aliasLabel", 295, 72, 50, 14 },
        { "aliasingTextEditor", 348, 70, 50, 20 },
        { "aliasingModComboBox", 295, 92, 50, 20 },
        { "aliasingModTextEditor", 348, 92, 50, 20 },
        { "reverseButton", 295, 114, 40, 20 },
        { "spliceSmoothingButton", 338, 114, 60, 20 },
        { "panMixLabel", 295, 139, 100, 20 },
        { "panLabel", 295, 162, 50, 14 },
        { "panTextEditor", 348, 160, 50, 20 },
        { "panModComboBox", 295, 182, 50, 20 },
        { "panModTextEditor", 348, 182, 50, 20 },
        { "mixLabel", 295, 206, 50, 14 },
        { "mixLevelTextEditor", 348, 204, 50, 20 },
        { "mixModLabel", 295, 228, 50, 14 },
        { "mixModIsFaderComboBox", 348, 226, 50, 20 },
        { "mixModComboBox", 295, 248, 50, 20 },
        { "mixModTextEditor", 348, 248, 50, 20 },
        // column 4
        { "modeLabel", 435, 5, 100, 14 },
        { "channelModeComboBox", 435, 21, 103, 20 },
        { "triggerLabel", 435, 48, 55, 14 },
        { "autoTriggerComboBox", 493, 46, 45, 20 },
        { "playLabel", 435, 70, 33, 14 },
        { "playModeComboBox", 471, 68, 66, 20 },
        { "sampleStartLabel", 435, 90, 100, 14 },
        { "sampleStartModComboBox", 435, 105, 50, 20 },
        { "sampleStartModTextEditor", 488, 105, 50, 20 },
        { "sampleEndLabel", 435, 127, 100, 14 },
        { "sampleEndModComboBox", 435, 142, 50, 20 },
        { "sampleEndModTextEditor", 488, 142, 50, 20 },
        { "loopLabel", 435, 169, 33, 14 },
        { "loopModeComboBox", 471, 167, 66, 20 },
        { "loopStartLabel", 435, 189, 100, 14 },
        { "loopStartModComboBox", 435, 204, 50, 20 },
        { "loopStartModTextEditor", 488, 204, 50, 20 },
        { "loopLengthLabel", 435, 226, 100, 14 },
        { "loopLengthModComboBox", 435, 241, 50, 20 },
        { "loopLengthModTextEditor", 488, 241, 50, 20 },
        { "xfadeGrpLabel", 435, 268, 50, 14 },
        { "xfadeGroupComboBox", 488, 266, 50, 20 },
    };

    CvInputAndAmount readCv (const ChannelProperties& channel, const juce::Identifier& parameter)
    {
        // The input and the amount share one property as a single text, so reading either half
        // means parsing the whole.
        return parseCvInputAndAmount (channel.getValue<juce::String> (parameter));
    }

    void writeCv (ChannelProperties& channel, const juce::Identifier& parameter, const juce::String& cvInput, double amount, bool includeSelfCallback)
    {
        // Both halves are always written together. A caller that changes one half must first read
        // the other from the same channel, or it would be lost.
        channel.setValue<juce::String> (formatCvInputAndAmount (cvInput, amount), parameter, includeSelfCallback);
    }

    // Also used on the minimum and maximum channels, whose stored pairs supply the limits of an
    // amount field.
    double readAmount (const ChannelProperties& channel, const juce::Identifier& parameter)
    {
        return std::get<1> (readCv (channel, parameter));
    }

    // Makes 'part' of the parameter of 'destination' equal to that of 'source', unclamped. For a
    // CV pair the other half keeps the destination's own value.
    void copyParameter (const Row& row, ChannelEditor::ParameterPart part, const ChannelProperties& source,
                        ChannelProperties& destination, bool includeSelfCallback)
    {
        // The kind decides the value type used for reading and writing. The part matters for a CV
        // pair alone, since the other kinds hold one value.
        const auto& parameter = row.property;
        switch (row.kind)
        {
            case Kind::number:
                destination.setValue<double> (source.getValue<double> (parameter), parameter, includeSelfCallback);
                break;
            case Kind::integer:
            case Kind::choiceIndex:
                destination.setValue<int> (source.getValue<int> (parameter), parameter, includeSelfCallback);
                break;
            case Kind::choiceBool:
            case Kind::toggle:
                destination.setValue<bool> (source.getValue<bool> (parameter), parameter, includeSelfCallback);
                break;
            case Kind::choiceText:
            case Kind::cvInput:
                destination.setValue<juce::String> (source.getValue<juce::String> (parameter), parameter, includeSelfCallback);
                break;
            case Kind::cvPair:
            {
                // Both pairs are read before the write. If the source holds input A with amount
                // 0.5 and the destination input B with 0.2, copying the input part gives A with
                // 0.2, and copying the amount part gives B with 0.5.
                const auto [sourceInput, sourceAmount] = readCv (source, parameter);
                const auto [destinationInput, destinationAmount] = readCv (destination, parameter);
                if (part == ChannelEditor::ParameterPart::cvInput)
                    writeCv (destination, parameter, sourceInput, destinationAmount, includeSelfCallback);
                else
                    writeCv (destination, parameter, destinationInput, sourceAmount, includeSelfCallback);
                break;
            }
        }
    }

    void setupLabel (juce::Label& label, const juce::String& text, float pointHeight, juce::Justification justification)
    {
        if (label.getBorderSize () != juce::BorderSize<int> ())
            label.setBorderSize ({});
        if (label.getJustificationType () != justification)
            label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        label.setFont (label.getFont ().withPointHeight (pointHeight));
        label.setText (text, juce::dontSendNotification);
    }

    // The result is the channel inside the named preset. It is wrapped as an existing tree, so the
    // preset list has to hold that channel already.
    juce::ValueTree getParameterPresetChannel (const juce::String& presetName)
    {
        const auto& presets = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ();
        return presets.getParameterPresetVT (presetName).getChildWithName (CP::ChannelTypeId);
    }
}

std::vector<juce::Component*> ChannelEditor::ParameterWidgets::getComponents () const
{
    // Unused widget pointers are null, as a row fills in just what its kind needs: a CV pair
    // yields two components, the input selector and then the amount field, and the other kinds
    // yield one.
    std::vector<juce::Component*> components;
    for (auto* component : std::initializer_list<juce::Component*> { cvInputComboBox.get (), comboBox.get (), numberEditor.get (),
                                                                     integerEditor.get (), amountEditor.get (), button.get () })
        if (component != nullptr)
            components.push_back (component);
    return components;
}

// The order matters at the end: the overlay is added last so that it lies in front of the other
// children. The limit and default channels are wrapped before the fields are made, because the
// fields' callbacks read them.
ChannelEditor::ChannelEditor ()
{
    // the heading of the zone area and the top of zone 1's voltage range above the zone tabs
    for (const auto& [label, name, text, pointHeight, colour] : { std::tuple { &zonesLabel, "zonesLabel", "ZONES", 14.0f, juce::Colours::white },
                                                                  std::tuple { &zoneMaxVoltageLabel, "zoneMaxVoltageLabel", "+5.00", 10.0f, juce::Colours::white.darker (0.1f) } })
    {
        label->setComponentID (name);
        label->setBorderSize ({});
        label->setMinimumHorizontalScale (1.0f);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setFont (label->getFont ().withPointHeight (pointHeight));
        label->setColour (juce::Label::textColourId, colour);
        label->setText (text, juce::dontSendNotification);
        addAndMakeVisible (*label);
    }

    setupZoneTabs ();

    minChannelProperties.wrap (getParameterPresetChannel (ParameterPresetListProperties::MinParameterPresetType), WrapMode::existingOnly, ChangeCallbacks::off);
    maxChannelProperties.wrap (getParameterPresetChannel (ParameterPresetListProperties::MaxParameterPresetType), WrapMode::existingOnly, ChangeCallbacks::off);
    defaultChannelProperties.wrap (getParameterPresetChannel (ParameterPresetListProperties::DefaultParameterPresetType), WrapMode::existingOnly, ChangeCallbacks::off);
    // The first zone of the default channel is the model for default zones, and getZoneList hands
    // its tree to the zone operations.
    defaultZoneProperties.wrap (defaultChannelProperties.getZoneVT (0), WrapMode::existingOnly, ChangeCallbacks::off);

    toolsButton.setComponentID ("toolsButton");
    toolsButton.setButtonText ("TOOLS");
    toolsButton.setTooltip ("Channel Tools");
    // The menu belongs to the owner of this editor, so a press does nothing until displayToolsMenu
    // has been set. The index is read at the press, after init may have changed it.
    toolsButton.onClick = [this]
    {
        if (displayToolsMenu != nullptr)
            displayToolsMenu (channelIndex);
    };
    addAndMakeVisible (toolsButton);

    setupLabels ();
    setupParameterWidgets ();

    arEnvelopeComponent.setComponentID ("arEnvelopeComponent");
    // The envelope component makes its own property tree, and this wrapper listens to it. Dragging
    // a handle therefore reaches envelopeDragged through the tree and not through a direct call.
    arEnvelopeProperties.wrap (arEnvelopeComponent.getPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::on);
    arEnvelopeProperties.onAttackPercentChange = [this] (double percent) { envelopeDragged (CP::AttackPropertyId, percent); };
    arEnvelopeProperties.onReleasePercentChange = [this] (double percent) { envelopeDragged (CP::ReleasePropertyId, percent); };
    addAndMakeVisible (arEnvelopeComponent);
    waveformDisplay.setComponentID ("waveformDisplay");
    addAndMakeVisible (waveformDisplay);

    updateAllZoneTabNames ();

    stereoRightOverlay.setComponentID ("stereoRightOverlay");
    stereoRightOverlay.setOverlayColour (juce::Colours::black);
    stereoRightOverlay.setOpacity (0.3f);
    // The overlay dims the editor without taking clicks, so the channel mode selector below it can
    // still be used to leave the stereo right mode.
    stereoRightOverlay.setInterceptsMouseClicks (false, false);
    // Added without being made visible; updateWidgetsForChannelMode decides when it shows.
    addChildComponent (stereoRightOverlay);
}

ChannelEditor::~ChannelEditor ()
{
    // JUCE requires that no component still uses a look and feel when that object is destroyed, so
    // the tabs and the choice boxes let go of theirs before the members go.
    zoneTabs.setLookAndFeel (nullptr);
    for (const auto& widgets : parameterWidgets)
        if (widgets->comboBox != nullptr)
            widgets->comboBox->setLookAndFeel (nullptr);
}

void ChannelEditor::setupZoneTabs ()
{
    zoneTabs.setComponentID ("zoneTabs");
    const auto tabColour = juce::Colour (0xff555555);
    for (auto zoneIndex = 0; zoneIndex < numZones; ++zoneIndex)
    {
        auto& tab = zoneTabContents[(size_t) zoneIndex];
        // Building a zone editor waits until its tab is first shown, which keeps the construction
        // of the channel editor short. The index is captured by value because the loop variable is
        // gone by then.
        tab.onFirstShown = [this, zoneIndex] { ensureZoneEditor (zoneIndex); };
        // The false tells JUCE not to delete the tab's content, which is a member of this class.
        zoneTabs.addTab (juce::String (zoneIndex + 1), tabColour, &tab, false);
        zoneTabs.setTabBackgroundColour (zoneIndex, zoneTabs.getTabBackgroundColour (zoneIndex).darker (0.2f));
    }
    zoneTabs.setTabBarDepth (zoneTabs.getTabBarDepth () + 5);
    zoneTabs.setLookAndFeel (&zonesTabbedLookAndFeel);
    // Set after the tabs are added, so the automatic selection of the first tab does not reach
    // zoneTabChanged, which needs wrappers that init binds later.
    zoneTabs.onSelectedTabChanged = [this] (int) { zoneTabChanged (); };
    addAndMakeVisible (zoneTabs);
    // the first tab was selected while the tabs were not visible yet
    buildShownZoneEditor ();
}

void ChannelEditor::buildShownZoneEditor ()
{
    // JUCE reports -1 when no tab is selected, so the index is tested before it is used on the
    // array.
    const auto current = zoneTabs.getCurrentTabIndex ();
    if (current >= 0 && current < numZones)
        zoneTabContents[(size_t) current].buildIfShown ();
}

void ChannelEditor::setupLabels ()
{
    for (const auto& labelRow : labelRows)
    {
        // Labels are held through pointers, so the component added to the editor keeps its address
        // when the vector grows.
        auto& label = *labels.emplace_back (std::make_unique<juce::Label> ());
        label.setComponentID (labelRow.name);
        // a caption a little too wide for its place is squeezed rather than cut short
        label.setMinimumHorizontalScale (0.5f);
        setupLabel (label, labelRow.text, labelRow.pointHeight, labelRow.justification);
        addAndMakeVisible (label);
    }
}

void ChannelEditor::setupParameterWidgets ()
{
    const auto& toolTips = ParameterToolTipData::getEmbeddedToolTips ();

    for (const auto& row : ChannelParameterTable::getRows ())
    {
        // The widgets' callbacks capture a reference to this object, which stays valid as the
        // vector grows because the object lives on the heap. They also refer to the table row, so
        // the rows have to outlive the editor.
        auto& widgets = *parameterWidgets.emplace_back (std::make_unique<ParameterWidgets> (row));
        const auto toolTip = toolTips.getToolTip ("Channel", row.toolTipKey);
        switch (row.kind)
        {
            // The widget is stored in its owner first and then set up through the reference, so
            // the callbacks can capture the editor by reference for as long as the row's widgets
            // exist.
            case Kind::number: setupValueEditor (*(widgets.numberEditor = std::make_unique<CustomTextEditorDouble> ()), row, toolTip); break;
            case Kind::integer: setupValueEditor (*(widgets.integerEditor = std::make_unique<CustomTextEditorInt> ()), row, toolTip); break;
            case Kind::cvPair: setupCvPair (widgets, toolTip); break;
            case Kind::choiceIndex:
            case Kind::choiceBool:
            case Kind::choiceText: setupChoice (widgets, toolTip); break;
            // A plain CV input has no amount half, so its menu acts on the whole value. The
            // selector of a pair is made by the same method but passes the input part.
            case Kind::cvInput: setupCvInputComboBox (widgets, toolTip, ParameterPart::value); break;
            case Kind::toggle: setupToggle (widgets, toolTip); break;
        }
    }
}

void ChannelEditor::setupTextEditor (juce::TextEditor& textEditor, const juce::String& name, const juce::String& inputFilter, const juce::String& toolTip)
{
    textEditor.setComponentID (name);
    textEditor.setJustification (juce::Justification::centred);
    textEditor.setIndents (1, 0);
    // A limit of 0 means no limit on the length; the filter restricts which characters can be
    // typed.
    textEditor.setInputRestrictions (0, inputFilter);
    textEditor.setTooltip (toolTip);
    addAndMakeVisible (textEditor);
}

template <typename Value>
void ChannelEditor::setupValueEditor (CustomTextEditor<Value>& editor, const Row& row, const juce::String& toolTip)
{
    const auto& parameter = row.property;
    setupTextEditor (editor, row.getTextEditorName (), row.inputFilter, toolTip);

    // The limits are read from the preset channels each time they are asked for, and in the value
    // type of the field, so one template serves whole and decimal numbers.
    editor.getMinValueCallback = [this, &parameter] { return minChannelProperties.getValue<Value> (parameter); };
    editor.getMaxValueCallback = [this, &parameter] { return maxChannelProperties.getValue<Value> (parameter); };
    editor.toStringCallback = [&row] (Value value) { return ChannelParameterTable::formatNumber (row, value); };
    editor.updateDataCallback = [this, &parameter] (Value value)
    {
        // The envelope picture has to be told here, because the write below leaves out this
        // editor's own callback, which would otherwise have done it. For parameters other than
        // attack and release the call does nothing.
        setEnvelopePercent (parameter, value);
        channelProperties.setValue<Value> (value, parameter, false);
    };
    // a step starts from the stored value, not from what the field shows
    editor.onDragCallback = [this, &row, &editor] (DragSpeed speed, int direction)
    {
        const auto stored = channelProperties.getValue<Value> (row.property);
        const auto step = ChannelParameterTable::getStep (row, speed, stored, editor.getMinValueCallback (), editor.getMaxValueCallback ());
        // The direction gives the sign of the step: a stored 2.5 with a step of 0.1 and a
        // direction of -1 asks for 2.4. The result goes through the field's setValue and is not
        // written to the channel here.
        editor.setValue (static_cast<Value> (stored + direction * step));
    };
    editor.onPopupMenuCallback = [this, &editor, &parameter] { showParameterMenu (editor, parameter, ParameterPart::value); };
}

CvInputChannelComboBox& ChannelEditor::setupCvInputComboBox (ParameterWidgets& widgets, const juce::String& toolTip, ParameterPart part)
{
    const auto& row = widgets.row;
    auto& comboBox = *(widgets.cvInputComboBox = std::make_unique<CvInputChannelComboBox> ());
    comboBox.setComponentID (row.getComboBoxName ());
    comboBox.setTooltip (toolTip);
    comboBox.onChangeCallback = [this, &widgets] { cvInputChosen (widgets); };
    // The item index and the item count are read at the time of the drag, so the step starts from
    // what the selector shows then.
    comboBox.onDragCallback = [this, &widgets, &comboBox] (DragSpeed speed, int direction)
    {
        stepChoice (widgets, comboBox.getSelectedItemIndex (), comboBox.getNumItems (), speed, direction);
    };
    comboBox.onPopupMenuCallback = [this, &comboBox, &row, part] { showParameterMenu (comboBox, row.property, part); };
    addAndMakeVisible (comboBox);
    return comboBox;
}

void ChannelEditor::cvInputChosen (ParameterWidgets& widgets)
{
    // Only the input changes: a pair keeps its stored amount (not the field's rounded text), and
    // an unchanged input writes nothing (an empty stored input shows "--" with a notification).
    const auto& parameter = widgets.row.property;
    // The selector's text is what gets stored, not an item number, so the item texts have to be
    // valid CV input names.
    const auto selected = widgets.cvInputComboBox->getSelectedItemText ();
    if (widgets.row.kind == Kind::cvPair)
    {
        const auto [storedInput, storedAmount] = readCv (channelProperties, parameter);
        if (selected != storedInput)
            writeCv (channelProperties, parameter, selected, storedAmount, false);
    }
    else if (selected != channelProperties.getValue<juce::String> (parameter))
    {
        channelProperties.setValue<juce::String> (selected, parameter, false);
    }
}

void ChannelEditor::setupCvPair (ParameterWidgets& widgets, const juce::String& toolTip)
{
    // Two widgets edit one property. Each of them reads the stored pair before it writes and
    // replaces just its own half, so neither can overwrite the other with an outdated value.
    const auto& row = widgets.row;
    const auto& parameter = row.property;
    setupCvInputComboBox (widgets, toolTip, ParameterPart::cvInput);

    auto& editor = *(widgets.amountEditor = std::make_unique<CvOffsetTextEditor> ());
    setupTextEditor (editor, row.getTextEditorName (), row.inputFilter, toolTip);
    // The limits apply to the amount half alone; the inputs stored in the limit channels are
    // ignored.
    editor.getMinValueCallback = [this, &parameter] { return readAmount (minChannelProperties, parameter); };
    editor.getMaxValueCallback = [this, &parameter] { return readAmount (maxChannelProperties, parameter); };
    editor.getCvInputAndAmountCallback = [this, &parameter] { return readCv (channelProperties, parameter); };
    // Only the amount changes: the input is the stored one, whatever the selector shows.
    editor.updateDataCallback = [this, &parameter] (double amount)
    {
        writeCv (channelProperties, parameter, std::get<0> (readCv (channelProperties, parameter)), amount, false);
    };
    editor.onPopupMenuCallback = [this, &editor, &parameter] { showParameterMenu (editor, parameter, ParameterPart::amount); };
}

void ChannelEditor::setupChoice (ParameterWidgets& widgets, const juce::String& toolTip)
{
    const auto& row = widgets.row;
    const auto& parameter = row.property;
    auto& comboBox = *(widgets.comboBox = std::make_unique<CustomComboBox> ());
    comboBox.setComponentID (row.getComboBoxName ());
    comboBox.setLookAndFeel (&noArrowComboBoxLnF.get ());
    // Item IDs start at 1 because JUCE keeps 0 for no selection. An item's index is therefore its
    // ID minus 1, and for a yes or no choice the second item, ID 2, stands for true.
    comboBox.addItemList (row.items, 1);
    comboBox.setTooltip (toolTip);
    comboBox.onChange = [this, &row, &comboBox]
    {
        const auto selectedId = comboBox.getSelectedId ();
        if (row.kind == Kind::choiceIndex)
            channelProperties.setValue<int> (selectedId - 1, row.property, false);
        else if (row.kind == Kind::choiceBool)
            channelProperties.setValue<bool> (selectedId == 2, row.property, false);
        else
            channelProperties.setValue<juce::String> (comboBox.getText (), row.property, false);
        // Must follow the write, since parameterUiChanged reads the new value back from the
        // channel. The write leaves out the own callback, so the dependent widgets would not be
        // updated without this call.
        parameterUiChanged (row);
    };
    comboBox.onDragCallback = [this, &widgets, &comboBox] (DragSpeed speed, int direction)
    {
        // A disabled box could still receive the drag, so the lock of the stereo right mode is
        // checked here as well.
        if (comboBox.isEnabled ())
            stepChoice (widgets, comboBox.getSelectedItemIndex (), comboBox.getNumItems (), speed, direction);
    };
    comboBox.onPopupMenuCallback = [this, &comboBox, &parameter] { showParameterMenu (comboBox, parameter, ParameterPart::value); };
    addAndMakeVisible (comboBox);
}

void ChannelEditor::setupToggle (ParameterWidgets& widgets, const juce::String& toolTip)
{
    const auto& row = widgets.row;
    const auto& parameter = row.property;
    auto& button = *(widgets.button = std::make_unique<CustomTextButton> ());
    button.setComponentID (row.getButtonName ());
    // A toggle has no list to choose from; the first item text of its row is its caption.
    button.setButtonText (row.items[0]);
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, button.findColour (juce::TextButton::buttonOnColourId).brighter (0.5f));
    button.setTooltip (toolTip);
    // JUCE flips the toggle state before it calls onClick, so the state read here is the new one.
    button.onClick = [this, &button, &parameter] { channelProperties.setValue<bool> (button.getToggleState (), parameter, false); };
    button.onPopupMenuCallback = [this, &button, &parameter] { showParameterMenu (button, parameter, ParameterPart::value); };
    addAndMakeVisible (button);
}

void ChannelEditor::stepChoice (ParameterWidgets& widgets, int selectedIndex, int numItems, DragSpeed speed, int direction)
{
    // The step writes the model with the editor's own callback, which then selects the item.
    const auto& row = widgets.row;
    // Works on item indices from 0, unlike the IDs of the boxes. The cases below turn the
    // resulting index into the form each kind stores: a number, a flag or the item's text.
    const auto index = ChannelParameterTable::stepChoiceIndex (selectedIndex, numItems, speed, direction);
    switch (row.kind)
    {
        case Kind::choiceIndex:
            channelProperties.setValue<int> (index, row.property, true);
            break;
        case Kind::choiceBool:
            // Index 1 is the second item, the same one that setupChoice stores as true for ID 2.
            channelProperties.setValue<bool> (index == 1, row.property, true);
            break;
        case Kind::choiceText:
            channelProperties.setValue<juce::String> (widgets.comboBox->getItemText (index), row.property, true);
            break;
        case Kind::cvInput:
            channelProperties.setValue<juce::String> (widgets.cvInputComboBox->getComboBox ().getItemText (index), row.property, true);
            break;
        case Kind::cvPair:
            // Only the input half is stepped. The amount is read back from the channel, so a
            // rounded text in the amount field does not get into the model.
            writeCv (channelProperties, row.property, widgets.cvInputComboBox->getComboBox ().getItemText (index),
                     readAmount (channelProperties, row.property), true);
            break;
        case Kind::number:
        case Kind::integer:
        case Kind::toggle:
            // Number fields step in their own drag callback and toggles have no steps, so reaching
            // this point means a callback was attached to the wrong kind of row.
            jassertfalse;
            break;
    }
}

void ChannelEditor::parameterUiChanged (const Row& row)
{
    // Handles the two parameters that affect more than their own widget. The channel mode locks
    // the other controls, and the loop length setting is passed to the zone editors that have been
    // built.
    if (row.property == CP::ChannelModePropertyId)
        updateWidgetsForChannelMode ();
    else if (row.property == CP::LoopLengthIsEndPropertyId)
        for (auto& tab : zoneTabContents)
            if (auto* zoneEditor = tab.getContent ())
                zoneEditor->setLoopLengthIsEnd (channelProperties.getLoopLengthIsEnd ());
}

ChannelEditor::ParameterWidgets* ChannelEditor::findParameterWidgets (const juce::Identifier& parameter) const
{
    for (const auto& widgets : parameterWidgets)
        if (widgets->row.property == parameter)
            return widgets.get ();
    // A null result means the property has no row in the table; parameterDataChanged then leaves
    // the change unshown.
    return nullptr;
}

void ChannelEditor::parameterDataChanged (const juce::Identifier& parameter)
{
    if (auto* widgets = findParameterWidgets (parameter))
        parameterDataChanged (*widgets);
}

void ChannelEditor::parameterDataChanged (ParameterWidgets& widgets)
{
    // Runs in the direction from model to widget. Where JUCE offers it the notification is turned
    // off, so showing a value does not write it again through onChange.
    const auto& row = widgets.row;
    const auto& parameter = row.property;
    switch (row.kind)
    {
        case Kind::number:
        {
            // the text change re-runs the field's range colouring; the value is not clamped
            const auto value = channelProperties.getValue<double> (parameter);
            // The envelope follows the same unclamped value that the field is about to show, which
            // keeps the two alike when a preset holds a value outside the limits.
            setEnvelopePercent (parameter, value);
            widgets.numberEditor->setText (widgets.numberEditor->toStringCallback (value), true);
            break;
        }
        case Kind::integer:
            // The text is set with a notification here as well, so the field reacts to it as it
            // does for a decimal value.
            widgets.integerEditor->setText (widgets.integerEditor->toStringCallback (channelProperties.getValue<int> (parameter)), true);
            break;
        case Kind::cvPair:
        {
            // One change of the pair refreshes both widgets, since the callback does not tell
            // which half differs.
            const auto [cvInput, amount] = readCv (channelProperties, parameter);
            widgets.cvInputComboBox->setSelectedItemText (cvInput);
            widgets.amountEditor->setText (widgets.amountEditor->toStringCallback (amount), true);
            break;
        }
        case Kind::choiceIndex:
        {
            const auto index = channelProperties.getValue<int> (parameter);
            // A stored index without an item selects ID 0, which shows no choice and leaves the
            // stored value alone. With 3 items, index 2 selects ID 3 and index 3 selects none.
            const auto hasItem = index >= 0 && index < widgets.comboBox->getNumItems ();
            widgets.comboBox->setSelectedId (hasItem ? index + 1 : 0, juce::dontSendNotification);
            break;
        }
        case Kind::choiceBool:
            // The zone editors have to learn of a changed loop length setting also when it comes
            // from a preset, a menu or a drag, where the box's own onChange does not run.
            if (parameter == CP::LoopLengthIsEndPropertyId)
                parameterUiChanged (row);
            widgets.comboBox->setSelectedId (channelProperties.getValue<bool> (parameter) ? 2 : 1, juce::dontSendNotification);
            break;
        case Kind::choiceText:
            // an item's text selects the item, any other text is shown as it is
            widgets.comboBox->setText (channelProperties.getValue<juce::String> (parameter), juce::dontSendNotification);
            break;
        case Kind::cvInput:
            widgets.cvInputComboBox->setSelectedItemText (channelProperties.getValue<juce::String> (parameter));
            break;
        case Kind::toggle:
            widgets.button->setToggleState (channelProperties.getValue<bool> (parameter), juce::dontSendNotification);
            break;
    }

    // Done after the switch so that the box already shows the new mode when the other widgets are
    // locked or released.
    if (parameter == CP::ChannelModePropertyId)
        updateWidgetsForChannelMode ();
}

// Every change of a channel parameter made elsewhere shows the parameter's stored value.
#define VELTRANE_CHANNEL_EDITOR_SHOW_CHANGE(Name, identifier, Kind, Setter) \
    channelProperties.on##Name##Change = [this] (auto) { parameterDataChanged (CP::Name##PropertyId); };

void ChannelEditor::setupChannelPropertiesCallbacks ()
{
    // The macro expands once for each channel parameter and sets that parameter's change callback.
    // A parameter added to the list is covered without a change here, provided its property ID
    // follows the same naming.
    VELTRANE_CHANNEL_PARAMETERS (VELTRANE_CHANNEL_EDITOR_SHOW_CHANGE)
}

#undef VELTRANE_CHANNEL_EDITOR_SHOW_CHANGE

void ChannelEditor::setEnvelopePercent (const juce::Identifier& parameter, double value)
{
    // Translates a stored time value into the percentage that the envelope draws. Callers pass any
    // parameter, and those other than attack and release fall through.
    if (parameter == CP::AttackPropertyId)
        arEnvelopeProperties.setAttackPercent (AREnvelopeLink::toPercent (value));
    else if (parameter == CP::ReleasePropertyId)
        arEnvelopeProperties.setReleasePercent (AREnvelopeLink::toPercent (value));
}

void ChannelEditor::envelopeDragged (const juce::Identifier& parameter, double percent)
{
    // The stored value goes into the conversion along with the percentage, so it has to be read
    // before the write that replaces it.
    const auto value = AREnvelopeLink::fromDraggedPercent (percent, channelProperties.getValue<double> (parameter));
    channelProperties.setValue<double> (value, parameter, false);
    // the handle jumps to the snapped value and the field shows it
    parameterDataChanged (parameter);
}

void ChannelEditor::init (juce::ValueTree channelTree, juce::ValueTree uneditedChannelTree, juce::ValueTree rootTree,
                          juce::ValueTree copyBufferZoneTree, bool* newCopyBufferHasData)
{
    // The flag is shared and not owned: it is set when a zone is copied and read when the paste
    // item is made. It must outlive this editor; a null pointer means that pasting is not offered.
    copyBufferHasData = newCopyBufferHasData;
    copyBufferZoneProperties.wrap (copyBufferZoneTree, WrapMode::existingOnly, ChangeCallbacks::off);

    PersistentRootProperties persistentRootProperties (rootTree);
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    // These wrappers are needed just long enough to find the subtrees and the services. The
    // members wrapped from them hold the trees from then on.
    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    const auto runtimeRoot = runtimeRootProperties.getValueTree ();
    audioPlayerProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    sampleManagerProperties.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    // May be null. The zone operations and clone menus test it and then do nothing or stay empty.
    editManager = systemServices.getEditManager ();

    channelProperties.wrap (channelTree, WrapMode::existingOnly, ChangeCallbacks::on);
    // The unedited channel is the source for Revert and supplies the unedited zones, so it has to
    // be wrapped before a zone editor is bound further down.
    uneditedChannelProperties.wrap (uneditedChannelTree, WrapMode::existingOnly, ChangeCallbacks::off);
    // IDs count from 1 and indices from 0, so the channel with ID 3 has index 2.
    channelIndex = channelProperties.getId () - 1;

    // Callbacks are in place before the first values are shown below, so a change made from then
    // on is not missed.
    setupChannelPropertiesCallbacks ();
    // Comes before the zone selection below, because choosing another tab calls the waveform's
    // setZone, which needs its channel.
    waveformDisplay.init (channelTree, rootTree);

    // A valid tree here is also the sign that init has run, which ensureZoneEditor tests. It has
    // to be set before the loop, as bindZoneEditor passes it on.
    boundRootTree = rootTree;
    channelProperties.forEachZone ([this] (juce::ValueTree zoneTree, int zoneIndex)
    {
        // A zone past the last slot would index outside zoneProperties and the tabs, so it is
        // turned away before anything is bound.
        if (zoneIndex >= numZones)
            return false;

        auto& zone = zoneProperties[(size_t) zoneIndex];
        zone.wrap (zoneTree, WrapMode::existingOnly, ChangeCallbacks::on);
        // A zone whose editor was built before init is bound now. For the others a keeper watches
        // the zone tree until ensureZoneEditor stops it and binds a real editor.
        if (isZoneEditorBuilt (zoneIndex))
            bindZoneEditor (zoneIndex);
        else
            zoneSideKeepers[(size_t) zoneIndex].keep (zoneTree, boundRootTree);

        // which zones are used, and their voltages, bound what each zone's voltage may be
        zone.onSampleChange = [this] (juce::String)
        {
            // A sample that comes or goes changes which tabs are enabled, so the selection is
            // settled before the names and ranges are refreshed. A change of voltage does not
            // affect the enabling and skips this step.
            ensureProperZoneIsSelected ();
            updateAllZoneTabNames ();
            updateMinVoltageRanges ();
        };
        zone.onMinVoltageChange = [this] (double)
        {
            updateAllZoneTabNames ();
            updateMinVoltageRanges ();
        };
        return true;
    });

    // every parameter once, in the order of the channel's properties
    #define VELTRANE_CHANNEL_EDITOR_SHOW(Name, identifier, Kind, Setter) parameterDataChanged (CP::Name##PropertyId);
    // Fills the widgets from the model without waiting for a change. The callbacks report later
    // changes only, so the fields would otherwise keep what they showed before.
    VELTRANE_CHANNEL_PARAMETERS (VELTRANE_CHANNEL_EDITOR_SHOW)
    #undef VELTRANE_CHANNEL_EDITOR_SHOW

    ensureProperZoneIsSelected ();
    updateAllZoneTabNames ();
    // Repeated after the zones are bound and selected, so that editors built along the way also
    // get the present mode.
    updateWidgetsForChannelMode ();

    if (isVisible ())
        stopAudition ();
}

void ChannelEditor::loadSampleIntoCurrentZone (juce::String fileName)
{
    const auto zoneIndex = zoneTabs.getCurrentTabIndex ();
    if (zoneIndex < 0 || zoneIndex >= numZones)
        return;

    // The zone editor does the loading, so it is built first if its tab has not been shown. It is
    // given a zone index, hence the ID minus 1, and a list with one file.
    ensureZoneEditor (zoneIndex).loadSamples (zoneProperties[(size_t) zoneIndex].getId () - 1, { fileName });
}

ZoneEditor& ChannelEditor::ensureZoneEditor (int zoneIndex)
{
    auto& tab = zoneTabContents[(size_t) zoneIndex];
    // Safe to call repeatedly: an editor that exists is returned unchanged. Before init the new
    // editor stays unbound, and init binds it when it finds it built.
    if (tab.getContent () == nullptr)
    {
        tab.makeContent ();
        if (boundRootTree.isValid ())
        {
            // The keeper has to stop before the editor is bound, so that the two do not look after
            // the same zone together.
            zoneSideKeepers[(size_t) zoneIndex].stop ();
            bindZoneEditor (zoneIndex);
        }
    }
    return *tab.getContent ();
}

void ChannelEditor::bindZoneEditor (int zoneIndex)
{
    // The content must exist, so callers build it first or check isZoneEditorBuilt. The edited and
    // the unedited zone are taken by the same index.
    auto& zoneEditor = *zoneTabContents[(size_t) zoneIndex].getContent ();
    zoneEditor.init (channelProperties.getZoneVT (zoneIndex), uneditedChannelProperties.getZoneVT (zoneIndex), boundRootTree);
    zoneEditor.displayToolsMenu = [this] (int toolsZoneIndex) { showZoneToolsMenu (toolsZoneIndex); };
    zoneEditor.emptyZone = [this] (int emptiedZoneIndex)
    {
        // Emptying a zone goes through changeZones like the items of the tools menu, so the tabs
        // are enabled and named anew afterwards.
        changeZones ([emptiedZoneIndex] (ZoneList& zones) { zones.deleteZone (emptiedZoneIndex); });
    };
    // updateWidgetsForChannelMode reaches just the editors that exist, so one that is built later
    // has to be given the present mode here.
    zoneEditor.setStereoRightMode (channelProperties.getChannelMode () == stereoRightChannelMode);
}

void ChannelEditor::showParameterMenu (const juce::Component& widget, const juce::Identifier& parameter, ParameterPart part)
{
    // a locked (disabled) widget offers no actions
    if (! widget.isEnabled ())
        return;

    // The items carry their own actions, so the result passed to the completion function is not
    // needed.
    createParameterMenu (parameter, part).showMenuAsync (juce::PopupMenu::Options (), [] (int) {});
}

juce::PopupMenu ChannelEditor::createParameterMenu (const juce::Identifier& parameter, ParameterPart part)
{
    // The row tells copyParameter how the property is stored. Without a row there is no known type
    // to copy, so an empty menu is returned.
    const auto* row = ChannelParameterTable::findRow (parameter);
    jassert (row != nullptr);
    if (row == nullptr)
        return {};

    // The menu is shown asynchronously and its actions may run after the editor has been deleted.
    // The safe pointer turns null in that case, and each action tests it before use.
    auto editor = juce::Component::SafePointer<ChannelEditor> (this);
    // Writes into another channel, so no own callback is asked for. Default and Revert write into
    // this channel and do ask for it, because that callback is what refreshes the widgets here.
    auto cloneAction = [editor, row, part] (ChannelProperties& destination)
    {
        if (editor != nullptr)
            copyParameter (*row, part, editor->channelProperties, destination, false);
    };
    auto defaultAction = [editor, row, part]
    {
        if (editor != nullptr)
            copyParameter (*row, part, editor->defaultChannelProperties, editor->channelProperties, true);
    };
    auto revertAction = [editor, row, part]
    {
        if (editor != nullptr)
            copyParameter (*row, part, editor->uneditedChannelProperties, editor->channelProperties, true);
    };
    return createChannelCloneMenu (cloneAction, defaultAction, revertAction);
}

juce::PopupMenu ChannelEditor::createChannelCloneMenu (CloneAction cloneAction, std::function<void ()> defaultAction,
                                                       std::function<void ()> revertAction)
{
    // A single parameter can be cloned to any channel, so both predicates accept whatever they are
    // given.
    const auto everyChannel = [] (ChannelProperties&) { return true; };

    juce::PopupMenu menu;
    menu.addSubMenu ("Clone", createChannelCloneToMenu (std::move (cloneAction), everyChannel, everyChannel), true);
    // A caller that passes no function for Default or Revert gets a menu without that item, not a
    // disabled one.
    if (defaultAction != nullptr)
        menu.addItem ("Default", true, false, std::move (defaultAction));
    if (revertAction != nullptr)
        menu.addItem ("Revert", true, false, std::move (revertAction));
    return menu;
}

juce::PopupMenu ChannelEditor::createChannelCloneToMenu (CloneAction cloneAction, ChannelPredicate targetPredicate,
                                                         ChannelPredicate toAllPredicate)
{
    juce::PopupMenu menu;
    if (editManager == nullptr)
        return menu;

    const auto accepts = [this] (int otherChannelIndex, const ChannelPredicate& predicate)
    {
        // Stays false if the EditManager does not call back for the channel, so a channel that
        // cannot be reached is not offered. The reference capture relies on the call finishing
        // before the return.
        auto accepted = false;
        editManager->forChannels ({ otherChannelIndex }, [&] (juce::ValueTree channelTree)
        {
            ChannelProperties channel (channelTree, ChangeCallbacks::off);
            accepted = predicate (channel);
        });
        return accepted;
    };

    auto editor = juce::Component::SafePointer<ChannelEditor> (this);
    std::vector<int> otherChannels;
    for (auto otherChannelIndex = 0; otherChannelIndex < numChannels; ++otherChannelIndex)
    {
        if (otherChannelIndex == channelIndex)
            continue;

        // Collected before the target test, so the list holds the other seven channels even when
        // some of them get no item of their own.
        otherChannels.push_back (otherChannelIndex);
        if (accepts (otherChannelIndex, targetPredicate))
            menu.addItem ("To Channel " + juce::String (otherChannelIndex + 1), true, false, [editor, cloneAction, otherChannelIndex]
            {
                if (editor != nullptr)
                    editor->cloneToChannels ({ otherChannelIndex }, cloneAction);
            });
    }

    // One accepting channel is enough to offer To All. The item then passes the whole list to the
    // action, not just the channels that were accepted.
    const auto toAllCount = std::count_if (otherChannels.begin (), otherChannels.end (),
                                           [&] (int otherChannelIndex) { return accepts (otherChannelIndex, toAllPredicate); });
    if (toAllCount > 0)
        menu.addItem ("To All", true, false, [editor, cloneAction, otherChannels]
        {
            if (editor != nullptr)
                editor->cloneToChannels (otherChannels, cloneAction);
        });
    return menu;
}

void ChannelEditor::cloneToChannels (const std::vector<int>& channelIndices, const CloneAction& cloneAction)
{
    if (editManager == nullptr)
        return;

    // The wrapper lives just for the call, but it writes to the channel's own tree, so whoever
    // listens to that tree hears of the clone.
    editManager->forChannels (channelIndices, [&cloneAction] (juce::ValueTree channelTree)
    {
        ChannelProperties destination (channelTree, ChangeCallbacks::off);
        cloneAction (destination);
    });
}

std::vector<juce::Component*> ChannelEditor::getStereoRightLockedComponents () const
{
    std::vector<juce::Component*> components;
    for (const auto& widgets : parameterWidgets)
        if (widgets->row.property != CP::ChannelModePropertyId)
            for (auto* component : widgets->getComponents ())
                components.push_back (component);

    // These three are locked along with the parameters. The cast is needed because the method is
    // const while its caller changes the components it gets.
    for (auto* component : std::initializer_list<const juce::Component*> { &arEnvelopeComponent, &waveformDisplay, &toolsButton })
        components.push_back (const_cast<juce::Component*> (component));
    return components;
}

void ChannelEditor::updateWidgetsForChannelMode ()
{
    // Reads the mode from the channel and applies it both ways, locking and releasing, so it can
    // be called at any time and any number of times with the same result.
    const auto stereoRight = channelProperties.getChannelMode () == stereoRightChannelMode;
    stereoRightOverlay.setVisible (stereoRight);
    for (auto* component : getStereoRightLockedComponents ())
        component->setEnabled (! stereoRight);
    for (auto& tab : zoneTabContents)
        if (auto* zoneEditor = tab.getContent ())
            zoneEditor->setStereoRightMode (stereoRight);
}

void ChannelEditor::stopAudition ()
{
    audioPlayerProperties.setPlayState (AudioPlayerProperties::PlayState::stop, false);
}

void ChannelEditor::visibilityChanged ()
{
    if (isVisible ())
    {
        // Only becoming visible acts here: what another channel was playing is stopped, and the
        // zone editor of the selected tab is built if that has not happened while the channel was
        // hidden.
        stopAudition ();
        buildShownZoneEditor ();
    }
}

void ChannelEditor::resized ()
{
    const auto width = getWidth ();
    const auto height = getHeight ();
    // Looks children up by component ID and ignores a name without a child. Negative sizes, which
    // a very small window can produce, become 0.
    const auto place = [this] (const juce::String& name, int x, int y, int w, int h)
    {
        if (auto* child = findChildWithID (name))
            child->setBounds (x, y, std::max (w, 0), std::max (h, 0));
    };

    stereoRightOverlay.setBounds (getLocalBounds ());
    toolsButton.setBounds (5, height - 25, 40, 20);

    // The zone area keeps a width of 213 at the right edge and shrinks only when the editor itself
    // is narrower. With a width of 1000 it starts at x = 787.
    const auto zoneWidth = std::min (width, 213);
    const auto zoneX = width - zoneWidth;
    const auto top = std::min (height, 3);
    const auto rest = height - top;
    const auto header = std::min (rest, 75);

    // Worked out from the right edge. For a zone area from 787 to 1000 the choosers start at 787 +
    // 210 - 65 = 932, and their labels at 932 - 3 - 72 = 857.
    const auto comboX = zoneX + std::max (zoneWidth - 3, 0) - 65;
    // the labels of the three zone choosers are as wide as their longest text, "LENGTH/END",
    // so that "ZONES" keeps its own place beside them
    constexpr int choiceLabelWidth = 72;
    const auto choiceLabelX = comboX - 3 - choiceLabelWidth;
    // In that example the heading starts at 802 and gets min (80, 857 - 2 - 802) = 53 pixels, so
    // it stops short of the chooser labels.
    zonesLabel.setBounds (zoneX + 15, std::max (header - 5, 0) / 2 - 7, std::min (80, choiceLabelX - 2 - (zoneX + 15)), 14);
    auto comboY = top + 3;
    for (const auto& [comboBoxName, labelName] : { std::pair { "zonesCVComboBox", "cvLabel" },
                                                   std::pair { "zonesRTComboBox", "selectLabel" },
                                                   std::pair { "loopLengthIsEndComboBox", "lengthEndLabel" } })
    {
        place (comboBoxName, comboX, comboY, 65, 20);
        place (labelName, choiceLabelX, comboY, choiceLabelWidth, 20);
        // The three rows start at 6, 29 and 52 below a top of 3. The last ends at 72, which fits
        // above the tabs at 78 when the header has its full height of 75.
        comboY += 20 + 3;
    }
    zoneMaxVoltageLabel.setBounds (zoneX + 2, top + header - 12, 40, 11);
    zoneTabs.setBounds (zoneX, top + header, zoneWidth, std::max (rest - header, 0));

    // Has to run before the waveform is placed, because the bounds of two of these boxes are read
    // below.
    for (const auto& fixedPlace : fixedPlaces)
        place (fixedPlace.name, fixedPlace.x, fixedPlace.y, fixedPlace.width, fixedPlace.height);

    // the waveform fills the space below the fourth column, up to the zone tabs
    const auto* mixModComboBox = findChildWithID ("mixModComboBox");
    // Both boxes come from the parameter table and must exist under these names. With the fixed
    // places the bottom is 266 + 20 = 286, so the waveform starts at y = 293, and its height
    // leaves 10 pixels free below it.
    const auto xfadeGroupBottom = findChildWithID ("xfadeGroupComboBox")->getBottom ();
    place ("waveformDisplay", mixModComboBox->getX (), xfadeGroupBottom + 7,
           zoneTabs.getX () - mixModComboBox->getX () - 15, height - xfadeGroupBottom - 17);
}

void ChannelEditor::paint (juce::Graphics& g)
{
    // the box behind "+5.00", as wide as the column of zone tab buttons below it
    const auto labelBounds = zoneMaxVoltageLabel.getBounds ();
    // A label 40 wide and 11 high gives a box of 35 by 17. The box reaches below the label into
    // the tab area, where the tabs, being a child component, are drawn over it.
    const auto box = juce::Rectangle<float> ((float) labelBounds.getX () - 1.0f, (float) labelBounds.getY () - 2.0f,
                                             (float) std::max (labelBounds.getWidth () - 5, 0), (float) std::max (labelBounds.getHeight () + 6, 0));
    // Without tabs there is no colour to take, so a transparent one stands in.
    const auto tabColour = zoneTabs.getNumTabs () > 0 ? zoneTabs.getTabBackgroundColour (0) : juce::Colour (0x00000000);
    g.setColour (tabColour.darker (0.2f));
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (juce::Colours::white.darker (0.2f));
    g.drawRoundedRectangle (box, 1.5f, 0.4f);
}

void ChannelEditor::zoneTabChanged ()
{
    // What is playing belongs to the zone that is being left, so it stops before the waveform
    // moves to the new one.
    stopAudition ();
    waveformDisplay.setZone (zoneTabs.getCurrentTabIndex ());
}

// The zone tabs' enabling, names and tools menu.

void ChannelEditor::ensureProperZoneIsSelected ()
{
    // the used zones, and the free zone after the last of them, where a new sample can go
    std::array<bool, numZones> enabled {};
    // Serves as the index of the last used zone. With samples in tabs 0, 1 and 3 it ends as 3, so
    // tabs 0, 1, 3 and 4 are enabled. Without samples it stays -1 and tab 0 is enabled, and with
    // the last zone in use no free tab is added, so at least one tab is enabled in each case.
    auto lastUsed = -1;
    for (auto zoneIndex = 0; zoneIndex < numZones; ++zoneIndex)
        if (zoneProperties[(size_t) zoneIndex].getSample ().isNotEmpty ())
            enabled[(size_t) (lastUsed = zoneIndex)] = true;
    if (lastUsed < numZones - 1)
        enabled[(size_t) (lastUsed + 1)] = true;

    auto& tabBar = zoneTabs.getTabbedButtonBar ();
    for (auto tabIndex = 0; tabIndex < std::min (zoneTabs.getNumTabs (), numZones); ++tabIndex)
        tabBar.getTabButton (tabIndex)->setEnabled (enabled[(size_t) tabIndex]);

    const auto current = zoneTabs.getCurrentTabIndex ();
    // A selection that is still allowed is left alone, so the user is not moved to another zone by
    // a change elsewhere.
    if (current >= 0 && current < numZones && enabled[(size_t) current])
        return;

    // the nearest enabled tab above the current one, else below it
    auto chosen = -1;
    // Searches towards lower indices first: from tab 5 with tabs 0 to 2 enabled it tests 4 and 3
    // and settles on 2. The test on chosen ends both loops at the first hit.
    for (auto tabIndex = std::min (current, numZones) - 1; tabIndex >= 0 && chosen < 0; --tabIndex)
        if (enabled[(size_t) tabIndex])
            chosen = tabIndex;
    for (auto tabIndex = std::max (current + 1, 0); tabIndex < numZones && chosen < 0; ++tabIndex)
        if (enabled[(size_t) tabIndex])
            chosen = tabIndex;
    // The tab change calls zoneTabChanged, which stops playback and moves the waveform along.
    if (chosen >= 0)
        zoneTabs.setCurrentTabIndex (chosen);
}

void ChannelEditor::updateAllZoneTabNames ()
{
    for (auto tabIndex = 0; tabIndex < std::min (zoneTabs.getNumTabs (), numZones); ++tabIndex)
    {
        const auto& zone = zoneProperties[(size_t) tabIndex];
        // An empty zone shows its number alone, since its voltage has no meaning for the user yet;
        // a used one adds its minimum voltage after a line separator.
        auto name = juce::String (tabIndex + 1);
        if (zone.getSample ().isNotEmpty ())
            name << "\r" << formatDouble (zone.getMinVoltage (), 2, true);
        zoneTabs.setTabName (tabIndex, name);
    }
}

void ChannelEditor::updateMinVoltageRanges ()
{
    // A zone's permitted voltages depend on its neighbours, so a change in one is announced to the
    // editors built so far and not to that zone's editor alone.
    for (auto& tab : zoneTabContents)
        if (auto* zoneEditor = tab.getContent ())
            zoneEditor->minVoltageRangeChanged ();
}

ZoneList ChannelEditor::getZoneList ()
{
    // The EditManager is dereferenced below, so callers must have tested it; changeZones and the
    // menu code do so before they get here.
    jassert (editManager != nullptr);
    return ZoneList (zoneProperties, *editManager, channelIndex, defaultZoneProperties.getValueTree ());
}

// The common path for operations that alter zones. It makes a fresh list from the present state,
// runs the operation and then brings the tabs up to date.
void ChannelEditor::changeZones (const std::function<void (ZoneList& zones)>& operation)
{
    if (editManager == nullptr)
        return;

    auto zones = getZoneList ();
    operation (zones);
    // the operations write without the zone wrappers' own callbacks
    ensureProperZoneIsSelected ();
    updateAllZoneTabNames ();
}

juce::PopupMenu ChannelEditor::createZoneToolsMenu (int zoneIndex)
{
    juce::PopupMenu menu;
    if (editManager == nullptr || zoneIndex < 0 || zoneIndex >= numZones)
        return menu;

    // Used to decide which items are enabled while the menu is made. The actions do not keep this
    // list; they get a new one when they run, as the zones may have changed by then.
    const auto zones = getZoneList ();
    const auto hasSample = zones.hasSample (zoneIndex);
    const auto numUsed = zones.getNumUsedZones ();
    const auto zoneNumber = juce::String (zoneProperties[(size_t) zoneIndex].getId ());

    auto editor = juce::Component::SafePointer<ChannelEditor> (this);
    // Wraps a zone operation for use in a menu: it checks that the editor still exists and then
    // runs the operation through changeZones.
    const auto action = [editor] (std::function<void (ZoneList&)> operation)
    {
        return [editor, operation]
        {
            if (editor != nullptr)
                editor->changeZones (operation);
        };
    };

    menu.addSectionHeader ("Zone " + zoneNumber);
    menu.addSeparator ();

    juce::PopupMenu balanceMenu;
    // The text and the type come from a structured binding, which C++17 lambdas cannot capture
    // directly, so the type is copied into a named capture.
    for (const auto& [balanceType, text] : { std::pair { ZoneList::fiveVolts, "5V" }, std::pair { ZoneList::tenVolts, "10V" },
                                             std::pair { ZoneList::keyboard, "Kbd" }, std::pair { ZoneList::major, "Maj" } })
        balanceMenu.addItem (text, true, false, action ([type = balanceType] (ZoneList& list) { list.balanceZones (type); }));
    menu.addSubMenu ("Balance", balanceMenu, hasSample);

    juce::PopupMenu editMenu;
    juce::PopupMenu copyMenu;
    // Copying leaves the zones as they are, so it does not go through changeZones and does its own
    // checks of the editor and the EditManager. Setting the shared flag is what makes Paste
    // available afterwards.
    for (const auto& [settingsOnly, text] : { std::pair { true, "Settings" }, std::pair { false, "Sample and Settings" } })
        copyMenu.addItem (text, hasSample, false, [editor, zoneIndex, settingsOnly = settingsOnly]
        {
            if (editor == nullptr || editor->editManager == nullptr)
                return;
            editor->getZoneList ().copyZone (zoneIndex, settingsOnly, editor->copyBufferZoneProperties);
            if (editor->copyBufferHasData != nullptr)
                *editor->copyBufferHasData = true;
        });
    editMenu.addSubMenu ("Copy", copyMenu, hasSample);

    // A buffer without a sample carries settings alone and can be pasted only onto a zone that has
    // a sample. A buffer with a sample can also fill an empty zone.
    const auto canPaste = copyBufferHasData != nullptr && *copyBufferHasData
                          && (hasSample || copyBufferZoneProperties.getSample ().isNotEmpty ());
    editMenu.addItem ("Paste", canPaste, false, action ([editor, zoneIndex] (ZoneList& list)
    {
        // The editor needs no test here because the wrapper made by action has already checked it
        // before it runs the operation.
        list.pasteZone (zoneIndex, editor->copyBufferZoneProperties);
    }));
    editMenu.addItem ("Insert", zones.canInsertZone (zoneIndex), false,
                      action ([zoneIndex] (ZoneList& list) { list.insertZone (zoneIndex); }));

    juce::PopupMenu deleteMenu;
    deleteMenu.addItem ("Zone " + zoneNumber, hasSample, false, action ([zoneIndex] (ZoneList& list) { list.deleteZone (zoneIndex); }));
    deleteMenu.addItem ("All", numUsed > 0, false, action ([] (ZoneList& list) { list.clearAllZones (); }));
    editMenu.addSubMenu ("Delete", deleteMenu, hasSample);
    menu.addSubMenu ("Edit", editMenu, true);

    // each slice must be long enough for the shortest loop
    juce::PopupMenu explodeMenu;
    // The zone itself counts as the first slice, so the zones from it to the last one bound the
    // choice: index 5 offers 2 and 3 zones.
    for (auto count = 2; count <= numZones - zoneIndex; ++count)
        explodeMenu.addItem (juce::String (count) + " zones", zones.canExplodeZone (zoneIndex, count), false,
                             action ([zoneIndex, count] (ZoneList& list) { list.explodeZone (zoneIndex, count); }));
    // If even two slices would be too short, larger counts would be too, so the test with 2
    // decides for the whole submenu. The last zone has no room for a second slice.
    menu.addSubMenu ("Explode", explodeMenu, zoneIndex < numZones - 1 && zones.canExplodeZone (zoneIndex, 2));

    juce::PopupMenu flipMenu;
    // Counts the used zones from this one on: with 5 used zones, index 2 offers 2 and 3 zones.
    for (auto count = 2; count <= numUsed - zoneIndex; ++count)
        flipMenu.addItem (juce::String (count) + " zones", true, false,
                          action ([zoneIndex, count] (ZoneList& list) { list.flipZones (zoneIndex, count); }));
    menu.addSubMenu ("Flip", flipMenu, zoneIndex < numZones - 1);
    return menu;
}

void ChannelEditor::showZoneToolsMenu (int zoneIndex)
{
    auto menu = createZoneToolsMenu (zoneIndex);
    // The menu is empty when the EditManager is missing or the index is out of range, and nothing
    // is shown then.
    if (menu.getNumItems () > 0)
        SectionHeaderMenu::showAsync (std::move (menu), juce::PopupMenu::Options ().withMousePosition ());
}
