/*
 * Checks how the edited preset goes out to a zip archive or a single preset file, and how it comes
 * back in. The fixture supplies the application's trees with one temporary folder as the card and
 * a second one for archives and export targets. A test puts files on the disk, names samples in
 * zones or builds an archive by hand, runs the export or import, and then compares folder
 * listings, notes and the edited preset with what it expects. An archive comes in by two steps:
 * readZip looks at it and names the card files that differ, and unpackZip then writes the samples
 * and takes over the preset. Listings take in hidden files, so leftovers of a failed step show up
 * as well.
 */
#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "TestHelpers.h"
#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetFile.h"
#include "audio/ApplicationTrees.h"
#include "audio/AudioFixtures.h"
#include "audio/SampleManager.h"
#include "gui/editor/PresetImportExport.h"
#include "support/CardGenerator.h"

#include <filesystem>
#include <vector>

namespace
{
    // Lists compare as one text, so that a failure shows them.
    juce::String joined (const juce::StringArray& strings)
    {
        // An empty list joins to an empty text, which is why some tests compare with a plain empty
        // string or an empty StringArray.
        return strings.joinIntoString ("\n");
    }

    // The name may hold several parts, such as "drums/snare.wav". An absolute name would replace
    // the folder altogether, as getChildFile then returns that path itself.
    juce::File operator/ (const juce::File& folder, const juce::String& name)
    {
        return folder.getChildFile (name);
    }

    // One archive member as text. The name goes into the archive exactly as written here, so tests
    // can store names that no ordinary folder would give.
    struct ZipEntryText
    {
        juce::String name;
        juce::String content;
    };

    // The builder owns the stream and reads it only in writeToStream. The stream therefore copies
    // the text (the last argument, true), as the entry may be gone by then. Level 9 makes it a
    // deflated entry.
    void addText (juce::ZipFile::Builder& builder, const ZipEntryText& entry)
    {
        builder.addEntry (new juce::MemoryInputStream (entry.content.toRawUTF8 (), entry.content.getNumBytesAsUTF8 (), true), 9,
                          entry.name, juce::Time::getCurrentTime ());
    }

    // Builds the archive in memory. Entries keep the order of the list, which matters to tests
    // about the first preset, and whatever addMore adds comes after them.
    juce::MemoryBlock makeZip (const std::vector<ZipEntryText>& entries, const std::function<void (juce::ZipFile::Builder&)>& addMore = {})
    {
        juce::ZipFile::Builder builder;
        for (const auto& entry : entries)
            addText (builder, entry);
        if (addMore)
            addMore (builder);
        juce::MemoryOutputStream out;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
        // function that returns one.
        EXPECT_TRUE (builder.writeToStream (out, nullptr));
        return out.getMemoryBlock ();
    }

    // Creates the parent folder too, so a test can name a target such as in/evil.zip straight
    // away. A failed ASSERT leaves only this helper; the calling test goes on.
    void writeZip (const juce::File& file, const std::vector<ZipEntryText>& entries, const std::function<void (juce::ZipFile::Builder&)>& addMore = {})
    {
        ASSERT_TRUE (file.getParentDirectory ().createDirectory ());
        const auto zip = makeZip (entries, addMore);
        ASSERT_TRUE (file.replaceWithData (zip.getData (), zip.getSize ()));
    }

    // The entries of an archive as the framework's reader sees them, in archive order.
    std::vector<ZipEntryText> readZipEntries (const juce::File& file)
    {
        std::vector<ZipEntryText> entries;
        juce::ZipFile zip (file);
        for (int index = 0; index < zip.getNumEntries (); ++index)
        {
            // An entry that can't be opened stays in the list with empty content, so the positions
            // still match the archive's. The content is decoded as text, so samples have to be
            // compared by their bytes elsewhere.
            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
            entries.push_back ({ zip.getEntry (index)->filename, in != nullptr ? in->readEntireStreamAsString () : juce::String () });
        }
        return entries;
    }

    juce::StringArray namesOf (const std::vector<ZipEntryText>& entries)
    {
        juce::StringArray names;
        for (const auto& entry : entries)
            names.add (entry.name);
        return names;
    }

    // Every entry below 'folder', hidden ones and links included (links not followed), as
    // relative paths, sorted: temporary files and folders cannot hide from it.
    juce::StringArray listTree (const juce::File& folder)
    {
        juce::StringArray names;
        // The iterator throws if the folder does not exist, so callers pass folders that are
        // there. generic_string gives forward slashes on every platform, as the expected lists
        // have them.
        const std::filesystem::path base (folder.getFullPathName ().toStdString ());
        for (const auto& entry : std::filesystem::recursive_directory_iterator (base))
            names.add (juce::String (entry.path ().lexically_relative (base).generic_string ()));
        // Sorting minds the case, so capitals come first: "Bass.wav" stands before "drums".
        // Expected lists must be written in that order.
        names.sort (false);
        return names;
    }

    // Matches the start of a note up to "was not", which covers both "was not unpacked" and "was
    // not imported". The quotes make the whole name count: asking for "x.wav" does not find a note
    // about "a/./x.wav".
    bool containsNoteAbout (const juce::StringArray& notes, const juce::String& storedName)
    {
        for (const auto& note : notes)
            if (note.startsWith ("'" + storedName + "' was not"))
                return true;
        return false;
    }

    juce::String presetText (int number, const juce::String& name, const juce::StringArray& samples = {})
    {
        return CardGenerator::makePresetText (number, name, samples);
    }

    // Shared ground for the tests: the trees, a sample manager working on them, and two separate
    // temporary folders. GoogleTest builds a new fixture for each test, so nothing carries over
    // between tests.
    class PresetImportExportTest : public ::testing::Test
    {
    protected:
        PresetImportExportTest ()
        {
            // The edited preset gets number 5, while the preset texts made for import carry other
            // numbers. A number wrongly taken over from a file is therefore noticed.
            sampleManager.init (trees.root);
            edit ().setId (5, false);
        }

        juce::File card () const { return trees.folder.get (); }

