/*
 * Shows one MIDI setup as a column of labelled rows and stores what the user picks, drags or types
 * straight into the shared setup tree. Eleven combo boxes are driven by one table, comboRows, and
 * the velocity depth by a text editor placed among them. Changes made elsewhere, such as a clone
 * from another tab, come back through the callbacks set in init and are shown without being stored
 * again. The assignment list depends on the mode, so showing or changing the mode rebuilds it.
 * init has to bind the lists before the editor is used.
 */
#include "MidiSetupEditorComponent.h"

#include <limits>

namespace
{
    // Bounds the clone menu, so it has to match the number of setups in the lists given to init.
    constexpr int numMidiSetups = 9;

    constexpr int rowHeight = 25;
    constexpr int rowGap = 5;
    constexpr int labelWidth = 140;
    constexpr int labelToWidgetGap = 10;
    constexpr int widgetWidth = 150;

    // Takes a 64-bit sum back to the int range: 2147483647 + 10 becomes 2147483647 and does not
    // wrap to a negative number.
    int clampToInt (juce::int64 value)
    {
        return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min (), std::numeric_limits<int>::max (), value));
    }
}

MidiSetupEditorComponent::MidiSetupEditorComponent ()
{
    using P = MidiSetupProperties;
    // The order is the order on screen. A null list marks "Assign", whose items depend on the
    // mode, and the last number is the step of a fast drag. Lambdas below hold references to the
    // rows, so the vector must not grow, shrink or be reassigned afterwards.
    comboRows = std::vector<ComboRow> {
        { modeLabel,             modeComboBox,             "Mode",               P::ModePropertyId,             &P::onModeChange,             &MidiSetupItemList::mode (),             1 },
        { assignLabel,           assignComboBox,           "Assign",             P::AssignPropertyId,           &P::onAssignChange,           nullptr,                                 1 },
        { basicChannelLabel,     basicChannelComboBox,     "Basic Channel",      P::BasicChannelPropertyId,     &P::onBasicChannelChange,     &MidiSetupItemList::basicChannel (),     1 },
        { rcvProgramChangeLabel, rcvProgramChangeComboBox, "Rcv Program Change", P::RcvProgramChangePropertyId, &P::onRcvProgramChangeChange, &MidiSetupItemList::rcvProgramChange (), 1 },
        { xmtProgramChangeLabel, xmtProgramChangeComboBox, "Xmt Program Change", P::XmtProgramChangePropertyId, &P::onXmtProgramChangeChange, &MidiSetupItemList::xmtProgramChange (), 1 },
        { colACCLabel,           colACCComboBox,           "Col A CC",           P::ColACCPropertyId,           &P::onColACCChange,           &MidiSetupItemList::columnCc (),         2 },
        { colBCCLabel,           colBCCComboBox,           "Col B CC",           P::ColBCCPropertyId,           &P::onColBCCChange,           &MidiSetupItemList::columnCc (),         2 },
        { colCCCLabel,           colCCCComboBox,           "Col C CC",           P::ColCCCPropertyId,           &P::onColCCCChange,           &MidiSetupItemList::columnCc (),         2 },
        { pitchWheelSemiLabel,   pitchWheelSemiComboBox,   "Pitch Wheel Semi",   P::PitchWheelSemiPropertyId,   &P::onPitchWheelSemiChange,   &MidiSetupItemList::pitchWheelSemi (),   1 },
        { notificationsLabel,    notificationsComboBox,    "Notifications",      P::NotificationsPropertyId,    &P::onNotificationsChange,    &MidiSetupItemList::notifications (),    1 },
        { indexBaseKeyLabel,     indexBaseKeyComboBox,     "Index Base Key",     P::IndexBaseKeyPropertyId,     &P::onIndexBaseKeyChange,     &MidiSetupItemList::indexBaseKey (),     1 },
    };

    const auto setUpComboRow = [this] (const ComboRow& row)
    {
        row.label.setText (row.labelText, juce::dontSendNotification);
        addAndMakeVisible (row.label);
        row.comboBox.onDragCallback = [this, &row] (DragSpeed speed, int direction) { step (row, speed, direction); };
        row.comboBox.onPopupMenuCallback = [this, &row] { showParameterMenu (row.property); };
        row.comboBox.setTooltip ({});
        // The items go in before onChange is set. The assignment starts with the list for mode 0,
        // until init shows the real mode.
        if (row.items != nullptr)
            row.items->addTo (row.comboBox);
        else
            updateAssignComboBox (0);
        row.comboBox.onChange = [this, &row] { storeChoice (row); };
        addAndMakeVisible (row.comboBox);
    };

    // rows in screen order: the velocity depth sits between the pitch wheel and the notifications
    for (const auto& row : comboRows)
    {
        // The text editor has no table row, so it is slipped in just before the notifications;
        // getRows does the same for the layout.
        if (&row.comboBox == &notificationsComboBox)
        {
            velocityDepthLabel.setText ("Velocity Depth", juce::dontSendNotification);
            addAndMakeVisible (velocityDepthLabel);
            velocityDepthTextEditor.getMinValueCallback = [] { return 0; };
            velocityDepthTextEditor.getMaxValueCallback = [] { return 127; };
            velocityDepthTextEditor.toStringCallback = [] (int value) { return juce::String (value); };
            velocityDepthTextEditor.updateDataCallback = [this] (int value) { midiSetupProperties.setVelocityDepth (value, false); };
            velocityDepthTextEditor.onDragCallback = [this] (DragSpeed speed, int direction)
            {
                const auto stepSize = speed == DragSpeed::fast ? 10 : speed == DragSpeed::medium ? 5 : 1;
                // A medium drag down from 60 gives 60 - 5 = 55. The sum is made in 64 bits so that
                // a stored value near the end of the int range cannot overflow.
                velocityDepthTextEditor.setValue (clampToInt (juce::int64 { midiSetupProperties.getVelocityDepth () } + direction * stepSize));
            };
            velocityDepthTextEditor.onPopupMenuCallback = [this] { showParameterMenu (MidiSetupProperties::VelocityDepthPropertyId); };
            velocityDepthTextEditor.setTooltip ({});
            addAndMakeVisible (velocityDepthTextEditor);
        }
        setUpComboRow (row);
    }

    toolsButton.setButtonText ("TOOLS");
    toolsButton.onClick = [this] { showToolsMenu (); };
    addAndMakeVisible (toolsButton);

    // "Index Base Key" keeps the arrow of the standard look
    for (const auto& row : comboRows)
        if (&row.comboBox != &indexBaseKeyComboBox)
            row.comboBox.setLookAndFeel (&noArrowComboBoxLnF.get ());
}

