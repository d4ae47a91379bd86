/*
 * Edits one zone of a channel: its sample file, side, sample and loop points, voltage and offsets.
 * The constructor prepares the widgets and their callbacks, and init must then bind the panel to a
 * zone, its unedited copy and the shared services. Input from a widget is written to the zone
 * properties, and changes to those properties come back through callbacks that rewrite the
 * widgets. Limits, empty points and the waveform view depend on the loaded sample, so a change of
 * its status refreshes them all. The menus write to the same properties, and to other zones of the
 * channel when cloning.
 */
#include "ZoneEditor.h"
#include "gui/widgets/AlertBox.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "app/ThreadedLogger.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/FormatDouble.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/ParameterToolTipData.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZonePoints.h"
#include "audio/AudioManager.h"
#include "audio/SampleManager.h"
#include "audio/SampleManagerProperties.h"
#include "gui/editor/zone/ZeroCrossingMenu.h"

#include <cmath>
#include <vector>

namespace
{
    // Sample points and the loop start are whole positions without a sign. The loop length also
    // needs the decimal point, but only while the field shows a length and not a loop end.
    const juce::String wholeNumberCharacters { "0123456789" };
    const juce::String lengthCharacters { ".0123456789" };
    const juce::String signedCharacters { "+-.0123456789" };
    constexpr float pointLabelFontSize = 12.0f;
    constexpr float labelFontSize = 15.0f;
    // From this length on, a loop length is kept and shown in whole samples. Below it, fractions
    // of a sample are possible; see snapLoopLength and formatLoopLength.
    constexpr double largestFractionalLoopLength = 2048.0;
    constexpr auto minimumLoopLength = static_cast<double> (EditManager::minimumLoopLength);
    const juce::String oneShotText { "ONCE" };
    const juce::String loopText { "LOOP" };
    // The button texts also serve as state: a play button that shows this text is the one that is
    // playing, and setupPlayButton tests for it on each click.
    const juce::String stopText { "STOP" };

    // Clamping into [low, high] as the menus do it: above high gives high, else below low gives low.
    template <typename T>
    T clampInto (T value, T low, T high)
    {
        // The limits may cross, as when a point lies beyond the end of a shorter sample, and the
        // result is still defined: with low 5 and high 3, a value of 4 gives 3 and a value of 2
        // gives 5. std::clamp would be undefined for such limits.
        if (value > high)
            return high;
        if (value < low)
            return low;
        return value;
    }

    void setUpLabel (juce::Label& label, const juce::String& text, float fontSize, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (fontSize);
        label.setJustificationType (justification);
        // Without a border the text can use the full bounds, which are tight in this layout.
        label.setBorderSize ({});
        label.setColour (juce::Label::textColourId, juce::Colours::black);
    }
}

// The three zone values that are plain signed numbers with fixed limits from the parameter presets.
struct ZoneEditor::OffsetRow
{
    // The member pointers let one piece of code serve all three values: the editor to set up, the
    // getter and setter to use on whichever zone is meant (this one, the unedited one, a limit or
    // a clone's destination), and the method that stores what was typed.
    Parameter parameter;
    CustomTextEditorDouble ZoneEditor::* editor;
    double (ZoneProperties::* get) () const;
    void (ZoneProperties::* set) (double, bool);
    void (ZoneEditor::* uiChanged) (double);
    int decimals;
    double slowStep;
    double mediumStep;
    std::optional<double> fastStep; // none: a tenth of the editor's range
};

namespace
{
    using Parameter = ZoneEditor::Parameter;
}

// The rows are static, so the returned reference stays valid for the rest of the program. The
// callbacks and menu entries that capture a row by reference rely on this.
const ZoneEditor::OffsetRow& ZoneEditor::getOffsetRow (Parameter parameter) const
{
    static const OffsetRow rows[]
    {
        { Parameter::minVoltage, &ZoneEditor::minVoltageTextEditor, &ZoneProperties::getMinVoltage, &ZoneProperties::setMinVoltage,
          &ZoneEditor::minVoltageUiChanged, 2, 0.01, 0.1, 1.0 },
        { Parameter::pitchOffset, &ZoneEditor::pitchOffsetTextEditor, &ZoneProperties::getPitchOffset, &ZoneProperties::setPitchOffset,
          &ZoneEditor::pitchOffsetUiChanged, 2, 0.01, 0.1, std::nullopt },
        { Parameter::levelOffset, &ZoneEditor::levelOffsetTextEditor, &ZoneProperties::getLevelOffset, &ZoneProperties::setLevelOffset,
          &ZoneEditor::levelOffsetUiChanged, 1, 0.1, 1.0, std::nullopt },
    };
    for (const auto& row : rows)
        if (row.parameter == parameter)
            return row;
    // Reached only for a parameter without a row, such as a sample point. A debug build stops
    // here; a release build goes on with the minimum voltage row.
    jassertfalse;
    return rows[0];
}

void ZoneEditor::ClickListener::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick ();
}

ZoneEditor::ZoneEditor ()
{
    // The box is reached through a function member, so it can be replaced. A message that names no
    // component of its own, like the one in loadSamples, is attached to this panel.
    showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> onAnswer)
    {
        AlertBox::show (options.getAssociatedComponent () != nullptr ? options : options.withAssociatedComponent (this), std::move (onAnswer));
    };

    const auto& parameterPresets = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ();
    // The limits of a zone value are taken from the first zone of the first channel in the "min"
    // and "max" presets, and they serve every zone. The preset and channel wrappers are needed
    // only to reach that zone's tree.
    const auto bindFirstZone = [&parameterPresets] (const juce::String& name, ZoneProperties& zone)
    {
        PresetProperties preset (parameterPresets.getParameterPresetVT (name));
        ChannelProperties channel (preset.getChannelVT (0));
        zone.wrap (channel.getZoneVT (0), WrapMode::existingOnly, ChangeCallbacks::off);
    };
    bindFirstZone ("min", minZoneProperties);
    bindFirstZone ("max", maxZoneProperties);

    toolsButton.setButtonText ("TOOLS");
    toolsButton.setTooltip ("Zone Tools");
    // The zone number is read when the button is clicked, so the button can be set up before init
    // has bound a zone. Ids count from 1 and the menu gets an index from 0.
    toolsButton.onClick = [this]
    {
        if (displayToolsMenu != nullptr)
            displayToolsMenu (zoneProperties.getId () - 1);
    };
    addAndMakeVisible (toolsButton);
    addAndMakeVisible (loopPointsView);

    // The panel starts with the sample points as its active region. The background pointer has to
    // be set before the first paint, which dereferences it; resized later fills the rectangle it
    // points to.
    samplePointsSelector = static_cast<int> (AudioPlayerProperties::SamplePointsSelector::samplePoints);
    activePointsBackground = &samplePointsBackground;
    updateLoopPointsView ();
    repaint ();

    // Each play button is given its own text and that of the other button, so that a click can
    // restore the other one when playing moves over.
    loopPlayButton.setTooltip ("Plays the currently selected SOURCE in looping mode");
    setupPlayButton (loopPlayButton, loopText, oneShotText, static_cast<int> (AudioPlayerProperties::PlayState::loop));
    oneShotPlayButton.setTooltip ("Plays the currently selected SOURCE in one shot mode");
    setupPlayButton (oneShotPlayButton, oneShotText, loopText, static_cast<int> (AudioPlayerProperties::PlayState::play));

    const auto& toolTips = ParameterToolTipData::getEmbeddedToolTips ();

    setUpLabel (sampleFileNameLabel, "FILE", labelFontSize, juce::Justification::centredLeft);
    addAndMakeVisible (sampleFileNameLabel);

    // The label borrows the colours of a text editor, so the file name looks like the value fields
    // around it.
    sampleFileNameSelectLabel.setColour (juce::Label::backgroundColourId, levelOffsetTextEditor.findColour (juce::TextEditor::backgroundColourId));
    sampleFileNameSelectLabel.setOutline (levelOffsetTextEditor.findColour (juce::TextEditor::outlineColourId));
    sampleFileNameSelectLabel.onFilesSelected = [this] (const juce::StringArray& files)
    {
        loadSamples (zoneProperties.getId () - 1, files);
    };
    sampleFileNameSelectLabel.onPopupMenuCallback = [this] { zoneParameterMenu (Parameter::sample); };
    setUpLabel (sampleFileNameSelectLabel, {}, labelFontSize, juce::Justification::centredLeft);
    addAndMakeVisible (sampleFileNameSelectLabel);

    // Both side buttons start disabled; updateSideButtons enables them once a sample with more
    // than one channel is loaded.
    const auto setUpSideButton = [this] (juce::TextButton& button, const juce::String& text, int side)
    {
        button.setButtonText (text);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd3d3d3));
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        button.setEnabled (false);
        button.onClick = [this, side] { sideUiChanged (side); };
        addAndMakeVisible (button);
    };
    setUpSideButton (leftSideButton, "L", 0);
    setUpSideButton (rightSideButton, "R", 1);

    // A click on a label or field of the sample points makes them the active region, and the loop
    // point widgets below do the same for the loop. The listener is added to the widgets, which go
    // on handling their own mouse events.
    samplePointsClickListener.onClick = [this] { setSamplePointsSelector (0, false); };
    for (auto* component : std::initializer_list<juce::Component*> { &sampleStartLabel, &sampleStartTextEditor, &sampleEndLabel, &sampleEndTextEditor })
        component->addMouseListener (&samplePointsClickListener, false);
    loopPointsClickListener.onClick = [this] { setSamplePointsSelector (1, false); };
    for (auto* component : std::initializer_list<juce::Component*> { &loopStartLabel, &loopStartTextEditor, &loopLengthLabel, &loopLengthTextEditor })
        component->addMouseListener (&loopPointsClickListener, false);

    setupValueRows (toolTips);
    setupPointEditors ();
    setupOffsetEditors ();

    updateEditorEnabling ();
}