        PresetProperties edit () { return PresetProperties (trees.getEditPresetTree ()); }

        ZoneProperties zone (int channel, int zoneIndex)
        {
            return ZoneProperties (trees.getZoneTree (channel, zoneIndex), WrapMode::existingOnly);
        }

        // The name may include folders, which are created first. Tests give their files different
        // lengths or values so that a mix-up of two samples can be seen. They write a file before
        // a zone names it; a zone naming a file that was never written stands for a sample that is
        // not loaded.
        juce::File writeWav (const juce::String& name, int numSamples, float value = 0.25f)
        {
            const auto file = card ().getChildFile (name);
            file.getParentDirectory ().createDirectory ();
            EXPECT_TRUE (test::writeAudioFile (file, test::AudioKind::wav, test::constantChannels ({ value }, numSamples)));
            return file;
        }

        // Lies in the second temporary folder, so an export target or another card made here never
        // shows in a listing of card ().
        juce::File makeOtherFolder (const juce::String& name)
        {
            const auto folder = other.get ().getChildFile (name);
            EXPECT_TRUE (folder.createDirectory ());
            return folder;
        }

        // Declared before the sample manager and so destroyed after it: the manager was
        // initialised with this root and must not outlive it.
        test::ApplicationTrees trees;
        SampleManager sampleManager;
        test::TempFolder other;
    };
}

//==============================================================================
TEST_F (PresetImportExportTest, OnlyOneLocalFileFromTheChooserGoesOnAndItsFolderIsRemembered)
{
    PresetImportExport importExport (trees.root);
    trees.app.setImportExportMruFolder ("/remembered");

    // Neither "sub" nor "Kit.zip" is created. The choice is expected to be accepted and its folder
    // remembered all the same.
    const auto chosen = other / "sub" / "Kit.zip";
    // The accepted choice has to stay last: it overwrites the remembered folder, and the cases
    // before it check that "/remembered" is still there.
    const std::vector<std::pair<juce::Array<juce::URL>, bool>> cases {
        { {}, false },                                                     // cancelled
        { { juce::URL (chosen), juce::URL (other / "b.zip") }, false },
        { { juce::URL ("https://example.com/Kit.zip") }, false },
        { { juce::URL (chosen) }, true },
    };
    for (const auto& [results, goesOn] : cases)
    {
        SCOPED_TRACE (results.size ());
        const auto file = importExport.takeChosenFile (results);
        // ASSERT, as the file is dereferenced below when the choice goes on.
        ASSERT_EQ (file.has_value (), goesOn);
        if (goesOn)
        {
            EXPECT_EQ (*file, chosen);
            EXPECT_EQ (trees.app.getImportExportMruFolder (), chosen.getParentDirectory ().getFullPathName ());
            EXPECT_EQ (importExport.getImportExportFolder (), chosen.getParentDirectory ());
        }
        else
        {
            EXPECT_EQ (trees.app.getImportExportMruFolder (), "/remembered");
        }
    }
}

// Whatever follows the last dot counts as an extension, so "My.Kit" stays as it is, and a chosen
// "Kit.bin" is respected. Only "Kit" becomes "Kit.zip".
TEST_F (PresetImportExportTest, ZipExportAddsTheExtensionOnlyToANameWithoutOne)
{
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "Kit", "Kit.zip" }, { "Kit.bin", "Kit.bin" }, { "Kit.zip", "Kit.zip" }, { "Kit.ZIP", "Kit.ZIP" }, { "My.Kit", "My.Kit" },
    };
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ (PresetImportExport::withZipExtension (other / chosen), other / written) << chosen;
}

//==============================================================================
TEST_F (PresetImportExportTest, ZipExportHoldsThePresetThenEachLoadedSampleOnceUnderItsPathInTheCard)
{
    writeWav ("kick.wav", 100, 0.5f);
    writeWav ("drums/snare.wav", 200);
    writeWav ("Bass.wav", 300);
    zone (0, 0).setSample ("kick.wav");
    zone (0, 1).setSample ("drums/snare.wav");
    zone (2, 0).setSample ("kick.wav");       // the same file again
    zone (3, 0).setSample ("Bass.wav");
    zone (4, 0).setSample ("missing.wav");    // not loaded: left out
    edit ().setName ("Exported");
    // Taken after the whole setup and before the export. It serves twice: as the source of the
    // expected preset text and as proof that the export left the edited preset alone.
    const auto editBefore = trees.getEditPresetTree ().createCopy ();

    const auto folder = makeOtherFolder ("out");
    PresetImportExport importExport (trees.root);
    const auto zipFile = PresetImportExport::withZipExtension (folder / "Kit");
    const auto report = importExport.exportZip (zipFile);
    ASSERT_TRUE (report.result.wasOk ()) << report.result.getErrorMessage ();
    // The zone naming missing.wav causes no note: a sample that is not loaded is left out
    // silently, unlike one that lies outside the card.
    EXPECT_TRUE (report.notes.isEmpty ()) << report.notes.joinIntoString ("\n");

    const auto entries = readZipEntries (zipFile);
    // The preset comes first although "Bass.wav" would sort before it. The samples follow sorted
    // by path with capitals first, not in the order of the zones, and kick.wav appears once though
    // two zones use it.
    EXPECT_EQ (joined (namesOf (entries)), joined (juce::StringArray ({ "Kit.yml", "Bass.wav", "drums/snare.wav", "kick.wav" })));
    // The lines below index into the list, so the test must stop here if the count is wrong.
    ASSERT_EQ (entries.size (), 4u);
    EXPECT_EQ (entries[0].content, *PresetFile::makeFileText (editBefore, 5));
    for (size_t index = 1; index < entries.size (); ++index)
    {
        // The samples are read again as raw bytes, because readZipEntries decoded them as text.
        // Its order is that of the archive, so the same index finds the same entry.
        juce::MemoryBlock expected;
        card ().getChildFile (entries[index].name).loadFileAsData (expected);
        juce::ZipFile zip (zipFile);
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry ((int) index));
        juce::MemoryBlock unpacked;
        in->readIntoMemoryBlock (unpacked);
        EXPECT_EQ (unpacked, expected) << entries[index].name;
    }

    // a copy of "edit" went out: the edited preset is as it was, and no temporary file is left
    EXPECT_TRUE (trees.getEditPresetTree ().isEquivalentTo (editBefore));
    // Listing the whole folder instead of checking for one file is what would reveal a temporary
    // file left beside the archive.
    EXPECT_EQ (joined (listTree (folder)), joined (juce::StringArray ({ "Kit.zip" })));
    EXPECT_EQ (joined (listTree (card ())), joined (juce::StringArray ({ "Bass.wav", "drums", "drums/snare.wav", "kick.wav" })));
}

