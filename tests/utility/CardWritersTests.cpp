// Every writer of the program on a card that stores fewer bytes than asked: nothing of the card
// changes (the old files keep their bytes, nothing is renamed, no temporary file stays) and the
// writer reports the failure; a card that takes each write in small pieces still gets every
// byte; and each file put in place is on the disk before its rename, its folder after it.
#include <gtest/gtest.h>

#include "SmallFileSystem.h"
#include "TestHelpers.h"
#include "app/ValueTreeFile.h"
#include "assimil8or/midi_setup/MidiSetupFile.h"
#include "assimil8or/midi_setup/MidiSetupProperties.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/preset/PresetFile.h"
#include "audio/ApplicationTrees.h"
#include "audio/AudioFixtures.h"
#include "audio/SampleManager.h"
#include "file_system/EntryOperations.h"
#include "file_system/Trash.h"
#include "gui/editor/PresetImportExport.h"
#include "support/CardGenerator.h"
#include "utility/SafeFileWriter.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace
{
    // The application's trees with the card folder, the edit manager and the sample cache, and a
    // folder outside the card for dropped files and archives.
    struct Rig
    {
        // The managers work on the trees' root, so the trees must be built first, which the order
        // of the members below ensures. A rig belongs to one run of one writer: the tests build a
        // new one for each run, so no run sees the files or model changes of another.
        Rig ()
        {
            editManager.init (trees.root, trees.getEditPresetTree ());
            sampleManager.init (trees.root);
        }

        // An empty name gives the card folder itself, which the trash writer below passes as its
        // last argument.
        juce::File card (const juce::String& name) const { return trees.folder.get ().getChildFile (name); }
        juce::File outside (const juce::String& name) const { return outsideFolder.get ().getChildFile (name); }
        // Made anew from the trees on each call, so a check after a write reads the zone as it is
        // then, not a copy from before.
        ZoneProperties zone (int channel, int zoneIndex) const
        {
            return ZoneProperties (trees.getZoneTree (channel, zoneIndex), WrapMode::existingOnly);
        }

        // Members are built from top to bottom and destroyed from bottom to top: the managers go
        // before the trees they were initialised with, and both temporary folders outlive them.
        test::TempFolder outsideFolder;
        test::ApplicationTrees trees;
        EditManager editManager;
        SampleManager sampleManager;
    };

    // The same value fills each sample of each channel, so two files of equal shape but different
    // values differ in their bytes; the archive case needs that. A failed ASSERT leaves this
    // function but not the test that called it.
    void writeWav (const juce::File& file, int numChannels, int numSamples, float value, int bits = 16)
    {
        ASSERT_TRUE (file.getParentDirectory ().createDirectory ());
        ASSERT_TRUE (test::writeAudioFile (file, test::AudioKind::wav,
                                           test::constantChannels (std::vector<float> ((size_t) numChannels, value), numSamples), 44100.0, bits));
    }

    void writeText (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (test::writeFile (file, text));
    }

    // Every entry below the folder, hidden ones included, with the bytes of each file (held as
    // std::string: the framework's blocks hand memcpy and memcmp a null pointer when empty).
    using Entries = std::map<juce::String, std::string>;

    // Keys are paths relative to the folder, so snapshots of two different temporary folders can
    // be compared. A folder is an entry with no bytes: a folder left behind therefore counts as a
    // change, while an empty folder and an empty file of the same name look alike.
    Entries snapshot (const juce::File& folder)
    {
        Entries entries;
        const std::filesystem::path base (folder.getFullPathName ().toStdString ());
        for (const auto& entry : std::filesystem::recursive_directory_iterator (base))
        {
            const juce::File file (juce::String (entry.path ().string ()));
            juce::MemoryBlock bytes;
            if (entry.is_regular_file ())
                file.loadFileAsData (bytes);
            entries[juce::String (entry.path ().lexically_relative (base).generic_string ())] =
                bytes.isEmpty () ? std::string () : std::string (static_cast<const char*> (bytes.getData ()), bytes.getSize ());
        }
        return entries;
    }

    // Lists sizes, not contents: when a comparison fails and both lists read the same, some file
    // changed its bytes but kept its length.
    juce::String describe (const Entries& entries)
    {
        juce::StringArray lines;
        for (const auto& [name, bytes] : entries)
            lines.add (name + " (" + juce::String ((int) bytes.size ()) + " bytes)");
        return lines.joinIntoString ("\n");
    }

    // Turns a bool into the convention of Writer::write, where an empty text means success.
    juce::String failedUnless (bool written)
    {
        return written ? juce::String () : "the write was reported as failed";
    }

    // One row of the table the tests run through. The functions keep no state of their own; what
    // prepare sets up reaches write through the Rig. The text from write is the only sign of
    // success or failure the tests look at, so a writer with several ways to report a failure must
    // join them into it. A juce::Result fits directly: its message is empty when ok and never
    // empty when failed.
    struct Writer
    {
        const char* name;
        // the card as the writer finds it
        std::function<void (Rig&)> prepare;
        // writes; what the caller is told of a failure (empty when it succeeded)
        std::function<juce::String (Rig&)> write;
        // what else must be as it was after a failure
        std::function<void (Rig&)> expectModelAsBefore = {};
    };

    // Another name and other samples than writePreset uses, so an old file that was replaced or
    // partly overwritten cannot pass for the old one.
    const juce::String oldPresetText = CardGenerator::makePresetText (1, "Bass", { "kick.wav", "snare.wav" });

    // 64 zones with samples of long names: a preset file of more than one page
    juce::StringArray manySamples ()
    {
        // The names alone come to 2486 characters (10 of 38, 54 of 39). More than one page matters
        // on the real small card: with a single page needed, "one page too few" would be the same
        // run as "no page free".
        juce::StringArray names;
        for (int index = 0; index < 64; ++index)
            names.add ("a sample with a rather long name " + juce::String (index) + ".wav");
        return names;
    }

    // Goes through parseText first, so that the writer has a whole preset in its model to write
    // out.
    juce::String writePreset (const juce::File& file)
    {
        PresetFile writer;
        writer.parseText (CardGenerator::makePresetText (1, "Lead", manySamples ()));
        return failedUnless (writer.write (file));
    }

    // A failure can show in two ways: the call returns false, or it returns true and lists the
    // file as unusable. Both must give a text that is not empty; an empty list joins to an empty
    // text and so means success.
    juce::String dropSample (Rig& rig, const juce::File& file)
    {
        juce::StringArray unusable;
        if (! rig.editManager.assignSamples (0, 0, { file.getFullPathName () }, &unusable))
            return "refused";
        return unusable.joinIntoString ("\n");
    }

    // After a failed drop the zone must not name a sample that never reached the card.
    void expectNoSampleInZone (Rig& rig)
    {
        EXPECT_EQ (rig.zone (0, 0).getSample (), "");
    }

    // A new writer of the program gets a row here and is then covered by the tests below. It must
    // store the same number of bytes on each fresh rig, since the count measured on one rig sets
    // the limit for others. Anything it needs but does not write itself belongs in prepare, which
    // runs before the limits and the first snapshot; sources go outside the card when their bytes
    // are not part of the card.
    const Writer writers[] = {
        { "preset file (SAVE, slot paste, export of settings)",
          [] (Rig& rig) { writeText (rig.card ("prst001.yml"), oldPresetText); },
          [] (Rig& rig) { return writePreset (rig.card ("prst001.yml")); } },

        { "MIDI setup",
          [] (Rig& rig) { writeText (rig.card ("midi1.yml"), "Midi:\r\n  Receive Channel : 3\r\n"); },
          [] (Rig& rig) { return failedUnless (MidiSetupFile ().write (rig.card ("midi1.yml"), MidiSetupProperties ().getValueTree ())); } },

        { "settings file",
          [] (Rig& rig) { writeText (rig.card ("app.properties"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PersistentRoot kept=\"1\"/>\r\n"); },
          [] (Rig& rig)
          {
              juce::ValueTree tree ("PersistentRoot");
              ValueTreeFile settings;
              settings.init (tree, rig.card ("app.properties"));
              // Set after init, so the tree to be saved differs from the file's old content. With
              // 6000 characters the new file is longer than a page of 4096 bytes.
              tree.setProperty ("changed", juce::String::repeatedString ("x", 6000), nullptr);
              return failedUnless (settings.save ());
          } },

        { "zip export",
          [] (Rig& rig)
          {
              writeWav (rig.card ("kick.wav"), 1, 3000, 0.25f);
              // The zone names the sample so that the export has a file to pack besides the
              // settings. The old Kit.zip need not be a real archive: it only has to keep its
              // bytes when the export fails.
              rig.zone (0, 0).setSample ("kick.wav");
              writeText (rig.card ("Kit.zip"), "the archive exported before");
          },
          [] (Rig& rig)
          {
              PresetImportExport importExport (rig.trees.root);
              return importExport.exportZip (rig.card ("Kit.zip")).result.getErrorMessage ();
          } },

        { "sample unpacked from an archive",
          [] (Rig& rig)
          {
              // The card and the archive hold a kick.wav of the same length with different samples
              // (0.25 and -0.5), so unpacking has to replace a file, not merely find it there
              // already. The archive lies outside the card and takes none of its space.
              writeWav (rig.card ("kick.wav"), 1, 3000, 0.25f);
              writeWav (rig.outside ("kick.wav"), 1, 3000, -0.5f);
              juce::ZipFile::Builder builder;
              builder.addFile (rig.outside ("kick.wav"), 9, "kick.wav");
              juce::MemoryOutputStream zip;
              ASSERT_TRUE (builder.writeToStream (zip, nullptr));
              ASSERT_TRUE (rig.outside ("Kit.zip").replaceWithData (zip.getData (), zip.getDataSize ()));
          },
          [] (Rig& rig)
          {
              PresetImportExport importExport (rig.trees.root);
              auto zipImport = importExport.readZip (rig.outside ("Kit.zip"));
              // A sample that could not be unpacked is told in a note, so the notes are searched
              // before the overall result is asked. Notes with another beginning do not count as a
              // failure here.
              const auto report = importExport.unpackZip (*zipImport, PresetImportExport::DifferentFiles::replace);
              for (const auto& note : report.notes)
                  if (note.startsWith ("'kick.wav' was not unpacked"))
                      return note;
              return report.result.getErrorMessage ();
          } },

        { "dropped WAV copied into the card",
          [] (Rig& rig) { writeWav (rig.outside ("drop.wav"), 2, 45093, 0.25f); },
          [] (Rig& rig) { return dropSample (rig, rig.outside ("drop.wav")); },
          expectNoSampleInZone },

        { "dropped AIFF converted into the card",
          [] (Rig& rig)
          {
              // The card already has a drop.wav with other content, so the conversion meets a
              // taken name. That file must keep its bytes when the conversion fails.
              ASSERT_TRUE (test::writeAudioFile (rig.outside ("drop.aif"), test::AudioKind::aiff, test::constantChannels ({ 0.25f }, 5000)));
              writeWav (rig.card ("drop.wav"), 1, 100, 0.5f);
          },
          [] (Rig& rig) { return dropSample (rig, rig.outside ("drop.aif")); },
          expectNoSampleInZone },

        { "unplayable WAV converted in place",
          [] (Rig& rig) { writeWav (rig.card ("float.wav"), 1, 4000, 0.25f, 32); },
          [] (Rig& rig)
          {
              // Source and target are the same file: were it overwritten directly, a full card
              // would cost the only copy of the sample.
              const auto result = rig.trees.audioManager.convertToAssimil8orWav (rig.card ("float.wav"), rig.card ("float.wav"));
              return failedUnless (result == AudioManager::WriteResult::written);
          } },

        { "found file copied to a missing sample's name",
          [] (Rig& rig) { writeWav (rig.outside ("found.wav"), 1, 4000, 0.25f); },
          [] (Rig& rig) { return EntryOperations::copyToNewFile (rig.outside ("found.wav"), rig.card ("missing.wav")).getErrorMessage (); } },

        { "stereo split",
          [] (Rig& rig)
          {
              // Two targets from one call. With one byte too few the first half can fit whole and
              // the second not; even then both old halves must be back or untouched, not one new
              // and one old.
              writeWav (rig.card ("pad.wav"), 2, 3000, 0.25f);
              writeText (rig.card ("pad-L.wav"), "old left");
              writeText (rig.card ("pad-R.wav"), "old right");
          },
          [] (Rig& rig) { return failedUnless (rig.trees.audioManager.splitStereoFile (rig.card ("pad.wav")) == AudioManager::WriteResult::written); } },

        { "mono mix-down",
          [] (Rig& rig)
          {
              writeWav (rig.card ("pad.wav"), 2, 3000, 0.25f);
              writeText (rig.card ("pad-mono.wav"), "old mono");
          },
          [] (Rig& rig) { return failedUnless (rig.trees.audioManager.convertToMono (rig.card ("pad.wav")) == AudioManager::WriteResult::written); } },

       #if JUCE_LINUX || JUCE_BSD
        { "trash info file",
          [] (Rig& rig)
          {
              // The trash folders exist before the first snapshot, so what the move adds is the
              // info file and the moved sample. When the info file cannot be written, old.wav must
              // still be in its place.
              writeWav (rig.card ("old.wav"), 1, 100, 0.25f);
              ASSERT_TRUE (rig.card (".Trash-test/files").createDirectory ());
              ASSERT_TRUE (rig.card (".Trash-test/info").createDirectory ());
          },
          [] (Rig& rig) { return Trash::moveIntoTrash (rig.card ("old.wav"), rig.card (".Trash-test"), rig.card ("")).getErrorMessage (); } },
       #endif
    };

    // The bytes a writer stores when nothing stops it.
    juce::int64 measureBytesWritten (const Writer& writer)
    {
        // The file system counts freeBytes down as bytes are stored, so the difference to the
        // start is what was written. The start value, 2 to the power of 40, is far more than these
        // writers need. EXPECT and not ASSERT, because ASSERT cannot be used in a function that
        // returns a value.
        Rig rig;
        writer.prepare (rig);
        constexpr juce::int64 plenty = (juce::int64) 1 << 40;
        SafeFileWriter::TestFileSystem fileSystem (rig.trees.folder.get ());
        fileSystem.freeBytes = plenty;
        EXPECT_EQ (writer.write (rig), "");
        return plenty - fileSystem.freeBytes.load ();
    }
}

// Measures the need of each writer on a rig of its own, then repeats the same write on fresh rigs
// with less room than that.
TEST (CardWriters, NothingChangesAndTheFailureIsReported)
{
    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.name);
        const auto needed = measureBytesWritten (writer);
        // Also guards the limits below: with nothing written, needed - 1 would be -1, which means
        // no limit.
        ASSERT_GT (needed, 0) << "the writer wrote nothing";

        // Fails at the first byte, midway and at the very last byte. For a need of 7624 bytes the
        // limits are 0, 3812 and 7623.
        for (const auto freeBytes : { (juce::int64) 0, needed / 2, needed - 1 })
        {
            SCOPED_TRACE ("free bytes: " + juce::String (freeBytes) + " of " + juce::String (needed));
            Rig rig;
            writer.prepare (rig);
            // Taken after prepare, so the files it made count as the old state.
            const auto before = snapshot (rig.trees.folder.get ());

            juce::String reported;
            {
                // The limit covers the write alone: prepare has run without it, and it is gone
                // before the card is read again.
                SafeFileWriter::TestFileSystem fileSystem (rig.trees.folder.get ());
                fileSystem.freeBytes = freeBytes;
                reported = writer.write (rig);
            }

            EXPECT_NE (reported, "") << "the failure was not reported";
            const auto after = snapshot (rig.trees.folder.get ());
            // One comparison covers old files changed, files renamed or lost and temporary files
            // left over, since each of these alters a key or its bytes.
            EXPECT_TRUE (after == before) << "before:\n" << describe (before) << "\nafter:\n" << describe (after);
            if (writer.expectModelAsBefore)
                writer.expectModelAsBefore (rig);
        }
    }
}

