/*
 * Exercises rename, createFolder, deleteEntry and isSameEntry on real files, with a TempFolder
 * local to each test. The setup steps use ASSERT, so a test stops there rather than judging an
 * operation on a half-built tree. Refusals are backed by reading contents and listing folders,
 * because a failed result alone would not show that nothing was lost or moved. Steps inside a test
 * build on one another: later calls count on what earlier ones created, renamed or deleted.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "file_system/EntryOperations.h"

TEST (EntryOperations, RenameOntoAnExistingEntryIsRefusedAndKeepsBoth)
{
    test::TempFolder folder;
    ASSERT_TRUE ((folder / "a.wav").replaceWithText ("first"));
    ASSERT_TRUE ((folder / "b.wav").replaceWithText ("second"));
    ASSERT_TRUE ((folder / "Empty").createDirectory ());
    ASSERT_TRUE ((folder / "Full").createDirectory ());
    ASSERT_TRUE ((folder / "Full/x.wav").replaceWithText ("inside"));

    // the framework's move would delete the target (a file, or an empty folder) first
    struct Case { const char* from; const char* to; };
    // The four pairs are file onto file, file onto empty folder, folder onto empty folder and
    // folder onto file. No pair may change the disk, as the later ones reuse the same entries.
    for (const auto& c : { Case { "a.wav", "b.wav" }, Case { "a.wav", "Empty" }, Case { "Full", "Empty" }, Case { "Full", "b.wav" } })
    {
        const auto result = EntryOperations::rename (folder / c.from, c.to);
        EXPECT_TRUE (result.failed ()) << c.from << " -> " << c.to;
        // The message is checked too, so that a rename failing for an unrelated reason does not
        // pass as a refusal.
        EXPECT_TRUE (result.getErrorMessage ().contains ("already exists")) << result.getErrorMessage ();
    }

    EXPECT_EQ ((folder / "a.wav").loadFileAsString (), "first");
    EXPECT_EQ ((folder / "b.wav").loadFileAsString (), "second");
    EXPECT_TRUE ((folder / "Empty").isDirectory ());
    EXPECT_EQ ((folder / "Full/x.wav").loadFileAsString (), "inside");
    // The expected string puts b.wav before Empty, an order that ignores case, and it names direct
    // children only: x.wav inside Full does not appear.
    EXPECT_EQ (test::listFolder (folder.get ()), "a.wav,b.wav,Empty,Full");
}

TEST (EntryOperations, CaseOnlyRenameKeepsTheFileAndLeavesNoTemporary)
{
    test::TempFolder folder;
    ASSERT_TRUE ((folder / "kick.wav").replaceWithText ("kick"));
    ASSERT_TRUE ((folder / "pads").createDirectory ());
    ASSERT_TRUE ((folder / "pads/p.wav").replaceWithText ("pad"));

    // On a file system that ignores case the new name already resolves to the source itself, so a
    // plain "target exists" test would wrongly refuse this rename.
    ASSERT_TRUE (EntryOperations::rename (folder / "kick.wav", "Kick.wav").wasOk ());
    ASSERT_TRUE (EntryOperations::rename (folder / "pads", "PADS").wasOk ());

    // The listing shows the spelling stored on disk. Opening Kick.wav would also succeed on a file
    // system that ignores case if the rename had done nothing, so the reads below cannot prove it
    // alone.
    EXPECT_EQ (test::listFolder (folder.get ()), "Kick.wav,PADS");
    EXPECT_EQ ((folder / "Kick.wav").loadFileAsString (), "kick");
    EXPECT_EQ ((folder / "PADS/p.wav").loadFileAsString (), "pad");
}

TEST (EntryOperations, CaseOnlyRenameOntoAnotherEntryOfThatSpellingIsRefused)
{
    // A file system that keeps case can hold both spellings: they are two files.
    test::TempFolder folder;
    ASSERT_TRUE ((folder / "kick.wav").replaceWithText ("lower"));
    ASSERT_TRUE ((folder / "Kick.wav").replaceWithText ("upper"));
    // Where case is ignored, the second write above lands in the same file, so kick.wav reads
    // "upper" and there are no two entries to tell apart.
    if (! (folder / "kick.wav").existsAsFile () || (folder / "kick.wav").loadFileAsString () != "lower")
        GTEST_SKIP () << "the temporary folder's file system ignores case";

    EXPECT_TRUE (EntryOperations::rename (folder / "kick.wav", "Kick.wav").failed ());
    EXPECT_EQ ((folder / "kick.wav").loadFileAsString (), "lower");
    EXPECT_EQ ((folder / "Kick.wav").loadFileAsString (), "upper");
}

TEST (EntryOperations, RenameMovesOnlyWithinTheFolder)
{
    test::TempFolder folder;
    ASSERT_TRUE ((folder / "sub").createDirectory ());
    ASSERT_TRUE ((folder / "sub/a.wav").replaceWithText ("a"));

    // Two names climb out of the folder, one is empty, one reaches into a subfolder, and one holds
    // a character that Windows forbids in file names.
    for (const auto* name : { "../a.wav", "..", "", "x/y.wav", "a?.wav" })
        EXPECT_TRUE (EntryOperations::rename (folder / "sub/a.wav", name).failed ()) << name;
    // Both levels are listed: a.wav must still be in sub, and "../a.wav" must not have put it
    // beside sub.
    EXPECT_EQ (test::listFolder (folder / "sub"), "a.wav");
    EXPECT_EQ (test::listFolder (folder.get ()), "sub");

    ASSERT_TRUE (EntryOperations::rename (folder / "sub/a.wav", "b.wav").wasOk ());
    EXPECT_EQ ((folder / "sub/b.wav").loadFileAsString (), "a");
    // The target exists here but is the source itself, so this counts as success and not as a
    // clash.
    EXPECT_TRUE (EntryOperations::rename (folder / "sub/b.wav", "b.wav").wasOk ());
    EXPECT_TRUE (EntryOperations::rename (folder / "sub/gone.wav", "c.wav").failed ());
}

TEST (EntryOperations, CreateFolderRefusesBadNamesAndExistingEntries)
{
    test::TempFolder folder;
    ASSERT_TRUE ((folder / "taken.wav").replaceWithText ("x"));

    EXPECT_TRUE (EntryOperations::createFolder (folder.get (), "Kicks").wasOk ());
    EXPECT_TRUE ((folder / "Kicks").isDirectory ());

    // Kicks fails only because the call above created it, so the order matters; taken.wav shows
    // that a file blocks a folder of the same name. On POSIX systems JUCE takes a leading ~ as the
    // start of an absolute path, so "~x" joined to the parent would not stay inside it.
    for (const auto* name : { "Kicks", "taken.wav", "", "..", "a/b", "~x" })
        EXPECT_TRUE (EntryOperations::createFolder (folder.get (), name).failed ()) << name;
    EXPECT_EQ ((folder / "taken.wav").loadFileAsString (), "x");
    EXPECT_EQ (test::listFolder (folder.get ()), "Kicks,taken.wav");
    // The name is acceptable, so the failure comes from the parent: a missing one is reported and
    // not created along the way.
    EXPECT_TRUE (EntryOperations::createFolder (folder / "missing", "x").failed ());
}

TEST (EntryOperations, DeleteRemovesFilesAndEmptyFoldersOnlyAndSaysWhy)
{
    test::TempFolder folder;
    ASSERT_TRUE ((folder / "a.wav").replaceWithText ("a"));
    ASSERT_TRUE ((folder / "Empty").createDirectory ());
    ASSERT_TRUE ((folder / "Full").createDirectory ());
    // A hidden file is the only content, so an emptiness check that skips hidden entries would
    // take this folder for an empty one.
    ASSERT_TRUE ((folder / "Full/.hidden").replaceWithText ("h"));

    EXPECT_TRUE (EntryOperations::deleteEntry (folder / "a.wav").wasOk ());
    EXPECT_TRUE (EntryOperations::deleteEntry (folder / "Empty").wasOk ());

    const auto full = EntryOperations::deleteEntry (folder / "Full");
    EXPECT_TRUE (full.failed ());
    EXPECT_TRUE (full.getErrorMessage ().contains ("not empty")) << full.getErrorMessage ();
    EXPECT_EQ ((folder / "Full/.hidden").loadFileAsString (), "h");

    // The file went in the first delete of this test; deleting what is no longer there is a
    // failure, not a silent success.
    EXPECT_TRUE (EntryOperations::deleteEntry (folder / "a.wav").failed ());
    EXPECT_EQ (test::listFolder (folder.get ()), "Full");
}

TEST (EntryOperations, SameEntryThroughLinksAndSpellings)
{
    test::TempFolder folder;
    ASSERT_TRUE ((folder / "a.wav").replaceWithText ("a"));
    ASSERT_TRUE ((folder / "b.wav").replaceWithText ("b"));
    // The link sits inside the folder it points to, so link/a.wav is a second path to the very
    // same a.wav.
    ASSERT_TRUE (folder.get ().createSymbolicLink (folder / "link", true));

    EXPECT_TRUE (EntryOperations::isSameEntry (folder / "a.wav", folder / "link/a.wav"));
    EXPECT_FALSE (EntryOperations::isSameEntry (folder / "a.wav", folder / "b.wav"));
    EXPECT_FALSE (EntryOperations::isSameEntry (folder / "a.wav", folder / "missing.wav"));
    // Nothing on disk can identify a missing entry, yet equal paths still count as the same entry.
    EXPECT_TRUE (EntryOperations::isSameEntry (folder / "missing.wav", folder / "missing.wav"));
}