// The name prst012 gives the entry its name and its number, 12, whereas a name like "Kit" leaves
// the number at that of the edited preset. The renumbering must happen on a copy, so the edited
// preset still has 5 afterwards.
TEST_F (PresetImportExportTest, ZipExportToAPresetFileNameNumbersTheEntryButNotTheEditedPreset)
{
    const auto folder = makeOtherFolder ("out");
    PresetImportExport importExport (trees.root);
    ASSERT_TRUE (importExport.exportZip (folder / "prst012.zip").result.wasOk ());

    const auto entries = readZipEntries (folder / "prst012.zip");
    ASSERT_EQ (joined (namesOf (entries)), joined (juce::StringArray ({ "prst012.yml" })));
    EXPECT_TRUE (entries[0].content.startsWith ("Preset 12 :"));
    EXPECT_EQ (edit ().getId (), 5);
}

// Covers a target that already exists, one that is a folder and one whose parent is missing. The
// last two must fail with the full path in the message.
TEST_F (PresetImportExportTest, ZipExportReplacesAnExistingFileAsAWholeAndFailsCleanly)
{
    const auto folder = makeOtherFolder ("out");
    PresetImportExport importExport (trees.root);

    // an existing, larger file is replaced, never appended to
    const auto zipFile = folder / "Kit.zip";
    // Twelve characters repeated 10000 times make 120000 bytes. If any large part of the old
    // content stayed behind the new archive, the size check below would fail.
    ASSERT_TRUE (zipFile.replaceWithText (juce::String::repeatedString ("old archive ", 10000)));
    ASSERT_TRUE (importExport.exportZip (zipFile).result.wasOk ());
    EXPECT_EQ (joined (namesOf (readZipEntries (zipFile))), joined (juce::StringArray ({ "Kit.yml" })));
    EXPECT_LT (zipFile.getSize (), 10000);

    // a folder in the way, or a folder that does not exist: a message, and nothing written
    ASSERT_TRUE ((folder / "Folder.zip").createDirectory ());
    for (const auto& target : { folder / "Folder.zip", folder / "missing" / "Kit.zip" })
    {
        const auto report = importExport.exportZip (target);
        EXPECT_TRUE (report.result.failed ()) << target.getFullPathName ();
        EXPECT_TRUE (report.result.getErrorMessage ().contains (target.getFullPathName ()));
    }
    // Folder.zip is still an empty folder, the folder "missing" was not created on the way, and
    // the archive from the first export is still there.
    EXPECT_EQ (joined (listTree (folder)), joined (juce::StringArray ({ "Folder.zip", "Kit.zip" })));
}

// A link inside the card has a path in the card but its data elsewhere. Such a sample is left out
// with a note, and the export still succeeds with the rest.
TEST_F (PresetImportExportTest, ZipExportLeavesOutASampleThatLiesOutsideTheCardFolder)
{
    writeWav ("kick.wav", 100);
    const auto outside = other / "outside.wav";
    ASSERT_TRUE (test::writeAudioFile (outside, test::AudioKind::wav, test::constantChannels ({ 0.5f }, 100)));
    // The link is created in the card and points to the file outside it.
    ASSERT_TRUE (outside.createSymbolicLink (card () / "link.wav", true));
    zone (0, 0).setSample ("kick.wav");
    zone (0, 1).setSample ("link.wav");
    // Makes sure the sample counts as loaded. Otherwise it would be left out for that reason, and
    // the test would pass without touching the rule about the card folder.
    ASSERT_EQ (SampleProperties (trees.getSampleTree (0, 1), WrapMode::existingOnly, ChangeCallbacks::off).getStatus (), SampleStatus::loaded);

    const auto folder = makeOtherFolder ("out");
    PresetImportExport importExport (trees.root);
    const auto report = importExport.exportZip (folder / "Kit.zip");
    ASSERT_TRUE (report.result.wasOk ());
    EXPECT_EQ (joined (namesOf (readZipEntries (folder / "Kit.zip"))), joined (juce::StringArray ({ "Kit.yml", "kick.wav" })));
    EXPECT_EQ (joined (report.notes), joined (juce::StringArray ({ "'link.wav' was left out. It lies outside the card folder." })));
}

