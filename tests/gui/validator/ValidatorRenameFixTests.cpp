// The renaming fixes of the validator results view: the names the automatic rename chooses, the
// fix menu of a result, and "Rename All" on the card generator's faulty card, after which a new
// validation pass finds no name to fix.
#include "ValidatorViewRig.h"

#include "assimil8or/validator/ValidatorTestCard.h"
#include "gui/validator/RenameDialogContent.h"
#include "support/CardGenerator.h"
#include "ScopedUnprivileged.h"
#include "assimil8or/preset/CardFileNames.h"

namespace
{
    using View = Assimil8orValidatorComponent;

    // A default-constructed File stands for "no target"; giving it the readable name "(none)" lets
    // the table of targets expect it like any other name, and failures print it.
    juce::String nameOf (const juce::File& file)
    {
        return file == juce::File () ? "(none)" : file.getFileName ();
    }

    // Flattens a menu to its item texts in order. The " (disabled)" suffix makes one list
    // comparison check the enabled state too, so a heading that cannot be picked is told apart
    // from a real choice.
    std::vector<juce::String> menuTexts (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> texts;
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next ();)
            texts.push_back (items.getItem ().text + (items.getItem ().isEnabled ? "" : " (disabled)"));
        return texts;
    }

    // Runs an item's action directly, without showing the menu, so the action has been called when
    // this returns. The text must match exactly, without the suffix menuTexts adds. The return
    // inside the loop keeps a found item from reaching the failure at the end.
    void runMenuItem (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next ();)
            if (items.getItem ().text == text)
                return items.getItem ().action ();
        ADD_FAILURE () << "no item " << text;
    }
}

