/*
 * Gives the preset list tests one object that owns a temporary card, the property trees, the
 * scanner and the list. A test writes presets to the card, calls start to scan and connect the
 * list, then drives it with click and choose, which call the list directly instead of sending real
 * mouse input. Questions the list asks end up in boxes or pendingGuard, and the step that asked
 * stays open until the test runs a callback from there. Scans and list rebuilds finish on the
 * message loop, so each wait compares a counter with the value it had before the trigger.
 */
#pragma once

// A preset list over a real card folder: the application's trees as start-up builds them, the
// folder scanner pointed at the folder, and the list connected to both. Boxes are recorded and
// answered by the test; the unsaved-edits guard behaves like the editor's (continue at once
// when "edit" equals "unedited", otherwise wait for the test's answer).

#include "TestHelpers.h"

#include "app/AppProperties.h"
#include "app/PersistentRootProperties.h"
#include "app/RootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "file_system/DirectoryDataProperties.h"
#include "file_system/DirectoryValueTree.h"
#include "gui/preset_list/PresetListComponent.h"
#include "support/CardGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test
{
    constexpr int presetListTimeoutMs = 20000;

    // A box the list wanted to show. The callback is kept with it, so the test decides when the
    // answer arrives, even after other events.
    struct RecordedBox
    {
        juce::MessageBoxOptions options;
        std::function<void (int)> callback;
    };

    class PresetListFixture
    {
    public:
        PresetListFixture ()
        {
            // The order matters: app is wrapped inside the persistent root's tree, which has to
            // exist by then.
            persistentRoot.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            app.wrap (persistentRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            runtimeRoot.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);

            PresetProperties::copyTreeProperties (getDefaultPreset (), editPreset.getValueTree ());
            PresetManagerProperties presetManager (runtimeRoot.getValueTree (), WrapMode::createIfMissing);
            presetManager.addPreset (PresetManagerProperties::EditPresetName, editPreset.getValueTree ());
            // A ValueTree is a shared handle, so "unedited" needs its own copy. Without createCopy
            // each edit would show in both presets and the guard would never wait.
            presetManager.addPreset (PresetManagerProperties::UneditedPresetName, editPreset.getValueTree ().createCopy ());

            scanner.init (runtimeRoot.getValueTree ());
            directoryData.wrap (runtimeRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
            directoryData.onStatusChange = [this] (DirectoryDataProperties::ScanStatus status)
            {
                // Counted rather than stored as a flag, because the status of an earlier scan
                // would look just like that of a new one.
                if (status == DirectoryDataProperties::done)
                    ++scansDone;
            };
        }

        ~PresetListFixture ()
        {
            // Members are destroyed in reverse order, so boxes and pendingGuard would go before
            // the list. Resetting here ends the list while everything its callbacks write to is
            // still alive.
            list.reset ();
        }

        static juce::ValueTree getDefaultPreset ()
        {
            return ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT ("default");
        }

        juce::File presetFile (int number) const
        {
            return card.get ().getChildFile ("prst" + juce::String (number).paddedLeft ('0', 3) + ".yml");
        }

        void writePreset (int number, const juce::String& name)
        {
            // A failed ASSERT leaves only this method; the calling test carries on.
            ASSERT_TRUE (CardGenerator::writePreset (card.get (), number, name, { "kick.wav" }));
        }

        // The name in a preset file as the reader reads it; empty for a missing file.
        static juce::String readName (const juce::File& file)
        {
            PresetFile reader;
            reader.parse (juce::StringArray::fromLines (file.loadFileAsString ()));
            return PresetProperties (reader.getPresetVT ()).getName ();
        }

        // Scans the card (unless told not to), then builds and connects the list, and waits for
        // its first list.
        void start (std::function<void (PresetListComponent&)> beforeInit = {}, bool scanFirst = true, bool waitForList = true)
        {
            if (scanFirst)
                scan ();
            list = std::make_unique<PresetListComponent> ();
            list->setSize (200, 600);
            // Both hooks are set before init, so a question raised while the list starts up is
            // caught too.
            list->showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> callback)
            {
                boxes.push_back ({ options, std::move (callback) });
            };
            list->overwritePresetOrCancel = [this] (std::function<void ()> continueAction, std::function<void ()> cancelAction)
            {
                // The presets are compared when the question is asked. A second waiting question
                // replaces the first, as there is one pendingGuard.
                if (arePresetsEqual (getEdit (), getUnedited ()))
                    continueAction ();
                else
                    pendingGuard = { std::move (continueAction), std::move (cancelAction) };
            };
            // Runs after the hooks are set, so a test can replace them, and before init, so its
            // settings apply to the first list.
            if (beforeInit)
                beforeInit (*list);
            list->init (root.getValueTree ());
            if (waitForList)
                ASSERT_TRUE (runMessageLoopUntil ([this] { return list->getNumInstalledLists () >= 1; }, presetListTimeoutMs));
        }

        // Scans the card again and waits until the list has been rebuilt from the new listing.
        void rescan ()
        {
            // Read before the scan: the list may install its new listing while scan is still
            // running the message loop, and a count taken afterwards would wait for one more that
            // never comes.
            const auto installed = list != nullptr ? list->getNumInstalledLists () : 0;
            scan ();
            if (list != nullptr)
                ASSERT_TRUE (runMessageLoopUntil ([this, installed] { return list->getNumInstalledLists () > installed; },
                                                  presetListTimeoutMs));
        }

        void scan ()
        {
            const auto done = scansDone;
            directoryData.setRootFolder (card.get ().getFullPathName ());
            directoryData.triggerStartScan ();
            ASSERT_TRUE (runMessageLoopUntil ([this, done] { return scansDone > done; }, presetListTimeoutMs));
        }

        void click (int row, bool rightButton = false)
        {
            const auto mods = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
            list->getListBox ().selectRow (row);   // as the list box does on the mouse-down
            list->listBoxItemClicked (row, mouseEvent (mods));
        }

        juce::MouseEvent mouseEvent (juce::ModifierKeys mods)
        {
            const juce::Point<float> position { 10.0f, 10.0f };
            auto& listBox = list->getListBox ();
            // One click without a drag: the mouse-down position and time match those of the event.
            return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), position, mods, 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, &listBox, &listBox, juce::Time::getCurrentTime (), position,
                                     juce::Time::getCurrentTime (), 1, false);
        }

        // The menu entry of that text (sub-menus searched too).
        static std::optional<juce::PopupMenu::Item> findItem (const juce::PopupMenu& menu, const juce::String& text)
        {
            // The first match wins, so a text used twice in a menu would give the earlier entry.
            for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next ();)
                if (items.getItem ().text == text)
                    return items.getItem ();
            return std::nullopt;
        }

        // Runs a slot menu entry of a row, as choosing it does.
        void choose (int row, const juce::String& text)
        {
            // The menu is built anew for each call, so the enabled check sees the list's present
            // state. Rows start at 0: with all slots shown, slot 5 is row 4.
            const auto item = findItem (list->createSlotMenu (row), text);
            ASSERT_TRUE (item.has_value ()) << text;
            ASSERT_TRUE (item->isEnabled) << text;
            item->action ();
        }

        void answerBox (int result)
        {
            ASSERT_FALSE (boxes.empty ());
            // The newest box is taken out before its callback runs, because the callback may add
            // another one, such as a failure message, which must stay in the vector.
            auto box = boxes.back ();
            boxes.pop_back ();
            if (box.callback)
                box.callback (result);
        }

        juce::ValueTree getEdit () const { return editPreset.getValueTree (); }
        juce::ValueTree getUnedited () const
        {
            return PresetManagerProperties (runtimeRoot.getValueTree (), WrapMode::existingOnly).getPresetVT (PresetManagerProperties::UneditedPresetName);
        }
        juce::String getRecentFile () const { return app.getMruList ()[0]; }
        int getSelectedRow () const { return list->getListBox ().getSelectedRow (); }

        juce::StringArray listCard () const { return listFileNames (card.get ()); }

        // Declared first and so destroyed last, after the scanner and the list that use the
        // folder.
        TempFolder card;
        RootProperties root;
        PersistentRootProperties persistentRoot;
        AppProperties app;
        RuntimeRootProperties runtimeRoot;
        PresetProperties editPreset;
        DirectoryValueTree scanner;
        DirectoryDataProperties directoryData;
        std::unique_ptr<PresetListComponent> list;
        int scansDone { 0 };
        std::vector<RecordedBox> boxes;
        struct
        {
            std::function<void ()> continueAction, cancelAction;
        } pendingGuard;
    };
}