// Reading the archive with the framework that wrote it could hide an error made on both sides, so
// two outside programs look at it too. Each one is optional, and the test is skipped only if
// neither ran.
TEST_F (PresetImportExportTest, TheArchiveIsReadByIndependentTools)
{
    writeWav ("kick.wav", 1000, 0.5f);
    writeWav ("drums/snare.wav", 2000);
    zone (0, 0).setSample ("kick.wav");
    zone (1, 0).setSample ("drums/snare.wav");
    const auto folder = makeOtherFolder ("out");
    PresetImportExport importExport (trees.root);
    const auto zipFile = folder / "Kit.zip";
    ASSERT_TRUE (importExport.exportZip (zipFile).result.wasOk ());

    auto ran = false;
    if (juce::File ("/usr/bin/unzip").existsAsFile ())
    {
        ran = true;
        const auto output = test::runTool ({ "unzip", "-t", zipFile.getFullPathName () });
        EXPECT_TRUE (output.contains ("No errors detected")) << output;
        for (const auto& name : { "Kit.yml", "drums/snare.wav", "kick.wav" })
            EXPECT_TRUE (output.contains ("testing: " + juce::String (name))) << output;
    }

    // names, compression method (8: deflate) and the CRC check of every entry
    juce::ChildProcess python;
    // testzip reads every member, checks its CRC and returns None or the first bad name. With one
    // line for that and one for each of three entries, the output has four lines.
    const auto script = "import sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "print(z.testzip())\n"
                        "for i in z.infolist(): print(i.filename, i.compress_type, i.file_size)\n";
    if (python.start (juce::StringArray { "python3", "-c", script, zipFile.getFullPathName () }))
    {
        ran = true;
        // The output is read to its end before waiting, since a child process that fills its pipe
        // can't finish until someone reads from it.
        const auto output = python.readAllProcessOutput ();
        python.waitForProcessToFinish (10000);
        juce::StringArray lines;
        lines.addLines (output.trim ());
        ASSERT_EQ (lines.size (), 4) << output;
        EXPECT_EQ (lines[0], "None");   // no damaged entry
        EXPECT_TRUE (lines[1].startsWith ("Kit.yml 8 "));
        // file_size is the size before compression, so it must equal the size of the file in the
        // card.
        EXPECT_EQ (lines[2], "drums/snare.wav 8 " + juce::String ((card () / "drums/snare.wav").getSize ()));
        EXPECT_EQ (lines[3], "kick.wav 8 " + juce::String ((card () / "kick.wav").getSize ()));
    }
    if (! ran)
        GTEST_SKIP () << "neither unzip nor python3 is installed";
}

//==============================================================================
TEST_F (PresetImportExportTest, ARoundTripBringsSamplesBackIntoTheirFoldersAndKeepsTheEditedNumber)
{
    // Lengths of 100 to 400 samples and different values make the files distinct, above all the
    // three that are all called kick.wav.
    const auto kick = writeWav ("kick.wav", 100, 0.5f);
    const auto snare = writeWav ("drums/snare.wav", 200);
    const auto firstKick = writeWav ("a/kick.wav", 300, 0.1f);   // the same name in two folders
    const auto secondKick = writeWav ("b/kick.wav", 400, 0.2f);
    zone (0, 0).setSample ("kick.wav");
    zone (0, 1).setSample ("drums/snare.wav");
    zone (1, 0).setSample ("a/kick.wav");
    zone (1, 1).setSample ("b/kick.wav");
    edit ().setName ("Round");
    const auto exported = trees.getEditPresetTree ().createCopy ();

    const auto folder = makeOtherFolder ("out");
    PresetImportExport exporter (trees.root);
    ASSERT_TRUE (exporter.exportZip (folder / "Round.zip").result.wasOk ());

    // into another card, onto a preset numbered 7
    const auto otherCard = makeOtherFolder ("card");
    // From here on the import works on the other card. card () still returns the first folder,
    // which the comparison of the files below relies on.
    trees.app.setMostRecentFolder (otherCard.getFullPathName ());
    // Puts the default values back into the edited preset, so that it can equal the exported one
    // later only through the import.
    PresetProperties::copyTreeProperties (ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT ("default"),
                                          trees.getEditPresetTree ());
    // Set after the defaults are copied, so that the number is 7 whatever the copy brings. It
    // differs from the exported 5 to show which of the two survives.
    edit ().setId (7, false);

    PresetImportExport importer (trees.root);
    auto zipImport = importer.readZip (folder / "Round.zip");
    ASSERT_TRUE (zipImport->getResult ().wasOk ()) << zipImport->getResult ().getErrorMessage ();
    EXPECT_TRUE (zipImport->hasPreset ());
    EXPECT_TRUE (zipImport->getDifferentFiles ().isEmpty ());
    const auto report = importer.unpackZip (*zipImport, PresetImportExport::DifferentFiles::keep);
    ASSERT_TRUE (report.result.wasOk ());
    EXPECT_TRUE (report.notes.isEmpty ()) << report.notes.joinIntoString ("\n");
    // The import object is let go before the folder is listed, so the listing shows what remains
    // after it.
    zipImport.reset ();

    EXPECT_EQ (joined (listTree (otherCard)), joined (juce::StringArray ({ "a", "a/kick.wav", "b", "b/kick.wav", "drums", "drums/snare.wav", "kick.wav" })));
    // The path relative to the first card, such as "a/kick.wav", is looked up in the second one.
    // Two samples swapped between folders of the same file name would fail here.
    for (const auto& original : { kick, snare, firstKick, secondKick })
        EXPECT_TRUE ((otherCard / original.getRelativePathFrom (card ())).hasIdenticalContentTo (original)) << original.getFullPathName ();

    EXPECT_EQ (edit ().getId (), 7);
    // The exported copy carries number 5, so the number is brought in line before the two presets
    // are compared.
    edit ().setId (5, false);
    EXPECT_TRUE (arePresetsEqual (trees.getEditPresetTree (), exported));

    // the zones found their samples in the new card
    EXPECT_EQ (SampleProperties (trees.getSampleTree (0, 1), WrapMode::existingOnly, ChangeCallbacks::off).getStatus (), SampleStatus::loaded);
    // 400 samples is the length of b/kick.wav; 300 would mean that the zone got a/kick.wav.
    EXPECT_EQ (SampleProperties (trees.getSampleTree (1, 1), WrapMode::existingOnly, ChangeCallbacks::off).getLengthInSamples (), 400);
}