// Runs the writer once without and once with the small pieces, and compares the two cards. A
// writer that took a short write for a complete one would lose bytes here.
TEST (CardWriters, ACardThatTakesEachWriteInSmallPiecesGetsEveryByte)
{
    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.name);
        Rig plain;
        writer.prepare (plain);
        ASSERT_EQ (writer.write (plain), "");

        Rig pieces;
        writer.prepare (pieces);
        {
            SafeFileWriter::TestFileSystem fileSystem (pieces.trees.folder.get ());
            // At most 7 bytes are stored per call, so even a short header takes several calls.
            fileSystem.maxBytesPerCall = 7;
            ASSERT_EQ (writer.write (pieces), "");
        }

        // the same files with the same bytes, but for what records the time of writing
        auto written = snapshot (pieces.trees.folder.get ());
        auto expected = snapshot (plain.trees.folder.get ());
        // Erasing gives the iterator to the next entry, so the loop advances by hand. Both
        // snapshots are filtered alike; for the archives and trash infos this test checks just
        // that the write succeeded.
        for (auto* entries : { &written, &expected })
            for (auto it = entries->begin (); it != entries->end ();)
                it = it->first.endsWith (".zip") || it->first.endsWith (".trashinfo") ? entries->erase (it) : std::next (it);
        EXPECT_TRUE (written == expected) << "written:\n" << describe (written) << "\nexpected:\n" << describe (expected);
    }
}

