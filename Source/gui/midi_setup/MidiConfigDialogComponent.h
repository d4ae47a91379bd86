#pragma once

#include "app/AppProperties.h"
#include "app/GuiControlProperties.h"
#include "gui/midi_setup/MidiSetupEditorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The dialog of the MIDI configuration window: the card's nine MIDI setups in tabs "1" to "9"
// (a "*" marks a setup that differs from its file), SAVE and CANCEL. The setups are read from
// the card's root folder each time the window opens and written back there only by SAVE.
class MidiConfigDialogComponent : public juce::Component,
                                  public juce::Timer
{
public:
    static constexpr int numMidiSetups = 9;
    static constexpr int editCheckIntervalMs = 250;

    MidiConfigDialogComponent ();
    ~MidiConfigDialogComponent () override;

    // Binds to the application's existing "App" and "GUIControl" trees and the editors to the lists.
    void init (juce::ValueTree rootTree);

    // Reads the nine files of the current root folder into both lists (a missing file gives the
    // defaults). A file that exists but cannot be read is reported, shows the defaults, and is
    // left as it is by SAVE unless its setup is edited.
    void loadMidiSetups ();

    // SAVE: writes the nine setups into the folder they were read from, each through a temporary
    // file, and closes the window. When a file cannot be written the failure is reported and the
    // window stays open with the edits (the setups that were written no longer count as edited).
    // A file that another program changed, replaced or removed since the window read it: when
    // its setup is not edited it stays as it is on disk (a missing file is written), and when it
    // is edited a "Midi Setup Files Changed" box first asks about all such files at once:
    // "Overwrite" saves, "Cancel" (also Return and Escape) writes nothing.
    void saveMidiSetups ();

    // CANCEL: closes the window, first asking whether to lose the edits when a setup differs
    // from its file at the moment of the click.
    void cancelMidiSetups ();

    // The periodic check: marks the tabs of edited setups and enables SAVE while one is edited.
    void timerCallback () override;

    void paint (juce::Graphics& g) override;
    void resized () override;

    // True when all twelve values of the two "MidiSetup" trees are equal.
    static bool areMidiSetupsEqual (juce::ValueTree midiSetup1, juce::ValueTree midiSetup2);

    // "midi1.yml" to "midi9.yml" (index 0 to 8) in the folder; no file when the folder is none.
    static juce::File getMidiSetupFile (const juce::File& folder, int index);

    // Shows a question or failure box; the callback gets the result (1 for the first button of a
    // question). The program's AlertBox unless replaced (tests).
    std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)> showMessageBox;
    // The same for a question whose first answer overwrites files (AlertBox unless replaced).
    std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)> showQuestionBox;

    static inline const juce::Identifier MidiSetupPropertiesListTypeId { "MidiSetupPropertiesList" };

    // For tests.
    juce::TabbedComponent& getTabs () noexcept { return midiSetupsTabbedComponent; }
    juce::TextButton& getSaveButton () noexcept { return saveButton; }
    juce::TextButton& getCancelButton () noexcept { return cancelButton; }
    MidiSetupEditorComponent& getEditor (int index) noexcept { return midiSetupEditors[static_cast<size_t> (index)]; }
    juce::ValueTree getEditedList () const { return midiSetupPropertiesListVT; }
    juce::ValueTree getUneditedList () const { return uneditedMidiSetupPropertiesListVT; }
    const juce::File& getMidiSetupsFolder () const noexcept { return midiSetupsFolder; }

private:
    // Compares every setup with its unedited copy, names the tabs, enables SAVE; returns the
    // edited flag.
    bool checkForEdits ();
    void closeWindow ();
    void writeMidiSetups ();
    bool isEdited (int index) const;
    // Whether setup 'index's file no longer holds what the window read from it.
    bool hasFileChanged (int index) const;

    AppProperties appProperties;
    GuiControlProperties guiControlProperties;
    juce::ValueTree midiSetupPropertiesListVT { MidiSetupPropertiesListTypeId };
    juce::ValueTree uneditedMidiSetupPropertiesListVT { MidiSetupPropertiesListTypeId };
    juce::TabbedComponent midiSetupsTabbedComponent { juce::TabbedButtonBar::TabsAtTop };
    juce::TextButton saveButton;
    juce::TextButton cancelButton;
    std::array<MidiSetupEditorComponent, numMidiSetups> midiSetupEditors;
    bool midiSetupsEdited { false };

    juce::File midiSetupsFolder;                           // where the setups shown were read from
    std::array<bool, numMidiSetups> unreadableFiles {};    // existed there but could not be read
    std::array<juce::var, numMidiSetups> loadedContents;   // what each file held when read (FileContent)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiConfigDialogComponent)
};