// The archive mixes proper entries with names that climb out of the card, absolute names,
// backslash paths and links. Listing base, the parent of the card, shows what landed in the card
// and also what landed next to it.
TEST_F (PresetImportExportTest, EntriesThatWouldReachOutsideAreNeitherWrittenNorRead)
{
    // base/card is the card; base/outside.wav lies beside it
    const auto base = makeOtherFolder ("base");
    const auto cardFolder = base / "card";
    ASSERT_TRUE (cardFolder.createDirectory ());
    ASSERT_TRUE ((base / "outside.wav").replaceWithText ("outside"));
    trees.app.setMostRecentFolder (cardFolder.getFullPathName ());

    // links whose entries the archive stores as symbolic links
    const auto links = makeOtherFolder ("links");
    // The target is stored as the relative text given here. A failure is returned as false and not
    // thrown.
    const auto makeLink = [] (const char* target, const juce::File& link)
    {
        std::error_code error;
        std::filesystem::create_symlink (target, link.getFullPathName ().toStdString (), error);
        return ! error;
    };
    ASSERT_TRUE (makeLink ("../base/outside.wav", links / "link.wav"));
    // If the import recreated this entry as a link to "..", the entry linkdir/through.wav would go
    // through it and land in base as through.wav, beside the card.
    ASSERT_TRUE (makeLink ("..", links / "linkdir"));

    const auto absoluteFile = juce::File ("/abs.wav");
    // A file of that name may already be on the machine. Its absence afterwards proves something
    // only if it was absent before.
    const auto absoluteExisted = absoluteFile.exists ();
    // Two preset texts stand before Kit.yml, one below __MACOSX and one with a climbing path. An
    // import that simply took the first .yml entry would end up with "MacFork" or "Outside".
    const std::vector<ZipEntryText> entries {
        { "__MACOSX/._Kit.yml", presetText (1, "MacFork") },
        { "../Outside.yml", presetText (2, "Outside") },
        { "Kit.yml", presetText (3, "Good", { "ok.wav" }) },
        { "ok.wav", "OK" },
        { "../evil.wav", "EVIL" },
        { "/abs.wav", "EVIL" },
        { "C:\\x.wav", "EVIL" },
        { "a\\..\\..\\x.wav", "EVIL" },
        { "a/./x.wav", "EVIL" },
        { "linkdir/through.wav", "THROUGH" },
        { "._ok.wav", "FORK" },
        { ".DS_Store", "DS" },
    };
    const auto zipFile = base / "in" / "evil.zip";
    writeZip (zipFile, entries, [&] (juce::ZipFile::Builder& builder)
    {
        builder.addFile (links / "link.wav", 9, "link.wav");
        builder.addFile (links / "linkdir", 9, "linkdir");
    });
    {
        // the framework's reader sees the two link entries as links
        juce::ZipFile zip (zipFile);
        ASSERT_TRUE (zip.getEntry ("link.wav")->isSymbolicLink);
        ASSERT_TRUE (zip.getEntry ("linkdir")->isSymbolicLink);
    }

    PresetImportExport importer (trees.root);
    auto zipImport = importer.readZip (zipFile);
    ASSERT_TRUE (zipImport->getResult ().wasOk ());
    const auto report = importer.unpackZip (*zipImport, PresetImportExport::DifferentFiles::replace);
    zipImport.reset ();

    // linkdir is here as an ordinary folder, created for through.wav; the link entry of the same
    // name was refused. Nothing new lies beside the card apart from the archive itself.
    EXPECT_EQ (joined (listTree (base)), joined (juce::StringArray ({ "card", "card/linkdir", "card/linkdir/through.wav", "card/ok.wav",
                                                     "in", "in/evil.zip", "outside.wav" })));
    EXPECT_FALSE (std::filesystem::is_symlink (std::filesystem::path ((cardFolder / "linkdir").getFullPathName ().toStdString ())));
    EXPECT_EQ ((cardFolder / "ok.wav").loadFileAsString (), "OK");
    EXPECT_EQ ((base / "outside.wav").loadFileAsString (), "outside");
    if (! absoluteExisted)
        EXPECT_FALSE (absoluteFile.exists ());

    // the preset came from the one proper entry, keeping the edited number
    EXPECT_EQ (edit ().getName (), "Good");
    EXPECT_EQ (edit ().getId (), 5);

    for (const auto& name : { "../Outside.yml", "../evil.wav", "/abs.wav", "C:\\x.wav", "a\\..\\..\\x.wav", "a/./x.wav", "link.wav", "linkdir" })
        EXPECT_TRUE (containsNoteAbout (report.notes, name)) << name << "\n" << report.notes.joinIntoString ("\n");
    // resource forks and desktop files are passed over without a word
    EXPECT_EQ (report.notes.size (), 8) << report.notes.joinIntoString ("\n");
}

// Three samples cover the three states of a target: kick.wav differs, new.wav is missing and
// same.wav has equal content. Only the first is a question for the user.
TEST_F (PresetImportExportTest, ImportOntoADifferentExistingSampleAsksFirstAndKeepsOrReplacesIt)
{
    ASSERT_TRUE ((card () / "kick.wav").replaceWithText ("the card's kick"));
    ASSERT_TRUE ((card () / "same.wav").replaceWithText ("same"));
    const auto zipFile = other / "Kit.zip";
    writeZip (zipFile, { { "Kit.yml", presetText (1, "Kit", { "kick.wav", "new.wav", "same.wav" }) },
                         { "kick.wav", "the archive's kick" }, { "new.wav", "new" }, { "same.wav", "same" } });

    // "keep" has to run first. "replace" overwrites the card's kick.wav, and then there would be
    // no difference left for the other round to find.
    for (const auto differentFiles : { PresetImportExport::DifferentFiles::keep, PresetImportExport::DifferentFiles::replace })
    {
        PresetImportExport importer (trees.root);
        auto zipImport = importer.readZip (zipFile);
        ASSERT_TRUE (zipImport->getResult ().wasOk ());
        // the caller asks about these before anything is written
        EXPECT_EQ (joined (zipImport->getDifferentFiles ()), joined (juce::StringArray ({ "kick.wav" })));
        EXPECT_EQ ((card () / "kick.wav").loadFileAsString (), "the card's kick");

        const auto report = importer.unpackZip (*zipImport, differentFiles);
        ASSERT_TRUE (report.result.wasOk ());
        EXPECT_EQ ((card () / "new.wav").loadFileAsString (), "new");
        EXPECT_EQ ((card () / "same.wav").loadFileAsString (), "same");
        EXPECT_EQ (edit ().getName (), "Kit");
        if (differentFiles == PresetImportExport::DifferentFiles::keep)
        {
            EXPECT_EQ ((card () / "kick.wav").loadFileAsString (), "the card's kick");
            EXPECT_EQ (joined (report.notes), joined (juce::StringArray ({ "'kick.wav' was not unpacked. A different file of that name is in the card folder, which was kept." })));
        }
        else
        {
            EXPECT_EQ ((card () / "kick.wav").loadFileAsString (), "the archive's kick");
            EXPECT_TRUE (report.notes.isEmpty ());
        }
        // No backup or temporary file stays after a replacement. new.wav is deleted after this
        // check so that the second round has to unpack it again.
        EXPECT_EQ (joined (listTree (card ())), joined (juce::StringArray ({ "kick.wav", "new.wav", "same.wav" })));
        (card () / "new.wav").deleteFile ();
    }
}

