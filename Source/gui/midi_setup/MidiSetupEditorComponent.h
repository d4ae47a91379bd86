#pragma once

#include "assimil8or/midi_setup/MidiSetupProperties.h"
#include "gui/midi_setup/MidiSetupItemList.h"
#include "gui/widgets/CustomComboBox.h"
#include "gui/widgets/CustomTextEditor.h"
#include "gui/widgets/NoArrowComboBoxLnF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The editor of one of the card's nine MIDI setups: twelve rows of a label and a widget, and a
// TOOLS button. Every change made in a widget goes straight into the edited setup; each widget's
// right-click menu copies its value to other setups ("Clone"), resets it ("Default") or restores
// the value last read from the card ("Revert"), and TOOLS does the same for the whole setup.
class MidiSetupEditorComponent : public juce::Component
{
public:
    MidiSetupEditorComponent ();
    ~MidiSetupEditorComponent () override;

    // Binds the editor to child 'index' of both lists ("MidiSetupPropertiesList" trees of nine
    // "MidiSetup" children) and shows the edited setup.
    void init (int index, juce::ValueTree editedList, juce::ValueTree uneditedList);

    void resized () override;

    using CloneAction = std::function<void (MidiSetupProperties& destination)>;

    // "Clone" (a submenu), "Default" and "Revert"; the last two only when given an action.
    juce::PopupMenu createMenu (CloneAction cloneAction, std::function<void ()> defaultAction, std::function<void ()> revertAction);
    // "To Midi Setup N" for every other setup, then "To All".
    juce::PopupMenu createCloneMenu (CloneAction cloneAction);

    // The right-click menu of one setting's widget, and the TOOLS menu of the whole setup.
    juce::PopupMenu createParameterMenu (const juce::Identifier& property);
    juce::PopupMenu createToolsMenu ();
    void showToolsMenu ();

    // Refills the "Assign" box with the list of the mode. When the user changed the mode
    // ('followNewList'), an assignment the new list lacks follows it ("Dynamic" or "Multi"),
    // stored once the box's posted change arrives; otherwise (a setup read or set by the program)
    // the box shows the stored assignment, or nothing when the list lacks it, and stores nothing.
    enum class AssignFollows { no, yes };
    void updateAssignComboBox (int mode, AssignFollows followNewList = AssignFollows::no);

    // The 120 items shared by the three column CC boxes.
    static void addColumnCcItems (juce::ComboBox& comboBox);

    // Widgets, for tests: the combo box of a setting (null for "velocityDepth"), and the rest.
    CustomComboBox* getComboBox (const juce::Identifier& property) noexcept;
    CustomTextEditorInt& getVelocityDepthTextEditor () noexcept { return velocityDepthTextEditor; }
    juce::TextButton& getToolsButton () noexcept { return toolsButton; }
    // The label and the widget of each row, top to bottom.
    std::vector<std::pair<juce::Label*, juce::Component*>> getRows () noexcept;

private:
    // One combo-box row: what it shows and where it stores.
    struct ComboRow
    {
        juce::Label& label;
        CustomComboBox& comboBox;
        const char* labelText;
        const juce::Identifier& property;
        std::function<void (int)> MidiSetupProperties::* onChange;
        const MidiSetupItemList* items;   // null for "Assign", whose list follows the mode
        int fastStep;                     // items per fast drag step
    };

    const MidiSetupItemList& getItems (const ComboRow& row) const;
    const ComboRow* findRow (const juce::Identifier& property) const;

    // The three handlers of a combo-box row: a pick from the list, a drag or wheel step, and a
    // new stored value.
    void storeChoice (const ComboRow& row);
    void step (const ComboRow& row, DragSpeed speed, int direction);
    void showValue (const ComboRow& row, int value);

    void showVelocityDepth (int value);
    void showParameterMenu (const juce::Identifier& property);
    void showMenu (juce::PopupMenu menu);

    juce::ValueTree midiSetupPropertiesListVT;
    MidiSetupProperties midiSetupProperties;
    MidiSetupProperties uneditedMidiSetupProperties;
    int midiSetupIndex { 0 };

    juce::Label modeLabel;
    CustomComboBox modeComboBox;
    juce::Label assignLabel;
    CustomComboBox assignComboBox;
    juce::Label basicChannelLabel;
    CustomComboBox basicChannelComboBox;
    juce::Label rcvProgramChangeLabel;
    CustomComboBox rcvProgramChangeComboBox;
    juce::Label xmtProgramChangeLabel;
    CustomComboBox xmtProgramChangeComboBox;
    juce::Label colACCLabel;
    CustomComboBox colACCComboBox;
    juce::Label colBCCLabel;
    CustomComboBox colBCCComboBox;
    juce::Label colCCCLabel;
    CustomComboBox colCCCComboBox;
    juce::Label pitchWheelSemiLabel;
    CustomComboBox pitchWheelSemiComboBox;
    juce::Label velocityDepthLabel;
    CustomTextEditorInt velocityDepthTextEditor;
    juce::Label notificationsLabel;
    CustomComboBox notificationsComboBox;
    juce::Label indexBaseKeyLabel;
    CustomComboBox indexBaseKeyComboBox;

    juce::TextButton toolsButton;
    juce::SharedResourcePointer<NoArrowComboBoxLnF> noArrowComboBoxLnF;   // shared with the CV selectors

    std::vector<ComboRow> comboRows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSetupEditorComponent)
};