ZoneEditor::~ZoneEditor ()
{
    // the labels and editors outlive the listeners declared after them
    for (auto* component : std::initializer_list<juce::Component*> { &sampleStartLabel, &sampleStartTextEditor, &sampleEndLabel, &sampleEndTextEditor })
        component->removeMouseListener (&samplePointsClickListener);
    for (auto* component : std::initializer_list<juce::Component*> { &loopStartLabel, &loopStartTextEditor, &loopLengthLabel, &loopLengthTextEditor })
        component->removeMouseListener (&loopPointsClickListener);
}

void ZoneEditor::setupPlayButton (juce::TextButton& button, const juce::String& text, const juce::String& otherText, int playState)
{
    // The button works as a switch: a click either starts playing in this button's mode or stops
    // it, depending on the text it shows at that moment.
    button.setButtonText (text);
    button.setEnabled (false);
    button.onClick = [this, &button, text, otherText, playState]
    {
        using PlayState = AudioPlayerProperties::PlayState;
        // The other button is worked out at the click, so the same code can serve both.
        auto& otherButton = &button == &oneShotPlayButton ? loopPlayButton : oneShotPlayButton;
        // The device is checked only when starting. Stopping stays possible even if the audio
        // device has been closed in the meantime.
        if (button.getButtonText () != stopText && ! audioPlayerProperties.getAudioDeviceOpen ())
        {
            // nothing would be heard: the button stays as it is and says why
            showMessageBox (juce::MessageBoxOptions ()
                                .withIconType (juce::MessageBoxIconType::WarningIcon)
                                .withTitle (noAudioDeviceTitle)
                                .withMessage (noAudioDeviceMessage)
                                .withButton (TRANS ("OK"))
                                .withAssociatedComponent (getTopLevelComponent ()),
                            [] (int) {});
        }
        else if (button.getButtonText () != stopText)
        {
            // The source is set before the state, so that whatever reacts to the new state already
            // finds this zone selected.
            audioPlayerProperties.setSampleSource (channelIndex, zoneIndex);
            audioPlayerProperties.setPlayState (static_cast<PlayState> (playState), false);
            // The state was stored without calling back into this panel, so both texts are set
            // here. The other button gets its start text back because only one mode can be
            // playing.
            button.setButtonText (stopText);
            otherButton.setButtonText (otherText);
        }
        else
        {
            // Only this button changes, as the other one is already showing its start text while
            // this one plays.
            audioPlayerProperties.setPlayState (PlayState::stop, false);
            button.setButtonText (text);
        }
    };
    addAndMakeVisible (button);
}

void ZoneEditor::playStateChanged (AudioPlayerProperties::PlayState playState)
{
    // Components may only be touched on the message thread. A change that arrives there is shown
    // at once, without the delay of a posted message.
    if (juce::MessageManager::existsAndIsCurrentThread ())
    {
        updatePlayButtons (playState);
        return;
    }

    // a change from another thread reaches the buttons later, with the state as it is then
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<ZoneEditor> (this)]
    {
        // The panel may be deleted before the posted message runs. The safe pointer is then null
        // and nothing is done.
        if (safeThis != nullptr)
            safeThis->updatePlayButtons (safeThis->audioPlayerProperties.getPlayState ());
    });
}

void ZoneEditor::updatePlayButtons (AudioPlayerProperties::PlayState playState)
{
    using PlayState = AudioPlayerProperties::PlayState;
    // Each state writes both texts, so the result does not depend on what the buttons showed
    // before. An unknown state leaves them as they are.
    switch (playState)
    {
        case PlayState::stop:
            oneShotPlayButton.setButtonText (oneShotText);
            loopPlayButton.setButtonText (loopText);
            break;
        case PlayState::play:
            oneShotPlayButton.setButtonText (stopText);
            loopPlayButton.setButtonText (loopText);
            break;
        case PlayState::loop:
            oneShotPlayButton.setButtonText (oneShotText);
            loopPlayButton.setButtonText (stopText);
            break;
        default:
            break;
    }
}

void ZoneEditor::setupValueRows (const ParameterToolTipData& toolTips)
{
    // The rows hold references to the members and to the character sets above. They are needed
    // only while this method runs, as the editors receive their settings in the loop below.
    struct Row
    {
        juce::Label& label;
        juce::TextEditor& editor;
        const char* text;
        float fontSize;
        const juce::String& characters;
        const char* toolTipName;
    };
    const Row rows[]
    {
        { sampleStartLabel, sampleStartTextEditor, "SMPL START", pointLabelFontSize, wholeNumberCharacters, "SampleStart" },
        { sampleEndLabel, sampleEndTextEditor, "SMPL END", pointLabelFontSize, wholeNumberCharacters, "SampleEnd" },
        { loopStartLabel, loopStartTextEditor, "LOOP START", pointLabelFontSize, wholeNumberCharacters, "LoopStart" },
        { loopLengthLabel, loopLengthTextEditor, "LOOP LENGTH", pointLabelFontSize, lengthCharacters, "LoopLength" },
        { minVoltageLabel, minVoltageTextEditor, "MIN VOLTAGE", labelFontSize, signedCharacters, "MinVoltage" },
        { pitchOffsetLabel, pitchOffsetTextEditor, "PITCH OFFSET", labelFontSize, signedCharacters, "PitchOffset" },
        { levelOffsetLabel, levelOffsetTextEditor, "LEVEL OFFSET", labelFontSize, signedCharacters, "LevelOffset" },
    };
    for (const auto& row : rows)
    {
        setUpLabel (row.label, row.text, row.fontSize, juce::Justification::centredRight);
        addAndMakeVisible (row.label);

        row.editor.setJustification (juce::Justification::centred);
        row.editor.setIndents (2, 0);
        // A length of 0 means no limit on the number of characters; only the kind of character is
        // restricted. For the loop length this is the first setting, which setLoopLengthIsEnd
        // replaces to suit the mode.
        row.editor.setInputRestrictions (0, row.characters);
        row.editor.setTooltip (toolTips.getToolTip ("Zone", row.toolTipName));
        // The tooltip key doubles as the component id, so each field can be found by its parameter
        // name. The widgets without a row get their ids after the loop.
        row.editor.setComponentID (row.toolTipName);
        addAndMakeVisible (row.editor);
    }
    sampleFileNameSelectLabel.setComponentID ("Sample");
    leftSideButton.setComponentID ("Side0");
    rightSideButton.setComponentID ("Side1");
    oneShotPlayButton.setComponentID ("OneShot");
    loopPlayButton.setComponentID ("Loop");
    toolsButton.setComponentID ("Tools");
}

std::function<juce::int64 (DragSpeed)> ZoneEditor::makePointStep () const
{
    // The sample length is read at each step, so one function stays right when another sample is
    // loaded. With 44100 samples the steps are 1, 441 and 4410.
    return [this] (DragSpeed speed)
    {
        const auto length = getSampleLength ();
        switch (speed)
        {
            case DragSpeed::slow: return juce::int64 { 1 };
            // Short samples would give a step of 0 and the drag would not move: 50 / 100 is 0,
            // which becomes 1.
            case DragSpeed::medium: return std::max (juce::int64 { 1 }, length / 100);
            case DragSpeed::fast: return std::max (juce::int64 { 1 }, length / 10);
        }
        // Reached only if the value is none of the three named speeds.
        return juce::int64 { 1 };
    };
}

