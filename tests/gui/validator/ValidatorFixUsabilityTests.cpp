// How the results view's fixes behave for the user: one menu item per fix however many faults
// name it, the table keeping its place across the pass a fix starts, the find fix's chooser
// opening where the preset expects the file and naming it, and the rename dialog taking the
// keyboard at once.
#include "ValidatorViewRig.h"

#include "app/SystemServices.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/validator/ValidatorTestCard.h"
#include "audio/AudioManager.h"
#include "gui/validator/RenameDialogContent.h"

namespace
{
    using View = Assimil8orValidatorComponent;

    std::vector<juce::String> menuTexts (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> texts;
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next ();)
            texts.push_back (items.getItem ().text);
        return texts;
    }

    juce::ValueTree resultWith (std::initializer_list<std::pair<const char*, juce::String>> entries)
    {
        ValidatorResultProperties result;
        result.update ("error", "File: x");
        for (const auto& [type, path] : entries)
            result.addFixerEntry (type, path);
        return result.getValueTree ();
    }

    juce::ValueTree infoRow (int number)
    {
        return test::makeResult ("info", "File: sample" + juce::String (number) + ".wav");
    }
}

TEST (Assimil8orValidatorComponentFixes, OneMenuItemPerFix)
{
    test::ValidatorViewRig rig;
    rig.init ();
    const juce::String quad { "/card/quadfloat384.wav" }, other { "/card/other.wav" };

    struct Case
    {
        const char* what;
        juce::ValueTree result;
        std::vector<juce::String> items;
    };
    const Case cases[] {
        // three faults of the format, each with its entry: one conversion, run at once
        { "three conversions of one file", resultWith ({ { "convert", quad }, { "convert", quad }, { "convert", quad } }), {} },
        { "a rename and three conversions", resultWith ({ { "renameFile", quad }, { "convert", quad }, { "convert", quad }, { "convert", quad } }),
          { "Rename quadfloat384.wav", "Convert quadfloat384.wav" } },
        { "two renames of one file", resultWith ({ { "renameFile", quad }, { "renameFile", quad } }),
          { "card/quadfloat384.wav", "Rename", "Auto Rename" } },
        { "the same fix of two files", resultWith ({ { "fileNotFound", quad }, { "fileNotFound", other }, { "fileNotFound", quad } }),
          { "Find quadfloat384.wav", "Find other.wav" } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (menuTexts (rig.view->makeFixMenu (c.result)), c.items) << c.what;
    }
}

TEST (Assimil8orValidatorComponentFixes, TheTableKeepsItsPlaceAcrossThePassAFixStarts)
{
    test::ValidatorViewRig rig;
    rig.view->setSize (700, 200);
    rig.init ();
    const auto publishRows = [&rig] (int count)
    {
        std::vector<juce::ValueTree> rows;
        for (int number = 0; number < count; ++number)
            rows.push_back (infoRow (number));
        rig.setStatus (ValidatorProperties::scanningStatus);
        ValidatorResultListProperties list (rig.validator.getValidatorResultListVT ());
        list.clear ();
        for (auto row : rows)
            list.addValidatorResult (row);
        rig.setStatus (ValidatorProperties::idleStatus);
    };
    publishRows (123);
    ASSERT_EQ (rig.view->getNumRows (), 123);

    auto& table = rig.view->getTable ();
    table.selectRow (100);
    auto* viewport = table.getViewport ();
    ASSERT_NE (viewport, nullptr);
    const auto scrollY = viewport->getViewPositionY ();
    ASSERT_GT (scrollY, 0);

    // the fix's pass: the table empties while it runs and comes back where it was
    publishRows (122);
    EXPECT_EQ (rig.view->getNumRows (), 122);
    EXPECT_EQ (viewport->getViewPositionY (), scrollY);
    EXPECT_EQ (table.getSelectedRow (), 100);

    // the selected row was the last: the new last row is selected
    table.selectRow (121);
    publishRows (100);
    EXPECT_EQ (table.getSelectedRow (), 99);
}

TEST (Assimil8orValidatorComponentFixes, FindOpensInThePresetsFolderAndNamesTheFile)
{
    test::ValidatorTestCard card;
    test::writeWav (card / "elsewhere/kick 2.wav");
    ASSERT_TRUE ((card / "kits").createDirectory ());
    View view;
    view.init (card.root);
    juce::StringArray messages;
    view.showMessageBox = [&messages] (const juce::MessageBoxOptions& options) { messages.add (options.getMessage ()); };
    juce::String title;
    juce::File start;
    view.chooseFile = [&] (const juce::String& chooserTitle, const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)
    {
        title = chooserTitle;
        start = startFolder;
        onChosen (card / "elsewhere/kick 2.wav");
    };

    view.locateFile (card.path ("kits/kick.wav"));
    EXPECT_EQ (title, "Please locate the missing file 'kick.wav'...");
    EXPECT_EQ (start, card / "kits");
    EXPECT_TRUE ((card / "kits/kick.wav").existsAsFile ());
    EXPECT_TRUE (messages.isEmpty ());

    // a folder that is gone: the card's root folder, and the copy cannot be made
    view.locateFile (card.path ("gone/snare.wav"));
    EXPECT_EQ (start, card.card.get ());
    EXPECT_EQ (messages.size (), 1);
    EXPECT_TRUE (test::runPostedCalls ());
}

TEST (Assimil8orValidatorComponentFixesDesktop, TheRenameDialogHasTheKeyboardAtOnceAndItsRenameIsFollowed)
{
    test::ValidatorTestCard card;
    test::writeWav (card / "Kick?.wav");
    test::writePreset (card / "prst001.yml", { "Kick?.wav" });
    View view;
    view.setSize (600, 300);
    view.addToDesktop (0);
    view.setVisible (true);
    view.init (card.root);

    view.openRenameDialog (card.path ("Kick?.wav"), 47);
    ASSERT_NE (view.getRenameDialog (), nullptr);
    auto* content = dynamic_cast<RenameDialogContent*> (view.getRenameDialog ()->getContentComponent ());
    ASSERT_NE (content, nullptr);
    // before anything is painted or any message handled
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent (), &content->getNameField ());

    content->getNameField ().setText ("Kick", true);
    ASSERT_TRUE (test::runPostedCalls ());
    content->doRename ();
    EXPECT_TRUE ((card / "Kick.wav").existsAsFile ());
    juce::StringArray lines;
    ASSERT_TRUE (PresetFile::readLines (card / "prst001.yml", lines).wasOk ());
    EXPECT_TRUE (lines.contains ("      Sample : Kick.wav")) << lines.joinIntoString ("|");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return view.getRenameDialog () == nullptr; }));
}
