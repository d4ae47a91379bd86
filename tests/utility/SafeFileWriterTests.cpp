// The one write of the program: a file system that stores fewer bytes than asked (a nearly full
// card), fails a step or has a file in the way never leaves a damaged or half-written target,
// and never a temporary file; a write that went through leaves exactly the bytes meant.
#include <gtest/gtest.h>

#include "SmallFileSystem.h"
#include "TestHelpers.h"
#include "utility/SafeFileWriter.h"

#include <vector>

#if JUCE_LINUX || JUCE_MAC
 #include <sys/stat.h>
#endif

namespace
{
    using Step = SafeFileWriter::Step;

    // The same size and seed give the same bytes in each run, so a failure can be repeated;
    // different seeds tell old content from new.
    juce::MemoryBlock makeBytes (size_t size, int seed)
    {
        juce::MemoryBlock bytes (size);
        juce::Random random (seed);
        for (size_t index = 0; index < size; ++index)
            static_cast<char*> (bytes.getData ())[index] = (char) random.nextInt (256);
        return bytes;
    }

    // A file that is missing gives an empty block, so a comparison with the expected bytes fails
    // instead of the test breaking off.
    juce::MemoryBlock readBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // A folder with one old file and the bytes meant to replace it. At 4096 bytes a page the old
    // file takes one page and the new one two (4096 + 3528), so a single free page holds the start
    // of the new file but not its end.
    struct Fixture
    {
        // The order matters: target is made from folder, and the constructor writes oldBytes to
        // target once all of them exist.
        test::TempFolder folder;
        juce::File target = folder / "prst001.yml";
        juce::MemoryBlock oldBytes = makeBytes (3000, 1);
        juce::MemoryBlock newBytes = makeBytes (7624, 2);

        Fixture () { target.replaceWithData (oldBytes.getData (), oldBytes.getSize ()); }

        // the old file as it was, and nothing beside it
        void expectUntouched () const
        {
            // The bytes show that the target was not touched; the listing, with a single name,
            // shows that no temporary file stayed.
            EXPECT_EQ (readBytes (target), oldBytes);
            EXPECT_EQ (test::listFolder (folder.get ()), "prst001.yml");
        }
    };

    // How a test writes: all at once, or streamed in pieces with a header rewritten at the end
    // (as the WAV writer does).
    struct Way
    {
        const char* name;
        std::function<juce::Result (const juce::File&, const juce::MemoryBlock&)> write;
    };

    // The tests run through these so that a promise of the writer holds for whichever way the
    // bytes reach it.
    const Way ways[] = {
        { "one-shot", [] (const juce::File& target, const juce::MemoryBlock& bytes)
          { return SafeFileWriter::replaceWithData (target, bytes.getData (), bytes.getSize ()); } },
        { "streamed", [] (const juce::File& target, const juce::MemoryBlock& bytes)
          {
              // Needs at least 16 bytes. Zeros hold the place of the header, the rest follows in
              // pieces of up to 1000 bytes (for 7624 bytes seven full ones and one of 608), then
              // the true first 16 bytes go over the zeros. A header rewrite that got lost would
              // leave the zeros and show in the comparison.
              SafeFileWriter writer (target);
              auto& out = writer.getStream ();
              const auto* data = static_cast<const char*> (bytes.getData ());
              out.writeRepeatedByte (0, 16);
              for (size_t offset = 16; offset < bytes.getSize (); offset += 1000)
                  out.write (data + offset, std::min<size_t> (1000, bytes.getSize () - offset));
              out.setPosition (0);
              out.write (data, 16);
              out.setPosition ((juce::int64) bytes.getSize ());
              return writer.commit ();
          } },
        { "owned stream", [] (const juce::File& target, const juce::MemoryBlock& bytes)
          {
              // The stream is destroyed at the end of the inner block, before the commit, so
              // nothing it still held can come too late.
              SafeFileWriter writer (target);
              {
                  auto out = writer.createStream ();
                  out->write (bytes.getData (), bytes.getSize ());
              }
              return writer.commit ();
          } },
    };
}

