// The presets follow the samples that the validator's fixes rename or convert: every preset file
// of the sample's folder that names it is rewritten to name the new file, and so are the loaded
// preset's "edit" and "unedited" buffers (its unsaved edit stays one); a preset renumbered by a
// fix gets the header of its new number; a preset that cannot be rewritten stops the fix, which
// then names it. Afterwards a new validation pass misses no sample.
#include "ValidatorViewRig.h"

#include "app/AppProperties.h"
#include "app/PersistentRootProperties.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/PresetRewrites.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "assimil8or/validator/ValidatorTestCard.h"
#include "audio/AudioFixtures.h"
#include "support/CardGenerator.h"
#include "utility/SafeFileWriter.h"

namespace
{
    using View = Assimil8orValidatorComponent;

    // Seven characters over the limit of 47 for file names, so validation gives it a rename fix.
    const juce::String longName { "A Very Long Kick Drum Sample Name Beyond The Limit.wav" };   // 54 characters

    // Channel and zone count from 0 here, while the preset text counts from 1: sampleOf (preset,
    // 0, 0) reads "Zone 1" of "Channel 1".
    juce::String sampleOf (juce::ValueTree preset, int channel, int zone)
    {
        return ZoneProperties (ChannelProperties (PresetProperties (preset, WrapMode::existingOnly, ChangeCallbacks::off).getChannelVT (channel),
                                                  WrapMode::existingOnly, ChangeCallbacks::off)
                                   .getZoneVT (zone),
                               WrapMode::existingOnly)
            .getSample ();
    }

    // Lists the samples of the first channel's eight zones in zone order. Empty zones are dropped,
    // so a position in the list is the zone index only while no empty zone comes before it.
    juce::StringArray samplesOf (juce::ValueTree preset)
    {
        juce::StringArray samples;
        for (int zone = 0; zone < 8; ++zone)
            samples.add (sampleOf (preset, 0, zone));
        samples.removeEmptyStrings ();
        return samples;
    }

    // Parses a preset file from disk and returns a deep copy of its tree, independent of the local
    // reader. A file that cannot be read fails the test but still yields a tree, so callers need
    // no check of their own.
    juce::ValueTree readPreset (const juce::File& file)
    {
        juce::StringArray lines;
        EXPECT_TRUE (PresetFile::readLines (file, lines).wasOk ()) << file.getFullPathName ();
        PresetFile reader;
        reader.parse (lines);
        return reader.getPresetVT ().createCopy ();
    }

    // A card with presets naming its samples, a validator and the results view, and the loaded
    // preset (prst001.yml) with an unsaved edit of its name.
    struct FollowRig
    {
        // Only puts the files on the card. Scanning and validating wait for start (), so a test
        // can add files of its own in between.
        FollowRig ()
        {
            card.root.appendChild (juce::ValueTree (PersistentRootProperties::PersistentRootTypeId), nullptr);
            appProperties.wrap (PersistentRootProperties (card.root).getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);

            test::writeWav (card / longName);
            test::writeWav (card / "snare.wav");
            test::writeWav (card / "keep.wav");
            EXPECT_TRUE (test::writeAudioFile (card / "hat.aiff", test::AudioKind::aiff, test::constantChannels ({ 0.1f, 0.2f }, 400), 44100.0, 16));
            // The long name and hat.aiff are each named by two presets at different positions,
            // snare.wav by this one and prst000.yml, and keep.wav is touched by no fix. That lets
            // a test tell a followed name from one that had to stay.
            test::writePreset (card / "prst001.yml", { longName, "hat.aiff", "snare.wav", "keep.wav" });
            test::writePreset (card / "prst002.yml", { "hat.aiff", longName });
            test::writePreset (card / "prst003.yml", { "keep.wav" });
            test::writeText (card / "prst000.yml", CardGenerator::makePresetText (0, "Zero", { "snare.wav" }));
            keptText = (card / "prst003.yml").loadFileAsString ();
        }

