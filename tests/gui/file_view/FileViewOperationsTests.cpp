/*
 * Drives a file view's folder and file operations on real temporary folders, then checks the
 * dialogs, the messages and what is left on disk. A test builds a rig, puts the entries it needs
 * in the rig's folder, calls start and then calls an operation on the view. Text dialogs are
 * answered through answerTextDialog, while message boxes queue up in rig.boxes and are taken
 * oldest first by takeBox or answer. An operation that asks and then fails queues two boxes in
 * turn, so the question has to be taken before the failure can be read. The tests for unused
 * samples share a fixture that also redirects the trash.
 */
#include "FileViewRig.h"
#include "HostileFiles.h"

#include "assimil8or/preset/PresetFile.h"
#include "support/CardGenerator.h"

#include <optional>

namespace
{
    // The names of the dialog's buttons, in order.
    juce::String getButtonTexts (juce::AlertWindow& dialog)
    {
        // A text editor is a child of the dialog too, so only children that are TextButtons are
        // kept. The order is that of the child list.
        juce::StringArray texts;
        for (auto* child : dialog.getChildren ())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                texts.add (button->getButtonText ());
        return texts.joinIntoString (",");
    }

}

TEST (FileViewOperations, NewFolderDialogCreatesAValidNameOnly)
{
    test::FileViewRig rig;
    rig.start ();

    rig.view->newFolder ();
    auto* dialog = rig.view->getTextDialog ();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName (), "NEW FOLDER");
    EXPECT_EQ (dialog->getAlertType (), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (getButtonTexts (*dialog), "CREATE,CANCEL");
    // answerTextDialog closes the dialog through exitModalState, which has an effect only on a
    // modal component.
    EXPECT_TRUE (dialog->isCurrentlyModal ());
    ASSERT_NE (dialog->getTextEditor ("foldername"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("foldername"), "");
    EXPECT_EQ (dialog->getTextEditor ("foldername")->getExplicitFocusOrder (), 1);

    // Result 1 stands for CREATE. The rig returns once the view has let go of the dialog, so the
    // disk can be checked straight away.
    rig.answerTextDialog ("Kicks", 1);
    EXPECT_TRUE ((rig / "Kicks").isDirectory ());
    EXPECT_TRUE (rig.boxes.empty ());

    // refused names and existing entries are explained; nothing is made
    for (const auto* name : { "a/b", "..", "", "Kicks", "bad?name" })
    {
        // A new dialog is needed for each name, as the previous one closed with its answer.
        // "Kicks" is refused only because the step above created it, so the two parts can't be
        // swapped.
        rig.view->newFolder ();
        rig.answerTextDialog (name, 1);
        const auto box = rig.takeBox ();
        EXPECT_EQ (box.getTitle (), "New Folder Failed") << name;
        EXPECT_TRUE (box.getMessage ().isNotEmpty ());
    }
    rig.view->newFolder ();
    rig.answerTextDialog ("Cancelled", 0);
    // One listing covers the refused names and the cancelled dialog: "a/b" would have left an "a"
    // here, and the cancelled name its own folder.
    EXPECT_EQ (test::listFolder (rig.getFolder ()), "Kicks");
    EXPECT_TRUE (rig.boxes.empty ());
}

TEST (FileViewOperations, RenameRefusesExistingEntriesAndKeepsBothFiles)
{
    test::FileViewRig rig;
    // The two files hold different text, so a rename that overwrote one with the other would show
    // in the contents and not just in the listing.
    ASSERT_TRUE (test::writeFile (rig / "kick.wav", "kick"));
    ASSERT_TRUE (test::writeFile (rig / "snare.wav", "snare"));
    ASSERT_TRUE ((rig / "Kits").createDirectory ());
    rig.start ();

    rig.view->renameFile ((rig / "kick.wav").getFullPathName ());
    auto* dialog = rig.view->getTextDialog ();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName (), "RENAME FILE");
    EXPECT_EQ (getButtonTexts (*dialog), "RENAME,CANCEL");
    EXPECT_EQ (dialog->getTextEditorContents ("foldername"), "kick.wav");

    rig.answerTextDialog ("snare.wav", 1);
    const auto box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "Rename Failed");
    EXPECT_TRUE (box.getMessage ().contains ("already exists")) << box.getMessage ();
    EXPECT_EQ ((rig / "kick.wav").loadFileAsString (), "kick");
    EXPECT_EQ ((rig / "snare.wav").loadFileAsString (), "snare");

    // a case-only rename keeps the file
    rig.view->renameFile ((rig / "kick.wav").getFullPathName ());
    // On a file system that ignores letter case, "Kick.wav" already exists, as the very file being
    // renamed. The check for existing entries must not refuse it, and the file must not be lost on
    // the way.
    rig.answerTextDialog ("Kick.wav", 1);
    EXPECT_TRUE (rig.boxes.empty ());
    EXPECT_EQ (test::listFolder (rig.getFolder ()), "Kick.wav,Kits,snare.wav");
    EXPECT_EQ ((rig / "Kick.wav").loadFileAsString (), "kick");

    rig.view->renameFolder ((rig / "Kits").getFullPathName ());
    ASSERT_NE (rig.view->getTextDialog (), nullptr);
    EXPECT_EQ (rig.view->getTextDialog ()->getName (), "RENAME FOLDER");
    // A name with a path in it is refused, so a rename can't move the folder elsewhere. The rename
    // after it starts again from "Kits", which shows that the refusal left the folder in place.
    rig.answerTextDialog ("../Kits", 1);
    EXPECT_EQ (rig.takeBox ().getTitle (), "Rename Failed");
    rig.view->renameFolder ((rig / "Kits").getFullPathName ());
    rig.answerTextDialog ("Drum Kits", 1);
    EXPECT_EQ (test::listFolder (rig.getFolder ()), "Drum Kits,Kick.wav,snare.wav");
}