// A folder, a plain file where a folder is needed, a link to a folder, a link to a file, and an
// entry already unpacked each block one target. The import passes "replace", and even that must
// not remove or follow any of them.
TEST_F (PresetImportExportTest, ImportNeverWritesIntoOrThroughWhatStandsInTheWay)
{
    ASSERT_TRUE ((card () / "folder.wav").createDirectory ());
    ASSERT_TRUE ((card () / "file").replaceWithText ("a file, not a folder"));
    const auto outsideFolder = makeOtherFolder ("outside");
    ASSERT_TRUE (outsideFolder.createSymbolicLink (card () / "linked", true));
    ASSERT_TRUE ((other / "target.wav").replaceWithText ("target"));
    ASSERT_TRUE ((other / "target.wav").createSymbolicLink (card () / "link.wav", true));

    const auto zipFile = other / "Kit.zip";
    // The last two names differ only in case. Where the file system ignores case they would be the
    // same file, so the second is refused everywhere and "first" stays.
    writeZip (zipFile, { { "folder.wav", "x" }, { "file/x.wav", "x" }, { "linked/x.wav", "x" }, { "link.wav", "x" },
                         { "twice.wav", "first" }, { "TWICE.wav", "second" } });

    const auto nameBefore = edit ().getName ();
    PresetImportExport importer (trees.root);
    auto zipImport = importer.readZip (zipFile);
    // Although link.wav leads to different content and folder.wav exists, neither is offered as a
    // different file: the question covers only files that an answer of "replace" could really
    // replace.
    EXPECT_TRUE (zipImport->getDifferentFiles ().isEmpty ());
    const auto report = importer.unpackZip (*zipImport, PresetImportExport::DifferentFiles::replace);
    zipImport.reset ();

    EXPECT_EQ (joined (listTree (outsideFolder)), joined (juce::StringArray ()));
    EXPECT_EQ ((other / "target.wav").loadFileAsString (), "target");
    // Links are not followed by the listing, so "linked" appears as one entry; the folder it
    // points to is checked separately above.
    EXPECT_EQ (joined (listTree (card ())), joined (juce::StringArray ({ "file", "folder.wav", "link.wav", "linked", "twice.wav" })));
    EXPECT_EQ ((card () / "twice.wav").loadFileAsString (), "first");
    for (const auto& name : { "folder.wav", "file/x.wav", "linked/x.wav", "link.wav", "TWICE.wav" })
        EXPECT_TRUE (containsNoteAbout (report.notes, name)) << name << "\n" << report.notes.joinIntoString ("\n");
    EXPECT_TRUE (report.notes.contains ("The archive holds no preset: only its samples are unpacked."));
    EXPECT_EQ (edit ().getName (), nameBefore);
}

// An entry counts as a preset by its content, not by its extension alone. Entries that fail are
// passed over with a note each, and the search goes on to the next one.
TEST_F (PresetImportExportTest, TheFirstEntryThatReallyIsAPresetIsTaken)
{
    const auto zipFile = other / "Kit.zip";
    // big.yml is a valid preset padded with as many spaces as the size limit allows in total, so
    // it is over the limit by the length of its text. First.YML shows that the case of the
    // extension does not matter.
    writeZip (zipFile, { { "notes.yml", "just: some text" },
                         { "midi1.yml", presetText (1, "MidiSetup") },
                         { "big.yml", presetText (1, "Big") + juce::String::repeatedString (" ", (int) PresetFile::maximumFileSize) },
                         { "First.YML", presetText (12, "First") },
                         { "Second.yml", presetText (13, "Second") } });

    PresetImportExport importer (trees.root);
    auto zipImport = importer.readZip (zipFile);
    const auto report = importer.unpackZip (*zipImport, PresetImportExport::DifferentFiles::keep);
    EXPECT_EQ (edit ().getName (), "First");
    EXPECT_EQ (edit ().getId (), 5);
    // The notes come in the order of the entries, and each refusal gives its own reason. First.YML
    // gets none, as it was taken.
    EXPECT_EQ (joined (report.notes), joined (juce::StringArray ({ "'notes.yml' was not imported. It is not a preset file.",
                                                  "'midi1.yml' was not imported. It is a card setup file, not a preset.",
                                                  "'big.yml' was not imported. It is too large to be a preset.",
                                                  "'Second.yml' was not imported. Only the first preset of an archive is imported." })));
    // presets are read from the archive, never unpacked
    EXPECT_EQ (joined (listTree (card ())), joined (juce::StringArray ()));
}

#if ! JUCE_WINDOWS
// Covers a missing file, plain text, a folder, an archive without entries and a FIFO. For all of
// them readZip must fail with the full path in its message.
TEST_F (PresetImportExportTest, AFileThatIsNoArchiveChangesNothing)
{
    const auto editBefore = trees.getEditPresetTree ().createCopy ();
    ASSERT_TRUE ((other / "text.zip").replaceWithText ("this is no zip archive"));
    ASSERT_TRUE ((other / "folder.zip").createDirectory ());
    // A well-formed archive, but with nothing in it. It counts as a failure too, unlike an archive
    // that holds only samples.
    const auto emptyZip = makeZip ({});
    ASSERT_TRUE ((other / "empty.zip").replaceWithData (emptyZip.getData (), emptyZip.getSize ()));
    // Opening a FIFO for reading normally waits for a writer, so a reader that just opened it
    // could hang here. It has to be turned down by its kind.
    test::ScopedFifo fifo (other / "fifo.zip");

    PresetImportExport importer (trees.root);
    for (const auto& name : { "missing.zip", "text.zip", "folder.zip", "empty.zip", "fifo.zip" })
    {
        auto zipImport = importer.readZip (other / name);
        EXPECT_TRUE (zipImport->getResult ().failed ()) << name;
        EXPECT_TRUE (zipImport->getResult ().getErrorMessage ().contains ((other / name).getFullPathName ()));
        // Calling unpackZip after a failed readZip is allowed: it reports a failure of its own and
        // touches neither the card nor the edited preset.
        const auto report = importer.unpackZip (*zipImport, PresetImportExport::DifferentFiles::replace);
        EXPECT_TRUE (report.result.failed ());
    }
    EXPECT_FALSE (fifo.wasReleased ());
    EXPECT_TRUE (trees.getEditPresetTree ().isEquivalentTo (editBefore));
    EXPECT_EQ (joined (listTree (card ())), joined (juce::StringArray ()));
}
#endif