void ZoneEditor::setupPointEditors ()
{
    // The point editors share one step function. Their limits are callbacks as well, because the
    // points bound each other: moving the sample end changes how far the sample start may go, and
    // loading another sample changes both.
    const auto pointStep = makePointStep ();
    const auto wholeNumberText = [] (juce::int64 value) { return juce::String (value); };

    sampleStartTextEditor.getMinValueCallback = [this] { return ZonePoints::sampleStartOf (minZoneProperties); };
    sampleStartTextEditor.getMaxValueCallback = [this] { return ZonePoints::sampleEndOf (zoneProperties, getSampleLength ()); };
    sampleStartTextEditor.toStringCallback = wholeNumberText;
    sampleStartTextEditor.updateDataCallback = [this] (juce::int64 value) { sampleStartUiChanged (value); };
    sampleStartTextEditor.onDragCallback = [this, pointStep] (DragSpeed speed, int direction)
    {
        // A drag counts from the stored point and not from the text, so half-typed input does not
        // become its starting position.
        sampleStartTextEditor.setValue (ZonePoints::sampleStartOf (zoneProperties) + direction * pointStep (speed));
    };
    sampleStartTextEditor.onPopupMenuCallback = [this] { zoneParameterMenu (Parameter::sampleStart); };

    // The sample end may lie anywhere from the current sample start to the end of the sample, so
    // the region between the two can become empty but not reversed.
    sampleEndTextEditor.getMinValueCallback = [this] { return ZonePoints::sampleStartOf (zoneProperties); };
    sampleEndTextEditor.getMaxValueCallback = [this] { return getSampleLength (); };
    sampleEndTextEditor.toStringCallback = wholeNumberText;
    sampleEndTextEditor.updateDataCallback = [this] (juce::int64 value) { sampleEndUiChanged (value); };
    sampleEndTextEditor.onDragCallback = [this, pointStep] (DragSpeed speed, int direction)
    {
        sampleEndTextEditor.setValue (ZonePoints::sampleEndOf (zoneProperties, getSampleLength ()) + direction * pointStep (speed));
    };
    sampleEndTextEditor.onPopupMenuCallback = [this] { zoneParameterMenu (Parameter::sampleEnd); };

    loopStartTextEditor.getMinValueCallback = [this] { return ZonePoints::loopStartOf (minZoneProperties); };
    loopStartTextEditor.getMaxValueCallback = [this]
    {
        // The loop start is bounded by the edit manager, which is asked with this zone's place in
        // the preset. Without one, only 0 is left as the upper limit.
        return editManager != nullptr ? editManager->getMaxLoopStart (channelIndex, zoneIndex) : juce::int64 { 0 };
    };
    loopStartTextEditor.toStringCallback = wholeNumberText;
    loopStartTextEditor.updateDataCallback = [this] (juce::int64 value) { loopStartUiChanged (value); };
    loopStartTextEditor.onDragCallback = [this, pointStep] (DragSpeed speed, int direction)
    {
        loopStartTextEditor.setValue (ZonePoints::loopStartOf (zoneProperties) + direction * pointStep (speed));
    };
    loopStartTextEditor.onPopupMenuCallback = [this] { zoneParameterMenu (Parameter::loopStart); };

    // In loop-end mode this editor's value is the loop end; the zone still stores the length.
    const auto loopEndOffset = [this] { return loopLengthIsEnd ? (double) ZonePoints::loopStartOf (zoneProperties) : 0.0; };
    loopLengthTextEditor.getMinValueCallback = [this, loopEndOffset]
    {
        // Without a sample there is no room for even the shortest loop, so the lower limit is 0
        // instead of the shortest length.
        if (getSampleLength () == 0)
            return 0.0;
        return minZoneProperties.getLoopLength ().value_or (minimumLoopLength) + loopEndOffset ();
    };
    loopLengthTextEditor.getMaxValueCallback = [this]
    {
        // Both limits describe the same longest loop. With 48000 samples and a loop start of 8000,
        // the loop end can go up to 48000 and the loop length up to 40000.
        const auto length = (double) getSampleLength ();
        return loopLengthIsEnd ? length : length - (double) ZonePoints::loopStartOf (zoneProperties);
    };
    loopLengthTextEditor.snapValueCallback = [] (double value) { return snapLoopLength (value); };
    // The editor's value is turned back into a length first, because formatLoopLength adds the
    // loop start itself in loop-end mode. Storing needs the same step: with a loop start of 1000,
    // an entered end of 1500 is stored as a length of 500.
    loopLengthTextEditor.toStringCallback = [this, loopEndOffset] (double value) { return formatLoopLength (value - loopEndOffset ()); };
    loopLengthTextEditor.updateDataCallback = [this, loopEndOffset] (double value) { loopLengthUiChanged (value - loopEndOffset ()); };
    loopLengthTextEditor.onDragCallback = [this, pointStep, loopEndOffset] (DragSpeed speed, int direction)
    {
        // The length comes from ZonePoints, so that a drag also has a starting value when the
        // stored loop length is empty.
        const auto loopLength = ZonePoints::loopLengthOf (zoneProperties, getSampleLength ());
        loopLengthTextEditor.setValue (loopEndOffset () + loopLength + (double) (direction * pointStep (speed)));
    };
    loopLengthTextEditor.onPopupMenuCallback = [this] { zoneParameterMenu (Parameter::loopLength); };
}

void ZoneEditor::setupOffsetEditors ()
{
    for (const auto parameter : { Parameter::minVoltage, Parameter::pitchOffset, Parameter::levelOffset })
    {
        // The callbacks below keep references to this row and to the editor. The row is static and
        // the editor is a member of this panel, so both last as long as the callbacks.
        const auto& row = getOffsetRow (parameter);
        auto& editor = this->*row.editor;
        editor.getMinValueCallback = [this, &row] { return (minZoneProperties.*row.get) (); };
        editor.getMaxValueCallback = [this, &row] { return (maxZoneProperties.*row.get) (); };
        editor.toStringCallback = [&row] (double value) { return formatDouble (value, row.decimals, true); };
        editor.updateDataCallback = [this, &row] (double value) { (this->*row.uiChanged) (value); };
        editor.onDragCallback = [this, &row, &editor] (DragSpeed speed, int direction)
        {
            // The range is needed only for a fast step of a row that gives none. With limits of
            // -10 and 10 such a step is 2.0, while the minimum voltage always uses its own 1.0.
            const auto range = editor.getMaxValueCallback () - editor.getMinValueCallback ();
            const auto step = speed == DragSpeed::slow ? row.slowStep
                            : speed == DragSpeed::medium ? row.mediumStep
                                                         : row.fastStep.value_or (range / 10.0);
            editor.setValue ((zoneProperties.*row.get) () + direction * step);
        };
        editor.onPopupMenuCallback = [this, parameter] { zoneParameterMenu (parameter); };
    }

    // The minimum voltage has limits beyond those of the "min" and "max" presets, so an entered
    // value also passes through the edit manager, which knows the other zones. Without one the
    // value is left alone.
    minVoltageTextEditor.snapValueCallback = [this] (double value)
    {
        return editManager != nullptr ? editManager->clampMinVoltage (channelIndex, zoneIndex, value) : value;
    };
    // after the plain range check: the zone's place among the used zones narrows what is valid
    minVoltageTextEditor.customValidationCallback = [this]
    {
        if (editManager == nullptr)
            return;
        // A zone without a sample plays nothing: its voltage is no error, whatever it holds.
        const auto value = CustomTextEditorDouble::textToValue (minVoltageTextEditor.getText ());
        // The typed text is tested and not the stored value, as the two can differ while the user
        // is editing.
        setTextEditorValidColour (minVoltageTextEditor, zoneProperties.getSample ().isEmpty ()
                                                            || editManager->isMinVoltageInRange (channelIndex, zoneIndex, value));
    };
}