TEST (SafeFileWriter, AFileSystemThatStoresFewerBytesNeverDamagesTheTarget)
{
    // A freeBytes of -1 sets no limit on the space, a maxBytesPerCall of 0 none on the single
    // call.
    struct Case
    {
        const char* name;
        juce::int64 freeBytes;
        int maxBytesPerCall;
        bool written;
    };
    // 7623 is one byte less than the new file, 7624 exactly its size. The streamed way passes 7640
    // bytes in all, its header twice, and must still fit into 7624: writing over bytes already
    // stored needs no new space.
    const Case cases[] = {
        { "no space at all", 0, 0, false },
        { "one page free", 4096, 0, false },
        { "one byte short", 7623, 0, false },
        { "one page free, stored in small pieces", 4096, 7, false },
        { "exactly enough space", 7624, 0, true },
        { "every call stores 7 bytes", -1, 7, true },
        { "every call stores 1000 bytes, just enough space", 7624, 1000, true },
    };

    for (const auto& way : ways)
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE (juce::String (way.name) + ": " + testCase.name);
            Fixture fixture;
            // A Result cannot be made without a value, and this one must outlive the block in
            // which the write runs.
            juce::Result result = juce::Result::ok ();
            {
                // Ends before the checks, so they read the folder without limits.
                SafeFileWriter::TestFileSystem fileSystem (fixture.folder.get ());
                fileSystem.freeBytes = testCase.freeBytes;
                fileSystem.maxBytesPerCall = testCase.maxBytesPerCall;
                result = way.write (fixture.target, fixture.newBytes);
            }

            EXPECT_EQ (result.wasOk (), testCase.written) << result.getErrorMessage ();
            if (testCase.written)
            {
                EXPECT_EQ (readBytes (fixture.target), fixture.newBytes);
                EXPECT_EQ (test::listFolder (fixture.folder.get ()), "prst001.yml");
            }
            else
            {
                fixture.expectUntouched ();
                // The user must learn which file it was and why: the message names the final file,
                // not the temporary one, and carries the system's text for a full disk.
                EXPECT_TRUE (result.getErrorMessage ().contains (fixture.target.getFullPathName ())) << result.getErrorMessage ();
                EXPECT_TRUE (result.getErrorMessage ().contains ("No space left")) << result.getErrorMessage ();
            }
        }
}

// Looks at the target from within each step, so it checks not just the order but also that the old
// file stays readable under its name until the rename.
TEST (SafeFileWriter, ACommitSyncsTheFileThenRenamesThenSyncsTheFolder)
{
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        Fixture fixture;
        std::vector<Step> steps;
        SafeFileWriter::TestFileSystem fileSystem (fixture.folder.get ());
        // Called before the step is carried out: at the sync and at the rename the target still
        // has the old bytes, and by the sync of the folder the rename has been done.
        fileSystem.onStep = [&] (Step step, const juce::File& target)
        {
            EXPECT_EQ (target, fixture.target);
            // what each step finds: the new bytes in the temporary file until the rename
            EXPECT_EQ (readBytes (fixture.target) == fixture.oldBytes, step != Step::syncFolder);
            steps.push_back (step);
            return true;
        };
        ASSERT_TRUE (way.write (fixture.target, fixture.newBytes).wasOk ());
        // Compared as a whole, so a step that is missing, repeated or out of order fails.
        EXPECT_EQ (steps, (std::vector<Step> { Step::syncFile, Step::rename, Step::syncFolder }));
        EXPECT_EQ (readBytes (fixture.target), fixture.newBytes);
    }
}

// The rename is the dividing line: a failure up to it leaves the old file, a failure after it
// leaves the new one, and the caller is told of a failure in both cases.
TEST (SafeFileWriter, AFailedStepIsReportedAndBeforeTheRenameLeavesTheTargetAsItWas)
{
    for (const auto failing : { Step::syncFile, Step::rename, Step::syncFolder })
    {
        SCOPED_TRACE ((int) failing);
        Fixture fixture;
        SafeFileWriter::TestFileSystem fileSystem (fixture.folder.get ());
        // False makes this one step fail; the steps before it go through.
        fileSystem.onStep = [failing] (Step step, const juce::File&) { return step != failing; };
        const auto result = SafeFileWriter::replaceWithData (fixture.target, fixture.newBytes.getData (), fixture.newBytes.getSize ());
        EXPECT_TRUE (result.failed ());
        EXPECT_TRUE (result.getErrorMessage ().contains ("Input/output error")) << result.getErrorMessage ();
        if (failing == Step::syncFolder)
        {
            // the new file is in place, but not known to be on the disk: still no success
            EXPECT_EQ (readBytes (fixture.target), fixture.newBytes);
            EXPECT_EQ (test::listFolder (fixture.folder.get ()), "prst001.yml");
        }
        else
        {
            fixture.expectUntouched ();
        }
    }
}