// The damaged entry lies two folders deep, so the test also sees whether folders made for it are
// left behind. The entry after it must still be unpacked.
TEST_F (PresetImportExportTest, ADamagedEntryLeavesNoFileTemporaryFileOrFolderBehind)
{
    // the directory claims more bytes than the entry holds
    auto zip = makeZip ({ { "deep/folder/x.wav", "short" }, { "ok.wav", "OK" } });
    auto* bytes = static_cast<juce::uint8*> (zip.getData ());
    // Looks for the signature that starts a header in the zip's central directory. The fixed part
    // of such a header is 46 bytes long, and the bound keeps all reads within the block.
    for (size_t position = 0; position + 46 < zip.getSize (); ++position)
    {
        if (juce::ByteOrder::littleEndianInt (bytes + position) == 0x02014b50)
        {
            // The size is a little-endian number of four bytes at offset 24. "short" has 5 bytes,
            // so the upper three bytes are zero and changing the lowest one gives exactly 100.
            // Only the first header is changed, which leaves ok.wav intact.
            bytes[position + 24] = 100;   // uncompressed size 100 instead of 5
            break;
        }
    }
    ASSERT_TRUE ((other / "damaged.zip").replaceWithData (zip.getData (), zip.getSize ()));

    PresetImportExport importer (trees.root);
    auto zipImport = importer.readZip (other / "damaged.zip");
    const auto report = importer.unpackZip (*zipImport, PresetImportExport::DifferentFiles::replace);
    EXPECT_TRUE (containsNoteAbout (report.notes, "deep/folder/x.wav")) << report.notes.joinIntoString ("\n");
    // Neither "deep" nor "deep/folder" may remain, even though they are empty.
    EXPECT_EQ (joined (listTree (card ())), joined (juce::StringArray ({ "ok.wav" })));
}

namespace
{
    // Flips one bit in the middle of the stored (maybe compressed) data of the entry 'name'.
    void flipByteOfEntry (juce::MemoryBlock& zip, const juce::String& name)
    {
        auto* bytes = static_cast<juce::uint8*> (zip.getData ());
        // Walks the block for central directory headers, as that is where an entry's name,
        // compressed size and position stand together.
        for (size_t position = 0; position + 46 < zip.getSize (); ++position)
        {
            if (juce::ByteOrder::littleEndianInt (bytes + position) != 0x02014b50)
                continue;
            const auto nameLength = juce::ByteOrder::littleEndianShort (bytes + position + 28);
            // The name follows the 46 fixed bytes and has no terminator, so its length from offset
            // 28 limits the read.
            if (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + position + 46), nameLength) != name)
                continue;
            const auto compressedSize = juce::ByteOrder::littleEndianInt (bytes + position + 20);
            // Offset 42 holds the position of the entry's local header, counted from the start of
            // the archive, which here is the start of the block.
            auto* local = bytes + juce::ByteOrder::littleEndianInt (bytes + position + 42);
            // The data follows the local header's 30 fixed bytes, the name and an extra field,
            // whose lengths stand at offsets 26 and 28. For kick.wav without an extra field it
            // begins 30 + 8 + 0 = 38 bytes in.
            auto* data = local + 30 + juce::ByteOrder::littleEndianShort (local + 26) + juce::ByteOrder::littleEndianShort (local + 28);
            // Only the data changes; the sizes and the recorded checksum stay. The stored kick
            // text has 20 * 40 = 800 bytes, so byte 400, a "t", becomes a "u". In deflated data
            // the same flip may upset the decompression as well.
            data[compressedSize / 2] ^= 0x01;
            return;
        }
        FAIL () << "no entry " << name;
    }
}

