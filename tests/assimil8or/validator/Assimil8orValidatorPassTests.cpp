/*
 * Runs whole validator passes over temporary cards and compares the result list they leave with
 * exact expected lines. PassedCard fills the tree through the test helper and then starts a fresh
 * validator, while ScannerCard lets the real scanner fill the tree so that its finished scan
 * triggers the pass. In both, the work happens on the message loop, so a test triggers something,
 * runs the loop until the scan status is "idle", and only then reads the results. Two tests run
 * both routes over the same content and expect the same lines, which ties the scanner's stored
 * formats to what opening the files gives.
 */
#include "ValidatorTestCard.h"

#include "assimil8or/preset/CardFileNames.h"
#include "file_system/DirectoryValueTree.h"
#include "support/CardGenerator.h"

namespace
{
    using test::ResultText;

    // An upper limit for a hung pass, not a delay: each wait ends as soon as its condition holds,
    // and its assertion fails if the condition is still false after this time.
    constexpr int passTimeoutMs = 20000;

    // A card whose validator runs its first pass on the card as it is when the test starts it.
    struct PassedCard : test::ValidatorTestCard
    {
        // Each call lists the card anew and replaces the validator, so a test may change files
        // between two calls and get a full first pass each time. The tree must be filled before
        // init, because the pass under test is the one that init leads to.
        std::vector<ResultText> validate ()
        {
            scanInto ();
            validator = std::make_unique<Assimil8orValidator> ();
            validator->init (root);
            EXPECT_TRUE (test::runMessageLoopUntil ([this] { return getScanStatus () == "idle"; }, passTimeoutMs));
            return test::resultsOf (getResultList ());
        }

        juce::String rootName () const { return card.get ().getFileName (); }

        // Kept as a member so that it outlives validate and tests can still read the tree
        // afterwards. As a member of the derived struct it is also destroyed before the trees in
        // the base that it works on.
        std::unique_ptr<Assimil8orValidator> validator;
    };

    // A card served as in the application: the scanner fills its tree, each finished scan
    // requests a pass, and the validator's first pass has run.
    struct ScannerCard : test::ValidatorTestCard
    {
        // The order matters: the DirectoryData child already in the runtime tree is removed before
        // the scanner is initialised on that tree, and the validator follows once the scanner is
        // set up. Waiting for "idle" here gets the first pass out of the way, so a later change in
        // the results comes from startScan.
        ScannerCard ()
        {
            auto runtime = runtimeRoot.getValueTree ();
            runtime.removeChild (runtime.getChildWithName ("DirectoryData"), nullptr);
            scanner.init (runtime);
            validator.init (root);
            EXPECT_TRUE (test::runMessageLoopUntil ([this] { return getScanStatus () == "idle"; }, passTimeoutMs));
        }

        // Only requests the scan. The caller has to run the message loop afterwards, and must
        // write the card's files before calling this.
        void startScan ()
        {
            DirectoryDataProperties directory (scanner.getDirectoryDataPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::off);
            directory.setRootFolder (card.get ().getFullPathName ());
            directory.triggerStartScan ();
        }

        // Declared before the validator, so it is constructed first and destroyed last.
        DirectoryValueTree scanner;
        Assimil8orValidator validator;
    };

    // An "info" result has no fixes, hence the empty third member.
    ResultText info (const juce::String& text) { return { "info", text, {} }; }

    // The two lines that close every folder's results, for a folder directly holding no counted
    // samples. The comparison is exact, so the spacing around the backtick has to stay as the
    // validator writes it, and it differs between the two lines.
    std::vector<ResultText> emptyFolderTotals (const juce::String& name)
    {
        return { info ("Total RAM Usage for Presets in`" + name + "': 0 bytes"),
                 info ("Total RAM Usage for all audio files in `" + name + "': 0 bytes") };
    }
}

