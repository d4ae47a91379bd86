#pragma once

// A channel editor bound, as the preset editor binds it, to a channel of the "edit" preset of
// the application's trees, after a preset has been "loaded": read from preset text into
// "unedited" and copied into "edit".

#include "audio/ApplicationTrees.h"

#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/PresetFile.h"
#include "audio/AudioPlayerProperties.h"
#include "gui/editor/channel/ChannelEditor.h"
#include "gui/widgets/WidgetTestHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace test
{
    struct ChannelEditorRig
    {
        explicit ChannelEditorRig (const juce::StringArray& presetLines = { "Preset 1 :" }, int channelIndex = 0)
        {
            SystemServices services (trees.getRuntimeRootTree (), WrapMode::existingOnly, ChangeCallbacks::off);
            services.setEditManager (&editManager);
            audioPlayer.wrap (trees.getRuntimeRootTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            PresetManagerProperties presetManager (trees.getRuntimeRootTree (), WrapMode::existingOnly);
            presetManager.addPreset (PresetManagerProperties::UneditedPresetName, unedited.getValueTree ());
            load (presetLines);
            editManager.init (trees.root, trees.getEditPresetTree ());

            editor.setSize (800, 400);
            bind (editor, channelIndex);
        }

        void load (const juce::StringArray& presetLines)
        {
            PresetFile presetFile;
            presetFile.parse (presetLines);
            PresetProperties::copyTreeProperties (presetFile.getPresetVT (), unedited.getValueTree ());
            PresetProperties::copyTreeProperties (unedited.getValueTree (), trees.getEditPresetTree ());
        }

        void bind (ChannelEditor& channelEditor, int channelIndex)
        {
            channelEditor.init (trees.getChannelTree (channelIndex), unedited.getChannelVT (channelIndex), trees.root,
                                copyBufferZone.getValueTree (), &copyBufferHasData);
        }

        // A wrapper of an edited channel that does not listen, as other views hold them.
        ChannelProperties channel (int channelIndex = 0) const
        {
            return ChannelProperties (trees.getChannelTree (channelIndex), ChangeCallbacks::off);
        }

        template <typename Widget>
        Widget& widget (const juce::String& name)
        {
            auto* found = dynamic_cast<Widget*> (editor.findChildWithID (name));
            if (found == nullptr)
                throw std::runtime_error ((name + " is no child of the expected class").toStdString ());
            return *found;
        }

        ApplicationTrees trees;
        EditManager editManager;
        AudioPlayerProperties audioPlayer;
        PresetProperties unedited;
        ZoneProperties copyBufferZone;
        bool copyBufferHasData { false };
        ChannelEditor editor;
    };

    // What a user does to the widgets, without a window: typing, committing, choosing.
    // Types into the field and lets its text-change handling (the range colouring) run. What the
    // field was told before is delivered first, as it would be before the user's next key.
    inline void typeText (juce::TextEditor& textEditor, const juce::String& text)
    {
        deliverPostedMessages ();
        textEditor.selectAll ();
        textEditor.insertTextAtCaret (text);
        deliverPostedMessages ();
    }

    inline void typeAndCommit (juce::TextEditor& textEditor, const juce::String& text)
    {
        typeText (textEditor, text);
        textEditor.onReturnKey ();
    }

    inline void choose (juce::ComboBox& comboBox, int itemId)
    {
        comboBox.setSelectedId (itemId, juce::sendNotificationSync);
    }

    inline juce::Colour textColourOf (const juce::TextEditor& textEditor)
    {
        return textEditor.findColour (juce::TextEditor::textColourId);
    }

    // The texts of a menu's items, a submenu's shown as "name>".
    inline juce::StringArray itemTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next ();)
        {
            const auto& item = items.getItem ();
            texts.add (item.text + (item.subMenu != nullptr ? ">" : ""));
        }
        return texts;
    }

    // Runs the action of the item reached by a path of item texts ("Clone", "To Channel 2").
    inline bool chooseMenuItem (const juce::PopupMenu& menu, const juce::StringArray& path)
    {
        const auto* current = &menu;
        for (int i = 0; i < path.size (); ++i)
        {
            const juce::PopupMenu* next = nullptr;
            for (juce::PopupMenu::MenuItemIterator items (*current); items.next ();)
            {
                auto& item = items.getItem ();
                if (item.text != path[i])
                    continue;
                if (i == path.size () - 1)
                {
                    if (item.action == nullptr || ! item.isEnabled)
                        return false;
                    item.action ();
                    return true;
                }
                next = item.subMenu.get ();
                break;
            }
            if (next == nullptr)
                return false;
            current = next;
        }
        return false;
    }
}