MidiSetupEditorComponent::~MidiSetupEditorComponent ()
{
    // The boxes let go of the look and feel before anything is destroyed, as no component may
    // still use one that is going away.
    for (const auto& row : comboRows)
        row.comboBox.setLookAndFeel (nullptr);
}

void MidiSetupEditorComponent::init (int index, juce::ValueTree editedList, juce::ValueTree uneditedList)
{
    midiSetupPropertiesListVT = editedList;
    midiSetupIndex = index;

    uneditedMidiSetupProperties.wrap (uneditedList.getChild (index), WrapMode::existingOnly, ChangeCallbacks::on);
    midiSetupProperties.wrap (editedList.getChild (index), WrapMode::existingOnly, ChangeCallbacks::on);

    // row.onChange is a pointer to a member, so each row fills in the callback of its own
    // property. The callbacks report later changes; the values already there are shown by the loop
    // below.
    for (const auto& row : comboRows)
        midiSetupProperties.*row.onChange = [this, &row] (int value) { showValue (row, value); };
    midiSetupProperties.onVelocityDepthChange = [this] (int value) { showVelocityDepth (value); };

    // alphabetical order, as the stored values are listed
    for (const auto* property : { &MidiSetupProperties::AssignPropertyId, &MidiSetupProperties::BasicChannelPropertyId,
                                  &MidiSetupProperties::ColACCPropertyId, &MidiSetupProperties::ColBCCPropertyId,
                                  &MidiSetupProperties::ColCCCPropertyId, &MidiSetupProperties::IndexBaseKeyPropertyId,
                                  &MidiSetupProperties::ModePropertyId, &MidiSetupProperties::NotificationsPropertyId,
                                  &MidiSetupProperties::PitchWheelSemiPropertyId, &MidiSetupProperties::RcvProgramChangePropertyId,
                                  &MidiSetupProperties::VelocityDepthPropertyId, &MidiSetupProperties::XmtProgramChangePropertyId })
    {
        const auto value = midiSetupProperties.getValue<int> (*property);
        // The assignment is shown before the mode, when its box may still hold another mode's
        // items. Showing the mode later rebuilds the list and selects the stored assignment again,
        // so the result does not depend on this order. The only property here without a row is the
        // velocity depth.
        if (const auto* row = findRow (*property))
            showValue (*row, value);
        else
            showVelocityDepth (value);
    }
}