// Even with nothing on the card a pass lists the root folder and its two totals. It must also
// clear the progress text when it ends, otherwise a view would go on showing the last step.
TEST (Assimil8orValidatorPass, EmptyRootGivesThreeResults)
{
    PassedCard card;
    auto expected = std::vector<ResultText> { info ("Root Folder: " + card.rootName ()) };
    for (const auto& total : emptyFolderTotals (card.rootName ()))
        expected.push_back (total);

    EXPECT_EQ (card.validate (), expected);
    EXPECT_EQ (card.getValidatorTree ()["progressUpdate"].toString (), "");
    EXPECT_EQ (card.getScanStatus (), "idle");
}

TEST (Assimil8orValidatorPass, ResultsFollowTheTreeDepthFirst)
{
    // Sizes follow from 4 bytes per frame and channel on the device: a.wav is 256 x 1 x 4 = 1024
    // bytes and b.wav is 128 x 2 x 4 = 1024 bytes, so both show as 1k although their frame counts
    // differ.
    PassedCard card;
    test::writeText (card / ".git/config");
    test::writeWav (card / "a.wav", 1, 256);
    test::writeWav (card / "sub/b.wav", 2, 128);
    test::writePreset (card / "sub/prst001.yml", { "b.wav" });
    test::writeText (card / "z.txt");

    const auto results = card.validate ();
    const auto root = card.rootName ();
    // A folder's line comes first, then its contents, then its two totals. The ignored .git folder
    // is still walked and totalled. Totals cover only a folder's direct files: the root shows 1k
    // for a.wav and leaves out the 1k in sub.
    const std::vector<ResultText> expected {
        info ("Root Folder: " + root),
        { "warning", "Folder: .git, (ignored)", {} },
        { "warning", "File: config, (unknown file type)", {} },
        info ("Total RAM Usage for Presets in`.git': 0 bytes"),
        info ("Total RAM Usage for all audio files in `.git': 0 bytes"),
        info ("File: a.wav,  {integer, 16bits/44.1k, mono}, 0.01 seconds, RAM: 1k"),
        info ("Folder: sub"),
        info ("File: b.wav,  {integer, 16bits/44.1k, stereo}, 0.00 seconds, RAM: 1k"),
        info ("File: prst001.yml, Preset, RAM: 1k"),
        info ("Total RAM Usage for Presets in`sub': 1k"),
        info ("Total RAM Usage for all audio files in `sub': 1k"),
        { "warning", "File: z.txt, (unknown file type)", {} },
        info ("Total RAM Usage for Presets in`" + root + "': 0 bytes"),
        info ("Total RAM Usage for all audio files in `" + root + "': 1k"),
    };
    EXPECT_EQ (results, expected);

    // a file's result carries its full path for the view; a folder's does not
    const auto list = card.getResultList ();
    // Children are counted from the root folder's line at 0, so 5 is a.wav, 6 the folder sub and 8
    // the preset. Adding a file to this card shifts these indices.
    EXPECT_EQ (list.getChild (5)["fullFileName"].toString (), card.path ("a.wav"));
    EXPECT_EQ (list.getChild (8)["fullFileName"].toString (), card.path ("sub/prst001.yml"));
    EXPECT_FALSE (list.getChild (6).hasProperty ("fullFileName"));
}