TEST (Assimil8orValidatorComponentRenaming, AbbreviateName)
{
    // Abbreviation alone does not guarantee a name that fits. The second name still has 47
    // characters here, and with ".wav" it would have 51; AutoRenameTargets expects the same name
    // cut to 43 characters before its extension.
    const std::pair<juce::String, juce::String> cases[] {
        { "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", "abcdfghjklmnpqrstvwxyzbcdfghjklmnpqrstvwxz" },
        { "This Is A Very Long Sample Name For The Assimil8or Card", "Ths Is A Very Long Sampl Nam For Th Assml8r Cad" },
        // a vowel after a capital stays, one after a small letter goes; the first and last stay
        { "Aebe Aebe Aebe Aebe Aebe Aebe Aebe Aebe Aebe", "Aeb Aeb Aeb Aeb Aeb Aeb Aeb Aeb Aee" },
        { "ab", "ab" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (View::abbreviateName (name), expected) << name;
}

TEST (Assimil8orValidatorComponentRenaming, GetRenamedFileStaysInTheEntrysFolder)
{
    test::TempFolder card;
    // The folder has to exist on disk, as the cases below rename it as a folder. The other entries
    // are never created: for them the path text is enough.
    ASSERT_TRUE ((card / "kits").createDirectory ());
    const auto path = [&card] (const juce::String& name) { return (card / name).getFullPathName (); };

    // The extension comes from the old entry and is added to the whole new name. The new name has
    // dots of its own, so treating ".Final" as its extension would lose part of what the user
    // typed.
    EXPECT_EQ (View::getRenamedFile (path ("Snare.Hit.Final\u00f1.wav"), "Snare.Hit.Final"), card / "Snare.Hit.Final.wav");
    EXPECT_EQ (View::getRenamedFile (path ("kits"), "drums"), card / "drums");        // a folder gets no extension
    // An entry without an extension gets none, even though "a" is not a folder.
    EXPECT_EQ (View::getRenamedFile (path ("a"), "b"), card / "b");
    // names that would leave the folder or name no single entry of it
    for (const auto* name : { "..", "../up", "sub/x", "/abs", "" })
        EXPECT_EQ (View::getRenamedFile (path ("kits"), name), juce::File ()) << name;
}

TEST (Assimil8orValidatorComponentRenaming, AutoRenameTargets)
{
    struct Case
    {
        juce::String entry;                 // a name ending in "/" is a folder
        juce::StringArray others;           // other entries of the folder
        juce::String expected;
    };
    // 43 characters: 26 letters and then 17 more. With ".wav" that makes 47, the longest file name
    // this table expects.
    const juce::String name43 { "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopq" };
    // Two paths meet here. A faulty name is cleaned or abbreviated and then cut to fit, while a
    // valid sample name gets a number. The 43-character name is already full at 47 with ".wav", so
    // its number replaces the last character: 42 + "1" + ".wav" is 47 again. With ".aiff" only 42
    // characters are left for the name. The long folder name is cut after 31 characters, where a
    // blank would be last, so that blank goes and 30 remain.
    const Case cases[] {
        { "Kick Drum \u00f1.wav", {}, "Kick Drum .wav" },
        { "kick.wav", {}, "kick1.wav" },                                   // a valid name is its own target
        { "kick.wav", { "kick1.wav" }, "kick2.wav" },
        { "kick.wav", { "KICK1.WAV" }, "kick2.wav" },                      // the card ignores case
        { "what?.wav", {}, "what.wav" },
        { "This Is A Very Long Sample Name For The Assimil8or Card.wav", {}, "Ths Is A Very Long Sampl Nam For Th Assml8r.wav" },
        { name43 + ".wav", {}, name43.substring (0, 42) + "1.wav" },
        { "Snare.Hit.Final.wav", {}, "Snare.Hit.Final1.wav" },
        { "\u00f1\u00f1.wav", {}, "renamed.wav" },
        { "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz.aiff", {}, "abcdfghjklmnpqrstvwxyzbcdfghjklmnpqrstvwxz.aiff" },
        // folders: at most 31 characters, no extension, no trailing dot or blank
        { "A Folder Name Longer Than Thirty One Characters/", {}, "A Foldr Nam Longr Thn Thrty On" },
        { "what?/", {}, "what" },
        { "A.B?/", {}, "A.B" },
        { "dots?../", {}, "dots" },
        // presets keep a preset's name
        { "PRST002.yml", {}, "prst002.yml" },
        { "PRST001.yml", { "prst001.yml", "prst002.yml" }, "prst003.yml" },
        { "prst000.yml", { "prst001.yml", "PRST002.yml" }, "prst003.yml" },
        { "prst200.yml", {}, "prst001.yml" },
        { "prst007.yml", {}, "(none)" },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.entry);
        // A new folder for each case, since names left by an earlier case would count as taken and
        // change the number chosen.
        test::TempFolder card;
        // The other entries must be there before the target is asked for, because the choice
        // depends on what the folder holds.
        for (const auto& other : testCase.others)
            ASSERT_TRUE (test::writeFile (card / other));
        const auto isFolder = testCase.entry.endsWithChar ('/');
        // The slash only marks a folder in the table and is not part of the name on disk.
        const auto entry = card / testCase.entry.trimCharactersAtEnd ("/");
        // The entry is really created as a folder or a file, because the same name gives different
        // targets for the two: "what?.wav" keeps its extension, a folder has none to keep.
        ASSERT_TRUE (isFolder ? entry.createDirectory ().wasOk () : test::writeFile (entry));

        // This only computes the target and moves nothing; the move itself is tested with
        // autoRename below.
        const auto target = View::getAutoRenameTarget (entry);
        EXPECT_EQ (nameOf (target), testCase.expected);
        // "No target" has no parent folder to compare. Every real target must stay in the folder
        // of its entry.
        if (target != juce::File ())
            EXPECT_EQ (target.getParentDirectory (), card.get ());
    }
}

TEST (Assimil8orValidatorComponentRenaming, AutoRenameMovesTheEntryAndAsksForAScan)
{
    test::TempFolder card;
    ASSERT_TRUE (test::writeFile (card / "Kick!\u00f1.wav", "kick"));
    test::ValidatorViewRig rig;
    rig.init ();
    // A scan request shows as a changed value of this property, so the test compares the value
    // before and after and needs to know nothing about the value itself.
    const auto scanRequests = [&rig] { return rig.directoryData.getValueTree ()[DirectoryDataProperties::StartScanPropertyId]; };
    const auto before = scanRequests ();

    rig.view->autoRename ((card / "Kick!\u00f1.wav").getFullPathName (), true);

    // The listing must be exactly this one name: the new file is there and the old one is gone.
    EXPECT_EQ (test::listFolder (card.get ()), "Kick!.wav");
    // The old content under the new name shows that the file was moved and not replaced by an
    // empty one.
    EXPECT_EQ ((card / "Kick!.wav").loadFileAsString (), "kick");
    EXPECT_NE (scanRequests (), before);
}

TEST (Assimil8orValidatorComponentRenamingDesktop, FixMenus)
{
    test::TempFolder card;
    ASSERT_TRUE (test::writeFile (card.get ().getChildFile ("kits/Kick?.wav"), "kick"));
    test::ValidatorViewRig rig;
    rig.init ();
    const auto kick = (card.get ().getChildFile ("kits/Kick?.wav")).getFullPathName ();

    // one file to rename: its folder and name, "Rename" and "Auto Rename"
    ValidatorResultProperties renameResult;
    renameResult.update ("error", "File: Kick?.wav");
    renameResult.addFixerEntry ("renameFile", kick);
    // This one menu serves both actions below. They work on the path held in the fixer entry, so
    // the menu stays usable as long as the file keeps its name.
    const auto menu = rig.view->makeFixMenu (renameResult.getValueTree ());
    EXPECT_EQ (menuTexts (menu), (std::vector<juce::String> { "kits/Kick?.wav (disabled)", "Rename", "Auto Rename" }));

    runMenuItem (menu, "Rename");
    ASSERT_NE (rig.view->getRenameDialog (), nullptr);
    // The dialog window is a general one; its content component holds the name text and the edit
    // field the test looks at.
    auto* content = dynamic_cast<RenameDialogContent*> (rig.view->getRenameDialog ()->getContentComponent ());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getCurrentNameText (), "Current Name: Kick?.wav");
    // Ends the dialog with 0, which must leave the file alone: "Auto Rename" below still needs
    // "Kick?.wav" under its old name.
    rig.view->getRenameDialog ()->exitModalState (0);

    runMenuItem (menu, "Auto Rename");
    // The "?" is dropped and the rest of the name is kept. A listing with one name also shows that
    // no copy stayed behind.
    EXPECT_EQ (test::listFolder (card / "kits"), "Kick.wav");

    // a folder to rename for its characters may have no more than a folder's 31 characters
    ASSERT_TRUE ((card / "drums?").createDirectory ());
    ValidatorResultProperties folderCharacters;
    folderCharacters.update ("error", "Folder: drums?");
    // The fixer type is "renameFile" although the entry is a folder, so the shorter limit has to
    // come from what the entry is on disk and not from the type.
    folderCharacters.addFixerEntry ("renameFile", (card / "drums?").getFullPathName ());
    runMenuItem (rig.view->makeFixMenu (folderCharacters.getValueTree ()), "Rename");
    ASSERT_NE (rig.view->getRenameDialog (), nullptr);
    content = dynamic_cast<RenameDialogContent*> (rig.view->getRenameDialog ()->getContentComponent ());
    ASSERT_NE (content, nullptr);
    // insertTextAtCaret passes through the editor's input filter as typing does, which setText
    // would not. 40 characters are offered and the field must stop at 31.
    content->getNameField ().insertTextAtCaret (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (content->getNameField ().getText ().length (), 31);
    rig.view->getRenameDialog ()->exitModalState (0);

    // several fixes: one item per entry
    ValidatorResultProperties several;
    several.update ("error", "File: a b.wav");
    // None of these entries exists on disk. With several fixes the menu is built from the fixer
    // types and the file names alone.
    several.addFixerEntry ("renameFile", (card / "a b.wav").getFullPathName ());
    several.addFixerEntry ("convert", (card / "x.aif").getFullPathName ());
    several.addFixerEntry ("renameFolder", (card / "long folder").getFullPathName ());
    several.addFixerEntry ("fileNotFound", (card / "gone.wav").getFullPathName ());
    several.addFixerEntry ("unknown", (card / "other").getFullPathName ());
    // Five entries give four items, in the order they were added: the type "unknown" adds none.
    // With more than one fix each item names its entry, instead of the disabled heading used for a
    // single file.
    EXPECT_EQ (menuTexts (rig.view->makeFixMenu (several.getValueTree ())),
               (std::vector<juce::String> { "Rename a b.wav", "Convert x.aif", "Rename long folder", "Find gone.wav" }));

    // a folder's rename runs at once, without a menu
    ASSERT_TRUE ((card / "A Folder Name Longer Than Thirty One Characters").createDirectory ());
    ValidatorResultProperties folderResult;
    folderResult.update ("error", "Folder: long");
    folderResult.addFixerEntry ("renameFolder", (card / "A Folder Name Longer Than Thirty One Characters").getFullPathName ());
    // An empty menu is the result for a lone folder rename.
    EXPECT_EQ (rig.view->makeFixMenu (folderResult.getValueTree ()).getNumItems (), 0);
    // The published list replaces the earlier one, so this result is row 0, the row clicked below.
    rig.publish ({ folderResult.getValueTree () });
    ASSERT_EQ (rig.view->getNumRows (), 1);
    // Removes any dialog the view still holds. Without this, the check after the click could pass
    // on an old dialog.
    rig.view->getRenameDialog ().deleteAndZero ();
    // The click is handed to the view directly as a single click on the fix column of row 0, so no
    // real mouse or laid-out table cell is needed.
    rig.view->cellClicked (0, View::fixColumn, juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), {}, {}, 0.0f, 0.0f,
                                                               0.0f, 0.0f, 0.0f, rig.view.get (), rig.view.get (), {}, {}, {}, 1, false));
    ASSERT_NE (rig.view->getRenameDialog (), nullptr);
    content = dynamic_cast<RenameDialogContent*> (rig.view->getRenameDialog ()->getContentComponent ());
    ASSERT_NE (content, nullptr);
    // The same limit of 31, this time for the fixer type "renameFolder" and reached through a
    // click.
    content->getNameField ().insertTextAtCaret (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (content->getNameField ().getText ().length (), 31);
    rig.view->getRenameDialog ()->exitModalState (0);
}