// One flipped bit in the data of a stored or a deflated entry: the entry's target is left as it
// was (a card file it would replace, a missing file, the edited preset), nothing of it is
// written, the note names it, and the other entries are unpacked.
TEST_F (PresetImportExportTest, AnEntryWhoseChecksumDoesNotMatchWritesNothingAndIsNamed)
{
    const auto kickText = juce::String::repeatedString ("the archive's kick, ", 40);
    const auto newText = juce::String::repeatedString ("a new sample's bytes; ", 40);
    const auto kitText = presetText (1, "Kit", { "kick.wav", "new.wav" });
    // Level 0 stores the data as it is and level 9 deflates it. With three entries to damage this
    // makes six rounds.
    for (const auto compressionLevel : { 0, 9 })
    {
        for (const juce::String damaged : { "kick.wav", "new.wav", "Kit.yml" })
        {
            SCOPED_TRACE (damaged + " at level " + juce::String (compressionLevel));
            // Each round gets a card of its own, so files unpacked in one round can't satisfy the
            // checks of the next.
            test::TempFolder cardFolder;
            trees.app.setMostRecentFolder (cardFolder.get ().getFullPathName ());
            ASSERT_TRUE ((cardFolder / "kick.wav").replaceWithText ("the card's kick"));
            // Set again each round, because a round with an intact Kit.yml leaves the name "Kit"
            // behind.
            edit ().setName ("Before");

            juce::ZipFile::Builder builder;
            for (const auto& [name, content] : { std::pair (juce::String ("Kit.yml"), kitText), std::pair (juce::String ("kick.wav"), kickText),
                                                 std::pair (juce::String ("new.wav"), newText) })
                builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8 (), content.getNumBytesAsUTF8 (), true), compressionLevel,
                                  name, juce::Time::getCurrentTime ());
            juce::MemoryOutputStream out;
            ASSERT_TRUE (builder.writeToStream (out, nullptr));
            auto zip = out.getMemoryBlock ();
            flipByteOfEntry (zip, damaged);
            ASSERT_TRUE ((other / "Kit.zip").replaceWithData (zip.getData (), zip.getSize ()));

            PresetImportExport importer (trees.root);
            auto zipImport = importer.readZip (other / "Kit.zip");
            ASSERT_TRUE (zipImport->getResult ().wasOk ());
            // a damaged sample is not offered to replace the card's file
            EXPECT_EQ (joined (zipImport->getDifferentFiles ()), damaged == "kick.wav" ? juce::String () : juce::String ("kick.wav"));
            const auto report = importer.unpackZip (*zipImport, PresetImportExport::DifferentFiles::replace);
            zipImport.reset ();

            // A preset is "imported" and a sample "unpacked", so the wording depends on the
            // damaged entry. Without its preset the archive also gets the note that it holds only
            // samples.
            const auto verb = damaged == "Kit.yml" ? "imported" : "unpacked";
            auto expectedNotes = juce::StringArray ("'" + damaged + "' was not " + verb
                                                    + ". It is damaged: its data does not match the checksum the archive holds for it.");
            if (damaged == "Kit.yml")
                expectedNotes.add ("The archive holds no preset: only its samples are unpacked.");
            EXPECT_EQ (joined (report.notes), joined (expectedNotes));
            EXPECT_EQ ((cardFolder / "kick.wav").loadFileAsString (), damaged == "kick.wav" ? "the card's kick" : kickText);
            // new.wav has no older version in the card, so when it is damaged there must be no
            // file at all, not even a partial one.
            EXPECT_EQ ((cardFolder / "new.wav").exists (), damaged != "new.wav");
            if (damaged != "new.wav")
                EXPECT_EQ ((cardFolder / "new.wav").loadFileAsString (), newText);
            EXPECT_EQ (edit ().getName (), damaged == "Kit.yml" ? "Before" : "Kit");
            EXPECT_EQ (joined (listTree (cardFolder.get ())),
                       joined (damaged == "new.wav" ? juce::StringArray ({ "kick.wav" }) : juce::StringArray ({ "kick.wav", "new.wav" })));
        }
    }
}

//==============================================================================
TEST_F (PresetImportExportTest, SettingsOnlyImportTakesThePresetAndKeepsTheEditedNumber)
{
    // The file name and the text both say 3, yet the edited number must stay 5. kick.wav is not in
    // the card; the zone takes over its name all the same.
    ASSERT_TRUE ((other / "prst003.yml").replaceWithText (presetText (3, "Imported", { "kick.wav" })));
    PresetImportExport importer (trees.root);
    ASSERT_TRUE (importer.importPresetFile (other / "prst003.yml").wasOk ());
    EXPECT_EQ (edit ().getName (), "Imported");
    EXPECT_EQ (edit ().getId (), 5);
    EXPECT_EQ (zone (0, 0).getSample (), "kick.wav");
}

#if ! JUCE_WINDOWS
// The single-file counterpart of the archive test above. notes.txt holds a line that looks like a
// preset setting but has no preset around it, so it must be refused as well.
TEST_F (PresetImportExportTest, SettingsOnlyImportRefusesWhatIsNoReadablePreset)
{
    PresetImportExport importer (trees.root);
    const auto editBefore = trees.getEditPresetTree ().createCopy ();
    ASSERT_TRUE ((other / "notes.txt").replaceWithText ("Name : Not A Preset"));
    ASSERT_TRUE ((other / "folder.yml").createDirectory ());
    test::ScopedFifo fifo (other / "fifo.yml");
    for (const auto& name : { "notes.txt", "missing.yml", "folder.yml", "fifo.yml" })
    {
        const auto result = importer.importPresetFile (other / name);
        EXPECT_TRUE (result.failed ()) << name;
        // The message names the file by its full path.
        EXPECT_TRUE (result.getErrorMessage ().contains ((other / name).getFullPathName ())) << result.getErrorMessage ();
    }
    EXPECT_FALSE (fifo.wasReleased ());
    EXPECT_TRUE (trees.getEditPresetTree ().isEquivalentTo (editBefore));
}
#endif

// Unlike the zip export, this one adds no extension: "Kit" is written as "Kit".
TEST_F (PresetImportExportTest, SettingsOnlyExportWritesACopyUnderExactlyTheChosenName)
{
    edit ().setName ("Out");
    const auto editBefore = trees.getEditPresetTree ().createCopy ();
    PresetImportExport exporter (trees.root);

    ASSERT_TRUE (exporter.exportPresetFile (other / "prst012.yml").wasOk ());
    // The number comes from the file name prst012. "Kit" below holds no number, so the edited
    // preset's 5 is used there. Both are written from a copy, as the later comparison shows.
    EXPECT_TRUE ((other / "prst012.yml").loadFileAsString ().startsWith ("Preset 12 :"));
    ASSERT_TRUE (exporter.exportPresetFile (other / "Kit").wasOk ());
    EXPECT_TRUE ((other / "Kit").loadFileAsString ().startsWith ("Preset 5 :"));
    EXPECT_TRUE (trees.getEditPresetTree ().isEquivalentTo (editBefore));
    EXPECT_EQ (joined (listTree (other.get ())), joined (juce::StringArray ({ "Kit", "prst012.yml" })));

    const auto result = exporter.exportPresetFile (other / "missing" / "Kit.yml");
    EXPECT_TRUE (result.failed ());
    // The same listing as before: the failed export created neither the folder "missing" nor a
    // temporary file.
    EXPECT_EQ (joined (listTree (other.get ())), joined (juce::StringArray ({ "Kit", "prst012.yml" })));
}