// ---------------------------------------------------------------------------------------------
// the rows

const MidiSetupItemList& MidiSetupEditorComponent::getItems (const ComboRow& row) const
{
    // The mode is read from the setup at each call, so it must be stored before an assignment id
    // is turned into a value.
    return row.items != nullptr ? *row.items : MidiSetupItemList::assignForMode (midiSetupProperties.getMode ());
}

const MidiSetupEditorComponent::ComboRow* MidiSetupEditorComponent::findRow (const juce::Identifier& property) const
{
    for (const auto& row : comboRows)
        if (row.property == property)
            return &row;
    return nullptr;
}

CustomComboBox* MidiSetupEditorComponent::getComboBox (const juce::Identifier& property) noexcept
{
    const auto* row = findRow (property);
    return row != nullptr ? &row->comboBox : nullptr;
}

std::vector<std::pair<juce::Label*, juce::Component*>> MidiSetupEditorComponent::getRows () noexcept
{
    std::vector<std::pair<juce::Label*, juce::Component*>> rows;
    for (auto& row : comboRows)
    {
        if (&row.comboBox == &notificationsComboBox)
            rows.emplace_back (&velocityDepthLabel, &velocityDepthTextEditor);
        rows.emplace_back (&row.label, &row.comboBox);
    }
    return rows;
}

void MidiSetupEditorComponent::storeChoice (const ComboRow& row)
{
    // A box that shows no item (the "Assign" list just rebuilt for a mode its value has no item
    // in) stores nothing: the value stays as it was read.
    const auto id = row.comboBox.getSelectedId ();
    if (id == 0)
        return;

    const auto value = getItems (row).getValueForId (id);
    // The mode goes into the setup before its assignment list is rebuilt: the notification posted
    // by updateAssignComboBox comes back to this method, which then looks up the assignment by the
    // stored mode.
    midiSetupProperties.setValue<int> (value, row.property, false);
    if (&row.comboBox == &modeComboBox)
        updateAssignComboBox (value, AssignFollows::yes);
}

void MidiSetupEditorComponent::step (const ComboRow& row, DragSpeed speed, int direction)
{
    const auto& items = getItems (row);
    // Steps move through ids, not values. With ids 1 to 4, a fast step of 2 up from id 3 gives 5,
    // which is limited to 4.
    const auto stepSize = speed == DragSpeed::fast ? row.fastStep : 1;
    // a box that shows no item counts as id 0, so any step lands on the first item
    const auto id = juce::jlimit (items.getFirstId (), items.getLastId (), row.comboBox.getSelectedId () + stepSize * direction);
    const auto value = items.getValueForId (id);

    // The box still shows the old item here; the property's callback brings the new one into it
    // through showValue.
    midiSetupProperties.setValue<int> (value, row.property, true);
    // If the mode changed, that callback has already rebuilt the assignment list but left the
    // assignment alone; this second call lets it follow.
    if (&row.comboBox == &modeComboBox)
        updateAssignComboBox (value, AssignFollows::yes);
}

