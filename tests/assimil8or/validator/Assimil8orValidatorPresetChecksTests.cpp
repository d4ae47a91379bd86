/*
 * Checks the validator's verdict on one preset file at a time, without running a pass. Each test
 * writes presets and samples to a temporary card, calls checkFile, and compares the result's type,
 * text and fixes exactly. Where a summary is passed, it also receives the preset's samples with
 * their size on the device, keyed by name. That map is what the tests use to tell an ignored
 * preset, which leaves it unset, from a counted one without usable samples, which leaves it empty.
 */
#include "ValidatorTestCard.h"

#include "assimil8or/preset/PresetFile.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
    using test::ResultText;
    using Samples = std::map<juce::String, juce::uint64>;
}

// Tests both ends of the range 1 to 199 from inside and outside, and the lowercase prefix on its
// own and together with a bad number.
TEST (ValidatorPresetChecks, NumberAndPrefix)
{
    test::CheckedCard card;
    for (auto name : { "prst000.yml", "prst001.yml", "prst199.yml", "prst200.yml", "PRST001.yml", "Prst000.yml" })
        test::writePreset (card / name, {});

    const auto rename = [&card] (const juce::String& name) { return "renameFile " + card.path (name); };
    const auto numberText = [] (int number)
    {
        return "(Preset number (" + juce::String (number) + ") must be between 1 and 199. Preset will be ignored)";
    };
    const juce::String prefixText { "(Preset file must begin with lowercase 'prst'. Preset will be ignored)" };

    // The last member tells whether the preset should count towards its folder: ignored presets
    // must leave presetSamples without a value.
    struct Case { juce::String name; ResultText expected; bool counted; };
    const Case cases[] {
        { "prst001.yml", { "info", "File: prst001.yml, Preset, RAM: 0 bytes", {} }, true },
        { "prst199.yml", { "info", "File: prst199.yml, Preset, RAM: 0 bytes", {} }, true },
        { "prst000.yml", { "error", "File: prst000.yml, Preset, " + numberText (0) + ", RAM: 0 bytes", { rename ("prst000.yml") } }, false },
        { "prst200.yml", { "error", "File: prst200.yml, Preset, " + numberText (200) + ", RAM: 0 bytes", { rename ("prst200.yml") } }, false },
        { "PRST001.yml", { "error", "File: PRST001.yml, Preset, " + prefixText + ", RAM: 0 bytes", { rename ("PRST001.yml") } }, false },
        { "Prst000.yml", { "error", "File: Prst000.yml, Preset, " + numberText (0) + ", " + prefixText + ", RAM: 0 bytes",
                           { rename ("Prst000.yml"), rename ("Prst000.yml") } }, false },
    };
    for (const auto& c : cases)
    {
        // A new summary for each case, so samples set by a counted preset cannot make a later,
        // ignored one look counted.
        Assimil8orValidator::FileSummary summary;
        EXPECT_EQ (card.checkFile (c.name, &summary), c.expected) << c.name;
        // The presets here name no samples, so a counted one gives an empty map. Only has_value
        // tells that apart from being ignored.
        EXPECT_EQ (summary.presetSamples.has_value (), c.counted) << c.name;
        EXPECT_EQ (summary.audioFileBytes, 0u);
    }
}

TEST (ValidatorPresetChecks, SampleMemoryCountsEachSampleOnce)
{
    test::CheckedCard card;
    test::writeWav (card / "kick.wav", 2, 88200);   // 705600 bytes on the device
    test::writeWav (card / "snare.wav", 1, 256);    // 1024 bytes
    juce::StringArray zones;
    // Uses the same sample in 64 zones; counted per zone it would come to 64 x 705600 bytes
    // instead of 705600.
    for (int zone = 0; zone < 64; ++zone)
        zones.add ("kick.wav");
    test::writePreset (card / "prst001.yml", zones);
    // Changes only the last zone, so the second preset's total is right only if the zones are read
    // to the end.
    zones.set (63, "snare.wav");
    test::writePreset (card / "prst002.yml", zones);

    Assimil8orValidator::FileSummary summary;
    // 88200 frames x 2 channels x 4 bytes are 705600 bytes, and divided by 1024 that is 689.06k.
    // The mono snare.wav adds 256 x 4 = 1024 bytes, which gives the 690.06k below.
    EXPECT_EQ (card.checkFile ("prst001.yml", &summary), (ResultText { "info", "File: prst001.yml, Preset, RAM: 689.06k", {} }));
    EXPECT_EQ (summary.presetSamples, (Samples { { "kick.wav", 705600 } }));

    EXPECT_EQ (card.checkFile ("prst002.yml", &summary).text, "File: prst002.yml, Preset, RAM: 690.06k");
    EXPECT_EQ (summary.presetSamples, (Samples { { "kick.wav", 705600 }, { "snare.wav", 1024 } }));
}

