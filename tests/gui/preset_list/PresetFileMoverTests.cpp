/*
 * Runs a preset file mover on real files in a temporary folder and checks both the returned result
 * and what is left on disk. The fixture hands each mover a step function that counts its calls and
 * fails chosen ones, so a test can stop an exchange between two renames. An exchange takes three
 * steps: the second file goes to a free holding slot, the first file takes the second's name, and
 * the held file takes the first's name. File contents then show where each preset ended up, and a
 * count of zero shows that a refusal came before any rename.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "assimil8or/preset/CardFileNames.h"
#include "gui/preset_list/PresetFileMover.h"

namespace
{
    // Two preset files side by side, and a step function that fails at a chosen step (1-based,
    // counting every rename, undo steps included).
    struct MoverFixture
    {
        // Must stay declared before the two files, since their initialisers build paths from it
        // and members are initialised in declaration order.
        test::TempFolder folder;
        juce::File fileA { folder / "prst005.yml" };
        juce::File fileB { folder / "prst006.yml" };
        // Runs on over all movers made from one fixture, so a test that calls two operations
        // checks their total.
        int stepCount { 0 };
        std::vector<int> failingSteps;

        // Without B, slot 6 has a path but no file, which is the empty target that a move needs.
        MoverFixture (bool withB = true)
        {
            fileA.replaceWithText ("Preset 5 :\r\n  Name : A");
            if (withB)
                fileB.replaceWithText ("Preset 6 :\r\n  Name : B");
        }

        // The mover's step function keeps a pointer to this fixture, so the fixture must outlive
        // the mover and stay at the same address.
        PresetFileMover makeMover ()
        {
            return PresetFileMover ([this] (const juce::File& source, const juce::File& target)
            {
                // Counted before the failure check, so a failed step uses up its number too: with
                // { 3, 4 } the third rename fails and the next call, the first undo, is number 4.
                ++stepCount;
                if (std::find (failingSteps.begin (), failingSteps.end (), stepCount) != failingSteps.end ())
                    return false;
                return PresetFileMover::moveWithoutReplacing (source, target);
            });
        }

        juce::StringArray listFolder () const { return test::listFileNames (folder.get ()); }
    };
}

TEST (PresetFileMover, ExchangeSwapsContentsAndLeavesNoTemporaryFile)
{
    MoverFixture fixture;
    const auto result = fixture.makeMover ().exchange (fixture.fileA, fixture.fileB);
    ASSERT_TRUE (result.wasOk ()) << result.getErrorMessage ();
    EXPECT_EQ (fixture.fileA.loadFileAsString (), "Preset 6 :\r\n  Name : B");
    EXPECT_EQ (fixture.fileB.loadFileAsString (), "Preset 5 :\r\n  Name : A");
    EXPECT_EQ (fixture.listFolder (), juce::StringArray ({ "prst005.yml", "prst006.yml" }));
    // prst006 to the holding slot, prst005 to prst006, then the holding slot to prst005.
    EXPECT_EQ (fixture.stepCount, 3);
}

TEST (PresetFileMover, AFailingExchangeStepLeavesBothPresetsWhereTheyWere)
{
    // Failing at 1 leaves nothing to undo, at 2 one rename and at 3 two. The undo steps get higher
    // numbers than the failing one, so they succeed.
    for (const int failingStep : { 1, 2, 3 })
    {
        SCOPED_TRACE (failingStep);
        MoverFixture fixture;
        fixture.failingSteps = { failingStep };
        const auto result = fixture.makeMover ().exchange (fixture.fileA, fixture.fileB);
        EXPECT_TRUE (result.failed ());
        EXPECT_TRUE (result.getErrorMessage ().contains ("could not be renamed")) << result.getErrorMessage ();
        EXPECT_FALSE (result.getErrorMessage ().contains ("could not be restored"));
        EXPECT_EQ (fixture.fileA.loadFileAsString (), "Preset 5 :\r\n  Name : A");
        EXPECT_EQ (fixture.fileB.loadFileAsString (), "Preset 6 :\r\n  Name : B");
        EXPECT_EQ (fixture.listFolder (), juce::StringArray ({ "prst005.yml", "prst006.yml" }));
    }
}

TEST (PresetFileMover, AFailedUndoSaysWhereEachPresetIs)
{
    // step 3 (the parked preset to the first slot) fails, then its first undo (second back to first)
    MoverFixture fixture;
    fixture.failingSteps = { 3, 4 };
    const auto result = fixture.makeMover ().exchange (fixture.fileA, fixture.fileB);
    ASSERT_TRUE (result.failed ());
    const auto message = result.getErrorMessage ();
    EXPECT_TRUE (message.contains ("'prst005.yml' could not be restored: its preset is in '" + fixture.fileB.getFullPathName () + "'"))
        << message;
    // 199 is the highest preset number and is free here, so the first step parked preset 6 there.
    const auto holdingFile = fixture.folder / "prst199.yml";
    EXPECT_TRUE (message.contains ("'prst006.yml' could not be restored: its preset is in '" + holdingFile.getFullPathName () + "'"))
        << message;
    // nothing is lost: both texts are on disk where the message says
    EXPECT_EQ (fixture.fileB.loadFileAsString (), "Preset 5 :\r\n  Name : A");
    EXPECT_EQ (holdingFile.loadFileAsString (), "Preset 6 :\r\n  Name : B");
}

// A crash after any step of an exchange (no later step and no undo runs) leaves each preset
// under a preset file name of the folder, where the preset list shows it: never under a hidden
// or temporary name only.
TEST (PresetFileMover, ACrashAfterAnyStepLeavesEveryPresetUnderAPresetName)
{
    for (const int stepsDone : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (stepsDone);
        MoverFixture fixture;
        // Failing the whole range after the last good step blocks the undo as well, as a crash
        // would. With stepsDone = 2, step 3 and the undo calls from 4 on fail, which leaves A in
        // prst006.yml and B in prst199.yml.
        for (int step = stepsDone + 1; step <= 12; ++step)
            fixture.failingSteps.push_back (step);
        const auto result = fixture.makeMover ().exchange (fixture.fileA, fixture.fileB);
        EXPECT_EQ (result.wasOk (), stepsDone == 3);

        juce::StringArray heldTexts;
        for (const auto& name : fixture.listFolder ())
        {
            const auto file = fixture.folder / name;
            EXPECT_TRUE (isPresetFile (file) && getPresetNumberFromName (file) <= maxPresetNumber) << name;
            heldTexts.add (file.loadFileAsString ());
        }
        // Which file holds which text depends on the step reached, so the texts are sorted before
        // comparing; a lost or doubled preset still shows.
        heldTexts.sort (false);
        EXPECT_EQ (heldTexts, juce::StringArray ({ "Preset 5 :\r\n  Name : A", "Preset 6 :\r\n  Name : B" }));
    }
}

TEST (PresetFileMover, TheHoldingSlotIsFreeInAnyLetterCase)
{
    MoverFixture fixture;
    const auto existing = fixture.folder / "PRST199.YML";
    existing.replaceWithText ("somebody's file");
    (fixture.folder / "prst198.yml").createDirectory ();
    (fixture.folder / "prst197.tmp").replaceWithText ("x");
    // The search goes down from 199: that number is taken by a file in capitals and 198 by a
    // directory, while the .tmp file does not occupy 197 because its extension differs.
    EXPECT_EQ (PresetFileMover::getHoldingFile (fixture.fileA, fixture.fileB).getFileName (), "prst197.yml");

    const auto result = fixture.makeMover ().exchange (fixture.fileA, fixture.fileB);
    ASSERT_TRUE (result.wasOk ()) << result.getErrorMessage ();
    EXPECT_EQ (existing.loadFileAsString (), "somebody's file");
    EXPECT_EQ (fixture.fileA.loadFileAsString (), "Preset 6 :\r\n  Name : B");
    EXPECT_EQ (fixture.listFolder ().joinIntoString (","), "PRST199.YML,prst005.yml,prst006.yml,prst197.tmp");
    EXPECT_TRUE ((fixture.folder / "prst198.yml").isDirectory ());
}

TEST (PresetFileMover, AnExchangeInAFullFolderIsRefusedAndRenamesNothing)
{
    MoverFixture fixture;
    // Numbers that already have a file are skipped, which keeps the texts of presets 5 and 6 for
    // the checks at the end.
    for (auto number = minPresetNumber; number <= maxPresetNumber; ++number)
        if (const auto file = fixture.folder / (getPresetFileName (number) + ".yml"); ! file.exists ())
            file.replaceWithText ("Preset " + juce::String (number) + " :");
    // An empty File is the answer for "no free slot", and the exchange has to test for it before
    // its first rename.
    EXPECT_EQ (PresetFileMover::getHoldingFile (fixture.fileA, fixture.fileB), juce::File ());

    const auto result = fixture.makeMover ().exchange (fixture.fileA, fixture.fileB);
    EXPECT_EQ (result.getErrorMessage (), "'prst005.yml' and 'prst006.yml' were not exchanged: every preset number of their folder is taken, "
                                          "and an exchange needs one free slot to hold a preset for a moment.");
    EXPECT_EQ (fixture.stepCount, 0);
    EXPECT_EQ (fixture.fileA.loadFileAsString (), "Preset 5 :\r\n  Name : A");
    EXPECT_EQ (fixture.fileB.loadFileAsString (), "Preset 6 :\r\n  Name : B");
}

TEST (PresetFileMover, MoveIntoAnEmptySlotAndItsRefusals)
{
    {
        MoverFixture fixture (false);
        ASSERT_TRUE (fixture.makeMover ().move (fixture.fileA, fixture.fileB).wasOk ());
        EXPECT_FALSE (fixture.fileA.exists ());
        EXPECT_EQ (fixture.fileB.loadFileAsString (), "Preset 5 :\r\n  Name : A");
    }
    {
        // the target slot got a file since the list was built: refused, both kept
        MoverFixture fixture;
        const auto result = fixture.makeMover ().move (fixture.fileA, fixture.fileB);
        EXPECT_EQ (result.getErrorMessage (), "'prst006.yml' exists already.");
        EXPECT_EQ (fixture.fileA.loadFileAsString (), "Preset 5 :\r\n  Name : A");
        EXPECT_EQ (fixture.fileB.loadFileAsString (), "Preset 6 :\r\n  Name : B");
        EXPECT_EQ (fixture.stepCount, 0);
    }
    {
        // a vanished source: nothing renamed, for a move and for an exchange
        MoverFixture fixture;
        fixture.fileA.deleteFile ();
        EXPECT_EQ (fixture.makeMover ().move (fixture.fileA, fixture.folder / "prst007.yml").getErrorMessage (),
                   "'prst005.yml' does not exist any more.");
        EXPECT_EQ (fixture.makeMover ().exchange (fixture.fileA, fixture.fileB).getErrorMessage (),
                   "'prst005.yml' does not exist any more.");
        EXPECT_EQ (fixture.fileB.loadFileAsString (), "Preset 6 :\r\n  Name : B");
        // Covers the move and the exchange above, as both movers count into the same fixture.
        EXPECT_EQ (fixture.stepCount, 0);
    }
    {
        MoverFixture fixture (false);
        // A move is a single rename, so failing step 1 leaves the source in place with nothing to
        // undo.
        fixture.failingSteps = { 1 };
        EXPECT_TRUE (fixture.makeMover ().move (fixture.fileA, fixture.fileB).failed ());
        EXPECT_EQ (fixture.fileA.loadFileAsString (), "Preset 5 :\r\n  Name : A");
        EXPECT_FALSE (fixture.fileB.exists ());
    }
}

TEST (PresetFileMover, TheRealStepRefusesAnExistingTarget)
{
    MoverFixture fixture;
    // Called directly, without the counting step function, because the mover relies on this
    // refusal to avoid overwriting a preset.
    EXPECT_FALSE (PresetFileMover::moveWithoutReplacing (fixture.fileA, fixture.fileB));
    EXPECT_FALSE (PresetFileMover::moveWithoutReplacing (fixture.folder / "missing.yml", fixture.folder / "other.yml"));
    EXPECT_EQ (fixture.fileB.loadFileAsString (), "Preset 6 :\r\n  Name : B");
}