void MidiSetupEditorComponent::showValue (const ComboRow& row, int value)
{
    // Sends no notification, so showing a value does not store it again through storeChoice.
    row.comboBox.setSelectedId (getItems (row).getIdForValue (value), juce::dontSendNotification);
    if (&row.comboBox == &modeComboBox)
        updateAssignComboBox (value);
}

void MidiSetupEditorComponent::showVelocityDepth (int value)
{
    velocityDepthTextEditor.setText (juce::String (value), juce::dontSendNotification);
}

void MidiSetupEditorComponent::updateAssignComboBox (int mode, AssignFollows followNewList)
{
    // Showing what the setup holds changes nothing in it: only the user's own change of mode
    // lets the assignment follow the new list. Then the selection posts the box's change
    // notification; when it arrives, the choice handler stores what the box shows.
    assignComboBox.clear (juce::dontSendNotification);

    const auto& items = MidiSetupItemList::assignForMode (mode);
    items.addTo (assignComboBox);

    const auto assign = midiSetupProperties.getAssign ();
    const auto id = items.getIdForValue (assign);
    // The lists are told apart by address, and the values by the border between 6 and 7. With the
    // uniAssign list, 3 keeps its item and 9 falls back to the first one; with another list it is
    // the other way round.
    if (followNewList == AssignFollows::no)
        assignComboBox.setSelectedId (id, juce::dontSendNotification);
    else if (&items == &MidiSetupItemList::uniAssign ())
        assignComboBox.setSelectedId (assign < 7 ? id : items.getFirstId (), juce::sendNotificationAsync);
    else
        assignComboBox.setSelectedId (assign > 6 ? id : items.getFirstId (), juce::sendNotificationAsync);
}

void MidiSetupEditorComponent::addColumnCcItems (juce::ComboBox& comboBox)
{
    MidiSetupItemList::columnCc ().addTo (comboBox);
}

// ---------------------------------------------------------------------------------------------
// menus

juce::PopupMenu MidiSetupEditorComponent::createMenu (CloneAction cloneAction, std::function<void ()> defaultAction, std::function<void ()> revertAction)
{
    juce::PopupMenu menu;
    menu.addSubMenu ("Clone", createCloneMenu (std::move (cloneAction)));

    // The menu is shown asynchronously and may outlive the editor.
    const auto guarded = [safeThis = juce::Component::SafePointer<MidiSetupEditorComponent> (this)] (std::function<void ()> action)
    {
        return [safeThis, action = std::move (action)]
        {
            if (safeThis != nullptr)
                action ();
        };
    };
    // Default and Revert appear only if an action is given for them, while Clone is always there.
    if (defaultAction != nullptr)
        menu.addItem ("Default", guarded (std::move (defaultAction)));
    if (revertAction != nullptr)
        menu.addItem ("Revert", guarded (std::move (revertAction)));
    return menu;
}