TEST (ValidatorPresetChecks, MissingAndUnreadableSamples)
{
    test::CheckedCard card;
    test::writeText (card / "bad.wav", "RIFF but not really");
    test::writeWav (card / "good.wav", 1, 256);
    // The missing name stands in three zones, the last one behind four empty names. Empty zones
    // must give no message and must not end the search.
    test::writePreset (card / "prst001.yml", { "kick.wav", "good.wav", "kick.wav", "bad.wav", "", "", "", "", "kick.wav" });

    Assimil8orValidator::FileSummary summary;
    const auto result = card.checkFile ("prst001.yml", &summary);
    EXPECT_EQ (result.type, "error");
    // Messages follow the order of the zones and repeat for each use. The size in the text is
    // taken from the file itself, so the test does not depend on how many bytes the helper writes.
    EXPECT_EQ (result.text, "File: prst001.yml, Preset, ['kick.wav' does not exist], ['kick.wav' does not exist], "
                            "['bad.wav' unknown audio format. size = " + juce::String ((card / "bad.wav").getSize ()) + "], "
                            "['kick.wav' does not exist], RAM: 1k");
    // one entry per zone naming the missing file, at the place it was expected
    EXPECT_EQ (result.fixers, (std::vector<juce::String> (3, "fileNotFound " + card.path ("kick.wav"))));
    // Neither the missing nor the unreadable sample appears with a size of 0; they are left out,
    // and the 1k comes from good.wav alone.
    EXPECT_EQ (summary.presetSamples, (Samples { { "good.wav", 1024 } }));
}

// A sample name is a file name in the preset's own folder: one that is absolute or leads out of
// the folder is reported, and nothing there is opened or offered as a fix.
TEST (ValidatorPresetChecks, SampleNamesLeavingTheFolder)
{
    test::CheckedCard card;
    test::writeWav (card / "outside.wav", 1, 256);
    // This file exists inside a subfolder of the preset's folder, which shows that a name with a
    // path is refused even when it leads down and not out.
    test::writeWav (card / "sub/deeper/inner.wav", 1, 256);
    const auto absolute = card.path ("outside.wav");
    test::writePreset (card / "sub/prst001.yml", { "../outside.wav", absolute, "deeper/inner.wav", "..", "." });

    Assimil8orValidator::FileSummary summary;
    const auto result = card.checkFile ("sub/prst001.yml", &summary);
    const auto notInFolder = [] (const juce::String& name) { return "['" + name + "' is not a file name in the preset's folder]"; };
    EXPECT_EQ (result, (ResultText { "error", "File: sub/prst001.yml, Preset, " + notInFolder ("../outside.wav") + ", "
                                              + notInFolder (absolute) + ", " + notInFolder ("deeper/inner.wav") + ", "
                                              + notInFolder ("..") + ", " + notInFolder (".") + ", RAM: 0 bytes", {} }));
    // Equal to an empty map, not to an unset value: the preset itself is valid and still counts,
    // only without samples.
    EXPECT_EQ (summary.presetSamples, Samples {});
}

// A sample name with characters the card refuses is reported for those characters, whether or
// not a file of that name exists (this file system can hold one); nothing of it is opened.
TEST (ValidatorPresetChecks, SampleNamesWithCharactersTheCardRefuses)
{
    test::CheckedCard card;
#if ! JUCE_WINDOWS
    // Windows cannot hold files with these names, so they are made only elsewhere. The expected
    // messages are the same on both, as they depend on the name and not on the file.
    test::writeWav (card / "what?.wav", 1, 256);
    test::writeWav (card / "a<b>*.wav", 1, 256);
#endif
    test::writePreset (card / "prst001.yml", { "what?.wav", "a<b>*.wav", "gone|.wav" });

    Assimil8orValidator::FileSummary summary;
    // All refused characters of a name go into one message, such as '<>*' for the second sample.
    // There is no "does not exist" message and no fix, not even for the third name, which has no
    // file on any platform.
    const auto result = card.checkFile ("prst001.yml", &summary);
    EXPECT_EQ (result, (ResultText { "error", "File: prst001.yml, Preset, ['what?.wav' has characters the card refuses: '?'], "
                                              "['a<b>*.wav' has characters the card refuses: '<>*'], "
                                              "['gone|.wav' has characters the card refuses: '|'], RAM: 0 bytes", {} }));
    EXPECT_EQ (summary.presetSamples, Samples {});
}