void ZoneEditor::init (juce::ValueTree zoneTree, juce::ValueTree uneditedZoneTree, juce::ValueTree rootTree)
{
    // The bindings build on each other: the services come first, then the zone and its index, then
    // the channel and its index, and only then the sample, which is looked up by both. The values
    // are shown last, when everything they depend on can be read.
    PersistentRootProperties persistentRootProperties (rootTree);
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    const auto runtimeRoot = runtimeRootProperties.getValueTree ();
    SystemServices systemServices (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    audioManager = systemServices.getAudioManager ();
    editManager = systemServices.getEditManager ();
    if (audioManager != nullptr)
        sampleFileNameSelectLabel.setFileFilter (audioManager->getFileTypesWildcard ());

    // This wrapper must receive callbacks, because playing can be started or stopped outside this
    // panel. The buttons are set once by hand to show a state that already existed.
    audioPlayerProperties.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::on);
    audioPlayerProperties.onPlayStateChange = [this] (AudioPlayerProperties::PlayState playState) { playStateChanged (playState); };
    updatePlayButtons (audioPlayerProperties.getPlayState ());

    zoneProperties.wrap (zoneTree, WrapMode::existingOnly, ChangeCallbacks::on);
    // The unedited zone is only read when something is reverted, so it needs no callbacks.
    uneditedZoneProperties.wrap (uneditedZoneTree, WrapMode::existingOnly, ChangeCallbacks::off);
    // Ids count from 1, while the edit manager, the sample manager and the audio player are
    // addressed with indices from 0.
    zoneIndex = zoneProperties.getId () - 1;

    // The zone tree must already be inside its channel, since the parent supplies the channel
    // index and the loop length mode. Callbacks are off here, so a later change of the mode has to
    // arrive through setLoopLengthIsEnd.
    parentChannelProperties.wrap (zoneTree.getParent (), WrapMode::existingOnly, ChangeCallbacks::off);
    channelIndex = parentChannelProperties.getId () - 1;

    SampleManagerProperties sampleManagerProperties (runtimeRoot, WrapMode::createIfMissing);
    // Zone and sample are separate trees: one names the file and the points, the other tells
    // whether the file is loaded, how long it is and where its audio is.
    sampleProperties.wrap (sampleManagerProperties.getSamplePropertiesVT (channelIndex, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::on);
    sampleProperties.onStatusChange = [this] (SampleStatus status) { sampleStatusChanged (status); };

    setupZoneCallbacks ();

    // The callbacks report only later changes, so the current values are pushed through the same
    // methods once.
    levelOffsetDataChanged (zoneProperties.getLevelOffset ());
    loopLengthDataChanged (zoneProperties.getLoopLength ());
    loopStartDataChanged (zoneProperties.getLoopStart ());
    minVoltageDataChanged (zoneProperties.getMinVoltage ());
    pitchOffsetDataChanged (zoneProperties.getPitchOffset ());
    sampleDataChanged (zoneProperties.getSample ());
    sampleStartDataChanged (zoneProperties.getSampleStart ());
    sampleEndDataChanged (zoneProperties.getSampleEnd ());
    sideDataChanged (zoneProperties.getSide ());
    // This also writes the loop length field again, now in the form that the channel's mode asks
    // for.
    setLoopLengthIsEnd (parentChannelProperties.getLoopLengthIsEnd ());

    // The zone's sample may have been loaded before the panel was bound.
    sampleStatusChanged (sampleProperties.getStatus ());
    // (the text may have been the same as before, which leaves it as it was coloured)
    minVoltageRangeChanged ();
}

void ZoneEditor::minVoltageRangeChanged ()
{
    // The valid range depends on other zones, so a text that has not changed can become valid or
    // invalid. The check is run again without touching the value.
    minVoltageTextEditor.recheckValue ();
}

void ZoneEditor::setupZoneCallbacks ()
{
    // A change of id has no effect here: zoneIndex keeps the value it was given in init.
    zoneProperties.onIdChange = [] (int) {};
    zoneProperties.onLevelOffsetChange = [this] (double value) { levelOffsetDataChanged (value); };
    zoneProperties.onLoopLengthChange = [this] (std::optional<double> value) { loopLengthDataChanged (value); };
    zoneProperties.onLoopStartChange = [this] (std::optional<juce::int64> value) { loopStartDataChanged (value); };
    zoneProperties.onMinVoltageChange = [this] (double value) { minVoltageDataChanged (value); };
    zoneProperties.onPitchOffsetChange = [this] (double value) { pitchOffsetDataChanged (value); };
    zoneProperties.onSampleChange = [this] (juce::String value) { sampleDataChanged (value); };
    zoneProperties.onSampleStartChange = [this] (std::optional<juce::int64> value) { sampleStartDataChanged (value); };
    zoneProperties.onSampleEndChange = [this] (std::optional<juce::int64> value) { sampleEndDataChanged (value); };
    zoneProperties.onSideChange = [this] (int value) { sideDataChanged (value); };
}

juce::int64 ZoneEditor::getSampleLength () const
{
    // Anything but a loaded sample counts as length 0, whatever length its properties still hold,
    // and a negative length is raised to 0. Callers can therefore use the result as a limit
    // without testing the status first.
    return isSampleLoaded () ? std::max (juce::int64 { 0 }, sampleProperties.getLengthInSamples ()) : 0;
}

bool ZoneEditor::isSampleLoaded () const
{
    return sampleProperties.getStatus () == SampleStatus::loaded;
}

void ZoneEditor::updateEditorEnabling ()
{
    // An editor is never usable without the sample its limits and tools read.
    const auto editable = ! isStereoRight && isSampleLoaded ();
    for (auto* editor : std::initializer_list<juce::Component*> { &sampleStartTextEditor, &sampleEndTextEditor, &loopStartTextEditor,
                                                                  &loopLengthTextEditor, &minVoltageTextEditor, &pitchOffsetTextEditor,
                                                                  &levelOffsetTextEditor, &oneShotPlayButton, &loopPlayButton })
        editor->setEnabled (editable);
}

void ZoneEditor::sampleStatusChanged (SampleStatus status)
{
    // The loaded sample supplies the limits, the waveform and the values of empty points, so each
    // status handled here refreshes all of them. A status not listed leaves the panel as it is.
    switch (status)
    {
        case SampleStatus::loaded:
            updateEditorEnabling ();
            updateLoopPointsView ();
            refreshPointEditors ();
            updateSampleFileState (zoneProperties.getSample ());
            updateSideButtons (zoneProperties.getSide ());
            break;
        // The file name keeps its colour in this case. updateSampleFileState would turn it red,
        // which marks a named file that could not be used.
        case SampleStatus::uninitialized:
            updateEditorEnabling ();
            updateLoopPointsView ();
            refreshPointEditors ();
            updateSideButtons (0);
            break;
        // With either failure the name turns red. Side 0 is only a formality here, as
        // updateSideButtons shows neither side without a loaded sample.
        case SampleStatus::wrongType:
        case SampleStatus::doesNotExist:
            updateEditorEnabling ();
            updateLoopPointsView ();
            refreshPointEditors ();
            updateSampleFileState (zoneProperties.getSample ());
            updateSideButtons (0);
            break;
        default:
            break;
    }
}

void ZoneEditor::setStereoRightMode (bool newIsStereoRight)
{
    // The flag is stored first because updateEditorEnabling reads it. When the mode is switched
    // off, the fields come back only if a sample is loaded.
    isStereoRight = newIsStereoRight;
    updateEditorEnabling ();
    toolsButton.setEnabled (! isStereoRight);
}

void ZoneEditor::setLoopLengthIsEnd (bool newLoopLengthIsEnd)
{
    loopLengthIsEnd = newLoopLengthIsEnd;
    loopLengthLabel.setText (loopLengthIsEnd ? "LOOP END" : "LOOP LENGTH", juce::dontSendNotification);
    // A loop end is shown in whole samples, so the decimal point is not accepted in that mode.
    loopLengthTextEditor.setInputRestrictions (0, loopLengthIsEnd ? wholeNumberCharacters : lengthCharacters);
    // The stored length has not changed, but its text has: with a loop start of 1000, a length of
    // 500 now reads as 1500. No property callback would report this, so the field is refreshed
    // here.
    loopLengthDataChanged (zoneProperties.getLoopLength ());
}

bool ZoneEditor::loadSamples (int startZone, const juce::StringArray& files)
{
    // Playing stops before any sample is replaced. The play buttons are told as well, so they
    // return to their start texts.
    audioPlayerProperties.setPlayState (AudioPlayerProperties::PlayState::stop, true);

    auto sortedFiles = files;
    // The files are handed over in name order and not in the order of the selection. The sort is
    // case-sensitive, so "B.wav" comes before "a.wav".
    sortedFiles.sort (false);
    if (editManager == nullptr)
        return false;

    juce::StringArray unusableFiles;
    const auto accepted = editManager->assignSamples (channelIndex, startZone, sortedFiles, &unusableFiles);
    // The message lists only the files that failed; the others may still have been loaded.
    if (! unusableFiles.isEmpty ())
        showMessageBox (juce::MessageBoxOptions ()
                            .withIconType (juce::MessageBoxIconType::WarningIcon)
                            .withTitle ("Conversion Failed")
                            .withMessage ("These files could not be read, copied or converted, and were not loaded:\r\n\r\n"
                                          + unusableFiles.joinIntoString ("\r\n"))
                            .withButton (TRANS ("OK")),
                        [] (int) {});
    // Partial success counts as success: with one unusable file out of three the result is true if
    // the edit manager accepted them, and with three out of three it is false. An empty list gives
    // false as well.
    return accepted && unusableFiles.size () < sortedFiles.size ();
}

//==============================================================================
// Values shown from the zone

void ZoneEditor::sampleDataChanged (const juce::String& sample)
{
    // Only the name is shown here. Its colour depends on whether the file could be loaded, which
    // arrives separately as a change of the sample status.
    sampleFileNameSelectLabel.setText (sample, juce::dontSendNotification);
}

bool ZoneEditor::isRightSideOfMonoSample (const SampleProperties& sample, int side)
{
    // The channel count is looked at only for a loaded sample, so a right side is left alone until
    // its sample is known to be mono.
    return side == 1 && sample.getStatus () == SampleStatus::loaded && sample.getNumChannels () == 1;
}

void ZoneEditor::sideDataChanged (int side)
{
    // a mono sample has no right side
    if (isRightSideOfMonoSample (sampleProperties, side))
    {
        // The zone itself is corrected, and the local copy too, so that the buttons below show the
        // left side.
        zoneProperties.setSide (0);
        side = 0;
    }
    updateSideButtons (side);
    updateLoopPointsView ();
}

void ZoneEditor::sampleStartDataChanged (std::optional<juce::int64> sampleStart)
{
    // An empty sample start means the beginning of the sample and is shown as 0.
    sampleStartTextEditor.setText (juce::String (sampleStart.value_or (0)), true);
    updateLoopPointsView ();
}

void ZoneEditor::sampleEndDataChanged (std::optional<juce::int64> sampleEnd)
{
    // An empty sample end is shown as the length of the sample. Before any sample is set up the
    // field shows 0, even if the zone holds an end point.
    const auto text = sampleProperties.getStatus () == SampleStatus::uninitialized ? juce::String ("0")
                                                                                  : juce::String (sampleEnd.value_or (getSampleLength ()));
    sampleEndTextEditor.setText (text, true);
    updateLoopPointsView ();
}

void ZoneEditor::loopStartDataChanged (std::optional<juce::int64> loopStart)
{
    loopStartTextEditor.setText (juce::String (loopStart.value_or (0)), true);
    // an empty loop length and the loop end both depend on the loop start
    loopLengthDataChanged (zoneProperties.getLoopLength ());
    updateLoopPointsView ();
}

void ZoneEditor::loopLengthDataChanged (std::optional<double> loopLength)
{
    if (sampleProperties.getStatus () == SampleStatus::uninitialized)
    {
        loopLengthTextEditor.setText ("0", true);
    }
    else
    {
        const auto length = getSampleLength ();
        // An empty loop length runs from the loop start to the end of the sample. With 48000
        // samples and a loop start of 8000 the field shows 40000, or 48000 in loop-end mode.
        const auto shownLength = loopLength.value_or ((double) (length - ZonePoints::loopStartOf (zoneProperties)));
        loopLengthTextEditor.setText (formatLoopLength (shownLength), true);
    }
    updateLoopPointsView ();
}

void ZoneEditor::minVoltageDataChanged (double minVoltage)
{
    // The decimals come from the same row that the editor's own text callback uses, so a value
    // looks the same whether it was typed or loaded. The two offsets below do likewise.
    minVoltageTextEditor.setText (formatDouble (minVoltage, getOffsetRow (Parameter::minVoltage).decimals, true), true);
}

void ZoneEditor::pitchOffsetDataChanged (double pitchOffset)
{
    pitchOffsetTextEditor.setText (formatDouble (pitchOffset, getOffsetRow (Parameter::pitchOffset).decimals, true), true);
}

void ZoneEditor::levelOffsetDataChanged (double levelOffset)
{
    levelOffsetTextEditor.setText (formatDouble (levelOffset, getOffsetRow (Parameter::levelOffset).decimals, true), true);
}

void ZoneEditor::refreshPointEditors ()
{
    // Needed when the sample changes but the zone does not: an empty sample end or loop length
    // follows the sample length, and no zone callback would report the new value.
    loopLengthDataChanged (zoneProperties.getLoopLength ());
    loopStartDataChanged (zoneProperties.getLoopStart ());
    sampleStartDataChanged (zoneProperties.getSampleStart ());
    sampleEndDataChanged (zoneProperties.getSampleEnd ());
}

void ZoneEditor::updateSideButtons (int side)
{
    // With a mono sample, or with none, there is nothing to choose: both buttons are disabled and
    // neither is shown as selected.
    const auto stereo = isSampleLoaded () && sampleProperties.getNumChannels () > 1;
    leftSideButton.setEnabled (stereo);
    rightSideButton.setEnabled (stereo);
    leftSideButton.setToggleState (stereo && side == 0, juce::dontSendNotification);
    rightSideButton.setToggleState (stereo && side == 1, juce::dontSendNotification);
}

void ZoneEditor::updateSampleFileState (const juce::String&)
{
    // The points themselves are shown by refreshPointEditors, which reads the empty ones from
    // the loaded sample; here only the file name tells whether its file could be used.
    sampleFileNameSelectLabel.setColour (juce::Label::textColourId, juce::Colour (isSampleLoaded () ? 0xffffffff : 0xffff0000));
    loopPointsView.repaint ();
}

//==============================================================================
// Values stored from the widgets

void ZoneEditor::sideUiChanged (int side)
{
    // The buttons do not switch themselves when clicked. Their state is set from the chosen side
    // below, so that exactly one of them is lit for a stereo sample.
    zoneProperties.setSide (side);
    updateLoopPointsView ();
    updateSideButtons (side);
}

void ZoneEditor::sampleStartUiChanged (juce::int64 sampleStart)
{
    // A start of 0 is stored as -1, the form of an empty point. Reading an empty start gives 0
    // again, so the field does not change. The waveform is refreshed by hand, because this store
    // does not call back into the panel.
    zoneProperties.setSampleStart (sampleStart == 0 ? -1 : sampleStart, false);
    updateLoopPointsView ();
}

void ZoneEditor::sampleEndUiChanged (juce::int64 sampleEnd)
{
    // An end at the last position is stored as empty in the same way: with 48000 samples, 48000
    // becomes -1 and 47999 is kept as it is.
    zoneProperties.setSampleEnd (sampleEnd == getSampleLength () ? -1 : sampleEnd, false);
    updateLoopPointsView ();
}

void ZoneEditor::loopStartUiChanged (juce::int64 loopStart)
{
    // The old start is read before it is overwritten, as it is needed to keep the loop end. With
    // start 1000 and length 500 the loop ends at 1500; a new start of 1200 changes the length by
    // 1000 - 1200 to 300, and the end is still 1500.
    const auto oldLoopStart = ZonePoints::loopStartOf (zoneProperties);
    zoneProperties.setLoopStart (loopStart == 0 ? -1 : loopStart, false);
    updateLoopPointsView ();

    // In loop-end mode the loop end stays where it was. An empty loop length already runs to the
    // end of the sample wherever the loop starts.
    if (const auto loopLength = zoneProperties.getLoopLength (); loopLengthIsEnd && loopLength.has_value ())
        loopLengthUiChanged (*loopLength + (double) (oldLoopStart - loopStart));

    // the loop length of an empty loop follows the loop start
    loopLengthDataChanged (zoneProperties.getLoopLength ());
}

void ZoneEditor::loopLengthUiChanged (double loopLength)
{
    // The value is a length in both modes, as the editor's callback has already removed the loop
    // start. A length equal to the whole sample is stored as empty, which reads back as the
    // distance from the loop start to the sample's end.
    zoneProperties.setLoopLength (loopLength == (double) getSampleLength () ? -1.0 : loopLength, false);
    updateLoopPointsView ();
}

void ZoneEditor::minVoltageUiChanged (double minVoltage)
{
    // The field already holds what was typed, so the store does not call back to rewrite it. The
    // two offsets below are stored in the same way.
    zoneProperties.setMinVoltage (minVoltage, false);
}

void ZoneEditor::pitchOffsetUiChanged (double pitchOffset)
{
    zoneProperties.setPitchOffset (pitchOffset, false);
}

void ZoneEditor::levelOffsetUiChanged (double levelOffset)
{
    zoneProperties.setLevelOffset (levelOffset, false);
}

//==============================================================================
// Loop length text and resolution

juce::String ZoneEditor::formatLoopLength (double loopLength) const
{
    // The argument is a length in both modes. In loop-end mode the loop start is added and the sum
    // is reduced to whole samples: start 1000 and length 500 are shown as 1500.
    const auto shown = loopLengthIsEnd ? (double) ZonePoints::toWholeSamples ((double) ZonePoints::loopStartOf (zoneProperties) + loopLength)
                                       : loopLength;
    // NaN compares as false with everything, so in length mode it would pass the next test and
    // reach the whole-sample conversion.
    if (std::isnan (shown))
        return "0";
    // A short loop shows its fraction with three decimals; from 2048 on only whole samples are
    // shown, matching the resolution that snapLoopLength leaves.
    if (shown < largestFractionalLoopLength)
        return formatDouble (shown, 3, false);
    return juce::String (ZonePoints::toWholeSamples (shown));
}

double ZoneEditor::snapLoopLength (double loopLength)
{
    // This must be tested first, since every comparison below is false for NaN and it would come
    // out unchanged.
    if (std::isnan (loopLength))
        return minimumLoopLength;
    // Long loops have no fraction. It is dropped and not rounded, so 3000.9 becomes 3000.
    if (loopLength >= largestFractionalLoopLength)
        return std::trunc (loopLength);
    if (loopLength < minimumLoopLength)
        return minimumLoopLength;

    const auto whole = std::trunc (loopLength);
    const auto fraction = loopLength - whole;
    // The longer the loop, the coarser its fractions. The bounds look at the whole part and are
    // exclusive, so 1024.9 still uses 0.25 and 1025.9 uses 0.5. All the steps are powers of two,
    // so the results are exact in a double.
    const auto step = whole > 1024 ? 0.5 : whole > 512 ? 0.25 : whole > 256 ? 0.125 : whole > 128 ? 0.0625 : 0.03125;
    // The fraction is rounded to the nearest step: 100.04 uses 0.03125 and becomes 100.03125, and
    // 300.2 uses 0.125 and becomes 300.25. It can also round up to the next whole number, as
    // 1024.9 does to 1025.
    return whole + std::round (fraction / step) * step;
}

//==============================================================================
// Active region

void ZoneEditor::setSamplePointsSelector (int selector, bool force)
{
    // A click inside the region that is already active must not stop playing. With force the
    // change is carried out anyway.
    if (selector == samplePointsSelector && ! force)
        return;

    // The selector is stored first because updateLoopPointsView reads it to decide which region to
    // show. Any value but 0 stands for the loop points.
    samplePointsSelector = selector;
    activePointsBackground = selector != 0 ? &loopPointsBackground : &samplePointsBackground;
    updateLoopPointsView ();
    repaint ();

    // Playing stops before the player is told of the other region. The play buttons follow through
    // their callback.
    audioPlayerProperties.setPlayState (AudioPlayerProperties::PlayState::stop, true);
    audioPlayerProperties.setSamplePointsSelector (static_cast<AudioPlayerProperties::SamplePointsSelector> (selector));
}

void ZoneEditor::updateLoopPointsView ()
{
    // These defaults are what the view receives without a loaded sample: no buffer and an empty
    // region, which also clears what it showed before.
    const SampleProperties::AudioBuffer* buffer = nullptr;
    juce::int64 first = 0;
    juce::int64 count = 0;
    int channel = 0;

    if (auto* audioBuffer = sampleProperties.getAudioBufferPtr (); isSampleLoaded () && audioBuffer != nullptr)
    {
        // ZonePoints fills in the empty points from the sample length, so both regions can be
        // computed without looking at optional values.
        const auto points = ZonePoints::of (zoneProperties, getSampleLength ());
        if (samplePointsSelector != 0)
        {
            first = points.loopStart;
            count = ZonePoints::toWholeSamples (points.loopLength);
        }
        else
        {
            first = points.sampleStart;
            count = points.sampleEnd - first;
        }

        // Points from a preset file may lie anywhere: the view only ever gets a region inside the
        // buffer, and a side the buffer has.
        const auto numSamples = (juce::int64) audioBuffer->getNumSamples ();
        // The start is limited first, because the room left for the count depends on it. With 1000
        // samples, a region from 900 over 300 samples is cut to 100, and one that starts at 1200
        // becomes an empty region at 1000.
        first = juce::jlimit (juce::int64 { 0 }, numSamples, first);
        count = juce::jlimit (juce::int64 { 0 }, numSamples - first, count);
        channel = ZeroCrossingMenu::getPlayedChannel (zoneProperties.getSide (), *audioBuffer);
        buffer = audioBuffer;
    }

    loopPointsView.setAudioBuffer (buffer);
    loopPointsView.setLoopPoints (first, count, channel);
    loopPointsView.repaint ();
}

//==============================================================================
// Menus

std::function<void (juce::ValueTree, juce::ValueTree)> ZoneEditor::forZoneAndSampleProperties (const CloneAction& action)
{
    // The edit manager visits zones as value trees, while the menu actions are written for
    // properties. The wrappers exist only during the call, so an action must not keep references
    // to them. The action is copied, so the result can outlive this method.
    return [action] (juce::ValueTree zone, juce::ValueTree sample)
    {
        ZoneProperties zoneProperties (zone, WrapMode::existingOnly, ChangeCallbacks::off);
        SampleProperties sampleProperties (sample, WrapMode::existingOnly, ChangeCallbacks::off);
        action (zoneProperties, sampleProperties);
    };
}

std::function<void ()> ZoneEditor::guarded (std::function<void ()> action)
{
    // a menu outlives nothing: the panel may be gone when an entry is chosen
    return [safeThis = juce::Component::SafePointer<ZoneEditor> (this), action = std::move (action)]
    {
        // An entry without an action does nothing when it is chosen.
        if (safeThis != nullptr && action != nullptr)
            action ();
    };
}

juce::PopupMenu ZoneEditor::createZoneEditMenu (juce::PopupMenu existingMenu, CloneAction cloneAction, std::function<void ()> defaultAction,
                                                std::function<void ()> revertAction, ClonePredicate canCloneToZone, ClonePredicate canCloneToAll)
{
    // The caller's entries, such as the zero crossing searches, stay on top. The clone, default
    // and revert entries follow.
    auto menu = std::move (existingMenu);
    if (cloneAction != nullptr && editManager != nullptr)
    {
        // The predicate needs the properties of the other zone, which only the edit manager can
        // supply, so a single zone is visited. The answer stays false if there is no predicate or
        // if the zone is not visited.
        const auto test = [this] (int index, const ClonePredicate& predicate)
        {
            auto passes = false;
            editManager->forZones (channelIndex, { index }, forZoneAndSampleProperties ([&] (ZoneProperties& zone, SampleProperties& sample)
            {
                passes = predicate != nullptr && predicate (zone, sample);
            }));
            return passes;
        };

        juce::PopupMenu cloneMenu;
        // The two tests are separate because a parameter can allow different zones for each: the
        // sample can be cloned singly only up to the first unused zone, but to all zones at once.
        std::vector<int> toAllZones;
        for (int index = 0; index < EditManager::numZones; ++index)
        {
            if (index == zoneIndex)
                continue;
            if (test (index, canCloneToZone))
                cloneMenu.addItem ("To Zone " + juce::String (index + 1), guarded ([this, index, cloneAction]
                {
                    // The index and the action are captured by value, as the loop and this method
                    // are long finished when an entry is chosen.
                    editManager->forZones (channelIndex, { index }, forZoneAndSampleProperties (cloneAction));
                }));
            if (test (index, canCloneToAll))
                toAllZones.push_back (index);
        }

        // "To All" writes only into the zones that pass its test when it is chosen.
        if (! toAllZones.empty ())
            cloneMenu.addItem ("To All", guarded ([this, cloneAction, canCloneToAll]
            {
                // The zones are collected again instead of reusing the list above, since samples
                // may have been loaded or removed while the menu was open. The predicate can be
                // called without a test: this entry exists only if it has passed for some zone.
                std::vector<int> otherZones;
                for (int index = 0; index < EditManager::numZones; ++index)
                    if (index != zoneIndex)
                        otherZones.push_back (index);
                editManager->forZones (channelIndex, otherZones, forZoneAndSampleProperties ([&] (ZoneProperties& zone, SampleProperties& sample)
                {
                    if (canCloneToAll (zone, sample))
                        cloneAction (zone, sample);
                }));
            }));
        menu.addSubMenu ("Clone", cloneMenu);
    }
    // A parameter without a sensible default passes no action and gets no entry. Revert is offered
    // for every parameter.
    if (defaultAction != nullptr)
        menu.addItem ("Default", guarded (std::move (defaultAction)));
    menu.addItem ("Revert", guarded (std::move (revertAction)));
    return menu;
}

juce::PopupMenu ZoneEditor::createZeroCrossingMenu (std::function<juce::int64 ()> getValue, std::function<juce::int64 ()> getLowerLimit,
                                                    std::function<juce::int64 ()> getUpperLimit, std::function<void (juce::int64)> setValue)
{
    // The buffer is fetched when an entry is chosen and is null unless the sample is loaded at
    // that moment. The search then finds nothing and the point stays where it is.
    return ZeroCrossingMenu::create (*this, { std::move (getValue), std::move (getLowerLimit), std::move (getUpperLimit), std::move (setValue) },
                                     [this]
                                     {
                                         return ZeroCrossingMenu::Sample { isSampleLoaded () ? sampleProperties.getAudioBufferPtr () : nullptr,
                                                                           zoneProperties.getSide () };
                                     });
}

// An empty result means that the parameter has no menu at the moment, and zoneParameterMenu then
// shows nothing.
std::optional<juce::PopupMenu> ZoneEditor::createParameterMenu (Parameter parameter)
{
    switch (parameter)
    {
        case Parameter::sample: return createSampleMenu ();
        case Parameter::sampleStart: return createSampleStartMenu ();
        case Parameter::sampleEnd: return createSampleEndMenu ();
        case Parameter::loopStart: return createLoopStartMenu ();
        case Parameter::loopLength: return createLoopLengthMenu ();
        case Parameter::minVoltage: return createMinVoltageMenu ();
        case Parameter::pitchOffset:
        case Parameter::levelOffset: return createOffsetMenu (getOffsetRow (parameter));
    }
    return std::nullopt;
}

void ZoneEditor::zoneParameterMenu (Parameter parameter)
{
    // The entries carry their own actions, so the callback for the chosen number has nothing left
    // to do.
    if (auto menu = createParameterMenu (parameter))
        menu->showMenuAsync (juce::PopupMenu::Options ().withMousePosition (), [] (int) {});
}

namespace
{
    // Point values need the destination's sample length: only a loaded sample has one.
    bool hasLoadedSample (ZoneProperties&, SampleProperties& sample)
    {
        return sample.getStatus () == SampleStatus::loaded;
    }

    bool hasSample (ZoneProperties& zone, SampleProperties&)
    {
        // An offset does not depend on the sample length, so a zone qualifies by naming a sample,
        // even if its file could not be loaded. Zones without a sample are left out.
        return zone.getSample ().isNotEmpty ();
    }
}

juce::File ZoneEditor::getSampleFileInFolder (const juce::String& sampleName) const
{
    // Before a folder has been chosen the path may be empty, and juce::File expects an absolute
    // one. The empty file that is returned does not exist, so the callers load nothing.
    const auto folderPath = appProperties.getMostRecentFolder ();
    if (! juce::File::isAbsolutePath (folderPath))
        return {};
    return SampleManager::getSampleFile (juce::File (folderPath), sampleName);
}

std::optional<juce::PopupMenu> ZoneEditor::createSampleMenu ()
{
    // Without a sample there is nothing to clone, so the whole menu is left out.
    if (zoneProperties.getSample ().isEmpty ())
        return std::nullopt;

    const auto clone = [this] (ZoneProperties& destinationZone, SampleProperties&)
    {
        // a missing file would only empty the destination
        if (const auto file = getSampleFileInFolder (zoneProperties.getSample ()); file.existsAsFile ())
            loadSamples (destinationZone.getId () - 1, { file.getFullPathName () });
    };
    // a used zone, or the first unused one
    const auto canCloneToZone = [this] (ZoneProperties& destinationZone, SampleProperties&)
    {
        // With three used zones, indices 0 to 2 are in use and index 3 is the first free one.
        // Index 4 is refused because it would leave a gap.
        return editManager != nullptr && destinationZone.getId () - 1 <= editManager->getNumUsedZones (channelIndex);
    };
    const auto canCloneToAll = [] (ZoneProperties&, SampleProperties&) { return true; };
    // The sample has no default entry, as no file could serve as one.
    return createZoneEditMenu ({}, clone, {}, [this] { revertSample (); }, canCloneToZone, canCloneToAll);
}

void ZoneEditor::revertSample ()
{
    // Three things can happen: the old file exists and is loaded again, the old zone had no sample
    // and this one is emptied, or only the old name is put back. The steps below test for them in
    // this order.
    const auto uneditedSample = uneditedZoneProperties.getSample ();
    const auto file = getSampleFileInFolder (uneditedSample);
    if (file.existsAsFile ())
    {
        // Loading goes through the same path as a chosen file, so playing stops and a failure is
        // reported.
        loadSamples (zoneIndex, { file.getFullPathName () });
        return;
    }

    // No sample in the unedited zone, or a file that is not there (as when the preset was
    // loaded): the zone names the same, told to every wrapper, this one included. A name that
    // leaves the card folder is never taken over.
    if (uneditedSample.isNotEmpty () && file == juce::File ())
        return;
    audioPlayerProperties.setPlayState (AudioPlayerProperties::PlayState::stop, true);
    // emptying a used zone closes the gap it would leave, as deleting it does
    if (uneditedSample.isEmpty () && zoneProperties.getSample ().isNotEmpty () && emptyZone != nullptr)
    {
        emptyZone (zoneIndex);
        return;
    }
    ZoneProperties (zoneProperties.getValueTree (), WrapMode::existingOnly).setSample (uneditedSample);
}

juce::PopupMenu ZoneEditor::createSampleStartMenu ()
{
    // The search stops at the sample end, so the start cannot pass it. The setter applies the
    // field's own limits once more and stores with a callback, because the field has to show a
    // position that was not typed there.
    auto zeroCrossingMenu = createZeroCrossingMenu ([this] { return ZonePoints::sampleStartOf (zoneProperties); },
                                                    [] { return juce::int64 { 0 }; },
                                                    [this] { return ZonePoints::sampleEndOf (zoneProperties, getSampleLength ()); },
                                                    [this] (juce::int64 position)
                                                    {
                                                        zoneProperties.setSampleStart (clampInto (position, sampleStartTextEditor.getMinValueCallback (),
                                                                                                  sampleStartTextEditor.getMaxValueCallback ()), true);
                                                    });
    const auto clone = [this] (ZoneProperties& destinationZone, SampleProperties& destinationSample)
    {
        // The limits are those of the destination and not of this zone: a start of 5000 cloned
        // into a zone whose sample end is 3000 becomes 3000.
        destinationZone.setSampleStart (clampInto (ZonePoints::sampleStartOf (zoneProperties), ZonePoints::sampleStartOf (minZoneProperties),
                                                   ZonePoints::sampleEndOf (destinationZone, destinationSample.getLengthInSamples ())),
                                        false);
    };
    // The limits and the clamping read a sample length, so both clone tests ask for a loaded
    // sample in the destination.
    return createZoneEditMenu (zeroCrossingMenu, clone, [this] { zoneProperties.setSampleStart (0, true); },
                               [this] { revertSampleStart (); }, hasLoadedSample, hasLoadedSample);
}

void ZoneEditor::revertSampleStart ()
{
    // An unedited start without a value is turned into its stored form, so reverting can make the
    // point empty again and not merely set it to 0.
    const auto uneditedSampleStart = PropertyKind::OptionalInt64::toStored (uneditedZoneProperties.getSampleStart ());
    debugLog ("ZoneEditor", "uneditedSampleStart: " + juce::String (uneditedSampleStart));
    zoneProperties.setSampleStart (uneditedSampleStart, true);
    // The point is read back, so that the log shows what the zone holds after the store and not
    // only what was asked for.
    const auto updatedSampleStart = zoneProperties.getSampleStart ();
    debugLog ("ZoneEditor", updatedSampleStart.has_value () ? "updatedSampleStart: " + juce::String (*updatedSampleStart)
                                                            : juce::String ("updatedSampleStart: no value"));
}

juce::PopupMenu ZoneEditor::createSampleEndMenu ()
{
    // The search is bounded by the current sample start on one side and the end of the sample on
    // the other, the same limits that the field uses.
    auto zeroCrossingMenu = createZeroCrossingMenu ([this] { return ZonePoints::sampleEndOf (zoneProperties, getSampleLength ()); },
                                                    [this] { return ZonePoints::sampleStartOf (zoneProperties); },
                                                    [this] { return getSampleLength (); },
                                                    [this] (juce::int64 position)
                                                    {
                                                        zoneProperties.setSampleEnd (clampInto (position, sampleEndTextEditor.getMinValueCallback (),
                                                                                                sampleEndTextEditor.getMaxValueCallback ()), true);
                                                    });
    const auto clone = [this] (ZoneProperties& destinationZone, SampleProperties& destinationSample)
    {
        // The end is fitted between the destination's own start and the length of its sample. An
        // end of 48000 cloned into a sample of 30000 becomes 30000.
        destinationZone.setSampleEnd (clampInto (ZonePoints::sampleEndOf (zoneProperties, getSampleLength ()),
                                                 ZonePoints::sampleStartOf (destinationZone), destinationSample.getLengthInSamples ()),
                                      false);
    };
    const auto revert = [this]
    {
        zoneProperties.setSampleEnd (PropertyKind::OptionalInt64::toStored (uneditedZoneProperties.getSampleEnd ()), true);
    };
    // The default writes the length of the sample as a number, while typing that number into the
    // field stores an empty end. Both are shown the same.
    return createZoneEditMenu (zeroCrossingMenu, clone, [this] { zoneProperties.setSampleEnd (getSampleLength (), true); },
                               revert, hasLoadedSample, hasLoadedSample);
}

juce::PopupMenu ZoneEditor::createLoopStartMenu ()
{
    // The upper limit is asked for when an entry is chosen, since it can change with the loop
    // length and the sample.
    auto zeroCrossingMenu = createZeroCrossingMenu ([this] { return ZonePoints::loopStartOf (zoneProperties); },
                                                    [this] { return ZonePoints::loopStartOf (minZoneProperties); },
                                                    [this] { return editManager != nullptr ? editManager->getMaxLoopStart (channelIndex, zoneIndex) : 0; },
                                                    [this] (juce::int64 position)
                                                    {
                                                        // The position goes through setLoopStartFromMenu and
                                                        // not straight to the zone, because in loop-end mode
                                                        // the length has to change with it.
                                                        setLoopStartFromMenu (clampInto (position, loopStartTextEditor.getMinValueCallback (),
                                                                                         loopStartTextEditor.getMaxValueCallback ()));
                                                    });
    const auto clone = [this] (ZoneProperties& destinationZone, SampleProperties& destinationSample)
    {
        cloneLoopStart (destinationZone, destinationSample);
    };
    const auto revert = [this]
    {
        // Only the start is put back. The loop length is a value of its own and has its own
        // revert.
        zoneProperties.setLoopStart (PropertyKind::OptionalInt64::toStored (uneditedZoneProperties.getLoopStart ()), true);
    };
    return createZoneEditMenu (zeroCrossingMenu, clone, [this] { defaultLoopStart (); }, revert, hasLoadedSample, hasLoadedSample);
}

void ZoneEditor::cloneLoopStart (ZoneProperties& destinationZone, SampleProperties&)
{
    if (editManager == nullptr)
        return;
    // The old start is read before the store, because the correction of the length below needs it.
    // For a destination with start 1000 and length 500, a new start of 1200 leaves a length of
    // 300. The mode belongs to the channel, so it holds for the destination as well.
    const auto oldLoopStart = ZonePoints::loopStartOf (destinationZone);
    // How far a loop start may go depends on the destination, so the limit is asked for with its
    // index and not with this zone's.
    const auto newLoopStart = clampInto (ZonePoints::loopStartOf (zoneProperties), ZonePoints::loopStartOf (minZoneProperties),
                                         editManager->getMaxLoopStart (channelIndex, destinationZone.getId () - 1));
    destinationZone.setLoopStart (newLoopStart, false);

    // in loop-end mode the destination's loop keeps its end (an empty loop length keeps it anyway)
    if (const auto loopLength = destinationZone.getLoopLength (); loopLengthIsEnd && loopLength.has_value ())
        destinationZone.setLoopLength (*loopLength + (double) (oldLoopStart - newLoopStart), false);
}

void ZoneEditor::defaultLoopStart ()
{
    // Even a plain 0 takes this way, so that the loop end is kept in loop-end mode.
    setLoopStartFromMenu (0);
}

void ZoneEditor::setLoopStartFromMenu (juce::int64 loopStart)
{
    // Read before anything is stored. With start 1000 and length 500, a move to 0 stores a length
    // of 1500, and the loop still ends at 1500.
    const auto oldLoopStart = ZonePoints::loopStartOf (zoneProperties);

    // In loop-end mode the loop keeps its end: the length changes by what the start moves. It is
    // stored first, so that the loop start's own change shows the loop end it keeps.
    if (const auto loopLength = zoneProperties.getLoopLength (); loopLengthIsEnd && loopLength.has_value ())
        zoneProperties.setLoopLength (*loopLength + (double) (oldLoopStart - loopStart), false);
    // This store calls back, so the loop start field and the waveform follow. loopStartUiChanged
    // leaves that out, as its field already holds the new value.
    zoneProperties.setLoopStart (loopStart, true);
    loopLengthDataChanged (zoneProperties.getLoopLength ());
}

juce::PopupMenu ZoneEditor::createLoopLengthMenu ()
{
    // The point searched is the loop's end (an empty loop length ends at the sample's end); no
    // crossing gives a loop shorter than the shortest loop the device plays.
    const auto shortestLoop = [this] { return minZoneProperties.getLoopLength ().value_or (minimumLoopLength); };
    // The lower limit is rounded up because a position is a whole sample: rounded down, a
    // fractional shortest length would allow a loop that is too short.
    auto zeroCrossingMenu = createZeroCrossingMenu (
        [this] { return ZonePoints::loopEndOf (zoneProperties, getSampleLength ()); },
        [this, shortestLoop] { return ZonePoints::loopStartOf (zoneProperties) + (juce::int64) std::ceil (shortestLoop ()); },
        [this] { return getSampleLength (); },
        [this, shortestLoop] (juce::int64 position)
        {
            const auto loopStart = ZonePoints::loopStartOf (zoneProperties);
            // The loop start can lie so close to the sample's end that less than the shortest loop
            // remains. The maximum keeps the two limits from crossing, and the shortest length is
            // then the result.
            const auto longestLoop = std::max (shortestLoop (), (double) (getSampleLength () - loopStart));
            // The crossing is a position, but the zone stores a length: 1500 with a loop start of
            // 1000 is stored as 500.
            zoneProperties.setLoopLength (clampInto ((double) (position - loopStart), shortestLoop (), longestLoop), true);
        });
    const auto clone = [this] (ZoneProperties& destinationZone, SampleProperties& destinationSample)
    {
        const auto destinationLength = destinationSample.getLengthInSamples ();
        // The length itself is cloned and not the loop end, even in loop-end mode. It is cut to
        // the room behind the destination's own loop start: 40000 cloned into 30000 samples with a
        // start of 10000 becomes 20000.
        destinationZone.setLoopLength (clampInto (ZonePoints::loopLengthOf (zoneProperties, getSampleLength ()),
                                                  minZoneProperties.getLoopLength ().value_or (minimumLoopLength),
                                                  (double) (destinationLength - ZonePoints::loopStartOf (destinationZone))),
                                       false);
    };
    const auto defaultAction = [this]
    {
        // The loop is stretched to the end of the sample from wherever it starts now; the loop
        // start is not touched.
        zoneProperties.setLoopLength ((double) (getSampleLength () - ZonePoints::loopStartOf (zoneProperties)), true);
    };
    const auto revert = [this]
    {
        zoneProperties.setLoopLength (PropertyKind::OptionalDouble::toStored (uneditedZoneProperties.getLoopLength ()), true);
    };
    return createZoneEditMenu (zeroCrossingMenu, clone, defaultAction, revert, hasLoadedSample, hasLoadedSample);
}

std::optional<juce::PopupMenu> ZoneEditor::createMinVoltageMenu ()
{
    if (zoneProperties.getSample ().isEmpty () || editManager == nullptr)
        return std::nullopt;

    // The default depends on the other zones, so it is left to the edit manager. The check above
    // makes sure that there is one, as both actions use it without a further test.
    const auto defaultAction = [this] { editManager->resetMinVoltage (channelIndex, zoneIndex); };
    const auto revert = [this]
    {
        // The other zones may have changed since the preset was loaded, so the old voltage might
        // no longer fit between them. It is limited to the range that is valid now.
        zoneProperties.setMinVoltage (editManager->clampMinVoltage (channelIndex, zoneIndex, uneditedZoneProperties.getMinVoltage ()), true);
    };
    // There is no clone action, because a voltage is tied to the zone's place among the others.
    // The empty predicates are therefore not used.
    return createZoneEditMenu ({}, {}, defaultAction, revert, {}, {});
}

juce::PopupMenu ZoneEditor::createOffsetMenu (const OffsetRow& row)
{
    // The row is captured by reference, which is possible because it is static. Its getter reads
    // this zone and its setter writes to the destination, so one menu serves both the pitch and
    // the level offset.
    const auto clone = [this, &row] (ZoneProperties& destinationZone, SampleProperties&)
    {
        (destinationZone.*row.set) ((zoneProperties.*row.get) (), false);
    };
    const auto defaultAction = [this, &row] { (zoneProperties.*row.set) (0.0, true); };
    // The unedited value is written without clamping, as its limits are fixed and do not depend on
    // a sample or on other zones.
    const auto revert = [this, &row] { (zoneProperties.*row.set) ((uneditedZoneProperties.*row.get) (), true); };
    return createZoneEditMenu ({}, clone, defaultAction, revert, hasSample, hasSample);
}

//==============================================================================
// Dropped files

bool ZoneEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    // unsupported files are taken too, so that the overlay can say why nothing happens
    return true;
}

void ZoneEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    // The files are judged once, when they enter, with the audio manager's own test. Without an
    // audio manager none of them counts as supported.
    sampleDrop.enter (files, x, y, getWidth (), getHeight (),
                      [this] (const juce::File& file) { return audioManager != nullptr && audioManager->isAudioFile (file); });
    repaint ();
}

void ZoneEditor::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // The overlay depends on the mouse position, so each move needs a repaint.
    sampleDrop.move (files, x, y, getWidth (), getHeight ());
    repaint ();
}

void ZoneEditor::fileDragExit (const juce::StringArray&)
{
    sampleDrop.reset ();
    repaint ();
}

void ZoneEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The drop position is taken over first, because the start zone is read from it. Unsupported
    // files load nothing, but the overlay is removed all the same.
    sampleDrop.move (files, x, y, getWidth (), getHeight ());
    if (sampleDrop.areFilesSupported ())
        loadSamples (sampleDrop.getStartZone (zoneIndex), files);
    // The reset comes last, as it would discard the position and the support test that the lines
    // above use.
    sampleDrop.reset ();
    repaint ();
}

int ZoneEditor::getDropStartZone () const
{
    // A drop on a zone behind the used ones starts at the first unused zone, so that no gap is
    // left: with three used zones, index 5 becomes 3.
    return editManager != nullptr ? std::min (zoneIndex, editManager->getNumUsedZones (channelIndex)) : zoneIndex;
}