        // Loads the preset into both buffers, then scans, validates and shows the card. It returns
        // void because ASSERT_TRUE can only be used in such a function.
        void start ()
        {
            // what loading prst001.yml leaves, then an edit of the name that is not saved
            auto loaded = readPreset (card / "prst001.yml");
            // The content is copied into two separate trees, so the edit below changes one buffer
            // and leaves the other as the file has it.
            PresetProperties::copyTreeProperties (loaded, editPreset.getValueTree ());
            PresetProperties::copyTreeProperties (loaded, uneditedPreset.getValueTree ());
            PresetManagerProperties manager (card.runtimeRoot.getValueTree (), WrapMode::createIfMissing);
            manager.addPreset (PresetManagerProperties::EditPresetName, editPreset.getValueTree ());
            manager.addPreset (PresetManagerProperties::UneditedPresetName, uneditedPreset.getValueTree ());
            appProperties.addMruEntry (card.path ("prst001.yml"));
            // Done after both copies, so the buffers differ in just the name: "edited" here,
            // "test" in the unedited one.
            editPreset.setName ("edited");

            card.scanInto ();
            validator.init (card.root);
            // Set before the view starts, so a failing fix leaves its message in boxes instead of
            // opening a window. An empty boxes means that no fix complained.
            view.showMessageBox = [this] (const juce::MessageBoxOptions& options) { boxes.push_back (options); };
            view.setSize (900, 300);
            view.init (card.root);
            ASSERT_TRUE (test::runMessageLoopUntil ([this] { return card.getScanStatus () == "idle" && view.getNumRows () > 0; }, 20000));
        }

        // A new scan and validation of the card as it is now.
        std::vector<test::ResultText> revalidate ()
        {
            card.scanInto ();
            validator.validate ();
            EXPECT_TRUE (test::runMessageLoopUntil ([this] { return card.getScanStatus () == "idle"; }, 20000));
            return test::resultsOf (card.getResultList ());
        }

        // Reads the file on the card, not the loaded buffers, so the two can be checked
        // separately.
        juce::StringArray presetSamples (const juce::String& presetName) { return samplesOf (readPreset (card / presetName)); }

        // Declared first, so it is built before the validator and the view that are given its
        // trees, and destroyed after them.
        test::ValidatorTestCard card;
        AppProperties appProperties;
        PresetProperties editPreset, uneditedPreset;
        Assimil8orValidator validator;
        View view;
        std::vector<juce::MessageBoxOptions> boxes;
        juce::String keptText;
    };

    bool missesASample (const std::vector<test::ResultText>& results)
    {
        for (const auto& result : results)
            if (result.text.contains ("does not exist"))
                return true;
        return false;
    }
}

