// The results view after a real validation pass over the card generator's faulty card: every
// fault has its row with the fixes the device's rules give it.
#include "assimil8or/validator/ValidatorTestCard.h"
#include "gui/validator/Assimil8orValidatorComponent.h"
#include "support/CardGenerator.h"
#include "assimil8or/preset/PresetFile.h"
#include "gui/validator/ValidatorComponentProperties.h"

namespace
{
    using Card = CardGenerator::FaultyCard;
    using View = Assimil8orValidatorComponent;

    // What one table row shows, as plain text, so that a fault can be checked by comparing strings
    // instead of reading the view again.
    struct Row
    {
        juce::String status, fix, message;
        juce::StringArray fixers;   // "type name" of each entry, the name being the last path component
    };

    // Reads the table through its cell texts, as a user sees it, and takes the fixer entries from
    // the result behind the same row index. The rows are copies, so later changes of the view do
    // not reach them.
    std::vector<Row> rowsOf (View& view)
    {
        std::vector<Row> rows;
        for (int row = 0; row < view.getNumRows (); ++row)
        {
            // Each cell text starts with two characters that are not part of the wording compared
            // here, so substring (2) drops them. A text of two characters or fewer becomes empty,
            // which is what a row without a fix is expected to give.
            Row entry { view.getCellText (row, View::statusColumn).substring (2), view.getCellText (row, View::fixColumn).substring (2),
                        view.getCellText (row, View::messageColumn).substring (2), {} };
            ValidatorResultProperties (view.getVisibleResult (row)).forEachFixerEntry ([&entry] (juce::ValueTree tree)
            {
                FixerEntryProperties fixer (tree);
                // Only the last path component is kept, so the expectations need not know where
                // the test card lies: a convert entry for float.wav reads "convert float.wav".
                entry.fixers.add (fixer.getType () + " " + juce::File (fixer.getFilename ()).getFileName ());
                return true;
            });
            rows.push_back (entry);
        }
        return rows;
    }

    // Returns the first row whose message starts with the text, or nullptr. The pointer goes into
    // the caller's vector and holds only while that vector lives unchanged.
    const Row* findRow (const std::vector<Row>& rows, const juce::String& start)
    {
        for (const auto& row : rows)
            if (row.message.startsWith (start))
                return &row;
        return nullptr;
    }
}

// Runs the real validator and the real view on one shared root tree, takes the rows once, then
// checks them against a table of faults.
TEST (Assimil8orValidatorComponentOnAFaultyCard, EachFaultHasItsRowAndFixes)
{
    test::ValidatorTestCard card;
    ASSERT_TRUE (CardGenerator::generateFaultyCard (card.card.get ()));
    card.scanInto ();
    Assimil8orValidator validator;
    validator.init (card.root);
    View view;
    view.setSize (1100, 420);
    view.init (card.root);
    // Validation goes on while messages are handled, so the loop has to run here. An idle status
    // alone is not enough: the view must have its rows too.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return card.getScanStatus () == "idle" && view.getNumRows () > 0; }, 20000));

    const auto rows = rowsOf (view);
    // start finds the row and fixers must equal its whole list, while messagePart need only occur
    // somewhere in the message, since one row can carry several faults.
    struct Expected
    {
        juce::String start;
        juce::StringArray fixers;
        juce::String messagePart;
    };
    // Two entries share the missing samples preset and so the same row: it reports both samples
    // but has one fixer, for missing.wav, as the path outside the folder gets none. An empty fixer
    // list also means an empty fix cell. The name limits differ: 47 characters for files, 31 for
    // folders.
    const Expected faults[] {
        { "File: " + Card::shortWav, {}, "[unknown audio format. size = 300]" },
        { "File: " + Card::floatWav, { "convert float.wav" }, "[sample format must be integer]" },
        { "File: " + Card::longName, { "renameFile " + Card::longName }, "[name too long. 59(length) vs 47(max)]" },
        { "File: " + Card::questionMarkName, { "renameFile what?.wav" }, "[invalid characters in name. '?']" },
        { "File: " + Card::presetZero, { "renameFile prst000.yml" }, "(Preset number (0) must be between 1 and 199. Preset will be ignored)" },
        { "File: " + Card::upperCasePreset, { "renameFile PRST002.yml" }, "(Preset file must begin with lowercase 'prst'. Preset will be ignored)" },
        { "File: " + Card::missingSamplesPreset, { "fileNotFound missing.wav" }, "['missing.wav' does not exist]" },
        { "File: " + Card::missingSamplesPreset, { "fileNotFound missing.wav" }, "['../outside.wav' is not a file name in the preset's folder]" },
        { "Folder: " + Card::longFolder, { "renameFolder " + Card::longFolder }, "[name too long. 47(length) vs 31(max)]" },
        { "File: " + Card::aiffSample, { "convert hat.aiff" }, "[unsupported file type: 'AIFF file/.aiff']" },
        { "File: " + Card::repairsPreset, {}, "['what?.wav' has characters the card refuses: '?']" },
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE (fault.start);
        const auto* row = findRow (rows, fault.start);
        // Ends the test here if the row is absent, as the checks below go through the pointer.
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->status, "error");
        EXPECT_EQ (row->fix, fault.fixers.isEmpty () ? "" : "Fix");
        EXPECT_EQ (row->fixers, fault.fixers);
        EXPECT_TRUE (row->message.contains (fault.messagePart)) << row->message;
    }

    // the good entries are no errors
    for (const auto& good : { "File: " + Card::goodSample, "File: " + Card::goodPreset, "File: " + Card::sampleInLongFolder,
                              "File: " + Card::presetInLongFolder })
    {
        const auto* row = findRow (rows, good);
        ASSERT_NE (row, nullptr) << good;
        EXPECT_EQ (row->status, "info") << good;
        EXPECT_EQ (row->fix, "") << good;
    }

    // The faults above include entries of the types renameFile, convert and fileNotFound, so each
    // of the three buttons has something to do.
    auto& toolBar = view.getToolWindow ();
    EXPECT_TRUE (toolBar.getRenameAllButton ().isEnabled ());
    EXPECT_TRUE (toolBar.getConvertAllButton ().isEnabled ());
    EXPECT_TRUE (toolBar.getLocateAllButton ().isEnabled ());
    // The fault table has eleven entries but ten different rows, because the missing samples
    // preset stands in it twice.
    EXPECT_TRUE (view.getMessageColumnTitle ().contains ("| Error : 10)")) << view.getMessageColumnTitle ();

    // a picture for people, when asked for
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {}); folder.isNotEmpty ())
    {
        const auto image = view.createComponentSnapshot (view.getLocalBounds ());
        juce::File file (juce::File (folder).getChildFile ("validator-faulty-card.png"));
        // A FileOutputStream on an existing file starts writing at its end, so an older picture
        // has to go first or the new one would follow its bytes.
        file.deleteFile ();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (juce::PNGImageFormat ().writeImageToStream (image, stream));
    }
}