// The device holds 442499072 bytes of samples for the presets of one folder. A header may announce
// more audio than the file holds: the memory is worked out from the header, as the device does.
TEST (Assimil8orValidatorPass, FolderPresetMemoryAgainstTheDevice)
{
    PassedCard card;
    // At 4 bytes per mono frame this is 110624768 frames, which fills the device to the last byte;
    // 442499072 bytes are exactly 422 x 1024 x 1024, shown as 422MB.
    constexpr juce::int64 deviceFrames = 442499072 / 4;   // mono
    // The file really holds 16 frames and only its header claims deviceFrames, so the test needs
    // no space for hundreds of megabytes.
    test::writeWavFile (card / "full/big.wav", 1, 1, 44100, 16, 16, deviceFrames);
    test::writeWavFile (card / "over/big.wav", 1, 1, 44100, 16, 16, deviceFrames);
    // One mono frame takes 4 bytes, the smallest step past the limit and the amount the expected
    // error names.
    test::writeWav (card / "over/extra.wav", 1, 1);
    // shared samples count once; an ignored preset counts for nothing
    test::writePreset (card / "full/prst001.yml", { "big.wav" });
    // With prst001 this makes three uses of big.wav in one folder, counted as one. The folder then
    // sits exactly at the limit, which must not be an error.
    test::writePreset (card / "full/prst002.yml", { "big.wav", "big.wav" });
    test::writePreset (card / "over/prst001.yml", { "big.wav" });
    test::writePreset (card / "over/prst002.yml", { "extra.wav" });
    // Number 0 is outside 1 to 199 and PRST003 has an uppercase prefix, so both presets are
    // ignored. The folder's sum stays at 442499072 + 4 bytes from prst001 and prst002.
    test::writePreset (card / "over/prst000.yml", { "big.wav", "extra.wav" });
    test::writePreset (card / "over/PRST003.yml", { "extra.wav" });

    // Keeps only the totals and the memory error, in list order, so the error's place right after
    // its folder's totals is checked too. The 4 extra bytes vanish in the rounded 422MB and show
    // only in the error, which is raised for presets and not for the audio file total.
    std::vector<ResultText> totals;
    for (const auto& result : card.validate ())
        if (result.text.startsWith ("Total") || result.text.startsWith ("[Preset RAM"))
            totals.push_back (result);

    EXPECT_EQ (totals, (std::vector<ResultText> {
        info ("Total RAM Usage for Presets in`full': 422MB"),
        info ("Total RAM Usage for all audio files in `full': 422MB"),
        info ("Total RAM Usage for Presets in`over': 422MB"),
        info ("Total RAM Usage for all audio files in `over': 422MB"),
        { "error", "[Preset RAM Usage exceeds memory capacity by 4 bytes]", {} },
        info ("Total RAM Usage for Presets in`" + card.rootName () + "': 0 bytes"),
        info ("Total RAM Usage for all audio files in `" + card.rootName () + "': 0 bytes"),
    }));
}