TEST (FileViewOperations, OpeningAnotherTextDialogReplacesTheOpenOne)
{
    test::FileViewRig rig;
    ASSERT_TRUE (test::writeFile (rig / "a.wav"));
    rig.start ();

    rig.view->renameFile ((rig / "a.wav").getFullPathName ());
    // A SafePointer turns null when its component is deleted. No message loop runs between the two
    // renameFile calls, so the null below shows that the second call itself destroyed the first
    // dialog.
    juce::Component::SafePointer<juce::AlertWindow> first (rig.view->getTextDialog ());
    rig.view->renameFile ((rig / "a.wav").getFullPathName ());
    EXPECT_EQ (first, nullptr);
    rig.answerTextDialog ("b.wav", 1);
    EXPECT_EQ (test::listFolder (rig.getFolder ()), "b.wav");
}

TEST (FileViewOperations, DeleteAsksFirstAndExplainsANonEmptyFolder)
{
    test::FileViewRig rig;
    ASSERT_TRUE (test::writeFile (rig / "kick.wav"));
    ASSERT_TRUE ((rig / "Empty").createDirectory ());
    ASSERT_TRUE (test::writeFile (rig / "Full/a.wav"));
    rig.start ();

    rig.view->deleteFile ((rig / "kick.wav").getFullPathName ());
    auto box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "DELETE FILE");
    EXPECT_EQ (box.getMessage (), "Are you sure you want to delete the file 'kick.wav'");
    EXPECT_EQ (box.getButtons ().joinIntoString (","), "YES,NO");
    EXPECT_EQ (box.options.getIconType (), juce::MessageBoxIconType::WarningIcon);
    // In a box with two buttons the first gives 1 and the second 0, so for "YES,NO" a 0 means NO.
    // rig.answer does the same mapping from the button's text.
    box.answer (0);
    EXPECT_TRUE ((rig / "kick.wav").existsAsFile ());

    rig.view->deleteFile ((rig / "kick.wav").getFullPathName ());
    rig.answer ("YES");
    EXPECT_FALSE ((rig / "kick.wav").exists ());

    rig.view->deleteFolder ((rig / "Empty").getFullPathName ());
    box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "DELETE FOLDER");
    EXPECT_EQ (box.getMessage (), "Are you sure you want to delete the folder 'Empty'");
    // The folder is checked right after this call with no posted calls run in between, so the
    // deletion has to happen inside the answer itself.
    box.answer (1);
    EXPECT_FALSE ((rig / "Empty").exists ());

    rig.view->deleteFolder ((rig / "Full").getFullPathName ());
    rig.answer ("YES");
    // The question was used up by rig.answer, so the box taken here is the second one, which
    // reports the failure.
    box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "Delete Failed");
    EXPECT_TRUE (box.getMessage ().contains ("not empty")) << box.getMessage ();
    EXPECT_TRUE ((rig / "Full/a.wav").existsAsFile ());
}