// Rename All comes first, then Convert All, with a new pass after each. The list of missing
// samples must be the same at all three points, which shows that the presets followed both fixes.
TEST (Assimil8orValidatorComponentOnAFaultyCard, AfterRenameAllAndConvertAllNoPresetMissesASample)
{
    test::ValidatorTestCard card;
    ASSERT_TRUE (CardGenerator::generateFaultyCard (card.card.get ()));
    card.scanInto ();
    Assimil8orValidator validator;
    validator.init (card.root);
    View view;
    view.setSize (1100, 420);
    juce::StringArray messages;
    // Collects what the fixes would tell the user, so that no box opens during the test and the
    // end can require that there was none.
    view.showMessageBox = [&messages] (const juce::MessageBoxOptions& options) { messages.add (options.getMessage ()); };
    view.init (card.root);
    auto settings = ValidatorComponentProperties (card.runtimeRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    // The fixes change files on the card, so the card is scanned again before the validator runs;
    // otherwise it would judge the old listing.
    const auto revalidate = [&]
    {
        card.scanInto ();
        validator.validate ();
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return card.getScanStatus () == "idle" && view.getNumRows () > 0; }, 20000));
    };
    // A message holds its faults in brackets, so splitting at them makes each fault a token of its
    // own: "['missing.wav' does not exist]" gives "'missing.wav' does not exist". Repeats are
    // kept, so a second preset missing the same sample would show.
    const auto missing = [&]
    {
        juce::StringArray texts;
        for (const auto& result : test::resultsOf (card.getResultList ()))
            for (const auto& part : juce::StringArray::fromTokens (result.text, "[]", ""))
                if (part.endsWith ("' does not exist"))
                    texts.add (part);
        return texts;
    };
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return card.getScanStatus () == "idle" && settings.getEnableRenameAll (); }, 20000));
    // what no fix of a name or format brings: a sample that is nowhere
    const juce::StringArray missingFromTheStart { "'" + CardGenerator::FaultyCard::missingSample + "' does not exist" };
    ASSERT_EQ (missing (), missingFromTheStart);

    view.getToolWindow ().getRenameAllButton ().triggerClick ();
    // triggerClick only posts the click, so the fix has not run until the posted calls are
    // handled.
    ASSERT_TRUE (test::runPostedCalls ());
    revalidate ();
    EXPECT_EQ (missing (), missingFromTheStart);
    // A click on a disabled button does nothing, so the flag is required first; otherwise the
    // conversion could be skipped unnoticed.
    ASSERT_TRUE (settings.getEnableConvertAll ());
    view.getToolWindow ().getConvertAllButton ().triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    revalidate ();

    EXPECT_TRUE (messages.isEmpty ()) << messages.joinIntoString ("\n");
    EXPECT_EQ (missing (), missingFromTheStart);
    EXPECT_FALSE (settings.getEnableRenameAll ());
    EXPECT_FALSE (settings.getEnableConvertAll ());
    // the preset naming every repaired sample names files the card holds, each a WAV file it plays
    juce::StringArray lines;
    ASSERT_TRUE (PresetFile::readLines (card / CardGenerator::FaultyCard::repairsPreset, lines).wasOk ());
    auto samples = 0;
    for (const auto& line : lines)
        if (line.trim ().startsWith ("Sample : "))
        {
            ++samples;
            // The name is what follows the first colon, trimmed: "Sample : hat.wav" gives hat.wav,
            // looked up in the card's root folder.
            const auto sample = card / line.fromFirstOccurrenceOf (":", false, false).trim ();
            EXPECT_TRUE (sample.hasFileExtension ("wav")) << sample.getFullPathName ();
            EXPECT_TRUE (sample.existsAsFile ()) << sample.getFullPathName ();
        }
    // Keeps the loop above from passing on a preset in which it found few sample lines or none.
    EXPECT_GE (samples, 6);
}
