/*
 * Runs AudioManager on small generated files and compares what it reports and writes with
 * independently computed results. A test that touches the disk makes its own temporary folder,
 * writes sources with the fixtures, calls AudioManager, then reads the outputs back through the
 * framework's reader, a Vorbis decode or sox. The helpers before the tests supply raw bytes,
 * folder listings and exact integer samples, so that a changed source, a leftover file or a sample
 * wrong by one step shows. Naming, zero crossings, bit depths and rounding are checked on plain
 * values without files. The logger singleton is borrowed by one test, which detaches its capture
 * object before it ends.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "audio/AudioFixtures.h"
#include "audio/OggFixtures.h"
#include "app/ThreadedLogger.h"
#include "audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#if JUCE_LINUX || JUCE_MAC
 #include <sys/stat.h>
#endif

namespace
{
    using WriteResult = AudioManager::WriteResult;

    // The formats the framework registers on this platform, in registration order.
    const juce::StringArray expectedFormatNames {
        "WAV file", "AIFF file", "FLAC file", "Ogg-Vorbis file",
#if JUCE_WINDOWS
        "Windows Media",
#endif
    };

    // Used to compare a source before and after a call. A file that can't be read gives an empty
    // block, so a source that was deleted differs from its earlier content as well.
    juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Every entry of a folder, hidden ones included (temporary files are hidden).
    juce::StringArray namesIn (const juce::File& folder)
    {
        // The search stays in this folder (the false argument), so what lies inside a subfolder
        // isn't listed, but the subfolder itself is.
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile ().getFileName ());
        // Directory iteration has no guaranteed order, so the names are sorted before two listings
        // are compared.
        names.sort (false);
        return names;
    }

    // Sorts an expected list by the same case-sensitive rule as namesIn, so a test can write its
    // names in any order. The array is taken by value and the caller's copy stays as it is.
    juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }

    // The integer samples of a file as its format stores them (the framework's reader delivers
    // them left-justified in 32 bits).
    std::vector<std::vector<int>> integerSamplesOf (const juce::File& file)
    {
        // Reads through the framework's integer interface instead of floats, so that a difference
        // of one step isn't blurred by a conversion.
        juce::AudioFormatManager formats;
        formats.registerBasicFormats ();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        // A floating-point reader would put float bit patterns into the int arrays, and the shift
        // below would turn them into nonsense. The empty result makes a caller's .at (0) throw, or
        // its size assertion fail, instead of reading past the end.
        if (reader == nullptr || reader->usesFloatingPointData)
        {
            ADD_FAILURE () << "no integer reader for " << file.getFullPathName ();
            return {};
        }
        std::vector<std::vector<int>> channels (reader->numChannels, std::vector<int> ((size_t) reader->lengthInSamples));
        std::vector<int*> pointers;
        for (auto& channel : channels)
            pointers.push_back (channel.data ());
        pointers.push_back (nullptr);
        EXPECT_TRUE (reader->read (pointers.data (), (int) channels.size (), 0, (int) reader->lengthInSamples, false));
        // Moves the stored bits back down and keeps the sign. At 16 bits the shift is 16:
        // 1073741824 becomes 16384, and -65536 becomes -1.
        for (auto& channel : channels)
            for (auto& sample : channel)
                sample >>= 32 - (int) reader->bitsPerSample;
        return channels;
    }

    // What a sample of 'x' of full scale becomes at 'bits' bits: the nearest integer, limited to
    // the depth's range.
    int roundedSample (double x, int bits)
    {
        // At 16 bits fullScale is 32768, so the range is -32768 to 32767: 1.0 gives 32768 and is
        // limited to 32767, while -1.0 fits exactly. The arithmetic is in double, which holds a
        // float times 2^23 without loss. The helper doesn't call AudioManager's own rounding, so
        // the two check each other.
        const auto fullScale = std::ldexp (1.0, bits - 1);
        return (int) std::clamp (std::round (x * fullScale), -fullScale, fullScale - 1.0);
    }

    void expectRoundedSamples (const std::vector<int>& written, const std::vector<float>& source, int bits)
    {
        // An ASSERT leaves this helper but not the calling test. It is needed before the loop,
        // which indexes both vectors with the length of source, and it is also what catches lost
        // or added frames.
        ASSERT_EQ (written.size (), source.size ());
        auto numWrong = 0;
        // The counter goes up on a mismatch only, and the first five mismatches are printed. A
        // file that is wrong throughout thus gives a short log, while the final check still
        // reports the full number.
        for (size_t index = 0; index < source.size (); ++index)
            if (written[index] != roundedSample (source[index], bits) && ++numWrong <= 5)
                ADD_FAILURE () << "frame " << index << ": " << written[index] << " for " << source[index];
        EXPECT_EQ (numWrong, 0);
    }

    // A sawtooth of 64 steps from -scale up to 31/32 of scale. With the scales used here, 0.5 and
    // -0.25, the values are multiples of 1/128, which is 256 steps at 16 bits, so a 16-bit file
    // holds them exactly.
    std::vector<float> ramp (int numSamples, float scale)
    {
        std::vector<float> values;
        for (int index = 0; index < numSamples; ++index)
            values.push_back (scale * (float) ((index % 64) - 32) / 32.0f);
        return values;
    }
}

// The constructor itself does the logging, through the callback it is given, so the lines are
// complete as soon as the object exists.
TEST (AudioManager, LogsNameAndExtensionsOfEachFormat)
{
    juce::StringArray lines;
    AudioManager audioManager ([&lines] (const juce::String& source, const juce::String& text)
                               { lines.add ("(" + source + ") " + text); });

    // Two lines per format: the name at an even index, the extensions at the odd index after it.
    // Index 3 is therefore the extensions line of the second format, AIFF.
    ASSERT_EQ (lines.size (), 2 * expectedFormatNames.size ());
    EXPECT_EQ (lines[0], "(Assimil8orValidator) Format Name: WAV file");
    EXPECT_EQ (lines[1], "(Assimil8orValidator) Format Extensions: .wav, .bwf");
    EXPECT_EQ (lines[3], "(Assimil8orValidator) Format Extensions: .aiff, .aif");
    for (int index = 0; index < expectedFormatNames.size (); ++index)
        EXPECT_EQ (lines[2 * index], "(Assimil8orValidator) Format Name: " + expectedFormatNames[index]);

    // The wildcard lists the extensions in registration order, each with a star before it. The
    // formats of the Windows build come last, so the common part can serve as a prefix there.
    const juce::String linuxWildcard { "*.wav;*.bwf;*.aiff;*.aif;*.flac;*.ogg" };
#if JUCE_WINDOWS
    EXPECT_EQ (audioManager.getFileTypesWildcard (), linuxWildcard + ";*.mp3;*.wmv;*.asf;*.wm;*.wma");
#else
    EXPECT_EQ (audioManager.getFileTypesWildcard (), linuxWildcard);
#endif
}

TEST (AudioManager, FormatLinesGoToTheDebugLog)
{
    // Stands in for the real log target and collects the finished lines, with whatever the logger
    // has put in front of the message.
    struct CapturingLogger : juce::Logger
    {
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    } capture;

    auto& logger = ThreadedLogger::getInstance ();
    logger.setCurrentLogger (&capture);
    {
        // Built without a callback, so the default route to the logger is what gets tested. The
        // object isn't needed after its constructor has run.
        AudioManager audioManager;
    }
    // The flush has to come before the logger is detached, so that lines still waiting reach the
    // capture object. Detaching matters because capture is a local variable, while the logger
    // instance lives on after this test.
    logger.flush ();
    logger.setCurrentLogger (nullptr);

    // Lines from elsewhere may be in the log too, so the format lines are picked out by their
    // text. The cut drops the marker and what stands before it, which leaves "Format Name: WAV
    // file".
    juce::StringArray formatLines;
    for (const auto& line : capture.lines)
        if (line.contains ("(Assimil8orValidator) -> Format "))
            formatLines.add (line.fromFirstOccurrenceOf ("(Assimil8orValidator) -> ", false, false));
    ASSERT_EQ (formatLines.size (), 2 * expectedFormatNames.size ());
    EXPECT_EQ (formatLines[0], "Format Name: WAV file");
    EXPECT_EQ (formatLines[1], "Format Extensions: .wav, .bwf");
    // Checks that the logger puts a bracketed prefix before the message, the part that the cut
    // above removed.
    EXPECT_TRUE (capture.lines[0].startsWith ("[")) << capture.lines[0];
}

// None of the files in the table exists, so the answer can't depend on opening them.
TEST (AudioManager, IsAudioFileLooksOnlyAtTheExtension)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    (folder / "f.wav").createDirectory ();

    // Case is ignored, and the last extension decides: "kick.wav.txt" is a text file, and "kick."
    // has an empty extension. "f.wav/e" lies in a folder whose name ends in .wav, but the file's
    // own name has no extension.
    const struct { juce::String path; bool expected; } cases[] {
        { "a.WAV", true }, { "b.Flac", true }, { "x.aif", true }, { "y.AIFF", true }, { "z.ogg", true }, { "w.bwf", true },
        { "c", false }, { "d.txt", false }, { "f.wav/e", false }, { "kick.wav.txt", false }, { "kick.", false },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ (audioManager.isAudioFile (folder / testCase.path), testCase.expected) << testCase.path;
}

// Here, unlike isAudioFile, the file's content counts. The sources vary one property at a time
// around a form that passes: sample type, channel count, rate, container.
TEST (AudioManager, Assimil8orSupportedAudioFileTable)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const auto stereo = test::constantChannels ({ 0.25f, -0.25f }, 64);
    const auto mono = test::constantChannels ({ 0.25f }, 64);

    ASSERT_TRUE (test::writeAudioFile (folder / "x.WAV", test::AudioKind::wav, stereo, 44100.0, 16));
    ASSERT_TRUE (test::writeAudioFile (folder / "hi.wav", test::AudioKind::wav, mono, 192000.0, 24));
    ASSERT_TRUE (test::writeAudioFile (folder / "eight.wav", test::AudioKind::wav, mono, 22050.0, 8));
    // Written by hand, since the framework's 32-bit WAV is floating point. This file and float.wav
    // have the same depth and differ in sample type, which is what decides between them.
    ASSERT_TRUE (test::writePcmWav (folder / "int32.wav", { std::vector<juce::int32> (64, 1 << 28) }, 48000, 32));
    ASSERT_TRUE (test::writeAudioFile (folder / "float.wav", test::AudioKind::wav, mono, 44100.0, 32));
    ASSERT_TRUE (test::writeAudioFile (folder / "three.wav", test::AudioKind::wav, test::constantChannels ({ 0.1f, 0.2f, 0.3f }, 64), 44100.0, 16));
    // One above the highest accepted rate; hi.wav sits exactly on it, so together they pin the
    // limit as inclusive.
    ASSERT_TRUE (test::writeAudioFile (folder / "fast.wav", test::AudioKind::wav, mono, 192001.0, 16));
    ASSERT_TRUE (test::writeAudioFile (folder / "fine.aif", test::AudioKind::aiff, mono, 44100.0, 16));
    ASSERT_TRUE (test::writeAudioFile (folder / "fine.flac", test::AudioKind::flac, mono, 44100.0, 16));
    // The right extension with no audio behind it, and below it a folder named like a WAV: both
    // have to be refused, not just files with a foreign extension.
    ASSERT_TRUE ((folder / "garbage.wav").replaceWithText ("not audio at all"));
    ASSERT_TRUE ((folder / "dir.wav").createDirectory ());

    const struct { const char* name; bool expected; } cases[] {
        { "x.WAV", true },        // 16-bit stereo 44100 Hz, upper-case extension
        { "hi.wav", true },       // 24-bit mono at exactly 192000 Hz
        { "eight.wav", true },
        { "int32.wav", true },    // 32-bit integer
        { "float.wav", false },   // 32-bit floating point
        { "three.wav", false },
        { "fast.wav", false },
        { "fine.aif", false },    // passes every other test
        { "fine.flac", false },
        { "garbage.wav", false },
        { "dir.wav", false },
        { "missing.wav", false },
    };
    // "missing.wav" is never created, so the row shows that a path without a file gives a plain
    // false.
    for (const auto& testCase : cases)
        EXPECT_EQ (audioManager.isAssimil8orSupportedAudioFile (folder / testCase.name), testCase.expected) << testCase.name;
}

// The extension picks one format, and that format alone has to accept the content. Other formats
// aren't tried as a fallback.
TEST (AudioManager, ReaderComesFromTheFormatThatClaimsTheExtension)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const auto mono = test::constantChannels ({ 0.5f }, 100);
    ASSERT_TRUE (test::writeAudioFile (folder / "a.wav", test::AudioKind::wav, mono));
    ASSERT_TRUE (test::writeAudioFile (folder / "b.ogg", test::AudioKind::ogg, mono, 44100.0, 16));
    ASSERT_TRUE ((folder / "a.wav").copyFileTo (folder / "a.txt"));      // a WAV under an unclaimed extension
    ASSERT_TRUE ((folder / "a.wav").copyFileTo (folder / "a-wav.aif"));  // a WAV under another format's extension

    auto reader = audioManager.getReaderFor (folder / "a.wav");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName (), "WAV file");
    EXPECT_EQ (reader->lengthInSamples, 100);

    reader = audioManager.getReaderFor (folder / "b.ogg");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName (), "Ogg-Vorbis file");

    // Valid WAV data isn't enough: no registered format claims .txt, and .aif leads to the AIFF
    // format, which can't read a RIFF header. A missing file and a folder give a null reader as
    // well.
    EXPECT_EQ (audioManager.getReaderFor (folder / "a.txt"), nullptr);
    EXPECT_EQ (audioManager.getReaderFor (folder / "a-wav.aif"), nullptr);
    EXPECT_EQ (audioManager.getReaderFor (folder / "none.wav"), nullptr);
    EXPECT_EQ (audioManager.getReaderFor (folder.get ()), nullptr);
}

// The body exists for Linux and macOS only; elsewhere the test is empty and passes.
TEST (AudioManager, ReaderIsNotOpenedOnAFifo)
{
#if JUCE_LINUX || JUCE_MAC
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const auto fifo = folder / "pipe.wav";
    // The name ends in .wav, so the extension doesn't rule the file out and its type has to.
    // Nobody ever opens the writing end, so a blocking open would hang the test run instead of
    // failing it.
    ASSERT_EQ (mkfifo (fifo.getFullPathName ().toRawUTF8 (), 0600), 0);
    // opening a FIFO for reading would block until a writer appears
    EXPECT_EQ (audioManager.getReaderFor (fifo), nullptr);
    // The playability check has to hold to the same rule as the reader, or it would block here.
    EXPECT_FALSE (audioManager.isAssimil8orSupportedAudioFile (fifo));
#endif
}

TEST (AudioManager, WrittenFileNames)
{
    // The names are worked out from the path alone, so neither this folder nor the files have to
    // exist.
    const juce::File folder ("/card");
    const struct { const char* source; const char* wav; const char* left; const char* mono; } cases[] {
        { "kick.wav", "kick.wav", "kick-L.wav", "kick-mono.wav" },
        { "a.b.aif", "a.b.wav", "a.b-L.wav", "a.b-mono.wav" },
        { "drum.loop.aif", "drum.loop.wav", "drum.loop-L.wav", "drum.loop-mono.wav" },
        { "loop.AIF", "loop.wav", "loop-L.wav", "loop-mono.wav" },
        { "noext", "noext.wav", "noext-L.wav", "noext-mono.wav" },
        { ".hidden", ".hidden.wav", ".hidden-L.wav", ".hidden-mono.wav" }, // a leading dot is no extension
    };
    // Only the last extension is dropped, whatever its case, and the suffix goes before ".wav".
    // Channel 0 gives "-L" and channel 1 "-R", so the right name is derived from the left one:
    // "a.b-L.wav" becomes "a.b-R.wav".
    for (const auto& testCase : cases)
    {
        const auto source = folder.getChildFile (testCase.source);
        EXPECT_EQ (AudioManager::getWavFileName (source), testCase.wav);
        EXPECT_EQ (AudioManager::getSplitFile (source, 0), folder.getChildFile (testCase.left));
        EXPECT_EQ (AudioManager::getSplitFile (source, 1).getFileName (), juce::String (testCase.left).replace ("-L", "-R"));
        EXPECT_EQ (AudioManager::getMonoFile (source), folder.getChildFile (testCase.mono));
    }
}

TEST (AudioManager, SplitWritesEveryChannelWhole)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    // The channels differ in sign and size, so swapped or mixed channels can't pass. The length of
    // 1000 isn't a multiple of the ramp's 64 steps, so a shift by a part of a period shows too.
    const test::Channels stereo { ramp (1000, 0.5f), ramp (1000, -0.25f) };
    ASSERT_TRUE (test::writeAudioFile (folder / "pad.wav", test::AudioKind::wav, stereo, 48000.0, 16));
    const auto source = contentOf (folder / "pad.wav");

    EXPECT_EQ (audioManager.splitStereoFile (folder / "pad.wav"), WriteResult::written);
    // The exact listing shows that the split adds its two outputs and leaves no temporary file,
    // and the next check that the source's bytes stay the same.
    EXPECT_EQ (namesIn (folder.get ()), sorted ({ "pad-L.wav", "pad-R.wav", "pad.wav" }));
    EXPECT_EQ (contentOf (folder / "pad.wav"), source);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto output = test::readBack (folder / (channel == 0 ? "pad-L.wav" : "pad-R.wav"));
        ASSERT_TRUE (output.opened);
        EXPECT_EQ (output.numChannels, 1);
        EXPECT_EQ (output.sampleRate, 48000.0);
        EXPECT_EQ (output.bitsPerSample, 16);
        ASSERT_EQ (output.samples.getNumSamples (), 1000);
        // ASSERT stops at the first wrong frame instead of printing up to 1000 of them. The ramp
        // values fit 16 bits exactly, so only the float tolerance of a few last digits is needed.
        for (int index = 0; index < 1000; ++index)
            ASSERT_FLOAT_EQ (output.samples.getSample (0, index), stereo[(size_t) channel][(size_t) index]) << index;
    }
}

// The conversion, the split and the mono mix-down write what the file holds, not a length its
// header claims (which the framework's readers would pad out with silence).
TEST (AudioManager, WrittenFilesHoldWhatTheSourceHoldsNotWhatItsHeaderClaims)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const auto source = folder / "claims.aif";
    // Two channels of 16 bits make 4 bytes per frame: the header announces 16,000,000 bytes, and
    // 160 follow. An output that believed the header would hold 4,000,000 frames instead of 40.
    ASSERT_TRUE (test::writePcmClaimingFrames (source, test::AudioKind::aiff, 2, 16, 4'000'000, 40));

    // The three calls write to different names, so none of them replaces the source or another's
    // output. They also show that the split and the mix-down accept an AIFF source and write WAV
    // files.
    ASSERT_EQ (audioManager.convertToAssimil8orWav (source, folder / "claims.wav"), WriteResult::written);
    ASSERT_EQ (audioManager.splitStereoFile (source), WriteResult::written);
    ASSERT_EQ (audioManager.convertToMono (source), WriteResult::written);
    for (const auto* name : { "claims.wav", "claims-L.wav", "claims-R.wav", "claims-mono.wav" })
    {
        const auto written = test::readBack (folder / name);
        ASSERT_TRUE (written.opened) << name;
        EXPECT_EQ (written.samples.getNumSamples (), 40) << name;
    }
}

TEST (AudioManager, SplitAndMonoWriteNothingForOtherChannelCounts)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    ASSERT_TRUE (test::writeAudioFile (folder / "one.wav", test::AudioKind::wav, test::constantChannels ({ 0.5f }, 10)));
    ASSERT_TRUE (test::writeAudioFile (folder / "three.wav", test::AudioKind::wav, test::constantChannels ({ 0.1f, 0.2f, 0.3f }, 10)));
    ASSERT_TRUE ((folder / "text.wav").replaceWithText ("no audio"));
    // an output of an earlier run survives a refused write untouched
    ASSERT_TRUE ((folder / "one-L.wav").replaceWithText ("keep me"));
    ASSERT_TRUE ((folder / "three-mono.wav").replaceWithText ("keep me too"));
    // Taken after the old outputs are in place, so the comparison at the end covers them and would
    // also show a new or leftover file.
    const auto before = namesIn (folder.get ());

    // A readable file with one or three channels gives wrongChannelCount. A file that no format
    // can read, or that doesn't exist, gives noReader.
    EXPECT_EQ (audioManager.splitStereoFile (folder / "one.wav"), WriteResult::wrongChannelCount);
    EXPECT_EQ (audioManager.convertToMono (folder / "one.wav"), WriteResult::wrongChannelCount);
    EXPECT_EQ (audioManager.splitStereoFile (folder / "three.wav"), WriteResult::wrongChannelCount);
    EXPECT_EQ (audioManager.convertToMono (folder / "three.wav"), WriteResult::wrongChannelCount);
    EXPECT_EQ (audioManager.splitStereoFile (folder / "text.wav"), WriteResult::noReader);
    EXPECT_EQ (audioManager.convertToMono (folder / "missing.wav"), WriteResult::noReader);

    EXPECT_EQ (namesIn (folder.get ()), before);
    EXPECT_EQ ((folder / "one-L.wav").loadFileAsString (), "keep me");
    EXPECT_EQ ((folder / "three-mono.wav").loadFileAsString (), "keep me too");
}

TEST (AudioManager, MonoMixDownValuesAreLimited)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    // The mix is (left + right) / sqrt (2), limited to -1 to 1. For 0.5 and 0.5 that is 1.0 /
    // 1.4142 = 0.7071; for 0.25 and -0.75 it is -0.5 / 1.4142 = -0.3536. Opposite signals cancel
    // to 0.
    const struct { float left; float right; float expected; } cases[] {
        { 0.5f, 0.5f, 0.70710677f },
        { 1.0f, -1.0f, 0.0f },
        { 0.25f, -0.75f, -0.35355339f },
        { 0.9f, 0.9f, 1.0f },    // 1.27 in-phase: limited to full scale, not wrapped
        { -0.9f, -0.9f, -1.0f },
    };
    test::Channels stereo (2);
    for (const auto& testCase : cases)
    {
        stereo[0].push_back (testCase.left);
        stereo[1].push_back (testCase.right);
    }
    // One frame per case. At 24 bits a step is about 0.0000001, far below the tolerance of 0.00001
    // used further down; a 16-bit step of about 0.00003 would be above it.
    ASSERT_TRUE (test::writeAudioFile (folder / "mix.wav", test::AudioKind::wav, stereo, 44100.0, 24));
    // An older output at the target name must be replaced by the new mix, and the final listing
    // shows that no second copy of it stays behind.
    ASSERT_TRUE ((folder / "mix-mono.wav").replaceWithText ("an older mix"));

    EXPECT_EQ (audioManager.convertToMono (folder / "mix.wav"), WriteResult::written);
    const auto output = test::readBack (folder / "mix-mono.wav");
    ASSERT_TRUE (output.opened);
    EXPECT_EQ (output.numChannels, 1);
    EXPECT_EQ (output.bitsPerSample, 24);
    ASSERT_EQ (output.samples.getNumSamples (), (int) std::size (cases));
    for (size_t index = 0; index < std::size (cases); ++index)
        EXPECT_NEAR (output.samples.getSample (0, (int) index), cases[index].expected, 1.0e-5) << index;
    EXPECT_EQ (namesIn (folder.get ()), sorted ({ "mix-mono.wav", "mix.wav" }));
}

TEST (AudioManager, FailedReplaceKeepsTheExistingOutput)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    ASSERT_TRUE (test::writeAudioFile (folder / "pad.wav", test::AudioKind::wav, test::constantChannels ({ 0.5f, -0.5f }, 100)));
    // something that no file can replace stands where the right channel goes
    ASSERT_TRUE ((folder / "pad-R.wav").createDirectory ());
    ASSERT_TRUE ((folder / "pad-R.wav").getChildFile ("inside.txt").replaceWithText ("precious"));
    // An empty folder, which might be easy to remove, has to stay as well. It blocks the mix-down
    // and, as an explicit target, the conversion.
    ASSERT_TRUE ((folder / "pad-mono.wav").createDirectory ());

    EXPECT_EQ (audioManager.splitStereoFile (folder / "pad.wav"), WriteResult::writeFailed);
    EXPECT_EQ (audioManager.convertToMono (folder / "pad.wav"), WriteResult::writeFailed);
    EXPECT_EQ (audioManager.convertToAssimil8orWav (folder / "pad.wav", folder / "pad-mono.wav"), WriteResult::writeFailed);

    EXPECT_EQ ((folder / "pad-R.wav").getChildFile ("inside.txt").loadFileAsString (), "precious");
    EXPECT_TRUE ((folder / "pad-mono.wav").isDirectory ());
    // nothing else was written and no temporary file is left behind
    EXPECT_EQ (namesIn (folder.get ()), sorted ({ "pad-mono.wav", "pad-R.wav", "pad.wav" }));
}

TEST (AudioManager, ConversionTable)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const auto mono = test::constantChannels ({ 0.5f }, 200);
    ASSERT_TRUE (test::writeAudioFile (folder / "float.wav", test::AudioKind::wav, mono, 44100.0, 32));
    // 1 << 30 is half of the 32-bit full scale of 2^31, which gives the 0.5 expected below. The
    // 12-bit value 1024 is likewise half of 2048.
    ASSERT_TRUE (test::writePcmWav (folder / "int32.wav", { std::vector<juce::int32> (200, 1 << 30) }, 48000, 32));
    ASSERT_TRUE (test::writeAudioFile (folder / "a.b.aif", test::AudioKind::aiff, test::constantChannels ({ 0.5f, -0.5f }, 200), 96000.0, 24));
    ASSERT_TRUE (test::writeAudioFile (folder / "eight.wav", test::AudioKind::wav, mono, 22050.0, 8));
    ASSERT_TRUE (test::writeAudioFile (folder / "six.wav", test::AudioKind::wav, test::constantChannels ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f }, 200)));
    ASSERT_TRUE (test::writeFlac (folder / "four.flac", std::vector<juce::int32> (200, 4), 4));   // 4 of 8 steps: 0.5
    ASSERT_TRUE (test::writeFlac (folder / "twelve.flac", std::vector<juce::int32> (200, 1024), 12));
    // Silence, because Vorbis is lossy and would not give back other values exactly. This row is
    // about the rate, channel count, depth and length of the output.
    ASSERT_TRUE (test::writeAudioFile (folder / "vorbis.ogg", test::AudioKind::ogg, test::constantChannels ({ 0.0f, 0.0f }, 200), 44100.0, 16));

    const struct { const char* source; double rate; int channels; int bits; float firstValue; float secondValue; } cases[] {
        { "float.wav", 44100.0, 1, 24, 0.5f, 0.0f },       // floating point becomes 24-bit integer
        { "int32.wav", 48000.0, 1, 24, 0.5f, 0.0f },       // so does 32-bit integer
        { "a.b.aif", 96000.0, 2, 24, 0.5f, -0.5f },
        { "eight.wav", 22050.0, 1, 8, 0.5f, 0.0f },
        { "six.wav", 44100.0, 2, 16, 0.1f, 0.2f },         // more than two channels: the first two
        { "four.flac", 44100.0, 1, 8, 0.5f, 0.0f },        // below 8 bits: 8
        { "twelve.flac", 44100.0, 1, 16, 0.5f, 0.0f },     // between the written depths: the next one up
        { "vorbis.ogg", 44100.0, 2, 16, 0.0f, 0.0f },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.source);
        const auto source = folder / testCase.source;
        // The separate folder keeps the outputs away from the sources: "eight.wav" converts to a
        // file of the same name, which would otherwise overwrite its source.
        const auto target = folder.get ().getChildFile ("out").getChildFile (AudioManager::getWavFileName (source));
        target.getParentDirectory ().createDirectory ();
        const auto sourceContent = contentOf (source);

        ASSERT_EQ (audioManager.convertToAssimil8orWav (source, target), WriteResult::written);
        EXPECT_EQ (contentOf (source), sourceContent);
        // Ties the conversion to the playability check: what convertToAssimil8orWav writes has to
        // be accepted by isAssimil8orSupportedAudioFile in each of the rows.
        EXPECT_TRUE (audioManager.isAssimil8orSupportedAudioFile (target));

        const auto output = test::readBack (target);
        ASSERT_TRUE (output.opened);
        EXPECT_EQ (output.formatName, "WAV file");
        EXPECT_FALSE (output.isFloat);
        EXPECT_EQ (output.sampleRate, testCase.rate);
        EXPECT_EQ (output.numChannels, testCase.channels);
        EXPECT_EQ (output.bitsPerSample, testCase.bits);
        EXPECT_EQ (output.samples.getNumSamples (), 200);
        // One frame in the middle stands for the constant signal. The tolerance of 0.01 is just
        // above one step at 8 bits, 1 / 128 = 0.0078, the coarsest depth in the table.
        EXPECT_NEAR (output.samples.getSample (0, 100), testCase.firstValue, 0.01);
        if (testCase.channels == 2)
            EXPECT_NEAR (output.samples.getSample (1, 100), testCase.secondValue, 0.01);
    }
    EXPECT_EQ (folder.get ().getChildFile ("out").getChildFile ("a.b.wav").existsAsFile (), true);

    // a WAV the module cannot play, converted onto itself, is replaced by the playable form
    ASSERT_EQ (audioManager.convertToAssimil8orWav (folder / "float.wav", folder / "float.wav"), WriteResult::written);
    EXPECT_TRUE (audioManager.isAssimil8orSupportedAudioFile (folder / "float.wav"));
    // With no reader for the source the target must not be created, not even as an empty file.
    EXPECT_EQ (audioManager.convertToAssimil8orWav (folder / "missing.aif", folder / "missing.wav"), WriteResult::noReader);
    EXPECT_FALSE ((folder / "missing.wav").exists ());
}

// The other tests read the outputs with the framework that may also have written them, so an error
// common to its reader and writer would cancel out. sox has its own WAV parser.
TEST (AudioManager, AnIndependentReaderReadsWhatIsWritten)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const test::Channels stereo { std::vector<float> (500, 0.5f), std::vector<float> (500, 0.5f) };
    ASSERT_TRUE (test::writeAudioFile (folder / "pad.wav", test::AudioKind::wav, stereo, 32000.0, 32)); // float source
    ASSERT_EQ (audioManager.convertToMono (folder / "pad.wav"), WriteResult::written);
    ASSERT_EQ (audioManager.splitStereoFile (folder / "pad.wav"), WriteResult::written);
    // The first two channels are 0.25 and -0.25, and the four that the conversion drops are 0.5,
    // so taking or mixing in a wrong channel changes the value read at the end.
    ASSERT_TRUE (test::writeAudioFile (folder / "six.aif", test::AudioKind::aiff, test::constantChannels ({ 0.25f, -0.25f, 0.5f, 0.5f, 0.5f, 0.5f }, 300), 44100.0, 16));
    ASSERT_EQ (audioManager.convertToAssimil8orWav (folder / "six.aif", folder / "six.wav"), WriteResult::written);

    // The float source of pad.wav makes 24-bit outputs, while the 16-bit AIFF stays at 16. The
    // sample counts are per channel: the two-channel six.wav shows 300, not 600.
    const struct { const char* name; const char* channels; const char* bits; const char* samples; } cases[] {
        { "pad-mono.wav", "1", "24", "500" },
        { "pad-L.wav", "1", "24", "500" },
        { "pad-R.wav", "1", "24", "500" },
        { "six.wav", "2", "16", "300" },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const auto file = folder / testCase.name;
        EXPECT_EQ (test::soxInfo (file, "t"), "wav");
        EXPECT_EQ (test::soxInfo (file, "c"), testCase.channels);
        EXPECT_EQ (test::soxInfo (file, "b"), testCase.bits);
        EXPECT_EQ (test::soxInfo (file, "s"), testCase.samples);
        EXPECT_EQ (test::soxInfo (file, "e"), "Signed Integer PCM");
    }
    EXPECT_EQ (test::soxInfo (folder / "pad-mono.wav", "r"), "32000");

    // Both channels are 0.5, so the mix is 1.0 / 1.4142 = 0.7071, and 500 values mean that no
    // frame was lost or added.
    const auto mono = test::soxSamples (folder / "pad-mono.wav");
    ASSERT_EQ (mono.size (), 500u);
    EXPECT_NEAR (mono[250], 0.70710677, 1.0e-5);
    // Channel 1 is the second one, which holds -0.25.
    const auto six = test::soxSamples (folder / "six.wav", 1);
    ASSERT_EQ (six.size (), 300u);
    EXPECT_NEAR (six[10], -0.25, 1.0e-4);
}

TEST (AudioManager, ZeroCrossingTable)
{
    // Builds a one-channel buffer from a list of values, so the indexes in the table below are
    // positions in these lists.
    const auto makeBuffer = [] (std::vector<float> values)
    {
        juce::AudioBuffer<float> buffer (1, (int) values.size ());
        for (size_t index = 0; index < values.size (); ++index)
            buffer.setSample (0, (int) index, values[index]);
        return buffer;
    };
    // The samples are compared with a small positive level, 0.000001, not with 0.0. The buffers
    // put values above, below and exactly on it.
    const auto halves = makeBuffer ({ 0.5f, 0.5f, -0.5f, -0.5f });
    const auto zeros = makeBuffer ({ 0.0f, 0.0f, 0.0f });
    const auto rising = makeBuffer ({ 0.0f, 0.0f, 0.5f });
    const auto atLevel = makeBuffer ({ 0.0f, 0.000001f, 0.000001f, 0.0f });
    const auto falling = makeBuffer ({ -0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f });
    const auto touching = makeBuffer ({ 0.5f, 0.5f, 0.000001f, 0.5f });
    const auto risingTo = makeBuffer ({ -0.5f, -0.5f, 0.000001f, -0.5f });

    enum Direction { next, previous };
    // In both directions the result is the lower index of the crossing pair, or -1. For halves,
    // next from 0 skips the pair 0-1 and finds 0.5 to -0.5 at 1-2: the result is 1. Previous from
    // 4 looks at 3-2, finds no change, then at 2-1, and also gives 1. A start may equal the
    // length, as 4 does here, but -1 and 5 are refused, not clamped.
    const struct { const juce::AudioBuffer<float>* buffer; Direction direction; juce::int64 start; juce::int64 limit; juce::int64 expected; } cases[] {
        { &halves, next, 0, 4, 1 },
        { &halves, previous, 4, 0, 1 },
        { &halves, next, 2, 4, -1 },      // no pair left to examine
        { &halves, previous, 1, 0, -1 },
        { &halves, next, -1, 4, -1 },
        { &halves, previous, 5, 0, -1 },  // beyond the buffer
        { &zeros, next, 0, 3, -1 },
        { &zeros, previous, 3, 0, -1 },
        { &rising, previous, 3, 0, 1 },   // 0.0 lies below the level
        // at the level: the sample looked from must lie off it, its neighbour may lie on it
        { &atLevel, next, 0, 3, -1 },
        { &atLevel, previous, 2, 0, -1 },
        { &atLevel, previous, 4, 0, 2 },  // from 0.0 (below) back onto the level
        { &atLevel, next, 0, 4, -1 },     // from the level down to 0.0 starts on the level
        { &touching, next, 0, 4, 1 },     // from 0.5 down onto the level
        { &touching, previous, 4, 0, 2 }, // from 0.5 (looking back) onto the level
        { &touching, previous, 2, 0, -1 },
        { &risingTo, next, 0, 4, 1 },     // from below up onto the level
        { &risingTo, previous, 4, 0, 2 },
        { &falling, next, 0, 6, 3 },      // the pair at the start itself is skipped
        { &falling, previous, 5, 0, 3 },  // so is the pair ending at the start
        { &falling, previous, 6, 0, 4 },
        { &falling, previous, 4, 2, -1 },
        { &falling, next, 0, 100, 3 },    // an end beyond the buffer is clamped
    };
    // Both functions take the start first and then the limit. For previous the limit lies below
    // the start: from 4 down to 2 the crossing between 0 and 1 in falling stays out of reach.
    for (const auto& testCase : cases)
    {
        const auto result = testCase.direction == next
                                ? AudioManager::findNextZeroCrossing (testCase.start, testCase.limit, testCase.buffer, 0)
                                : AudioManager::findPreviousZeroCrossing (testCase.start, testCase.limit, testCase.buffer, 0);
        EXPECT_EQ (result, testCase.expected) << (testCase.direction == next ? "next" : "previous") << " from " << testCase.start;
    }
    // A null buffer gives -1 instead of being read, and so does channel 1 of a buffer that has
    // channel 0 only.
    EXPECT_EQ (AudioManager::findNextZeroCrossing (0, 4, nullptr, 0), -1);
    EXPECT_EQ (AudioManager::findNextZeroCrossing (0, 4, &halves, 1), -1);
}

TEST (AudioManager, WrittenBitDepths)
{
    // Depths go up to the next written one, so nothing is lost below 24 bits: 12 becomes 16 and 20
    // becomes 24. The upper end is 24, so 32 and 64 come down to it.
    const struct { int source; int written; } cases[] { { 1, 8 }, { 4, 8 }, { 8, 8 }, { 12, 16 }, { 16, 16 }, { 20, 24 }, { 24, 24 }, { 32, 24 }, { 64, 24 } };
    for (const auto& testCase : cases)
        EXPECT_EQ (AudioManager::getWrittenBitDepth (testCase.source), testCase.written) << testCase.source;
}

TEST (AudioManager, SamplesRoundToTheNearestInteger)
{
    const auto infinity = std::numeric_limits<double>::infinity ();
    // Fractions are given as steps over the full scale of the depth, so the numerator is the value
    // before rounding: -1000.5 / 8388608 at 24 bits scales back to -1000.5 and rounds away from
    // zero to -1001. Infinities end at the limits of the range, and NaN, which has no nearest
    // integer, gives 0.
    const struct { double fraction; int bits; int expected; } cases[] {
        { 0.0, 16, 0 },
        { 0.49 / 32768.0, 16, 0 },
        { 0.5 / 32768.0, 16, 1 },           // half-way rounds away from zero
        { -0.5 / 32768.0, 16, -1 },
        { -0.51 / 32768.0, 16, -1 },
        { 100.7 / 32768.0, 16, 101 },       // truncation would give 100
        { -100.7 / 32768.0, 16, -101 },
        { 32766.6 / 32768.0, 16, 32767 },
        { 1.0, 16, 32767 },                 // full scale is one step beyond the largest value
        { -1.0, 16, -32768 },
        { 1.5, 16, 32767 },
        { -1.5, 16, -32768 },
        { infinity, 16, 32767 },
        { -infinity, 16, -32768 },
        { std::nan (""), 16, 0 },
        { 0.5 / 8388608.0, 24, 1 },
        { -1000.5 / 8388608.0, 24, -1001 },
        { 0.25, 24, 2097152 },
        { 1.0, 24, 8388607 },
        { -1.0, 24, -8388608 },
        { 2.0, 24, 8388607 },
        { -2.0, 24, -8388608 },
        { 1.0, 8, 127 },
        { -0.5 / 128.0, 8, -1 },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ (AudioManager::roundToIntegerSample (testCase.fraction, testCase.bits), testCase.expected)
            << testCase.fraction << " at " << testCase.bits << " bits";
}

// Floating-point sources written as integers: every sample is round (x * 2^(bits - 1)), limited
// to the range, in the conversion (24 bits from a float WAV), the split and the mix-down.
TEST (AudioManager, FloatSourcesAreWrittenAsRoundedIntegers)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});

    // full scale and beyond, half-way values, and values a truncation would move by one
    std::vector<float> left { 1.0f, -1.0f, 1.25f, -1.25f, 8388606.5f / 8388608.0f, 0.5f / 8388608.0f, -0.5f / 8388608.0f,
                              -1.5f / 8388608.0f, 100.75f / 8388608.0f, -100.75f / 8388608.0f, 0.0f };
    // The fixed seed makes each run use the same values. They lie between -1.2 and 1.2, so about
    // one in six is beyond full scale and has to be limited.
    juce::Random random (16);
    for (int index = 0; index < 2000; ++index)
        left.push_back (random.nextFloat () * 2.4f - 1.2f);
    // The right channel is the left one backwards: it covers the same edge cases, but swapped
    // channels would not match.
    std::vector<float> right (left.rbegin (), left.rend ());
    ASSERT_TRUE (test::writeAudioFile (folder / "float.wav", test::AudioKind::wav, { left, right }, 44100.0, 32));

    // The target has a name of its own because the float source is needed again for the split.
    ASSERT_EQ (audioManager.convertToAssimil8orWav (folder / "float.wav", folder / "float-24.wav"), WriteResult::written);
    const auto converted = integerSamplesOf (folder / "float-24.wav");
    ASSERT_EQ (converted.size (), 2u);
    expectRoundedSamples (converted[0], left, 24);
    expectRoundedSamples (converted[1], right, 24);

    ASSERT_EQ (audioManager.splitStereoFile (folder / "float.wav"), WriteResult::written);
    // Checked access: if the output couldn't be read, the vector is empty and .at (0) throws,
    // which fails the test instead of reading out of bounds.
    expectRoundedSamples (integerSamplesOf (folder / "float-L.wav").at (0), left, 24);
    expectRoundedSamples (integerSamplesOf (folder / "float-R.wav").at (0), right, 24);

    // the mix-down of a 16-bit source: fractions of a step, and sums at and beyond full scale
    std::vector<float> left16, right16, mix16;
    std::vector<std::vector<juce::int32>> source16 (2);
    // Worked at 16 bits: 100 + 201 = 301, divided by 1.4142 is 212.8, so 213 is expected where
    // truncation gives 212. The pair of 23170s gives 32767.3, just below full scale and still not
    // limited, while two of 32767 give about 46340 and are cut to 32767.
    for (const auto& [l, r] : { std::pair { 32767, 32767 }, { -32768, -32768 }, { 23170, 23170 }, { 1, 2 }, { -1, -2 }, { 100, 201 },
                                { -32768, 32767 }, { 12345, -54 } })
    {
        // writePcmWav takes samples left-justified in 32 bits, so a 16-bit value is multiplied by
        // 2^16. Even -32768 fits: it becomes exactly -2^31.
        source16[0].push_back (l * 65536);
        source16[1].push_back (r * 65536);
        left16.push_back ((float) l / 32768.0f);
        right16.push_back ((float) r / 32768.0f);
        mix16.push_back (juce::jlimit (-1.0f, 1.0f, (left16.back () + right16.back ()) / 1.4142135f));
    }
    ASSERT_TRUE (test::writePcmWav (folder / "pad.wav", source16, 44100, 16));
    ASSERT_EQ (audioManager.convertToMono (folder / "pad.wav"), WriteResult::written);
    // The mix of a 16-bit source is written at 16 bits, so it is compared at that depth.
    expectRoundedSamples (integerSamplesOf (folder / "pad-mono.wav").at (0), mix16, 16);
    // and its split gives back every source sample, the largest ones included
    ASSERT_EQ (audioManager.splitStereoFile (folder / "pad.wav"), WriteResult::written);
    expectRoundedSamples (integerSamplesOf (folder / "pad-L.wav").at (0), left16, 16);
    expectRoundedSamples (integerSamplesOf (folder / "pad-R.wav").at (0), right16, 16);
}

// An Ogg Vorbis file whose pages claim positions ahead of its audio, from 16384 frames on, and
// a last page that claims 17088 frames more than it decodes to: the conversion and the split
// hold exactly the decoded frames, each rounded to 16 bits.
TEST (AudioManager, OggConversionHoldsExactlyTheDecodedFrames)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});

    // a decaying burst of noise that starts as full-scale steps, so that the decoded audio
    // overshoots full scale
    constexpr int numFrames = 40737;
    test::Channels noise (2);
    juce::Random random (9);
    for (int index = 0; index < numFrames; ++index)
        for (auto& channel : noise)
        {
            // The first 2000 frames jump between 1 and -1 at random, and the rest is noise over
            // the full range. The exponential factor falls from 1 to about 0.05 at the end, so a
            // shift in time shows as a change of level.
            const auto value = index < 2000 ? (random.nextBool () ? 1.0f : -1.0f) : random.nextFloat () * 2.0f - 1.0f;
            channel.push_back (value * std::exp (-3.0f * (float) index / (float) numFrames));
        }
    // at the highest bit rate a page holds a few thousand frames
    ASSERT_TRUE (test::writeAudioFile (folder / "encoded.ogg", test::AudioKind::ogg, noise, 44100.0, 16, 10));
    ASSERT_TRUE (test::writeWithShiftedGranulePositions (folder / "encoded.ogg", folder / "crash.ogg", 16384, 17088));

    // Both files go through the same steps: the plain one shows that the method works on ordinary
    // positions, the altered one that the claimed positions don't change the result.
    for (const auto* name : { "encoded", "crash" })
    {
        SCOPED_TRACE (name);
        const auto source = folder / (juce::String (name) + ".ogg");
        ogg_int64_t claimedFrames = 0;
        // The decoded frames, not the noise that was encoded, are the reference, because Vorbis
        // doesn't give back its input exactly.
        const auto decoded = test::decodeOggVorbis (source, &claimedFrames);
        ASSERT_EQ (decoded.size (), 2u);
        // Keeps a decode that stopped early from passing as a short but matching reference.
        ASSERT_GT (decoded[0].size (), 40000u);
        EXPECT_EQ (test::soxSamples (source).size (), decoded[0].size ()); // sox decodes the same frames
        // Confirms that the altered file really claims more than it holds; without this the
        // comparison would prove nothing about false lengths.
        if (juce::String (name) == "crash")
            ASSERT_EQ (claimedFrames, (ogg_int64_t) decoded[0].size () + 17088);
        // Makes sure that some decoded values reach full scale, so the limiting in the conversion
        // is exercised and not just assumed.
        EXPECT_TRUE (std::any_of (decoded[0].begin (), decoded[0].end (), [] (float x) { return std::abs (x) >= 1.0f; }));

        const auto target = folder / (juce::String (name) + ".wav");
        ASSERT_EQ (audioManager.convertToAssimil8orWav (source, target), WriteResult::written);
        const auto converted = integerSamplesOf (target);
        ASSERT_EQ (converted.size (), 2u);
        expectRoundedSamples (converted[0], decoded[0], 16);
        expectRoundedSamples (converted[1], decoded[1], 16);
        // sox reads the header's length, which must be the decoded count and not the claimed one.
        EXPECT_EQ (test::soxInfo (target, "s"), juce::String ((int) decoded[0].size ()));

        ASSERT_EQ (audioManager.splitStereoFile (source), WriteResult::written);
        expectRoundedSamples (integerSamplesOf (folder / (juce::String (name) + "-L.wav")).at (0), decoded[0], 16);
        expectRoundedSamples (integerSamplesOf (folder / (juce::String (name) + "-R.wav")).at (0), decoded[1], 16);
    }
}

// Ogg Vorbis files as real encoders lay them out: the conversion holds every frame the stream's
// packets decode to, as libvorbisfile's seekable decode of a file of the same packets on the
// format's own pages gives them, whatever the first pages' positions say.
TEST (AudioManager, OggConversionHoldsEveryFrameOfTheStream)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});

    // a loud start that decays, so that frames lost or added at the start show
    constexpr int numFrames = 40737;
    test::Channels noise (2);
    juce::Random random (36);
    // The noise peaks at 0.9 and falls to about 0.02 of that by the end. The fixed seed above
    // keeps the files the same from run to run.
    for (int index = 0; index < numFrames; ++index)
        for (auto& channel : noise)
            channel.push_back ((random.nextFloat () * 1.8f - 0.9f) * std::exp (-4.0f * (float) index / (float) numFrames));
    const auto encoded = folder / "encoded.ogg";
    ASSERT_TRUE (test::writeAudioFile (encoded, test::AudioKind::ogg, noise, 44100.0, 16, 10));
    // The undamaged file's decode serves as the reference for the case in which the altered file's
    // own decode would drop frames.
    const auto encodedFrames = test::decodeOggVorbis (encoded);
    ASSERT_EQ (encodedFrames.size (), 2u);

    // One way of laying out the stream anew: write makes the file from the encoded one and reports
    // success, and the flag picks the frames to compare with.
    struct Case
    {
        const char* name;
        std::function<bool (const juce::File&)> write;
        bool sameFramesAsEncoded;   // the reference: the encoded file's decode, else this file's own
    };
    // The lambdas leave the positions of pages 0 and 1 alone and change those from page 2 on. The
    // one that subtracts 2000 stops at 0: a position of 1500 becomes 0, not a negative number.
    const Case cases[] {
        // the stream starts later than 0: every audio page 17088 frames ahead
        { "starting granule offset", [&] (const juce::File& file)
          { return test::writeWithGranulePositions (encoded, file, [] (int page, ogg_int64_t position)
                                                    { return page >= 2 ? position + 17088 : position; }) > 1; }, false },
        // the first audio page claims fewer frames than it holds
        { "first page short", [&] (const juce::File& file)
          { return test::writeWithGranulePositions (encoded, file, [] (int page, ogg_int64_t position)
                                                    { return page >= 2 ? std::max<ogg_int64_t> (0, position - 2000) : position; }) > 1; }, false },
        // positions that jump ahead in the middle of the stream
        { "granule gap", [&] (const juce::File& file) { return test::writeWithShiftedGranulePositions (encoded, file, 20000, 9000); }, false },
        // the first audio packets on the setup header's page: libvorbisfile, when it can seek,
        // starts decoding at the page after the headers and drops them (and the frames of the
        // next packet, which lap with theirs)
        { "audio on the header page", [&] (const juce::File& file) { return test::writeWithAudioOnTheHeaderPage (encoded, file, 12); }, true },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        // The case name doubles as the file name, with dashes for spaces, so the cases don't
        // overwrite each other: "granule gap" becomes "granule-gap.ogg".
        const auto source = folder / (juce::String (testCase.name).replaceCharacter (' ', '-') + ".ogg");
        ASSERT_TRUE (testCase.write (source));
        ogg_int64_t claimedFrames = 0;
        // Run for each case, even where the frames aren't used as the reference, because it also
        // fills in claimedFrames for the check below.
        const auto ownFrames = test::decodeOggVorbis (source, &claimedFrames);
        const auto& expected = testCase.sameFramesAsEncoded ? encodedFrames : ownFrames;
        ASSERT_EQ (expected.size (), 2u);
        if (testCase.sameFramesAsEncoded)
            EXPECT_EQ (claimedFrames, (ogg_int64_t) expected[0].size ());   // the pages account for every frame

        const auto target = folder / (juce::String (testCase.name).replaceCharacter (' ', '-') + ".wav");
        ASSERT_EQ (audioManager.convertToAssimil8orWav (source, target), WriteResult::written);
        const auto converted = integerSamplesOf (target);
        ASSERT_EQ (converted.size (), 2u);
        // The helper compares the lengths first, so a frame dropped or added at the start fails at
        // once, before a sample is looked at.
        expectRoundedSamples (converted[0], expected[0], 16);
        expectRoundedSamples (converted[1], expected[1], 16);
    }
}