TEST (FileViewOperations, OpenFolderRunsTheGuardBeforeChangingFolder)
{
    test::FileViewRig rig;
    ASSERT_TRUE ((rig / "Other").createDirectory ());
    rig.start ();

    // Both files start out empty, and an empty file is what a cancelled chooser hands back. The
    // first openFolder below is therefore the cancelled case without any further set-up.
    juce::File startFolder, answerWith;
    rig.view->chooseFolder = [&] (const juce::File& start, std::function<void (const juce::File&)> onChosen)
    {
        startFolder = start;
        onChosen (answerWith);
    };
    test::GuardRecorder guard;
    guard.install (*rig.view);
    const auto original = rig.trees.app.getMostRecentFolder ();

    // cancelled chooser, or the same folder again: nothing to guard, nothing changes
    rig.view->openFolder ();
    EXPECT_EQ (startFolder, rig.getFolder ());
    answerWith = rig.getFolder ();
    rig.view->openFolder ();
    EXPECT_EQ (guard.calls, 0);

    answerWith = rig / "Other";
    rig.view->openFolder ();
    // The recorder's actions are empty functions until the guard has been called, and calling one
    // would throw. This check therefore has to end the test instead of just noting a failure.
    ASSERT_EQ (guard.calls, 1);
    guard.cancelAction ();
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), original);

    // The guard runs again and replaces both recorded actions, so continueAction belongs to this
    // call and not to the one cancelled above.
    rig.view->openFolder ();
    guard.continueAction ();
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), (rig / "Other").getFullPathName ());
}

namespace
{
    // A folder in which b.wav and c.wav are the only unused samples of its own. a.wav is named by
    // preset 1 and kick.wav by preset 3 in another letter case, while the b.wav that presets 2 and
    // 3 name is the one in "sub".
    class FileViewRemoveUnusedSamples : public ::testing::Test
    {
    protected:
        void SetUp () override
        {
            // Each file holds its own name as text, so a file found in the trash can be told by
            // its contents as well.
            for (const auto* name : { "a.wav", "b.wav", "c.wav", "kick.wav", "notes.txt", "sub/b.wav", "sub/d.wav" })
                ASSERT_TRUE (test::writeFile (rig / name, name));

            const auto& folder = rig.getFolder ();
            ASSERT_TRUE (CardGenerator::writePreset (folder, 1, "One", { "a.wav" }));
            // The backslash and the slash in the next preset both lead to the subfolder. If the
            // folder part were dropped when comparing, b.wav of the root would wrongly count as
            // used.
            ASSERT_TRUE (CardGenerator::writePreset (folder, 2, "Two", { "sub\\b.wav" }));
            ASSERT_TRUE (CardGenerator::writePreset (folder, 3, "Three", { "sub/b.wav", "KICK.WAV" }));
            // presets of a subfolder count for nothing here
            ASSERT_TRUE (CardGenerator::writePreset (folder.getChildFile ("sub"), 1, "Sub", { "c.wav" }));
            rig.start ();
        }

        // Answers the question and removes.
        void removeUnusedSamples ()
        {
            rig.view->removeUnusedSamples ();
            const auto box = rig.takeBox ();
            EXPECT_EQ (box.getTitle (), "REMOVE UNUSED SAMPLES");
            EXPECT_EQ (box.getMessage (), "Unused Samples are samples that are not used by any presets in the current preset folder.\r\n\r\n"
                                          "Are you sure you want to delete the unused samples in'" + rig.getFolder ().getFullPathName () + "'");
            EXPECT_EQ (box.getButtons ().joinIntoString (","), "YES,NO");
            box.answer (1);
        }

        // The order of these members matters. The variable needs the temporary folder's path, and
        // it must be set before the view exists and restored only after the view is gone. With
        // XDG_DATA_HOME pointing here, trashed files stay out of the user's own trash.
        test::TempFolder dataHome;
        test::ScopedEnvironmentVariable trashHome { "XDG_DATA_HOME", dataHome.get ().getFullPathName () };
        test::FileViewRig rig;
    };
}