TEST (Assimil8orValidatorComponentRenaming, RenameAllLeavesACardWithoutNameErrors)
{
    test::ValidatorTestCard card;
    ASSERT_TRUE (CardGenerator::generateFaultyCard (card.card.get ()));
    // Counts files through all subfolders. A rename that overwrote another file, or lost one while
    // its folder moved, would lower this number.
    const auto countFiles = [&card] { return card.card.get ().findChildFiles (juce::File::findFiles, true).size (); };
    const auto numFiles = countFiles ();
    card.scanInto ();
    // This test uses a real validator on the card's tree instead of the rig, whose results are put
    // in by hand.
    Assimil8orValidator validator;
    validator.init (card.root);
    View view;
    view.setSize (900, 300);
    view.init (card.root);
    // A second wrapper on the view's settings, with callbacks off: the waits below read it by
    // polling.
    auto settings = ValidatorComponentProperties (card.runtimeRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    // An idle status alone is not enough, as the view must also have taken in the results. "Rename
    // All" becomes enabled only when the view has found names to fix, and a disabled button would
    // ignore the click.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return card.getScanStatus () == "idle" && settings.getEnableRenameAll (); }, 20000));

    // the scan request of the batch starts a new validation pass, as the scanner's completion does
    DirectoryDataProperties scanRequests (card.directoryData.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    auto scansRequested = 0;
    // Only counts the requests. No scanner runs in answer, so the test does the scan itself after
    // the batch.
    scanRequests.onStartScan = [&] { ++scansRequested; };
    // triggerClick only posts the click, so nothing is renamed until the message loop runs in the
    // wait below.
    view.getToolWindow ().getRenameAllButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return scansRequested == 1; }));

    EXPECT_EQ (countFiles (), numFiles);
    // The scan comes before the validation, because the validator has to see the new names and not
    // the tree read before the batch.
    card.scanInto ();
    validator.validate ();
    // The wait from above reversed: the pass is over and the view has switched "Rename All" off,
    // as no rename fix is left.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return card.getScanStatus () == "idle" && ! settings.getEnableRenameAll (); }, 20000));

    for (const auto& result : test::resultsOf (card.getResultList ()))
    {
        // Only the beginning is compared, since a fixer string holds more than its type.
        for (const auto& fixer : result.fixers)
            EXPECT_FALSE (fixer.startsWith ("renameFile") || fixer.startsWith ("renameFolder")) << result;
        // The messages are checked as well as the fixers, so a name error that offers no fix would
        // be found too.
        EXPECT_FALSE (result.text.contains ("name too long") || result.text.contains ("invalid characters")
                      || result.text.contains ("Preset will be ignored")) << result;
    }
    using Card = CardGenerator::FaultyCard;
    EXPECT_TRUE ((card / "Ths Is A Very Long Sampl Nam For Th Assml8r.wav").existsAsFile ());
    // The file is looked up inside the renamed folder: the folder's content moved with it.
    EXPECT_TRUE ((card / "A Foldr Nam Longr Thn Thrty On").getChildFile (Card::sampleInLongFolder).existsAsFile ());
    EXPECT_TRUE ((card / "prst002.yml").existsAsFile ());
    EXPECT_TRUE ((card / "prst005.yml").existsAsFile ());   // prst000.yml: 1 to 4 are taken
}