juce::PopupMenu MidiSetupEditorComponent::createCloneMenu (CloneAction cloneAction)
{
    // The indices are fixed when the menu is built, but the setups are looked up when an item is
    // chosen. The clone actions read the source at that moment too, so they copy the values it
    // holds then.
    const auto cloneTo = [safeThis = juce::Component::SafePointer<MidiSetupEditorComponent> (this), cloneAction] (std::vector<int> indices)
    {
        return [safeThis, cloneAction, indices]
        {
            if (safeThis == nullptr)
                return;
            for (const auto index : indices)
            {
                // Writing to the other setup's tree is enough: the editor bound to it shows the
                // change through its own callbacks.
                MidiSetupProperties destination (safeThis->midiSetupPropertiesListVT.getChild (index), WrapMode::existingOnly, ChangeCallbacks::off);
                if (destination.isValid ())
                    cloneAction (destination);
            }
        };
    };

    juce::PopupMenu menu;
    std::vector<int> others;
    // For setup 3 the menu offers 1, 2 and 4 to 9, and "To All" covers these eight but not the
    // setup itself.
    for (auto index = 0; index < numMidiSetups; ++index)
    {
        if (index == midiSetupIndex)
            continue;
        menu.addItem ("To Midi Setup " + juce::String (index + 1), cloneTo ({ index }));
        others.push_back (index);
    }
    menu.addItem ("To All", cloneTo (others));
    return menu;
}

juce::PopupMenu MidiSetupEditorComponent::createParameterMenu (const juce::Identifier& property)
{
    // the assignment only means something with its mode, so the mode goes along, first
    std::vector<juce::Identifier> properties;
    // The list is mode then assignment for "Assign", and just the one property otherwise. The
    // order lets the destination's editor build the right items before the assignment arrives.
    if (property == MidiSetupProperties::AssignPropertyId)
        properties.push_back (MidiSetupProperties::ModePropertyId);
    properties.push_back (property);

    return createMenu (
        [this, properties] (MidiSetupProperties& destination)
        {
            for (const auto& p : properties)
                destination.setValue<int> (midiSetupProperties.getValue<int> (p), p, false);
        },
        [this, properties]
        {
            const MidiSetupProperties defaults;
            for (const auto& p : properties)
                midiSetupProperties.setValue<int> (defaults.getValue<int> (p), p, true);
        },
        [this, properties]
        {
            // Goes back to the values last loaded or saved, which the dialog keeps in the unedited
            // list.
            for (const auto& p : properties)
                midiSetupProperties.setValue<int> (uneditedMidiSetupProperties.getValue<int> (p), p, true);
        });
}

juce::PopupMenu MidiSetupEditorComponent::createToolsMenu ()
{
    // The same three actions as for a parameter, but for the whole setup at once, so mode and
    // assignment travel as a pair.
    return createMenu (
        [this] (MidiSetupProperties& destination) { destination.copyFrom (midiSetupProperties.getValueTree ()); },
        [this]
        {
            const MidiSetupProperties defaults;
            midiSetupProperties.copyFrom (defaults.getValueTree ());
        },
        [this] { midiSetupProperties.copyFrom (uneditedMidiSetupProperties.getValueTree ()); });
}

void MidiSetupEditorComponent::showParameterMenu (const juce::Identifier& property)
{
    showMenu (createParameterMenu (property));
}

void MidiSetupEditorComponent::showToolsMenu ()
{
    showMenu (createToolsMenu ());
}

void MidiSetupEditorComponent::showMenu (juce::PopupMenu menu)
{
    // Returns at once, and the result is ignored because the items carry their own actions.
    menu.showMenuAsync ({}, [] (int) {});
}

// ---------------------------------------------------------------------------------------------
// layout

void MidiSetupEditorComponent::resized ()
{
    // Each row takes 25 + 5 = 30, so the twelve rows end at 5 + 360 = 365, where TOOLS starts; the
    // widgets begin at x = 5 + 140 + 10 = 155.
    auto area = getLocalBounds ().reduced (5);
    for (const auto& [label, widget] : getRows ())
    {
        auto row = area.removeFromTop (rowHeight);
        label->setBounds (row.removeFromLeft (labelWidth));
        row.removeFromLeft (labelToWidgetGap);
        widget->setBounds (row.removeFromLeft (widgetWidth));
        area.removeFromTop (rowGap);
    }

    area.removeFromLeft (10);
    toolsButton.setBounds (area.removeFromTop (20).removeFromLeft (40));
}