// Records the steps while the writer runs and checks their order afterwards. Without the sync
// before the rename, a power cut could leave the new name on a file whose bytes never reached the
// disk.
TEST (CardWriters, EachFileIsSyncedBeforeItsRenameAndItsFolderAfter)
{
    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.name);
        Rig rig;
        writer.prepare (rig);
        // Declared outside the block, because the callback refers to it for as long as the file
        // system lives.
        std::vector<std::pair<SafeFileWriter::Step, juce::File>> steps;
        {
            SafeFileWriter::TestFileSystem fileSystem (rig.trees.folder.get ());
            fileSystem.onStep = [&steps] (SafeFileWriter::Step step, const juce::File& target)
            {
                steps.emplace_back (step, target);
                // True lets the step go ahead; false would make it fail.
                return true;
            };
            ASSERT_EQ (writer.write (rig), "");
        }

        // one (sync, rename, sync folder) per file written, one file after the other
        ASSERT_FALSE (steps.empty ());
        // A writer of two files, such as the stereo split, gives six steps: 0 to 2 for the first
        // file, 3 to 5 for the second. Steps of two files mixed together would fail the checks
        // below.
        ASSERT_EQ (steps.size () % 3, 0u);
        for (size_t index = 0; index < steps.size (); index += 3)
        {
            EXPECT_EQ (steps[index].first, SafeFileWriter::Step::syncFile);
            EXPECT_EQ (steps[index + 1].first, SafeFileWriter::Step::rename);
            EXPECT_EQ (steps[index + 2].first, SafeFileWriter::Step::syncFolder);
            // The steps name the final file, not the temporary one or the folder, so the three can
            // be matched by it.
            EXPECT_EQ (steps[index + 1].second, steps[index].second);
            EXPECT_EQ (steps[index + 2].second, steps[index].second);
            EXPECT_TRUE (steps[index].second.existsAsFile ()) << steps[index].second.getFullPathName ();
        }
    }
}