// An automatic rename that cannot be done changes nothing and says so in the window, naming the
// entry and why, once: one box for Auto Rename, one for the whole of Rename All.
TEST (Assimil8orValidatorComponentRenaming, AFailedRenameIsShownNamingTheEntry)
{
    test::TempFolder card;
    test::ValidatorViewRig rig;
    rig.init ();
    std::vector<std::pair<juce::String, juce::String>> boxes;
    // Replaces the function the view shows its boxes with, so no window opens and the test can
    // read the title and message of each box.
    rig.view->showMessageBox = [&boxes] (const juce::MessageBoxOptions& options) { boxes.emplace_back (options.getTitle (), options.getMessage ()); };

    // a folder whose 199 preset numbers are all taken: "prst500.yml" has nowhere to go
    for (auto number = minPresetNumber; number <= maxPresetNumber; ++number)
        ASSERT_TRUE (test::writeFile (card / (getPresetFileName (number) + ".yml"), "Preset " + juce::String (number) + " :"));
    const auto outOfRange = card / "prst500.yml";
    ASSERT_TRUE (test::writeFile (outOfRange, "Preset 500 :"));
    // Taken with "prst500.yml" already in place, so that one comparison shows both that it kept
    // its name and that no preset was overwritten.
    const auto listing = test::listFolder (card.get ());
    rig.view->autoRename (outOfRange.getFullPathName (), true);
    // Stops the test when no box came, since the next lines read the first one.
    ASSERT_EQ (boxes.size (), 1u);
    EXPECT_EQ (boxes[0].first, "Auto Rename Failed");
    EXPECT_EQ (boxes[0].second, "'" + outOfRange.getFullPathName () + "' could not be renamed: every preset number from 1 to 199 is taken in its folder.");
    EXPECT_EQ (test::listFolder (card.get ()), listing);

    // Rename All: one box naming every entry it could not rename
    const auto missing = card / "Gone!.wav";
    ValidatorResultProperties first;
    first.update ("error", "File: prst500.yml");
    first.addFixerEntry ("renameFile", outOfRange.getFullPathName ());
    ValidatorResultProperties second;
    second.update ("error", "File: Gone!.wav");
    second.addFixerEntry ("renameFile", missing.getFullPathName ());
    rig.publish ({ first.getValueTree (), second.getValueTree () });
    // Cleared so that the box of the single rename above cannot end the wait below.
    boxes.clear ();
    rig.view->getToolWindow ().getRenameAllButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&boxes] { return ! boxes.empty (); }));
    // The wait ends with the first box. Running the remaining posted calls gives a second box the
    // chance to appear before the count is checked.
    test::runPostedCalls ();
    ASSERT_EQ (boxes.size (), 1u);
    EXPECT_EQ (boxes[0].first, "Rename All Failed");
    // The box has one line per entry, in the order of the results, each with its own reason. The
    // first failure did not stop the batch.
    EXPECT_EQ (boxes[0].second, "'" + outOfRange.getFullPathName () + "' could not be renamed: every preset number from 1 to 199 is taken in its folder.\n'"
                                    + missing.getFullPathName () + "' could not be renamed: it does not exist any more.");
    EXPECT_EQ (test::listFolder (card.get ()), listing);
}