// The application's road: the scanner fills the tree, its finished scan requests a pass.
// A pass takes the WAV formats the scan stored and the names it listed; it lists exactly what a
// pass that opens every file and asks the file system about every sample lists.
TEST (Assimil8orValidatorPass, TheScansFormatsGiveTheResultsOfOpeningEachFile)
{
    // The files cover the cases where a stored format or listed name could lead to a different
    // answer than the disk: several formats, a header claiming 500 frames over 10, a file without
    // a usable header, a folder named like a sample, a missing sample and one outside the preset's
    // folder.
    PassedCard card;
    test::writeWav (card / "mono.wav", 1, 4410);
    test::writeWavFile (card / "float.wav", 3, 2, 48000, 32, 100);
    test::writeWavFile (card / "wide.wav", 1, 4, 384000, 16, 10);
    test::writeWavFile (card / "short.wav", 1, 2, 44100, 16, 10, 500);   // claims more than it holds
    test::writeText (card / "notreally.wav", "RIFF but no more");
    test::writeWav (card / "sub/inner.wav", 2, 128);
    test::writeText (card / "sub/kick.wav/file", "a folder named like a sample");
    test::writePreset (card / "prst001.yml", { "mono.wav", "float.wav", "gone.wav", "notreally.wav", "short.wav" });
    test::writePreset (card / "sub/prst002.yml", { "inner.wav", "kick.wav", "../mono.wav" });
    const auto byOpening = card.validate ();

    // the same card as the scanner lists it, with the formats it read
    test::ValidatorTestCard scanned;
    // This second card lends only its trees. The scanner is pointed at the first card's folder
    // below, so both passes see the same files and the same root name in their lines.
    auto runtime = scanned.runtimeRoot.getValueTree ();
    runtime.removeChild (runtime.getChildWithName ("DirectoryData"), nullptr);
    DirectoryValueTree scanner;
    scanner.init (runtime);
    // Callbacks are on here, unlike in startScan, because the test waits for the scan through
    // onStatusChange.
    DirectoryDataProperties directory (scanner.getDirectoryDataPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::on);
    auto scans = 0;
    // Set before the scan is triggered, so that the "done" status cannot be missed.
    directory.onStatusChange = [&scans] (DirectoryDataProperties::ScanStatus status) { scans += status == DirectoryDataProperties::done ? 1 : 0; };
    directory.setRootFolder (card.card.get ().getFullPathName ());
    directory.triggerStartScan ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return scans > 0; }, passTimeoutMs));
    auto formats = 0;
    // A std::function rather than auto, because the lambda calls itself for each child to reach
    // files in subfolders.
    std::function<void (juce::ValueTree)> countFormats = [&] (juce::ValueTree folder)
    {
        for (const auto& child : folder)
        {
            formats += child.hasProperty (FileProperties::DataTypePropertyId) ? 1 : 0;
            countFormats (child);
        }
    };
    countFormats (directory.getRootFolderVT ());
    // Mono, float, wide, short and inner are the five WAV files with a complete header. Without
    // this check the scan could store no formats at all, and the comparison would merely set one
    // pass that opens files against another.
    ASSERT_GE (formats, 5);

    // Created only after the scan is done, so its first pass already finds the complete tree with
    // the formats in it.
    Assimil8orValidator validator;
    validator.init (scanned.root);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return scanned.getScanStatus () == "idle"; }, passTimeoutMs));
    auto byScan = test::resultsOf (scanned.getResultList ());

    // the scanner orders a folder's entries by its own rule: compare as sets of lines
    auto sorted = [] (std::vector<ResultText> results)
    {
        // Sorting by text alone is enough to line the two lists up; the comparison below still
        // looks at the whole results.
        std::sort (results.begin (), results.end (), [] (const ResultText& a, const ResultText& b) { return a.text < b.text; });
        return results;
    };
    EXPECT_EQ (sorted (byScan), sorted (byOpening));
    // Rules out two nearly empty lists that happen to agree. The card should give 18 lines: the
    // root, eight files in the root and sub, two folders, the file inside kick.wav, and two totals
    // for each of three folders.
    EXPECT_GT (byScan.size (), 15u);
}

// Preset numbers run from 1 to 199, but on a file system that tells letter cases apart a folder
// can hold more presets than that: "prst001.YML" is a preset beside "prst001.yml".
TEST (Assimil8orValidatorPass, MorePresetsThanAFolderMayHold)
{
    PassedCard card;
    // Fills every allowed number once, so the first pass runs exactly at the limit and must not
    // report the error.
    for (auto number = 1; number <= 199; ++number)
        test::writeText (card / (getPresetFileName (number) + ".yml"), "Preset " + juce::String (number) + " :");
    const juce::String tooMany { "[Number of Presets (200) exceeds maximum allowed (199)]" };

    const auto hasError = [&tooMany] (const std::vector<ResultText>& results)
    {
        return std::find (results.begin (), results.end (), ResultText { "error", tooMany, {} }) != results.end ();
    };
    const auto full = card.validate ();
    // One line for the root folder, one for each preset and two totals, 202 in all.
    ASSERT_EQ (full.size (), 1u + 199u + 2u);
    EXPECT_FALSE (hasError (full));

    test::writeText (card / "prst001.YML", "Preset 1 :");
    // Where case is ignored, writing prst001.YML reuses prst001.yml and the count stays at 199, so
    // a folder with 200 presets cannot be made there.
    const auto entries = card.card.get ().findChildFiles (juce::File::findFiles, false);
    if (entries.size () != 200)
        GTEST_SKIP () << "the file system does not tell letter cases apart";

    const auto results = card.validate ();
    // The two extra lines are the 200th preset and the error, giving 204. The error has to come
    // last, after the folder's totals.
    ASSERT_EQ (results.size (), 1u + 200u + 3u);
    EXPECT_EQ (results.back (), (ResultText { "error", tooMany, {} }));
    EXPECT_TRUE (hasError (results));
}