TEST_F (FileViewRemoveUnusedSamples, MovesOnlyTheFoldersOwnUnusedWavFilesToTheTrash)
{
    removeUnusedSamples ();
    EXPECT_TRUE (rig.boxes.empty ());

    EXPECT_EQ (test::listFolder (rig.getFolder ()), "a.wav,kick.wav,notes.txt,prst001.yml,prst002.yml,prst003.yml,sub");
    // d.wav is named by no preset, yet it stays: the removal doesn't reach into subfolders.
    EXPECT_EQ (test::listFolder (rig / "sub"), "b.wav,d.wav,prst001.yml");

    // The desktop trash layout keeps the file itself under "files" and a matching ".trashinfo"
    // under "info", whose Path line tells where to restore it.
    const auto trash = dataHome / "Trash";
    EXPECT_EQ (test::listFolder (trash.getChildFile ("files")), "b.wav,c.wav");
    EXPECT_EQ (trash.getChildFile ("files/c.wav").loadFileAsString (), "c.wav");
    for (const auto* name : { "b.wav", "c.wav" })
    {
        const auto info = trash.getChildFile ("info").getChildFile (juce::String (name) + ".trashinfo").loadFileAsString ();
        EXPECT_TRUE (info.contains ("Path=" + (rig / name).getFullPathName () + "\n")) << info;
    }
}

TEST_F (FileViewRemoveUnusedSamples, NoRemovesNothing)
{
    rig.view->removeUnusedSamples ();
    rig.answer ("NO");
    EXPECT_EQ (test::listFolder (rig.getFolder ()), "a.wav,b.wav,c.wav,kick.wav,notes.txt,prst001.yml,prst002.yml,prst003.yml,sub");
}

TEST_F (FileViewRemoveUnusedSamples, WorksFromTheFolderOnDiskNotTheLastScan)
{
    // the scanned tree still lists nothing: the removal lists the folder itself
    ASSERT_EQ (rig.view->getNumRows (), 1);
    ASSERT_TRUE (test::writeFile (rig / "late.wav"));
    // Preset 4 makes c.wav used after start. Together with late.wav this changes the expected
    // trash from "b.wav,c.wav" to "b.wav,late.wav", which a list kept from start-up could not
    // give.
    ASSERT_TRUE (CardGenerator::writePreset (rig.getFolder (), 4, "Four", { "c.wav" }));
    removeUnusedSamples ();
    EXPECT_EQ (test::listFolder (dataHome / "Trash/files"), "b.wav,late.wav");
}

TEST_F (FileViewRemoveUnusedSamples, AnUnreadablePresetStopsTheRemoval)
{
    // larger than any preset file can be: the reader refuses it
    ASSERT_TRUE ((rig / "prst009.yml").replaceWithText (juce::String::repeatedString ("x", (int) PresetFile::maximumFileSize + 1)));
    // A preset that can't be read might name any of the samples, so one such file is enough to
    // stop the whole removal, even for b.wav and c.wav.
    removeUnusedSamples ();

    const auto box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "Remove Unused Samples Failed");
    EXPECT_TRUE (box.getMessage ().contains ("prst009.yml")) << box.getMessage ();
    EXPECT_EQ (test::listFolder (rig.getFolder ()), "a.wav,b.wav,c.wav,kick.wav,notes.txt,prst001.yml,prst002.yml,prst003.yml,prst009.yml,sub");
    // The trash folder may be missing or present but empty; either way nothing was moved.
    EXPECT_FALSE ((dataHome / "Trash/files").exists () && test::listFolder (dataHome / "Trash/files").isNotEmpty ());
}

TEST_F (FileViewRemoveUnusedSamples, PresetsOutsideTheSlotRangeAndOtherNamesCountForNothing)
{
    ASSERT_TRUE (CardGenerator::writePreset (rig.getFolder (), 200, "Beyond", { "b.wav" }));
    // The text is that of a preset and names b.wav, so only the file's name keeps it from
    // counting. If this or the preset above counted, c.wav alone would be trashed.
    ASSERT_TRUE ((rig / "preset.yml").replaceWithText (CardGenerator::makePresetText (5, "NotAPresetFile", { "b.wav" })));
    removeUnusedSamples ();
    EXPECT_EQ (test::listFolder (dataHome / "Trash/files"), "b.wav,c.wav");
}