#if JUCE_LINUX
// The same on a real nearly full card, where one can be mounted: full, and with all the pages
// free but the last one the writer needs.
TEST (CardWriters, ARealNearlyFullCardKeepsItsFilesAndTheFailureIsReported)
{
    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.name);
        // the pages of the files the writer makes or changes (a file it only moves takes none)
        const auto pageSize = test::ScopedSmallFileSystem::pageSize;
        // Found by comparing contents, not names: a file whose bytes were on the card before,
        // under any name, was moved and needs no new page. Sizes are rounded up to whole pages;
        // with 4096 bytes a page, 7624 bytes take (7624 + 4095) / 4096 = 2. Folders have no bytes
        // and add 0.
        juce::int64 neededPages = 0;
        {
            Rig rig;
            writer.prepare (rig);
            const auto before = snapshot (rig.trees.folder.get ());
            ASSERT_EQ (writer.write (rig), "");
            const auto existedBefore = [&before] (const std::string& bytes)
            { return std::any_of (before.begin (), before.end (), [&bytes] (const auto& entry) { return entry.second == bytes; }); };
            for (const auto& [name, bytes] : snapshot (rig.trees.folder.get ()))
                if (! existedBefore (bytes))
                    neededPages += ((juce::int64) bytes.size () + pageSize - 1) / pageSize;
        }
        // Keeps the number of free pages below from becoming negative.
        ASSERT_GT (neededPages, 0);
        const auto mostPagesThatDoNotFit = (int) neededPages - 1;

        for (const auto freePages : { 0, mostPagesThatDoNotFit })
        {
            SCOPED_TRACE ("free pages: " + juce::String (freePages));
            Rig rig;
            // Mounted before prepare, because a mount hides what the folder held until then.
            // Declared after the rig, so it is gone before the rig removes its folders.
            const test::ScopedSmallFileSystem fileSystem (rig.trees.folder.get (), "size=4m");
            if (! fileSystem.isMounted ())
                GTEST_SKIP () << "no small file system can be mounted here";
            writer.prepare (rig);
            // Filled last, so the free pages are those the writer finds. The filler is in both
            // snapshots and must stay unchanged as well.
            ASSERT_TRUE (test::ScopedSmallFileSystem::fillLeaving (rig.card ("filler"), freePages));
            const auto before = snapshot (rig.trees.folder.get ());

            EXPECT_NE (writer.write (rig), "") << "the failure was not reported";
            const auto after = snapshot (rig.trees.folder.get ());
            EXPECT_TRUE (after == before) << "before:\n" << describe (before) << "\nafter:\n" << describe (after);
            if (writer.expectModelAsBefore)
                writer.expectModelAsBefore (rig);
        }
    }
}
#endif