TEST (Assimil8orValidatorPass, FinishedScanStartsAPass)
{
    ScannerCard card;
    test::writeWav (card / "kick.wav");
    test::writePreset (card / "prst001.yml", { "kick.wav", "gone.wav" });
    card.startScan ();

    // "idle" alone would not do, because the constructor has already waited for it and it may
    // still hold before the new scan has begun. The five results are the root folder, the two
    // files and the two totals.
    ASSERT_TRUE (test::runMessageLoopUntil ([&]
    {
        return card.getScanStatus () == "idle" && test::resultsOf (card.getResultList ()).size () == 5;
    }, passTimeoutMs));
    // the scanner decides the order of the entries
    const auto results = test::resultsOf (card.getResultList ());
    const auto has = [&results] (const ResultText& expected)
    {
        return std::find (results.begin (), results.end (), expected) != results.end ();
    };
    // The default test WAV comes to 400 bytes, that is 100 mono frames of 4 bytes. The preset
    // shows the same figure: its missing sample adds an error and a fix but no memory, and
    // kick.wav is still counted.
    EXPECT_TRUE (has (info ("File: kick.wav,  {integer, 16bits/44.1k, mono}, 0.00 seconds, RAM: 400 bytes")));
    EXPECT_TRUE (has ({ "error", "File: prst001.yml, Preset, ['gone.wav' does not exist], RAM: 400 bytes",
                        { "fileNotFound " + card.path ("gone.wav") } }));
}

namespace
{
    // The result list of a pass as text: each result's properties and fixes in their order, the
    // card's own path (and name) replaced by "CARD", separators as '/'.
    juce::String describeResults (const juce::ValueTree& list, const juce::File& card)
    {
        juce::StringArray lines;
        for (const auto& result : list)
        {
            juce::String line;
            // All properties are written in stored order, so an added, lost or reordered property
            // changes the text and fails the comparison.
            for (int index = 0; index < result.getNumProperties (); ++index)
            {
                const auto name = result.getPropertyName (index);
                line << (index > 0 ? " | " : "") << name.toString () << "=" << result[name].toString ();
            }
            for (const auto& fixer : result)
                for (int index = 0; index < fixer.getNumProperties (); ++index)
                    line << (index == 0 ? " || " : " ") << fixer.getPropertyName (index).toString () << "="
                         << fixer[fixer.getPropertyName (index)].toString ();
            lines.add (line);
        }
        // The full path has to be replaced before the bare name. The path ends in that name, so
        // the other order would turn "/tmp/x" into "/tmp/CARD" and the path would no longer be
        // found.
        return lines.joinIntoString ("\n")
            .replace (card.getFullPathName (), "CARD")
            .replace (card.getFileName (), "CARD")
            .replaceCharacter ('\\', '/');
    }
}

