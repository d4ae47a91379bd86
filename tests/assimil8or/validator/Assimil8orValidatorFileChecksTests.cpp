/*
 * Checks what the validator reports for single folders and files on a card: a severity, a message
 * and the list of fixes on offer. The tests write real files to a temporary card, pass a name to
 * the check and compare the whole result, so wording, order of messages and fixes are all fixed
 * here. Names are judged first, then the kind of file, then its content. FileSummary carries
 * numbers back to the caller, and stays empty for files that add no sample memory.
 */
#include "ValidatorTestCard.h"

#include "audio/AudioFixtures.h"

namespace
{
    using test::ResultText;

    // The length counts the extension: nameOfLength (47, ".wav") is 43 times "n" plus the 4
    // characters of ".wav".
    juce::String nameOfLength (int length, const juce::String& extension = {})
    {
        return juce::String::repeatedString ("n", length - extension.length ()) + extension;
    }
}

TEST (ValidatorFolderChecks, NameRules)
{
    test::CheckedCard card;
    const auto name31 = nameOfLength (31);
    const auto name32 = nameOfLength (32);
    // 33 letters plus "*" make 34 characters. For a folder the length error ends the check, so the
    // "*" goes unmentioned; file names, tested further down, report both faults.
    const auto longAndInvalid = nameOfLength (33) + "*";

    struct Case { juce::String name; ResultText expected; };
    // The limit is inclusive: 31 characters pass and 32 fail. The last row shows that spaces, "#"
    // and parentheses are allowed in names.
    const Case cases[] {
        { ".git", { "warning", "Folder: .git, (ignored)", {} } },
        { ".a*b", { "warning", "Folder: .a*b, (ignored)", {} } },   // hidden: nothing else is checked
        { name31, { "info", "Folder: " + name31, {} } },
        { name32, { "error", "Folder: " + name32 + ", [name too long. 32(length) vs 31(max)]", { "renameFolder " + card.path (name32) } } },
        { longAndInvalid, { "error", "Folder: " + longAndInvalid + ", [name too long. 34(length) vs 31(max)]",
                            { "renameFolder " + card.path (longAndInvalid) } } },
        { "a*b?c", { "error", "Folder: a*b?c, [invalid characters in name. '*?']", { "renameFile " + card.path ("a*b?c") } } },
        { "Kick #1 (soft)", { "info", "Folder: Kick #1 (soft)", {} } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (card.checkFolderName (c.name), c.expected) << c.name;
}

TEST (ValidatorFileChecks, PrecedenceOfTheFileKinds)
{
    test::CheckedCard card;
    // A real WAV behind a leading dot shows that the hidden rule wins over the file's kind, so its
    // content is not described and its memory not counted.
    test::writeWav (card / ".hidden.wav");
    test::writeText (card / ".prst001.yml");
    test::writeText (card / "notes.txt");
    test::writeText (card / "midi0.yml");
    test::writePreset (card / "lastpreset.yml", {});

    struct Case { juce::String name; ResultText expected; };
    // System files are matched by name without regard to case. folderprefs.yml, lastfolder.yml and
    // midi1.yml are not written to the card, yet still get their plain "info" line. For MIDI
    // setups the digits 1 and 9 match, while midi0.yml falls through to the unknown type.
    const Case cases[] {
        { ".hidden.wav", { "warning", "File: .hidden.wav, (ignored)", {} } },
        { ".prst001.yml", { "warning", "File: .prst001.yml, (ignored)", {} } },
        { "folderprefs.yml", { "info", "File: folderprefs.yml, System, Folder Preferences", {} } },
        { "lastfolder.yml", { "info", "File: lastfolder.yml, System, Last Folder", {} } },
        { "lastpreset.yml", { "info", "File: lastpreset.yml, System, Last Preset", {} } },
        { "LASTPRESET.YML", { "info", "File: LASTPRESET.YML, System, Last Preset", {} } },
        { "midi1.yml", { "info", "File: midi1.yml, System, Midi Setup", {} } },
        { "MIDI9.YML", { "info", "File: MIDI9.YML, System, Midi Setup", {} } },
        { "midi0.yml", { "warning", "File: midi0.yml, (unknown file type)", {} } },
        { "notes.txt", { "warning", "File: notes.txt, (unknown file type)", {} } },
        { "noextension", { "warning", "File: noextension, (unknown file type)", {} } },
    };
    for (const auto& c : cases)
    {
        Assimil8orValidator::FileSummary summary;
        EXPECT_EQ (card.checkFile (c.name, &summary), c.expected) << c.name;
        // This holds for lastpreset.yml too: although it contains a preset, it is treated as a
        // system file and supplies no sample list.
        EXPECT_FALSE (summary.presetSamples.has_value ()) << c.name;
        EXPECT_EQ (summary.audioFileBytes, 0u) << c.name;
    }
}

TEST (ValidatorFileChecks, AudioFileNames)
{
    test::CheckedCard card;
    const auto name47 = nameOfLength (47, ".wav");
    const auto name48 = nameOfLength (48, ".wav");
    // "#" plus 49 characters makes 50, and the message below complains about the length alone, so
    // "#" is valid in a file name.
    const auto name50 = "#" + nameOfLength (49, ".wav");
    const auto invalid = juce::String ("a:b|c.wav");
    const auto both = nameOfLength (48, "?.wav");
    for (const auto& name : { name47, name48, name50, both })
        test::writeWav (card / name, 1, 4410);
    // "a:b|c.wav" is not written: it is judged by its name, then as a file that cannot be read
    const auto description = juce::String (",  {integer, 16bits/44.1k, mono}, 0.10 seconds, RAM: 17.23k");

    struct Case { juce::String name; ResultText expected; };
    // Name errors do not stop the check of the content, so the audio description still follows
    // them. Each name error brings its own fix, which is why the name with both faults lists the
    // same rename twice.
    const Case cases[] {
        { name47, { "info", "File: " + name47 + description, {} } },
        { name48, { "error", "File: " + name48 + ", [name too long. 48(length) vs 47(max)]" + description, { "renameFile " + card.path (name48) } } },
        { name50, { "error", "File: " + name50 + ", [name too long. 50(length) vs 47(max)]" + description, { "renameFile " + card.path (name50) } } },
        { both, { "error", "File: " + both + ", [name too long. 48(length) vs 47(max)], [invalid characters in name. '?']" + description,
                  { "renameFile " + card.path (both), "renameFile " + card.path (both) } } },
        { invalid, { "error", "File: " + invalid + ", [invalid characters in name. ':|'], [unknown audio format. size = 0]",
                     { "renameFile " + card.path (invalid) } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (card.checkFile (c.name), c.expected) << c.name;
}

TEST (ValidatorFileChecks, WavDescriptionAndMemory)
{
    test::CheckedCard card;
    test::writeWav (card / "stereo.wav", 2, 88200, 44100);
    // The numbers after the file are format tag, channels, sample rate, bits and frames. Tag 1 is
    // integer PCM and tag 3 floating point, as the descriptions in these tests show.
    test::writeWavFile (card / "short.wav", 1, 1, 48000, 24, 24000);
    test::writeWavFile (card / "odd.wav", 1, 2, 22050, 8, 11025);

    Assimil8orValidator::FileSummary summary;
    EXPECT_EQ (card.checkFile ("stereo.wav", &summary),
               (ResultText { "info", "File: stereo.wav,  {integer, 16bits/44.1k, stereo}, 2.00 seconds, RAM: 689.06k", {} }));
    // 88200 frames * 2 channels * 4 bytes = 705600. The summary holds exact bytes, while the text
    // shows 705600 / 1024 = 689.06k.
    EXPECT_EQ (summary.audioFileBytes, 705600u);
    EXPECT_FALSE (summary.presetSamples.has_value ());

    EXPECT_EQ (card.checkFile ("short.wav").text, "File: short.wav,  {integer, 24bits/48k, mono}, 0.50 seconds, RAM: 93.75k");
    // The 8-bit file is also counted at 4 bytes per sample: 11025 * 2 * 4 = 88200 bytes, or
    // 86.13k.
    EXPECT_EQ (card.checkFile ("odd.wav").text, "File: odd.wav,  {integer, 8bits/22.05k, stereo}, 0.50 seconds, RAM: 86.13k");
}

TEST (ValidatorFileChecks, WavRulesEachWithItsOwnConvertFix)
{
    test::CheckedCard card;
    test::writeWavFile (card / "float.wav", 3, 2, 44100, 32, 441);
    // This file breaks three rules at once. Its 384 frames at 384k last a millisecond, which
    // prints as 0.00 seconds, and 384 * 4 channels * 4 bytes = 6144 bytes gives exactly 6k.
    test::writeWavFile (card / "many.wav", 3, 4, 384000, 32, 384);
    test::writeWavFile (card / "fourbit.wav", 1, 2, 44100, 4, 100);
    test::writeWavFile (card / "surround.wav", 1, 6, 48000, 16, 50);
    // One hertz above the limit, against limit.wav at exactly 192000, fixes the bound as
    // inclusive.
    test::writeWavFile (card / "fast.wav", 1, 1, 192001, 16, 100);
    test::writeWavFile (card / "limit.wav", 1, 1, 192000, 32, 100);

    const auto convert = [&card] (const juce::String& name) { return "convert " + card.path (name); };

    auto result = card.checkFile ("float.wav");
    EXPECT_EQ (result.type, "error");
    EXPECT_EQ (result.text, "File: float.wav,  {floating point, 32bits/44.1k, stereo}, 0.01 seconds, RAM: 3.45k, [sample format must be integer]");
    EXPECT_EQ (result.fixers, (std::vector<juce::String> { convert ("float.wav") }));

    result = card.checkFile ("many.wav");
    EXPECT_EQ (result.text, "File: many.wav,  {floating point, 32bits/384k, 4 channels}, 0.00 seconds, RAM: 6k, "
                            "[sample format must be integer], [only mono and stereo supported], [sample rate must not exceed 192k]");
    // Three broken rules give three equal convert entries; they are not merged into one.
    EXPECT_EQ (result.fixers, (std::vector<juce::String> (3, convert ("many.wav"))));

    result = card.checkFile ("fourbit.wav");
    // Just the end of the text is compared, so this case depends on the rule's message and not on
    // how a 4-bit file is described.
    EXPECT_TRUE (result.text.endsWith ("[bit depth must be between 8 and 32]")) << result.text;
    EXPECT_EQ (result.fixers, (std::vector<juce::String> { convert ("fourbit.wav") }));

    result = card.checkFile ("surround.wav");
    EXPECT_EQ (result.text, "File: surround.wav,  {integer, 16bits/48k, 6 channels}, 0.00 seconds, RAM: 1.17k, [only mono and stereo supported]");
    EXPECT_EQ (result.fixers.size (), 1u);

    result = card.checkFile ("fast.wav");
    EXPECT_TRUE (result.text.endsWith ("[sample rate must not exceed 192k]")) << result.text;
    EXPECT_EQ (result.fixers, (std::vector<juce::String> { convert ("fast.wav") }));

    result = card.checkFile ("limit.wav"); // 32-bit integer at 192 kHz is what the device plays
    EXPECT_EQ (result.type, "info") << result.text;
    EXPECT_TRUE (result.fixers.empty ());
}

// A header with a sample rate of 0 (or no channels) describes no playable sound: it is an error,
// and no text shows "inf" or "nan".
TEST (ValidatorFileChecks, BrokenWavHeaders)
{
    test::CheckedCard card;
    // Dividing 100 frames by a rate of 0 would give an infinite duration, so the header has to be
    // rejected before any duration is printed.
    test::writeWavFile (card / "norate.wav", 1, 1, 0, 16, 100);
    test::writeWavFile (card / "nochannels.wav", 1, 0, 44100, 16, 0);
    test::writeText (card / "garbage.wav", "not a wave file at all");

    for (const auto& name : { "norate.wav", "nochannels.wav", "garbage.wav" })
    {
        Assimil8orValidator::FileSummary summary;
        const auto result = card.checkFile (name, &summary);
        EXPECT_EQ (result.type, "error") << name;
        // The message contains the file name, so the names in this list must not contain "inf" or
        // "nan" themselves.
        EXPECT_FALSE (result.text.containsIgnoreCase ("inf") || result.text.containsIgnoreCase ("nan")) << result.text;
        // No conversion is offered, unlike for readable files that break a format rule.
        EXPECT_TRUE (result.fixers.empty ()) << name;
        EXPECT_EQ (summary.audioFileBytes, 0u);
    }
    EXPECT_EQ (card.checkFile ("garbage.wav").text,
               "File: garbage.wav, [unknown audio format. size = " + juce::String ((card / "garbage.wav").getSize ()) + "]");
    // A file that does not exist takes the same path as an unreadable one, with size 0.
    EXPECT_EQ (card.checkFile ("vanished.wav").text, "File: vanished.wav, [unknown audio format. size = 0]");

    // a folder, a FIFO or a device with an audio name is not opened
    ASSERT_TRUE ((card / "folder.wav").createDirectory ());
    // The size reported for a folder depends on the file system, so the comparison stops before
    // the number.
    EXPECT_TRUE (card.checkFile ("folder.wav").text.startsWith ("File: folder.wav, [unknown audio format. size = "));
}

TEST (ValidatorFileChecks, OtherAudioFormatsMustBeConverted)
{
    test::CheckedCard card;
    // Both files are readable audio, so what is rejected is the container and not the sound. The
    // message names the format and the extension, leaves out the description and offers one
    // conversion.
    ASSERT_TRUE (test::writeAudioFile (card / "loop.aif", test::AudioKind::aiff, test::constantChannels ({ 0.1f }, 100)));
    ASSERT_TRUE (test::writeAudioFile (card / "loop.flac", test::AudioKind::flac, test::constantChannels ({ 0.1f, 0.2f }, 100)));

    Assimil8orValidator::FileSummary summary;
    EXPECT_EQ (card.checkFile ("loop.aif", &summary),
               (ResultText { "error", "File: loop.aif, [unsupported file type: 'AIFF file/.aif']", { "convert " + card.path ("loop.aif") } }));
    // The memory stays 0 because the file does not count as playable until it has been converted.
    EXPECT_EQ (summary.audioFileBytes, 0u);
    EXPECT_EQ (card.checkFile ("loop.flac").text, "File: loop.flac, [unsupported file type: 'FLAC file/.flac']");
}

TEST (ValidatorFileChecks, DamagedMidiSetupsAreErrors)
{
    test::CheckedCard card;
    struct Case
    {
        juce::String text;
        test::ResultText expected;
    };
    // The first row shows that a setup with two settings and a comment is enough. In the second
    // the errors come out with assign before velocitydepth, the reverse of the text, and
    // 999999999999, too large for 32 bits, is quoted in full and not wrapped. Text without any
    // setting gets a message of its own instead of parse errors.
    const Case cases[] {
        { "# MIDI Setup\r\nmode : 1\r\nvelocitydepth : 40", { "info", "File: midi1.yml, System, Midi Setup", {} } },
        { "mode : 1\r\nvelocitydepth : 999999999999\r\nassign : 7",
          { "error", "File: midi1.yml, System, Midi Setup, [Parse error 'assign : 7 is outside 0 to 6'], "
                     "[Parse error 'velocitydepth : 999999999999 is outside 0 to 127']", {} } },
        { "", { "error", "File: midi1.yml, System, Midi Setup, [holds no MIDI setup]", {} } },
        { juce::String::fromUTF8 ("\x01\x02\x03PK"), { "error", "File: midi1.yml, System, Midi Setup, [holds no MIDI setup]", {} } },
    };
    for (const auto& c : cases)
    {
        // Every round reuses the name midi1.yml, since the name selects the MIDI check; the text
        // of the previous round has to be replaced, not appended to.
        test::writeText (card / "midi1.yml", c.text);
        EXPECT_EQ (card.checkFile ("midi1.yml"), c.expected) << c.text;
    }
}