TEST (Assimil8orValidatorComponentRenaming, AutoRenameOnAReadOnlyCardIsShown)
{
    test::TempFolder card;
    const auto entry = card / "Kick!\u00f1.wav";
    ASSERT_TRUE (test::writeFile (entry, "kick"));
    test::ValidatorViewRig rig;
    rig.init ();
    std::vector<std::pair<juce::String, juce::String>> boxes;
    rig.view->showMessageBox = [&boxes] (const juce::MessageBoxOptions& options) { boxes.emplace_back (options.getTitle (), options.getMessage ()); };

    // The file has to be written before this. A rename changes the folder that holds the file, so
    // it is the folder and not the file that is made read-only.
    ASSERT_TRUE (card.get ().setReadOnly (true));
    {
        test::ScopedUnprivileged unprivileged;
        // Some users can write despite the permissions. The rename would then succeed and there
        // would be no failure to test.
        if (test::ScopedUnprivileged::canWriteInto (card.get ()))
        {
            // GTEST_SKIP leaves the test at once, so the folder is made writable first; otherwise
            // the temporary folder could not be emptied.
            card.get ().setReadOnly (false);
            GTEST_SKIP () << "permissions do not stop this user";
        }
        rig.view->autoRename (entry.getFullPathName (), true);
    }
    // Restored before the checks, because a failing ASSERT returns early and would leave the
    // folder read-only.
    card.get ().setReadOnly (false);

    ASSERT_EQ (boxes.size (), 1u);
    EXPECT_EQ (boxes[0].first, "Auto Rename Failed");
    // Only the beginning is fixed: the entry must be named, while the wording of the reason is
    // left open.
    EXPECT_TRUE (boxes[0].second.startsWith ("'" + entry.getFullPathName () + "' could not be renamed: ")) << boxes[0].second;
    EXPECT_EQ (test::listFolder (card.get ()), entry.getFileName ());
}