// Everything a pass over the generated faulty card lists, in the scanner's order, as the
// application gets it: the scanner fills the tree, its finished scan requests the pass.
TEST (Assimil8orValidatorPass, TheFaultyCardsWholeResultList)
{
    ScannerCard card;
    ASSERT_TRUE (CardGenerator::generateFaultyCard (card.card.get ()));
    if (! (card / CardGenerator::FaultyCard::questionMarkName).existsAsFile ())
        GTEST_SKIP () << "the file system refuses '?' in names";
    card.startScan ();
    // An empty card already gives three results and the status may be "idle" from the
    // constructor's pass, so more than three are needed to know that the new scan's pass has run.
    ASSERT_TRUE (test::runMessageLoopUntil ([&]
    {
        return card.getScanStatus () == "idle" && card.getResultList ().getNumChildren () > 3;
    }, passTimeoutMs));

    // The order is the scanner's: folder, system files, presets, WAV files, then the AIFF file. A
    // 0.10 second mono file at 48k has 4800 frames, so 19200 bytes or 18.75k. The root's audio
    // total is float.wav's 37.5k plus three times 18.75k, 93.75k: files with a bad name or format
    // still count, unreadable and unsupported ones do not.
    const juce::StringArray expected {
        "type=info | text=Root Folder: CARD",
        "type=error | text=Folder: A Folder Name Longer Than Thirty One Characters, [name too long. 47(length) vs 31(max)] || type=renameFolder filename=CARD/A Folder Name Longer Than Thirty One Characters",
        "type=info | text=File: prst005.yml, Preset, RAM: 18.75k | fullFileName=CARD/A Folder Name Longer Than Thirty One Characters/prst005.yml",
        "type=info | text=File: snare.wav,  {integer, 16bits/48k, mono}, 0.10 seconds, RAM: 18.75k | fullFileName=CARD/A Folder Name Longer Than Thirty One Characters/snare.wav",
        "type=info | text=Total RAM Usage for Presets in`A Folder Name Longer Than Thirty One Characters': 18.75k",
        "type=info | text=Total RAM Usage for all audio files in `A Folder Name Longer Than Thirty One Characters': 18.75k",
        "type=info | text=File: folderprefs.yml, System, Folder Preferences | fullFileName=CARD/folderprefs.yml",
        "type=info | text=File: lastfolder.yml, System, Last Folder | fullFileName=CARD/lastfolder.yml",
        "type=info | text=File: lastpreset.yml, System, Last Preset | fullFileName=CARD/lastpreset.yml",
        "type=info | text=File: midi1.yml, System, Midi Setup | fullFileName=CARD/midi1.yml",
        "type=error | text=File: prst000.yml, Preset, (Preset number (0) must be between 1 and 199. Preset will be ignored), RAM: 18.75k | fullFileName=CARD/prst000.yml || type=renameFile filename=CARD/prst000.yml",
        "type=error | text=File: prst001.yml, Preset, ['missing.wav' does not exist], ['../outside.wav' is not a file name in the preset's folder], RAM: 0 bytes | fullFileName=CARD/prst001.yml || type=fileNotFound filename=CARD/missing.wav",
        "type=error | text=File: PRST002.yml, Preset, (Preset file must begin with lowercase 'prst'. Preset will be ignored), RAM: 18.75k | fullFileName=CARD/PRST002.yml || type=renameFile filename=CARD/PRST002.yml",
        "type=info | text=File: prst003.yml, Preset, RAM: 18.75k | fullFileName=CARD/prst003.yml",
        "type=error | text=File: prst004.yml, Preset, ['what?.wav' has characters the card refuses: '?'], ['what?.wav' has characters the card refuses: '?'], RAM: 75k | fullFileName=CARD/prst004.yml",
        "type=error | text=File: float.wav,  {floating point, 32bits/48k, stereo}, 0.10 seconds, RAM: 37.5k, [sample format must be integer] | fullFileName=CARD/float.wav || type=convert filename=CARD/float.wav",
        "type=info | text=File: kick.wav,  {integer, 16bits/48k, mono}, 0.10 seconds, RAM: 18.75k | fullFileName=CARD/kick.wav",
        "type=error | text=File: short.wav, [unknown audio format. size = 300] | fullFileName=CARD/short.wav",
        "type=error | text=File: This Is A Very Long Sample Name For The Assimil8or Card.wav, [name too long. 59(length) vs 47(max)],  {integer, 16bits/48k, mono}, 0.10 seconds, RAM: 18.75k | fullFileName=CARD/This Is A Very Long Sample Name For The Assimil8or Card.wav || type=renameFile filename=CARD/This Is A Very Long Sample Name For The Assimil8or Card.wav",
        "type=error | text=File: what?.wav, [invalid characters in name. '?'],  {integer, 16bits/48k, mono}, 0.10 seconds, RAM: 18.75k | fullFileName=CARD/what?.wav || type=renameFile filename=CARD/what?.wav",
        "type=error | text=File: hat.aiff, [unsupported file type: 'AIFF file/.aiff'] | fullFileName=CARD/hat.aiff || type=convert filename=CARD/hat.aiff",
        "type=info | text=Total RAM Usage for Presets in`CARD': 93.75k",
        "type=info | text=Total RAM Usage for all audio files in `CARD': 93.75k",
    };
    const auto described = describeResults (card.getResultList (), card.card.get ());
    // Compared as one string, so order, number of results, properties and fixes must all match.
    EXPECT_EQ (described, expected.joinIntoString ("\n"));

    // a pass over a tree without the scan's formats, which opens every file and asks the file
    // system about every sample, lists the same, in name order
    PassedCard opened;
    // A separate card with the same content in another temporary folder; the "CARD" replacement
    // makes the two comparable.
    ASSERT_TRUE (CardGenerator::generateFaultyCard (opened.card.get ()));
    opened.validate ();
    auto openedLines = juce::StringArray::fromLines (describeResults (opened.getResultList (), opened.card.get ()));
    auto expectedLines = expected;
    // Both lists are sorted by the same case-sensitive rule, since only the order may differ
    // between the two routes.
    openedLines.sort (false);
    expectedLines.sort (false);
    EXPECT_EQ (openedLines, expectedLines);
}