TEST (SafeFileWriter, WhatIsInTheWayIsNeverReplacedWhereItMustNotBe)
{
    {
        SCOPED_TRACE ("a file, when existing files are kept");
        Fixture fixture;
        // The writer can be made and filled although the target exists; the refusal comes with the
        // commit. wasTargetInTheWay lets a caller tell this from a failure to write.
        SafeFileWriter writer (fixture.target, SafeFileWriter::Existing::keep);
        writer.write (fixture.newBytes.getData (), fixture.newBytes.getSize ());
        EXPECT_TRUE (writer.commit ().failed ());
        EXPECT_TRUE (writer.wasTargetInTheWay ());
        fixture.expectUntouched ();
    }
    {
        SCOPED_TRACE ("a file that appears while the new one is written");
        test::TempFolder folder;
        const auto target = folder / "sample.wav";
        SafeFileWriter writer (target, SafeFileWriter::Existing::keep);
        writer.write ("new", 3);
        // Created between the first write and the commit, so a check made only when the writer is
        // constructed would miss it and the other file would be lost.
        ASSERT_TRUE (target.replaceWithText ("other"));
        EXPECT_TRUE (writer.commit ().failed ());
        EXPECT_TRUE (writer.wasTargetInTheWay ());
        EXPECT_EQ (target.loadFileAsString (), "other");
        EXPECT_EQ (test::listFolder (folder.get ()), "sample.wav");
    }
    {
        SCOPED_TRACE ("no file, when existing files are kept");
        test::TempFolder folder;
        // Keeping existing files must not stop a write to a free name.
        EXPECT_TRUE (SafeFileWriter::replaceWithText (folder / "new.yml", "text", SafeFileWriter::Existing::keep).wasOk ());
        EXPECT_EQ ((folder / "new.yml").loadFileAsString (), "text");
        EXPECT_EQ (test::listFolder (folder.get ()), "new.yml");
    }
    // A folder is not replaced in either mode, not even an empty one whose loss would cost no
    // file.
    for (const auto existing : { SafeFileWriter::Existing::replace, SafeFileWriter::Existing::keep })
    {
        SCOPED_TRACE ("a folder, empty");
        test::TempFolder folder;
        ASSERT_TRUE ((folder / "prst001.yml").createDirectory ());
        EXPECT_TRUE (SafeFileWriter::replaceWithText (folder / "prst001.yml", "text", existing).failed ());
        EXPECT_TRUE ((folder / "prst001.yml").isDirectory ());
        EXPECT_EQ (test::listFolder (folder.get ()), "prst001.yml");
    }
}

TEST (SafeFileWriter, AWriteThatCannotStartOrIsGivenUpLeavesNothingBehind)
{
    {
        SCOPED_TRACE ("no folder");
        test::TempFolder folder;
        // The missing folder is not created on the way: the listing stays empty.
        const auto result = SafeFileWriter::replaceWithText ((folder / "missing").getChildFile ("prst001.yml"), "text");
        EXPECT_TRUE (result.failed ());
        EXPECT_TRUE (result.getErrorMessage ().contains ((folder / "missing").getChildFile ("prst001.yml").getFullPathName ()));
        EXPECT_EQ (test::listFolder (folder.get ()), "");
    }
    {
        SCOPED_TRACE ("no name");
        // A default juce::File has an empty path, so there is neither a name nor a folder to write
        // to.
        EXPECT_TRUE (SafeFileWriter::replaceWithText (juce::File (), "text").failed ());
    }
    {
        SCOPED_TRACE ("given up, or never committed");
        Fixture fixture;
        {
            // discard removes the temporary file at once, not just when the writer is destroyed.
            SafeFileWriter writer (fixture.target);
            writer.write (fixture.newBytes.getData (), fixture.newBytes.getSize ());
            EXPECT_TRUE (writer.getTemporaryFile ().existsAsFile ());
            writer.discard ();
            EXPECT_FALSE (writer.getTemporaryFile ().exists ());
        }
        {
            // Neither committed nor discarded: the destructor has to clean up. The check after
            // this block covers both writers.
            SafeFileWriter writer (fixture.target);
            writer.write (fixture.newBytes.getData (), fixture.newBytes.getSize ());
        }
        fixture.expectUntouched ();
    }
    {
        SCOPED_TRACE ("a writer that failed takes no more bytes");
        Fixture fixture;
        SafeFileWriter::TestFileSystem fileSystem (fixture.folder.get ());
        fileSystem.freeBytes = 0;
        SafeFileWriter writer (fixture.target);
        // Succeeds although no byte can be stored, since the bytes are still in memory. A caller
        // must therefore not take a true from write as proof; flush and commit bring the failure
        // to light.
        EXPECT_TRUE (writer.write (fixture.newBytes.getData (), fixture.newBytes.getSize ()));   // buffered
        EXPECT_FALSE (writer.flush ());
        // There is room again, but the failure must stick: bytes were lost, and a later write that
        // went through would end in a file with a gap.
        fileSystem.freeBytes = -1;
        EXPECT_FALSE (writer.write ("more", 4));
        EXPECT_TRUE (writer.commit ().failed ());
        fixture.expectUntouched ();
    }
}