void ZoneEditor::paintOverChildren (juce::Graphics& g)
{
    // Drawn after the child components, so that the overlay covers the fields and the waveform.
    sampleDrop.paintOverlay (g, getWidth (), getHeight (), getDropStartZone ());
}

//==============================================================================
// Layout and painting

void ZoneEditor::paint (juce::Graphics& g)
{
    // This lies behind the child components and marks the region that is active. The rectangle
    // follows the layout, as the pointer leads to one of the two that resized fills in.
    const auto area = activePointsBackground->toFloat ();
    g.setColour (juce::Colour (0xff808080).withAlpha (0.3f));
    g.fillRoundedRectangle (area, 0.5f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (area, 0.5f, 1.0f);
}

void ZoneEditor::resized ()
{
    // The panel is laid out from top to bottom, and each row takes its position from the one
    // above, so the order of the calls matters. Only the tools button is placed from the lower
    // right corner.
    constexpr int left = 10;
    constexpr int rowHeight = 20;
    constexpr int pointLabelWidth = 72;
    constexpr int pointEditorWidth = 85;
    constexpr int labelWidth = 105;
    constexpr int editorWidth = 51;

    toolsButton.setBounds (getWidth () - 45, getHeight () - 25, 40, 20);

    sampleFileNameLabel.setBounds (left, 5, 24, rowHeight);
    sampleFileNameSelectLabel.setBounds (sampleFileNameLabel.getRight () + 3, 5, 111, rowHeight);
    // The two side buttons share the height of the file row, one above the other. They end at x =
    // 170, in line with the right edge of the point editors: 10 + 72 + 3 + 85.
    leftSideButton.setBounds (sampleFileNameSelectLabel.getRight () + 2, sampleFileNameSelectLabel.getY (), 20, 10);
    rightSideButton.setBounds (sampleFileNameSelectLabel.getRight () + 2, leftSideButton.getBottom () + 1, 20, 10);

    const auto placeRow = [] (juce::Label& label, juce::Component& editor, int y, int width, int editorWidthInRow)
    {
        label.setBounds (left, y, width, rowHeight);
        editor.setBounds (label.getRight () + 3, label.getY (), editorWidthInRow, rowHeight);
    };

    placeRow (sampleStartLabel, sampleStartTextEditor, sampleFileNameSelectLabel.getBottom () + 5, pointLabelWidth, pointEditorWidth);
    placeRow (sampleEndLabel, sampleEndTextEditor, sampleStartLabel.getBottom () + 1, pointLabelWidth, pointEditorWidth);
    // The rectangle takes in both sample rows and the waveform below them. It starts at y = 29 and
    // is 20 + 20 + 53 = 93 high, so it ends at 122, the lower edge of the view.
    samplePointsBackground = { sampleStartLabel.getX (), sampleStartLabel.getY () - 1,
                               sampleEndTextEditor.getRight () - sampleStartLabel.getX () + 1,
                               sampleStartTextEditor.getHeight () + sampleEndTextEditor.getHeight () + 53 };

    loopPointsView.setBounds (left, sampleEndTextEditor.getBottom () + 1, 161, 50);
    placeRow (loopStartLabel, loopStartTextEditor, loopPointsView.getBottom () + 1, pointLabelWidth, pointEditorWidth);
    placeRow (loopLengthLabel, loopLengthTextEditor, loopStartLabel.getBottom () + 1, pointLabelWidth, pointEditorWidth);
    // The waveform belongs to this region as well, so the rectangle starts 50 above the loop start
    // row. It runs from y = 73 to 166 and overlaps the one for the sample points, which does no
    // harm because only one of them is painted.
    loopPointsBackground = { loopStartLabel.getX (), loopStartLabel.getY () - 50,
                             loopLengthTextEditor.getRight () - loopStartLabel.getX () + 1,
                             loopLengthTextEditor.getHeight () + loopStartTextEditor.getHeight () + 53 };

    const auto view = loopPointsView.getBounds ();
    // The play buttons lie on top of the waveform, each a third of its height. With a view of 50
    // they are 16 high, one starting 3 below its top and the other ending 3 above its bottom.
    oneShotPlayButton.setBounds (view.getX () + 3, view.getY () + 3, 35, view.getHeight () / 3);
    loopPlayButton.setBounds (view.getX () + 3, view.getY () + view.getHeight () - view.getHeight () / 3 - 3, 35, view.getHeight () / 3);

    // These rows have wider labels and narrower fields than the points, as their values are short.
    // They end at x = 169, close to the right edge of the rows above.
    placeRow (minVoltageLabel, minVoltageTextEditor, loopLengthTextEditor.getBottom () + 5, labelWidth, editorWidth);
    placeRow (pitchOffsetLabel, pitchOffsetTextEditor, minVoltageTextEditor.getBottom () + 3, labelWidth, editorWidth);
    placeRow (levelOffsetLabel, levelOffsetTextEditor, pitchOffsetTextEditor.getBottom () + 3, labelWidth, editorWidth);
}