// Covers twins among files, among folders and among hidden files, plus two names that are merely
// similar. Of a pair, only the later one gets the error and the fix.
TEST (Assimil8orValidatorPass, NamesThatDifferOnlyInCaseAreAnErrorWithTheRenameFix)
{
    PassedCard card;
    test::writeWav (card / "clap.wav");
    test::writeWav (card / "CLAP.wav");
    ASSERT_TRUE ((card / "Kits").createDirectory ());
    ASSERT_TRUE ((card / "kits").createDirectory ());
    test::writeWav (card / "kits/snare.wav");
    test::writeWav (card / "kits/snare1.wav");   // alike but not one name
    test::writeWav (card / ".hidden.wav");
    test::writeWav (card / ".HIDDEN.wav");       // hidden files are ignored, twins or not
    // Four files are written directly in the root; a file system that ignores case keeps only two
    // of them, and there would be no twins to test.
    if (test::listFileNames (card.card.get ()).size () < 4)
        GTEST_SKIP () << "the temporary folder's file system ignores case";

    struct Expected
    {
        // The beginning of the result's text up to its first comma, or all of it when nothing
        // follows, as for "Folder: Kits".
        juce::String start;
        juce::String type;
        bool twin;
    };
    // the scan's order (by name) decides which of two is the later one
    const Expected expected[] {
        { "File: CLAP.wav", "info", false },
        { "File: clap.wav", "error", true },
        { "Folder: Kits", "info", false },
        { "Folder: kits", "error", true },
        { "File: snare.wav", "info", false },
        { "File: snare1.wav", "info", false },
        { "File: .HIDDEN.wav", "warning", false },
        { "File: .hidden.wav", "warning", false },
    };
    const auto results = card.validate ();
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.start);
        // The comma ends the name, so a match is always the complete name. The comparison heeds
        // case, which keeps CLAP.wav and clap.wav apart.
        const auto found = std::find_if (results.begin (), results.end (), [&e] (const ResultText& r) { return r.text == e.start || r.text.startsWith (e.start + ","); });
        // Has to stop the test here, because the lines below read through the iterator.
        ASSERT_NE (found, results.end ());
        EXPECT_EQ (found->type, e.type);
        EXPECT_EQ (found->text.contains ("differs only in letter case from"), e.twin) << found->text;
        // The trailing space keeps the fix type a whole word, so "renameFile " does not depend on
        // what the path contains. The twin folder kits is expected to carry this fix as well.
        const auto renameFix = std::find_if (found->fixers.begin (), found->fixers.end (), [] (const juce::String& f) { return f.startsWith ("renameFile "); });
        EXPECT_EQ (renameFix != found->fixers.end (), e.twin);
    }
    // The message must name the earlier twin as it is spelled on the card, so the user can tell
    // which file it collides with.
    EXPECT_TRUE (std::find_if (results.begin (), results.end (), [] (const ResultText& r)
                               { return r.text.contains ("[name differs only in letter case from 'CLAP.wav', which the card holds as the same name]"); })
                 != results.end ());
}