TEST (SafeFileWriter, ACopyHoldsTheSourceBytesOrNothing)
{
    test::TempFolder folder;
    const auto source = folder / "source.wav";
    const auto bytes = makeBytes (200000, 3);
    ASSERT_TRUE (source.replaceWithData (bytes.getData (), bytes.getSize ()));
    // The source lies outside the card folder, so the limits below apply to the copy and not to
    // the file being read.
    const auto card = folder / "card";
    ASSERT_TRUE (card.createDirectory ());

    ASSERT_TRUE (SafeFileWriter::copyFile (source, card.getChildFile ("copy.wav")).wasOk ());
    EXPECT_EQ (readBytes (card.getChildFile ("copy.wav")), bytes);

    {
        SafeFileWriter::TestFileSystem fileSystem (card);
        // 65536 of the 200000 bytes fit, so the copy fails after a good part of it was stored.
        fileSystem.freeBytes = 65536;
        EXPECT_TRUE (SafeFileWriter::copyFile (source, card.getChildFile ("full.wav")).failed ());
        fileSystem.freeBytes = -1;
        // 200000 bytes in calls of at most 4093 take 49 calls or more, the last ones with an odd
        // rest, so the copy must go on from where each call stopped.
        fileSystem.maxBytesPerCall = 4093;
        EXPECT_TRUE (SafeFileWriter::copyFile (source, card.getChildFile ("pieces.wav")).wasOk ());
    }
    EXPECT_EQ (readBytes (card.getChildFile ("pieces.wav")), bytes);
    // Neither full.wav nor a temporary file of the failed copy is there.
    EXPECT_EQ (test::listFolder (card), "copy.wav,pieces.wav");

    // a folder is no file to copy
    EXPECT_TRUE (SafeFileWriter::copyFile (card, folder / "folder.wav").failed ());
    EXPECT_FALSE ((folder / "folder.wav").exists ());
}

#if JUCE_LINUX || JUCE_MAC
// A replaced file is in truth a new file under the old name, so the permissions have to be carried
// over before or they would be those of any new file.
TEST (SafeFileWriter, AReplacedFileKeepsItsPermissions)
{
    Fixture fixture;
    // Under the common umask of 022 a new file gets 0644, so 0640 shows that the mode came from
    // the old file.
    ASSERT_EQ (::chmod (fixture.target.getFullPathName ().toRawUTF8 (), 0640), 0);
    ASSERT_TRUE (SafeFileWriter::replaceWithText (fixture.target, "new").wasOk ());
    struct stat status {};
    ASSERT_EQ (::stat (fixture.target.getFullPathName ().toRawUTF8 (), &status), 0);
    // The mask removes the file type, which st_mode holds beside the permissions.
    EXPECT_EQ (status.st_mode & 0777, 0640u);
}
#endif

#if JUCE_LINUX
// A real nearly full card: a write that does not fit leaves the old file, and with room again
// the same write goes through.
TEST (SafeFileWriter, ANearlyFullCardOfARealFileSystem)
{
    test::TempFolder folder;
    const auto card = folder / "card";
    ASSERT_TRUE (card.createDirectory ());
    // 64k is 16 pages of 4096 bytes. Declared after the folder, so the file system is unmounted
    // before the folder is removed.
    const test::ScopedSmallFileSystem fileSystem (card, "size=64k");
    if (! fileSystem.isMounted ())
        GTEST_SKIP () << "no small file system can be mounted here";

    const auto target = card.getChildFile ("prst001.yml");
    const auto oldBytes = makeBytes (3000, 1);
    const auto newBytes = makeBytes (7624, 2);
    ASSERT_TRUE (target.replaceWithData (oldBytes.getData (), oldBytes.getSize ()));

    // one page free: the new file's first 4096 bytes fit, the rest does not
    const auto filler = card.getChildFile ("filler");
    ASSERT_TRUE (test::ScopedSmallFileSystem::fillLeaving (filler, 1));

    // The ways share one card, so each must give back the page it used: a temporary file left by
    // one would show in the listing and take the room of the next.
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        const auto result = way.write (target, newBytes);
        EXPECT_TRUE (result.failed ());
        EXPECT_TRUE (result.getErrorMessage ().contains ("No space left")) << result.getErrorMessage ();
        EXPECT_EQ (readBytes (target), oldBytes);
        EXPECT_EQ (test::listFolder (card), "filler,prst001.yml");
    }

    // The old file stays until the rename, so there must be room for both at once: here two pages
    // for each file of 7624 bytes.
    filler.deleteFile ();
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        EXPECT_TRUE (way.write (target, newBytes).wasOk ());
        EXPECT_EQ (readBytes (target), newBytes);
        EXPECT_EQ (test::listFolder (card), "prst001.yml");
    }
}
#endif