// Parse errors come first, sample messages next and the memory last. A preset with parse errors is
// still searched for samples.
TEST (ValidatorPresetChecks, ParseErrorsInOrderBeforeSampleMessages)
{
    test::CheckedCard card;
    test::writeWav (card / "good.wav", 1, 256);
    test::writePreset (card / "prst001.yml", { "gone.wav", "good.wav" }, { "  Bogus : 1", "  Other : 2", "  Third : 3" });

    // the reader's own messages, in its order
    PresetFile reader;
    // Parses the same text with the preset reader, so the expected messages follow its wording and
    // order without being copied into the test.
    reader.parse (juce::StringArray::fromLines ((card / "prst001.yml").loadFileAsString ()));
    juce::StringArray expected { "File: prst001.yml", "Preset" };
    for (const auto& error : reader.getParseErrorsVT ())
        expected.add ("[Parse error '" + error["description"].toString () + "']");
    // Two fixed parts and at least three errors, one for each bogus line. Without this the test
    // would still pass if the reader reported nothing.
    ASSERT_GE (expected.size (), 5);
    expected.add ("['gone.wav' does not exist]");
    expected.add ("RAM: 1k");

    Assimil8orValidator::FileSummary summary;
    const auto result = card.checkFile ("prst001.yml", &summary);
    EXPECT_EQ (result.type, "error");
    EXPECT_EQ (result.text, expected.joinIntoString (", "));
    EXPECT_EQ (result.fixers, (std::vector<juce::String> { "fileNotFound " + card.path ("gone.wav") }));
    // still measured and counted
    EXPECT_EQ (summary.presetSamples, (Samples { { "good.wav", 1024 } }));
}

TEST (ValidatorPresetChecks, UnreadablePresetFiles)
{
    test::CheckedCard card;
    // The length is given explicitly because the data contains a zero byte.
    ASSERT_TRUE ((card / "prst001.yml").replaceWithData ("\xff\xfe\x00\x01", 4));
    // far larger than any preset (sparse: it takes no room on the disk)
    ASSERT_TRUE ((card / "prst004.yml").create ());
    {
        // The inner block closes the stream, so the data is on the disk before checkFile looks at
        // the file.
        juce::FileOutputStream out (card / "prst004.yml");
        // Writing one byte at position 300 x 1024 x 1024 makes the file 314572801 bytes long with
        // a gap before it.
        ASSERT_TRUE (out.openedOk () && out.setPosition (300 * 1024 * 1024) && out.writeByte ('x'));
    }
#if ! JUCE_WINDOWS
    // a FIFO is never opened (reading it would wait for a writer for ever)
    ASSERT_EQ (mkfifo ((card / "prst002.yml").getFullPathName ().toRawUTF8 (), 0600), 0);
#endif

    // Only the start and the end are fixed; whatever the reader says about the garbled content may
    // stand between them.
    const auto garbled = card.checkFile ("prst001.yml").text;
    EXPECT_TRUE (garbled.startsWith ("File: prst001.yml, Preset") && garbled.endsWith (", RAM: 0 bytes")) << garbled;

    // a file the preset reader refuses is an error that says why, never a preset that looks fine
    const auto unreadable = [&card] (const juce::String& name, const juce::String& reason)
    {
        return ResultText { "error", "File: " + name + ", Preset, [Could not read the preset file \"" + card.path (name) + "\": "
                                         + reason + "], RAM: 0 bytes", {} };
    };
#if ! JUCE_WINDOWS
    Assimil8orValidator::FileSummary summary;
    // Returning at all is part of this check, since a read would block. The summary below is an
    // empty map, so a preset that cannot be read still counts as one, with no samples.
    EXPECT_EQ (card.checkFile ("prst002.yml", &summary), unreadable ("prst002.yml", "it is not a regular file"));
    EXPECT_EQ (summary.presetSamples, Samples {});
#endif
    EXPECT_EQ (card.checkFile ("prst004.yml"), unreadable ("prst004.yml", "it is too large to be a preset"));
    // gone since the scan
    EXPECT_EQ (card.checkFile ("prst003.yml"), unreadable ("prst003.yml", "it does not exist"));
}
