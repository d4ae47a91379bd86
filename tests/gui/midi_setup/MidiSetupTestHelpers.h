#pragma once

#include "TestHelpers.h"
#include "gui/widgets/WidgetTestHelpers.h"
#include "assimil8or/midi_setup/MidiSetupProperties.h"
#include "gui/midi_setup/MidiSetupEditorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace test
{
    // The entries of a menu, in order ("Clone", "Default", ...).
    inline juce::StringArray menuEntries (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next ();)
            texts.add (it.getItem ().text);
        return texts;
    }

    // Runs the entry at the path of entry texts ("Clone", "To Midi Setup 7"); false when there is
    // no such entry or it has no action.
    inline bool runMenuEntry (const juce::PopupMenu& menu, juce::StringArray path)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next ();)
        {
            const auto& item = it.getItem ();
            if (item.text != path[0])
                continue;
            if (path.size () == 1)
            {
                if (item.action == nullptr)
                    return false;
                item.action ();
                return true;
            }
            if (item.subMenu == nullptr)
                return false;
            path.remove (0);
            return runMenuEntry (*item.subMenu, path);
        }
        return false;
    }

    // Nine setups twice (edited and unedited, with the defaults) and the nine editors bound to
    // them, as the MIDI configuration dialog holds them.
    struct MidiSetupEditors
    {
        juce::ValueTree edited { "MidiSetupPropertiesList" };
        juce::ValueTree unedited { "MidiSetupPropertiesList" };
        std::array<std::unique_ptr<MidiSetupEditorComponent>, 9> editors;

        MidiSetupEditors ()
        {
            for (auto& editor : editors)
                editor = std::make_unique<MidiSetupEditorComponent> ();
            for (auto i = 0; i < 9; ++i)
            {
                MidiSetupProperties defaults;
                edited.appendChild (defaults.getValueTree (), nullptr);
                unedited.appendChild (defaults.getValueTree ().createCopy (), nullptr);
            }
            for (auto i = 0; i < 9; ++i)
            {
                editors[static_cast<size_t> (i)]->init (i, edited, unedited);
                editors[static_cast<size_t> (i)]->setSize (390, 390);
            }
            deliverPostedMessages ();
        }

        MidiSetupEditorComponent& editor (int index) { return *editors[static_cast<size_t> (index)]; }

        // A wrapper of an edited setup, not listening (as a menu's destination wrapper is not).
        std::unique_ptr<MidiSetupProperties> setup (int index)
        {
            return std::make_unique<MidiSetupProperties> (edited.getChild (index), WrapMode::existingOnly);
        }

        std::unique_ptr<MidiSetupProperties> uneditedSetup (int index)
        {
            return std::make_unique<MidiSetupProperties> (unedited.getChild (index), WrapMode::existingOnly);
        }

        // What the box of a setting shows ("" when none).
        juce::String shown (int index, const juce::Identifier& property)
        {
            if (auto* box = editor (index).getComboBox (property))
                return box->getText ();
            return editor (index).getVelocityDepthTextEditor ().getText ();
        }
    };
}
