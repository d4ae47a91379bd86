#pragma once

// The zone panel's test rig: the "edit" preset with the sample cache and the edit manager bound
// to it, and panels bound the way the channel editor binds them; with helpers that find a
// panel's widgets and walk its menus.

#include "TestHelpers.h"
#include "audio/ApplicationTrees.h"
#include "audio/AudioFixtures.h"

#include "assimil8or/preset/EditManager.h"
#include "audio/SampleManager.h"
#include "gui/editor/zone/ZoneEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace test::zone
{
    using Parameter = ZoneEditor::Parameter;

    inline constexpr juce::uint32 white { 0xffffffff };
    inline constexpr juce::uint32 red { 0xffff0000 };

    // The "edit" preset with the sample cache and the edit manager bound to it, an "unedited"
    // copy taken before any test changes, and generated WAV files in the card folder. Panels are
    // bound like the channel editor binds them.
    class ZonePanelRig
    {
    public:
        ZonePanelRig ()
        {
            SystemServices services (trees.getRuntimeRootTree (), WrapMode::existingOnly, ChangeCallbacks::off);
            services.setEditManager (&editManager);
            editManager.init (trees.root, trees.getEditPresetTree ());
            sampleManager.init (trees.root);
        }

        // A 16-bit WAV of 'numFrames' frames in the card folder: a sine, the right channel at half level.
        juce::File writeWav (const juce::String& name, int numChannels, int numFrames)
        {
            const auto file = trees.folder.get ().getChildFile (name);
            const auto buffer = test::makeDecayingSine (numChannels, numFrames, 50.0);
            test::Channels channels;
            for (int channel = 0; channel < numChannels; ++channel)
                channels.emplace_back (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + numFrames);
            EXPECT_TRUE (test::writeAudioFile (file, test::AudioKind::wav, channels));
            return file;
        }

        ZoneProperties zone (int channel, int zoneIndex) const
        {
            return ZoneProperties (trees.getZoneTree (channel, zoneIndex), WrapMode::existingOnly);
        }

        ZoneProperties uneditedZone (int channel, int zoneIndex) const
        {
            ChannelProperties channelProperties (PresetProperties (uneditedPreset).getChannelVT (channel));
            return ZoneProperties (channelProperties.getZoneVT (zoneIndex), WrapMode::existingOnly);
        }

        SampleProperties sample (int channel, int zoneIndex) const
        {
            return SampleProperties (trees.getSampleTree (channel, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
        }

        ChannelProperties channel (int channelIndex) const { return ChannelProperties (trees.getChannelTree (channelIndex)); }

        // Names a (new) file in the zone, as a loaded preset does; the cache loads it at once.
        void setSample (int channel, int zoneIndex, const juce::String& name, int numChannels = 1, int numFrames = 10000)
        {
            if (numFrames > 0)
                writeWav (name, numChannels, numFrames);
            zone (channel, zoneIndex).setSample (name);
        }

        ZoneEditor& bind (int channel, int zoneIndex)
        {
            auto& panel = *panels.emplace_back (std::make_unique<ZoneEditor> ());
            panel.setSize (300, 300);
            panel.init (trees.getZoneTree (channel, zoneIndex), uneditedZone (channel, zoneIndex).getValueTree (), trees.root);
            test::runPostedCalls ();
            return panel;
        }

        test::ApplicationTrees trees;
        EditManager editManager;
        SampleManager sampleManager;
        juce::ValueTree uneditedPreset { trees.getEditPresetTree ().createCopy () };
        std::vector<std::unique_ptr<ZoneEditor>> panels;
    };

    template <typename T = juce::Component>
    T& widget (juce::Component& panel, const juce::String& id)
    {
        if (auto* component = dynamic_cast<T*> (panel.findChildWithID (id)))
            return *component;
        throw std::runtime_error (("no widget " + id).toStdString ());
    }

    inline CustomTextEditorInt64& sampleStartEditor (ZoneEditor& panel) { return widget<CustomTextEditorInt64> (panel, "SampleStart"); }
    inline CustomTextEditorInt64& sampleEndEditor (ZoneEditor& panel) { return widget<CustomTextEditorInt64> (panel, "SampleEnd"); }
    inline CustomTextEditorInt64& loopStartEditor (ZoneEditor& panel) { return widget<CustomTextEditorInt64> (panel, "LoopStart"); }
    inline CustomTextEditorDouble& loopLengthEditor (ZoneEditor& panel) { return widget<CustomTextEditorDouble> (panel, "LoopLength"); }
    inline CustomTextEditorDouble& minVoltageEditor (ZoneEditor& panel) { return widget<CustomTextEditorDouble> (panel, "MinVoltage"); }
    inline CustomTextEditorDouble& pitchOffsetEditor (ZoneEditor& panel) { return widget<CustomTextEditorDouble> (panel, "PitchOffset"); }
    inline CustomTextEditorDouble& levelOffsetEditor (ZoneEditor& panel) { return widget<CustomTextEditorDouble> (panel, "LevelOffset"); }

    inline const char* const valueEditorIds[] { "SampleStart", "SampleEnd", "LoopStart", "LoopLength", "MinVoltage", "PitchOffset", "LevelOffset" };

    inline juce::Label* findLabel (juce::Component& panel, const juce::String& text)
    {
        for (auto* child : panel.getChildren ())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText () == text)
                return label;
        return nullptr;
    }

    // The entries of a menu as "text" lines, a submenu's entries indented under its own.
    inline juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
    {
        juce::StringArray lines;
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next ();)
        {
            const auto& item = items.getItem ();
            lines.add (indent + item.text);
            if (item.subMenu != nullptr)
                lines.addArray (describe (*item.subMenu, indent + "  "));
        }
        return lines;
    }

    // Runs the entry at the path ("Clone", "To Zone 2"); fails when there is none.
    inline void choose (const std::optional<juce::PopupMenu>& menu, const juce::StringArray& path)
    {
        ASSERT_TRUE (menu.has_value ());
        const auto* current = &*menu;
        for (int level = 0; level < path.size (); ++level)
        {
            const juce::PopupMenu::Item* found = nullptr;
            for (juce::PopupMenu::MenuItemIterator items (*current); items.next ();)
                if (items.getItem ().text == path[level])
                    found = &items.getItem ();
            ASSERT_NE (found, nullptr) << "no entry " << path[level];
            if (level + 1 < path.size ())
            {
                ASSERT_NE (found->subMenu, nullptr);
                current = found->subMenu.get ();
            }
            else
            {
                ASSERT_TRUE (found->action != nullptr);
                found->action ();
            }
        }
    }

    inline juce::Colour textColour (juce::TextEditor& editor) { return editor.findColour (juce::TextEditor::textColourId); }
}