// Runs each way of fixing a sample name on a fresh card and compares files, presets and both
// buffers with the lists from before, in which just the one name is exchanged.
TEST (ValidatorPresetFollow, PresetsAndTheLoadedPresetFollowEveryFix)
{
    struct Case
    {
        const char* fix;
        std::function<void (FollowRig&)> run;
        juce::String from, to;   // the sample renamed or converted (to: empty for the automatic name)
    };
    // Direct calls and tool bar clicks stand side by side, as both have to reach the presets. The
    // All fixes change other entries too, but the checks follow only the sample named in from.
    const Case cases[] {
        { "Rename", [] (FollowRig& rig) { EXPECT_TRUE (rig.view.renameEntry (rig.card / "snare.wav", "Snr 1.wav").wasOk ()); },
          "snare.wav", "Snr 1.wav" },
        { "Auto Rename", [] (FollowRig& rig) { rig.view.autoRename (rig.card.path (longName), true); }, longName, {} },
        { "Rename All", [] (FollowRig& rig) { rig.view.getToolWindow ().getRenameAllButton ().triggerClick (); }, longName, {} },
        { "Convert to another extension", [] (FollowRig& rig) { rig.view.convertFile (rig.card.path ("hat.aiff")); }, "hat.aiff",
          "hat.wav" },
        { "Convert All", [] (FollowRig& rig) { rig.view.getToolWindow ().getConvertAllButton ().triggerClick (); }, "hat.aiff",
          "hat.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fix);
        FollowRig rig;
        rig.start ();
        const auto before1 = rig.presetSamples ("prst001.yml");
        const auto before2 = rig.presetSamples ("prst002.yml");
        // The automatic name is worked out before the fix runs, while the file still has its old
        // name.
        const auto to = c.to.isNotEmpty () ? c.to : View::getAutoRenameTarget (rig.card / c.from).getFileName ();
        ASSERT_TRUE (to.isNotEmpty ());
        // Takes the list by value, so the original stays for later comparisons, and changes one
        // position. Renaming snare.wav turns the third of prst001.yml's four names into "Snr
        // 1.wav" and keeps the rest in order. The old name must be in the list: indexOf gives -1
        // otherwise, which is no position to set.
        const auto follow = [&c, &to] (juce::StringArray samples)
        {
            samples.set (samples.indexOf (c.from), to);
            return samples;
        };
        ASSERT_TRUE (before1.contains (c.from));

        c.run (rig);
        ASSERT_TRUE (test::runPostedCalls ());
        // The text after << is evaluated only when the check fails, so front () is not called on
        // an empty vector.
        EXPECT_TRUE (rig.boxes.empty ()) << rig.boxes.front ().getMessage ();

        EXPECT_FALSE ((rig.card / c.from).exists ());
        EXPECT_TRUE ((rig.card / to).existsAsFile ());
        EXPECT_EQ (rig.presetSamples ("prst001.yml"), follow (before1));
        // prst002.yml does not name snare.wav, so for that case there is nothing to follow in it.
        if (before2.contains (c.from))
            EXPECT_EQ (rig.presetSamples ("prst002.yml"), follow (before2));
        EXPECT_EQ ((rig.card / "prst003.yml").loadFileAsString (), rig.keptText);   // names none of them

        // the loaded preset follows in both buffers; its unsaved edit stays unsaved
        EXPECT_EQ (samplesOf (rig.editPreset.getValueTree ()), follow (before1));
        // The unedited buffer has to follow as well, or the new sample name would look like one
        // more unsaved edit.
        EXPECT_EQ (samplesOf (rig.uneditedPreset.getValueTree ()), follow (before1));
        EXPECT_EQ (rig.editPreset.getName (), "edited");
        EXPECT_EQ (rig.uneditedPreset.getName (), "test");

        EXPECT_FALSE (missesASample (rig.revalidate ()));
    }
}

// Renames a folder and back, which must touch no preset, then lets Rename All handle the folder
// together with the long file inside it.
TEST (ValidatorPresetFollow, AFolderRenameChangesNoPresetAndTheFilesInsideFollowFirst)
{
    FollowRig rig;
    const auto folder = (rig.card / "A Folder Name Longer Than Thirty One Characters");
    test::writeWav (folder.getChildFile (longName));
    // Has the same file name and the same long sample as the loaded preset, but in another folder,
    // so a mix-up of the two folders would show.
    test::writePreset (folder.getChildFile ("prst001.yml"), { longName, "in.wav" });
    test::writeWav (folder.getChildFile ("in.wav"));
    rig.start ();
    // Taken while the folder has its first name; only the file name is kept, as the folder in the
    // path changes below.
    const auto innerTarget = View::getAutoRenameTarget (folder.getChildFile (longName)).getFileName ();

    // a folder's own rename: its presets name files of their own folder, and stay as they are
    const auto text = (folder.getChildFile ("prst001.yml")).loadFileAsString ();
    EXPECT_TRUE (rig.view.renameEntry (folder, "Kits").wasOk ());
    EXPECT_EQ ((rig.card / "Kits/prst001.yml").loadFileAsString (), text);
    // The loaded preset lies in the card's root folder, so the folder's rename must leave its
    // buffer alone.
    EXPECT_EQ (samplesOf (rig.editPreset.getValueTree ()), juce::StringArray (longName, "hat.aiff", "snare.wav", "keep.wav"));
    // Gives the folder its long name back, so that Rename All has it to shorten again.
    ASSERT_TRUE (rig.view.renameEntry (rig.card / "Kits", folder.getFileName ()).wasOk ());

    // Rename All: the long file inside is renamed (and followed) before its folder
    rig.card.scanInto ();
    rig.view.getToolWindow ().getRenameAllButton ().triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    // The expected name has 30 characters, within the folder limit of 31; the long one has 47.
    const auto renamedFolder = rig.card / "A Foldr Nam Longr Thn Thrty On";
    ASSERT_TRUE (renamedFolder.isDirectory ()) << test::listFolder (rig.card.card.get ()) << (rig.boxes.empty () ? juce::String () : rig.boxes[0].getMessage ());
    // Read through the new folder name: the long sample has its new name and in.wav, which needed
    // no fix, is as before.
    EXPECT_EQ (samplesOf (readPreset (renamedFolder.getChildFile ("prst001.yml"))), juce::StringArray (innerTarget, "in.wav"));
    EXPECT_TRUE ((renamedFolder.getChildFile (innerTarget)).existsAsFile ());
    EXPECT_TRUE (rig.boxes.empty ());
    EXPECT_FALSE (missesASample (rig.revalidate ()));
}

// Preset number 0 is not allowed, so its rename fix moves the file to the first free number, and
// the header inside has to agree with the new file name.
TEST (ValidatorPresetFollow, ARenumberedPresetGetsItsNumberInItsHeader)
{
    FollowRig rig;
    rig.start ();
    rig.view.autoRename (rig.card.path ("prst000.yml"), true);   // 1, 2 and 3 are taken
    ASSERT_TRUE ((rig.card / "prst004.yml").existsAsFile ());
    const auto lines = juce::StringArray::fromLines ((rig.card / "prst004.yml").loadFileAsString ());
    EXPECT_EQ (lines[0].trimEnd (), "Preset 4 :");
    // Only the header may change; the name and the sample come through the renumbering as they
    // were.
    EXPECT_EQ (PresetProperties (readPreset (rig.card / "prst004.yml"), WrapMode::existingOnly, ChangeCallbacks::off).getName (), "Zero");
    EXPECT_EQ (rig.presetSamples ("prst004.yml"), juce::StringArray ("snare.wav"));
}

// A single preset that cannot follow must stop the sample's rename before anything changes,
// whether the fix runs alone or as part of Rename All.
TEST (ValidatorPresetFollow, APresetThatCannotBeRewrittenStopsTheFixAndIsNamed)
{
    FollowRig rig;
    // names the long sample on a line that reads as its zone's sample but is no plain "Sample :" line
    test::writeText (rig.card / "prst005.yml", "Preset 5 :\r\n  Name : odd\r\n  Channel 1 :\r\n    Zone 1 :\r\n      Sample of zone : " + longName);
    // Makes sure that the parser does take the odd line for the zone's sample. If it did not, the
    // preset would not name the file and the fix would have no reason to stop.
    ASSERT_EQ (samplesOf (readPreset (rig.card / "prst005.yml")), juce::StringArray (longName));
    rig.start ();
    const auto text1 = (rig.card / "prst001.yml").loadFileAsString ();

    rig.view.autoRename (rig.card.path (longName), true);
    ASSERT_EQ (rig.boxes.size (), 1u) << test::listFolder (rig.card.card.get ()) << (rig.card / "prst005.yml").loadFileAsString ();
    EXPECT_EQ (rig.boxes[0].getTitle (), "Auto Rename Failed");
    EXPECT_TRUE (rig.boxes[0].getMessage ().contains ("'prst005.yml'")) << rig.boxes[0].getMessage ();
    // The sample, the other preset that names it and the loaded buffer all keep the old name, so
    // nothing on the card points to a file that is not there.
    EXPECT_TRUE ((rig.card / longName).existsAsFile ());
    EXPECT_EQ ((rig.card / "prst001.yml").loadFileAsString (), text1);
    EXPECT_EQ (sampleOf (rig.editPreset.getValueTree (), 0, 0), longName);

    // Rename All names it too, and renames the others
    rig.boxes.clear ();
    rig.view.getToolWindow ().getRenameAllButton ().triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    // One box for the whole run, although Rename All went on to other entries after the failure.
    ASSERT_EQ (rig.boxes.size (), 1u);
    EXPECT_EQ (rig.boxes[0].getTitle (), "Rename All Failed");
    EXPECT_TRUE (rig.boxes[0].getMessage ().contains ("'prst005.yml'")) << rig.boxes[0].getMessage ();
    EXPECT_TRUE ((rig.card / longName).existsAsFile ());
    // Shows that the run did not end at the failure: prst000.yml was still renumbered. Numbers 1,
    // 2, 3 and 5 are taken, which leaves 4.
    EXPECT_TRUE ((rig.card / "prst004.yml").existsAsFile ());
}

// Calls the rewriting directly, without validator or view: the rewrites are prepared first, then
// applied as a group that either succeeds whole or leaves the files as they were.
TEST (ValidatorPresetFollow, AFailedWriteOfOnePresetPutsBackThoseWritten)
{
    test::TempFolder folder;
    test::writePreset (folder.get ().getChildFile ("prst001.yml"), { "kick.wav" });
    test::writePreset (folder.get ().getChildFile ("prst002.yml"), { "kick.wav" });
    const auto text1 = (folder.get ().getChildFile ("prst001.yml")).loadFileAsString ();

    std::vector<PresetRewrites::Rewrite> rewrites;
    ASSERT_TRUE (PresetRewrites::prepareSampleRename (folder.get (), "kick.wav", "kick1.wav", rewrites).wasOk ());
    // Both presets name kick.wav, so there is one rewrite for each; the count must hold before the
    // second is changed by index.
    ASSERT_EQ (rewrites.size (), 2u);
    // the second cannot be written: a folder stands where its temporary file and target are
    rewrites[1].presetFile = folder.get ().getChildFile ("gone");
    ASSERT_TRUE ((folder.get ().getChildFile ("gone")).createDirectory ());
    const auto result = PresetRewrites::apply (rewrites);
    EXPECT_TRUE (result.failed ());
    EXPECT_TRUE (result.getErrorMessage ().contains ("'gone'")) << result.getErrorMessage ();
    // The same text as before the call, although this preset's own rewrite could be written.
    EXPECT_EQ ((folder.get ().getChildFile ("prst001.yml")).loadFileAsString (), text1);
}

// matchEntry returns a test for whether a name in a preset means the given file. An exact match
// counts, and a match in other letter case counts only if no other entry has exactly that
// spelling.
TEST (ValidatorPresetFollow, SampleNamesInOtherLetterCaseFollowOnlyWhenNoEntryHasThem)
{
    test::TempFolder folder;
    test::writeWav (folder.get ().getChildFile ("kick.wav"));
    test::writeWav (folder.get ().getChildFile ("Snare.wav"));
    test::writeWav (folder.get ().getChildFile ("SNARE.wav"));
    const auto matchesKick = PresetRewrites::matchEntry (folder.get (), "kick.wav");
    EXPECT_TRUE (matchesKick ("kick.wav"));
    EXPECT_TRUE (matchesKick ("KICK.WAV"));   // the card plays kick.wav for it
    EXPECT_FALSE (matchesKick ("kick.wa"));
    // Three files were written, but where case is ignored Snare.wav and SNARE.wav are one file,
    // which leaves two names and nothing to tell apart.
    if (test::listFileNames (folder.get ()).size () < 3)
        GTEST_SKIP () << "the temporary folder's file system ignores case";
    const auto matchesSnare = PresetRewrites::matchEntry (folder.get (), "Snare.wav");
    EXPECT_TRUE (matchesSnare ("Snare.wav"));
    // No entry is spelled exactly like this, so the comparison that ignores case decides.
    EXPECT_TRUE (matchesSnare ("snare.wav"));
    EXPECT_FALSE (matchesSnare ("SNARE.wav"));   // another entry has exactly that name
}

// The failure comes while the presets are being stored, not while their new text is prepared, so
// this time a rewrite may already be on the card and has to be undone.
TEST (ValidatorPresetFollow, APresetTheCardCannotStoreAgainStopsTheFixAndIsNamed)
{
    FollowRig rig;
    rig.start ();
    const auto text1 = (rig.card / "prst001.yml").loadFileAsString ();
    const auto text2 = (rig.card / "prst002.yml").loadFileAsString ();

    // the rewrite of prst002.yml cannot be put in place; whatever was rewritten before it is put back
    SafeFileWriter::TestFileSystem fileSystem (rig.card.card.get ());
    // Returning false makes that step fail. Only the final rename onto prst002.yml is refused, so
    // writes of the other presets, and the earlier steps of this one, go through.
    fileSystem.onStep = [] (SafeFileWriter::Step step, const juce::File& target)
    {
        return ! (step == SafeFileWriter::Step::rename && target.getFileName () == "prst002.yml");
    };
    rig.view.autoRename (rig.card.path (longName), true);

    ASSERT_EQ (rig.boxes.size (), 1u);
    EXPECT_EQ (rig.boxes[0].getTitle (), "Auto Rename Failed");
    EXPECT_TRUE (rig.boxes[0].getMessage ().contains ("'prst002.yml' could not be rewritten")) << rig.boxes[0].getMessage ();
    EXPECT_TRUE ((rig.card / longName).existsAsFile ());
    // Both presets name the long sample, so both were due for a rewrite; afterwards each has its
    // old text.
    EXPECT_EQ ((rig.card / "prst001.yml").loadFileAsString (), text1);
    EXPECT_EQ ((rig.card / "prst002.yml").loadFileAsString (), text2);
    // The buffers may follow only once the files have. After a failed fix both still name the long
    // sample in their first zone, in step with the card.
    EXPECT_EQ (sampleOf (rig.editPreset.getValueTree (), 0, 0), longName);
    EXPECT_EQ (sampleOf (rig.uneditedPreset.getValueTree (), 0, 0), longName);
}