// A sample just assigned to the edited preset, not yet saved, is used: the next SAVE names it.
TEST_F (FileViewRemoveUnusedSamples, SamplesOfTheUnsavedEditedPresetAreUsed)
{
    struct Case
    {
        const char* editedSample;   // on channel 2, zone 3 of "edit"
        const char* trashed;
    };
    const Case cases[] = {
        { "", "b.wav,c.wav" },
        { "b.wav", "c.wav" },
        { "C.WAV", "b.wav" },               // any letter case
        { "sub/b.wav", "b.wav,c.wav" },     // another folder's file protects nothing here
    };
    const auto trashFiles = dataHome / "Trash/files";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.editedSample);
        // The indices count from zero, so 1 and 2 are channel 2 and zone 3. The sample is set only
        // in the tree and not on disk, and each case overwrites the sample of the one before.
        ZoneProperties (rig.trees.getZoneTree (1, 2), WrapMode::existingOnly).setSample (c.editedSample);
        removeUnusedSamples ();
        EXPECT_TRUE (rig.boxes.empty ());
        EXPECT_EQ (test::listFolder (trashFiles), c.trashed);

        // the trashed files go back for the next case
        for (const auto& entry : juce::RangedDirectoryIterator (trashFiles, false, "*", juce::File::findFiles))
            ASSERT_TRUE (entry.getFile ().moveFileTo (rig / entry.getFile ().getFileName ()));
        // The files are back in the folder by now, but their info entries are not. Clearing the
        // whole trash lets the next case start without them.
        ASSERT_TRUE ((dataHome / "Trash").deleteRecursively ());
    }
}

#if ! JUCE_WINDOWS
TEST_F (FileViewRemoveUnusedSamples, AFifoOrAHugePresetFileStopsTheRemoval)
{
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a
    // removal that simply opened each preset would hang here.
    test::ScopedFifo fifo (rig / "prst010.yml");
    ASSERT_TRUE (fifo.isValid ());
    ASSERT_TRUE (test::makeSparseFile (rig / "prst011.yml", test::hugeFileSize));
    removeUnusedSamples ();
    EXPECT_FALSE (fifo.wasReleased ()) << "the removal waited on the FIFO";

    const auto box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "Remove Unused Samples Failed");
    // Both names are expected in the same box, so the removal has to go on past the first bad
    // preset and collect the rest before it reports.
    EXPECT_TRUE (box.getMessage ().contains ("prst010.yml")) << box.getMessage ();
    EXPECT_TRUE (box.getMessage ().contains ("prst011.yml")) << box.getMessage ();
    EXPECT_FALSE ((dataHome / "Trash/files").exists () && test::listFolder (dataHome / "Trash/files").isNotEmpty ());
}
#endif

TEST (FileViewOperations, OpenFolderShowsTheFrameworksFolderChooser)
{
    test::FileViewRig rig;
    rig.start ();
    const auto original = rig.trees.app.getMostRecentFolder ();

    // without zenity or kdialog the framework shows its own chooser box
    if (juce::FileChooser::isPlatformDialogAvailable ())
        GTEST_SKIP () << "a platform chooser would open a window of another program";

    // the view's own chooser, told apart by when it answers
    std::optional<juce::File> answered;
    // The capture copies the view's own chooser before the assignment replaces it; without the
    // copy the wrapper would call itself. onChosen is captured by value because the answer arrives
    // after this outer function has returned.
    rig.view->chooseFolder = [&answered, choose = rig.view->chooseFolder] (const juce::File& start, std::function<void (const juce::File&)> onChosen)
    {
        choose (start, [&answered, onChosen] (const juce::File& chosen)
        {
            answered = chosen;
            onChosen (chosen);
        });
    };

    rig.view->openFolder ();
    juce::Component::SafePointer<juce::FileChooserDialogBox> chooser;
    // The chooser box may appear only once messages are handled, so the top-level windows are
    // searched again and again for up to 3000 ms.
    ASSERT_TRUE (test::runMessageLoopUntil ([&chooser]
    {
        for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows (); ++index)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (index)))
                chooser = box;
        return chooser != nullptr;
    }, 3000));
    EXPECT_EQ (chooser->getName (), "Please select the folder to scan as an Assimil8or SD Card...");

    // Result 0 cancels the box. The optional tells "not answered yet" from "answered with an empty
    // file", which is what cancelling gives, and the recent folder must then stay as it was.
    chooser->exitModalState (0);
    ASSERT_TRUE (test::runMessageLoopUntil ([&answered] { return answered.has_value (); }, 3000));
    EXPECT_EQ (*answered, juce::File ());
    EXPECT_EQ (rig.trees.app.getMostRecentFolder (), original);
}
