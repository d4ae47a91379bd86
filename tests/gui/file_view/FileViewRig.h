#pragma once

// A folder and file view bound to application trees as start-up builds them, with the scanned
// root folder filled by hand (or by a real scanner) and every message box caught, so a test can
// read its texts and answer it.

#include "audio/ApplicationTrees.h"
#include "file_system/FileProperties.h"
#include "file_system/FolderProperties.h"
#include "gui/file_view/FileViewComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test
{
    struct CaughtMessageBox
    {
        juce::MessageBoxOptions options;
        std::function<void (int)> answer;

        juce::String getTitle () const { return options.getTitle (); }
        juce::String getMessage () const { return options.getMessage (); }
        juce::StringArray getButtons () const
        {
            juce::StringArray buttons;
            for (int index = 0; index < options.getNumButtons (); ++index)
                buttons.add (options.getButtonText (index));
            return buttons;
        }
    };

    // Stands in for the editor's unsaved-edits guard: keeps the actions of the last call.
    struct GuardRecorder
    {
        void install (FileViewComponent& view)
        {
            view.overwritePresetOrCancel = [this] (std::function<void ()> onContinue, std::function<void ()> onCancel)
            {
                ++calls;
                continueAction = std::move (onContinue);
                cancelAction = std::move (onCancel);
            };
        }

        int calls { 0 };
        std::function<void ()> continueAction, cancelAction;
    };

    class FileViewRig
    {
    public:
        FileViewRig ()
        {
            directoryData.setRootFolder (trees.folder.get ().getFullPathName ());
            view = std::make_unique<FileViewComponent> ();
            view->setSize (300, 400);
            view->showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> answer)
            {
                boxes.push_back ({ options, std::move (answer) });
            };
        }

        ~FileViewRig ()
        {
            view.reset ();
            // what the view had posted finds it gone
            EXPECT_TRUE (runPostedCalls ());
        }

        const juce::File& getFolder () const { return trees.folder.get (); }
        juce::File operator/ (const juce::String& name) const { return trees.folder / name; }

        // Entries of the scanned root folder, as a scan would list them (in the order given).
        juce::ValueTree addFolder (const juce::String& name)
        {
            auto folder = FolderProperties::create ((trees.folder / name).getFullPathName (), 0, 0);
            directoryData.getRootFolderVT ().appendChild (folder, nullptr);
            return folder;
        }

        juce::ValueTree addFile (const juce::String& name, int type)
        {
            auto file = FileProperties::create ((trees.folder / name).getFullPathName (), type, 0, 0);
            directoryData.getRootFolderVT ().appendChild (file, nullptr);
            return file;
        }

        juce::ValueTree addWav (const juce::String& name, int numChannels = 1, int sampleRate = 48000, juce::int64 lengthSamples = 48000)
        {
            auto file = addFile (name, 3);
            FileProperties (file, WrapMode::existingOnly).setAudioFormat (false, 16, numChannels, sampleRate, lengthSamples);
            return file;
        }

        // init, then wait for the first pass to be shown.
        void start ()
        {
            view->init (trees.root);
            waitForPasses (1);
        }

        // Waits until this many passes in all have run and their posted refresh has been handled
        // (a pass posts it before it counts itself done).
        void waitForPasses (int count)
        {
            ASSERT_TRUE (runMessageLoopUntil ([this, count] { return view->getNumCompletedPasses () >= count; }));
            ASSERT_TRUE (runPostedCalls ());
        }

        // Clicks "Show All" and waits for the pass it starts.
        void clickShowAll ()
        {
            const auto passes = view->getNumCompletedPasses ();
            view->getShowAllButton ().triggerClick ();
            waitForPasses (passes + 1);
        }

        juce::StringArray getRowTexts () const
        {
            juce::StringArray texts;
            for (int row = 0; row < view->getNumRows (); ++row)
                texts.add (view->getRowText (row));
            return texts;
        }

        // The first row whose text ends with 'name'.
        int findRow (const juce::String& name) const
        {
            for (int row = 0; row < view->getNumRows (); ++row)
                if (view->getRowText (row).endsWith (name))
                    return row;
            return -1;
        }

        juce::MouseEvent makeClick (juce::ModifierKeys modifiers, int numberOfClicks = 1)
        {
            const auto now = juce::Time::getCurrentTime ();
            return { juce::Desktop::getInstance ().getMainMouseSource (), {}, modifiers, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     view.get (), view.get (), now, {}, now, numberOfClicks, false };
        }

        void leftClick (int row) { view->listBoxItemClicked (row, makeClick (juce::ModifierKeys::leftButtonModifier)); }
        // As the list box reports a double click: each click, then the double click.
        void doubleClick (int row)
        {
            leftClick (row);
            secondClick (row);
        }

        // The second click of a double click whose first click came before.
        void secondClick (int row)
        {
            view->listBoxItemClicked (row, makeClick (juce::ModifierKeys::leftButtonModifier, 2));
            view->listBoxItemDoubleClicked (row, makeClick (juce::ModifierKeys::leftButtonModifier, 2));
        }

        // Takes the oldest caught box, once what was posted before has run (a box may be shown
        // from a posted call), failing the test when there is none.
        CaughtMessageBox takeBox ()
        {
            EXPECT_TRUE (runPostedCalls ());
            if (boxes.empty ())
            {
                ADD_FAILURE () << "no message box was shown";
                return { juce::MessageBoxOptions (), [] (int) {} };
            }
            auto box = boxes.front ();
            boxes.erase (boxes.begin ());
            return box;
        }

        // Answers the oldest box with the result of the button of that text.
        void answer (const juce::String& buttonText)
        {
            auto box = takeBox ();
            const auto buttons = box.getButtons ();
            ASSERT_TRUE (buttons.contains (buttonText)) << buttons.joinIntoString (", ").toStdString ();
            box.answer (buttons.size () == 2 && buttonText == buttons[1] ? 0 : 1);
            ASSERT_TRUE (runPostedCalls ());
        }

        // Types into the open text dialog and presses one of its buttons (1 confirms, 0 cancels).
        void answerTextDialog (const juce::String& text, int result)
        {
            auto* dialog = view->getTextDialog ();
            ASSERT_NE (dialog, nullptr);
            dialog->getTextEditor ("foldername")->setText (text);
            dialog->exitModalState (result);
            ASSERT_TRUE (runMessageLoopUntil ([this] { return view->getTextDialog () == nullptr; }, 2000));
        }

        ApplicationTrees trees;
        DirectoryDataProperties& directoryData { trees.directoryData };
        std::unique_ptr<FileViewComponent> view;
        std::vector<CaughtMessageBox> boxes;
    };

    // The texts of a menu's items in order: a section header as "[name]", a separator as "---",
    // a sub-menu as "name > (its items)".
    inline juce::String describeMenu (const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next ();)
        {
            const auto& item = iterator.getItem ();
            if (item.isSeparator)
                items.add ("---");
            else if (item.isSectionHeader)
                items.add ("[" + item.text + "]");
            else if (item.subMenu != nullptr)
                items.add (item.text + " > (" + describeMenu (*item.subMenu) + ")");
            else
                items.add (item.text + (item.isEnabled ? "" : " (disabled)"));
        }
        return items.joinIntoString (", ");
    }

    // Runs the action of the menu item of that text (searched in sub-menus too).
    inline bool runMenuItem (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator iterator (menu, true); iterator.next ();)
            if (const auto& item = iterator.getItem (); item.text == text && item.action != nullptr)
            {
                item.action ();
                return true;
            }
        return false;
    }
}
