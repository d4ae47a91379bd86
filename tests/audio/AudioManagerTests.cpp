#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "audio/AudioFixtures.h"
#include "app/ThreadedLogger.h"
#include "audio/AudioManager.h"

#include <cmath>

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

    juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Every entry of a folder, hidden ones included (temporary files are hidden).
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile ().getFileName ());
        names.sort (false);
        return names;
    }

    juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }

    std::vector<float> ramp (int numSamples, float scale)
    {
        std::vector<float> values;
        for (int index = 0; index < numSamples; ++index)
            values.push_back (scale * (float) ((index % 64) - 32) / 32.0f);
        return values;
    }
}

TEST (AudioManager, LogsNameAndExtensionsOfEachFormat)
{
    juce::StringArray lines;
    AudioManager audioManager ([&lines] (const juce::String& source, const juce::String& text)
                               { lines.add ("(" + source + ") " + text); });

    ASSERT_EQ (lines.size (), 2 * expectedFormatNames.size ());
    EXPECT_EQ (lines[0], "(Assimil8orValidator) Format Name: WAV file");
    EXPECT_EQ (lines[1], "(Assimil8orValidator) Format Extensions: .wav, .bwf");
    EXPECT_EQ (lines[3], "(Assimil8orValidator) Format Extensions: .aiff, .aif");
    for (int index = 0; index < expectedFormatNames.size (); ++index)
        EXPECT_EQ (lines[2 * index], "(Assimil8orValidator) Format Name: " + expectedFormatNames[index]);

    const juce::String linuxWildcard { "*.wav;*.bwf;*.aiff;*.aif;*.flac;*.ogg" };
#if JUCE_WINDOWS
    EXPECT_EQ (audioManager.getFileTypesWildcard (), linuxWildcard + ";*.mp3;*.wmv;*.asf;*.wm;*.wma");
#else
    EXPECT_EQ (audioManager.getFileTypesWildcard (), linuxWildcard);
#endif
}

TEST (AudioManager, FormatLinesGoToTheDebugLog)
{
    struct CapturingLogger : juce::Logger
    {
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    } capture;

    auto& logger = ThreadedLogger::getInstance ();
    logger.setCurrentLogger (&capture);
    {
        AudioManager audioManager;
    }
    logger.flush ();
    logger.setCurrentLogger (nullptr);

    juce::StringArray formatLines;
    for (const auto& line : capture.lines)
        if (line.contains ("(Assimil8orValidator) -> Format "))
            formatLines.add (line.fromFirstOccurrenceOf ("(Assimil8orValidator) -> ", false, false));
    ASSERT_EQ (formatLines.size (), 2 * expectedFormatNames.size ());
    EXPECT_EQ (formatLines[0], "Format Name: WAV file");
    EXPECT_EQ (formatLines[1], "Format Extensions: .wav, .bwf");
    EXPECT_TRUE (capture.lines[0].startsWith ("[")) << capture.lines[0];
}

TEST (AudioManager, IsAudioFileLooksOnlyAtTheExtension)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    (folder / "f.wav").createDirectory ();

    const struct { juce::String path; bool expected; } cases[] {
        { "a.WAV", true }, { "b.Flac", true }, { "x.aif", true }, { "y.AIFF", true }, { "z.ogg", true }, { "w.bwf", true },
        { "c", false }, { "d.txt", false }, { "f.wav/e", false }, { "kick.wav.txt", false }, { "kick.", false },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ (audioManager.isAudioFile (folder / testCase.path), testCase.expected) << testCase.path;
}

TEST (AudioManager, Assimil8orSupportedAudioFileTable)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const auto stereo = test::constantChannels ({ 0.25f, -0.25f }, 64);
    const auto mono = test::constantChannels ({ 0.25f }, 64);

    ASSERT_TRUE (test::writeAudioFile (folder / "x.WAV", test::AudioKind::wav, stereo, 44100.0, 16));
    ASSERT_TRUE (test::writeAudioFile (folder / "hi.wav", test::AudioKind::wav, mono, 192000.0, 24));
    ASSERT_TRUE (test::writeAudioFile (folder / "eight.wav", test::AudioKind::wav, mono, 22050.0, 8));
    ASSERT_TRUE (test::writePcmWav (folder / "int32.wav", { std::vector<juce::int32> (64, 1 << 28) }, 48000, 32));
    ASSERT_TRUE (test::writeAudioFile (folder / "float.wav", test::AudioKind::wav, mono, 44100.0, 32));
    ASSERT_TRUE (test::writeAudioFile (folder / "three.wav", test::AudioKind::wav, test::constantChannels ({ 0.1f, 0.2f, 0.3f }, 64), 44100.0, 16));
    ASSERT_TRUE (test::writeAudioFile (folder / "fast.wav", test::AudioKind::wav, mono, 192001.0, 16));
    ASSERT_TRUE (test::writeAudioFile (folder / "fine.aif", test::AudioKind::aiff, mono, 44100.0, 16));
    ASSERT_TRUE (test::writeAudioFile (folder / "fine.flac", test::AudioKind::flac, mono, 44100.0, 16));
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
    for (const auto& testCase : cases)
        EXPECT_EQ (audioManager.isAssimil8orSupportedAudioFile (folder / testCase.name), testCase.expected) << testCase.name;
}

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

    EXPECT_EQ (audioManager.getReaderFor (folder / "a.txt"), nullptr);
    EXPECT_EQ (audioManager.getReaderFor (folder / "a-wav.aif"), nullptr);
    EXPECT_EQ (audioManager.getReaderFor (folder / "none.wav"), nullptr);
    EXPECT_EQ (audioManager.getReaderFor (folder.get ()), nullptr);
}

TEST (AudioManager, ReaderIsNotOpenedOnAFifo)
{
#if JUCE_LINUX || JUCE_MAC
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const auto fifo = folder / "pipe.wav";
    ASSERT_EQ (mkfifo (fifo.getFullPathName ().toRawUTF8 (), 0600), 0);
    // opening a FIFO for reading would block until a writer appears
    EXPECT_EQ (audioManager.getReaderFor (fifo), nullptr);
    EXPECT_FALSE (audioManager.isAssimil8orSupportedAudioFile (fifo));
#endif
}

TEST (AudioManager, WrittenFileNames)
{
    const juce::File folder ("/card");
    const struct { const char* source; const char* wav; const char* left; const char* mono; } cases[] {
        { "kick.wav", "kick.wav", "kick-L.wav", "kick-mono.wav" },
        { "a.b.aif", "a.b.wav", "a.b-L.wav", "a.b-mono.wav" },
        { "drum.loop.aif", "drum.loop.wav", "drum.loop-L.wav", "drum.loop-mono.wav" },
        { "loop.AIF", "loop.wav", "loop-L.wav", "loop-mono.wav" },
        { "noext", "noext.wav", "noext-L.wav", "noext-mono.wav" },
        { ".hidden", ".hidden.wav", ".hidden-L.wav", ".hidden-mono.wav" }, // a leading dot is no extension
    };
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
    const test::Channels stereo { ramp (1000, 0.5f), ramp (1000, -0.25f) };
    ASSERT_TRUE (test::writeAudioFile (folder / "pad.wav", test::AudioKind::wav, stereo, 48000.0, 16));
    const auto source = contentOf (folder / "pad.wav");

    EXPECT_EQ (audioManager.splitStereoFile (folder / "pad.wav"), WriteResult::written);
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
        for (int index = 0; index < 1000; ++index)
            ASSERT_FLOAT_EQ (output.samples.getSample (0, index), stereo[(size_t) channel][(size_t) index]) << index;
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
    const auto before = namesIn (folder.get ());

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
    ASSERT_TRUE (test::writeAudioFile (folder / "mix.wav", test::AudioKind::wav, stereo, 44100.0, 24));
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
    ASSERT_TRUE (test::writePcmWav (folder / "int32.wav", { std::vector<juce::int32> (200, 1 << 30) }, 48000, 32));
    ASSERT_TRUE (test::writeAudioFile (folder / "a.b.aif", test::AudioKind::aiff, test::constantChannels ({ 0.5f, -0.5f }, 200), 96000.0, 24));
    ASSERT_TRUE (test::writeAudioFile (folder / "eight.wav", test::AudioKind::wav, mono, 22050.0, 8));
    ASSERT_TRUE (test::writeAudioFile (folder / "six.wav", test::AudioKind::wav, test::constantChannels ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f }, 200)));
    ASSERT_TRUE (test::writeFlac (folder / "four.flac", std::vector<juce::int32> (200, 4), 4));   // 4 of 8 steps: 0.5
    ASSERT_TRUE (test::writeFlac (folder / "twelve.flac", std::vector<juce::int32> (200, 1024), 12));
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
        const auto target = folder.get ().getChildFile ("out").getChildFile (AudioManager::getWavFileName (source));
        target.getParentDirectory ().createDirectory ();
        const auto sourceContent = contentOf (source);

        ASSERT_EQ (audioManager.convertToAssimil8orWav (source, target), WriteResult::written);
        EXPECT_EQ (contentOf (source), sourceContent);
        EXPECT_TRUE (audioManager.isAssimil8orSupportedAudioFile (target));

        const auto output = test::readBack (target);
        ASSERT_TRUE (output.opened);
        EXPECT_EQ (output.formatName, "WAV file");
        EXPECT_FALSE (output.isFloat);
        EXPECT_EQ (output.sampleRate, testCase.rate);
        EXPECT_EQ (output.numChannels, testCase.channels);
        EXPECT_EQ (output.bitsPerSample, testCase.bits);
        EXPECT_EQ (output.samples.getNumSamples (), 200);
        EXPECT_NEAR (output.samples.getSample (0, 100), testCase.firstValue, 0.01);
        if (testCase.channels == 2)
            EXPECT_NEAR (output.samples.getSample (1, 100), testCase.secondValue, 0.01);
    }
    EXPECT_EQ (folder.get ().getChildFile ("out").getChildFile ("a.b.wav").existsAsFile (), true);

    // a WAV the module cannot play, converted onto itself, is replaced by the playable form
    ASSERT_EQ (audioManager.convertToAssimil8orWav (folder / "float.wav", folder / "float.wav"), WriteResult::written);
    EXPECT_TRUE (audioManager.isAssimil8orSupportedAudioFile (folder / "float.wav"));
    EXPECT_EQ (audioManager.convertToAssimil8orWav (folder / "missing.aif", folder / "missing.wav"), WriteResult::noReader);
    EXPECT_FALSE ((folder / "missing.wav").exists ());
}

TEST (AudioManager, AnIndependentReaderReadsWhatIsWritten)
{
    test::TempFolder folder;
    AudioManager audioManager ([] (auto&, auto&) {});
    const test::Channels stereo { std::vector<float> (500, 0.5f), std::vector<float> (500, 0.5f) };
    ASSERT_TRUE (test::writeAudioFile (folder / "pad.wav", test::AudioKind::wav, stereo, 32000.0, 32)); // float source
    ASSERT_EQ (audioManager.convertToMono (folder / "pad.wav"), WriteResult::written);
    ASSERT_EQ (audioManager.splitStereoFile (folder / "pad.wav"), WriteResult::written);
    ASSERT_TRUE (test::writeAudioFile (folder / "six.aif", test::AudioKind::aiff, test::constantChannels ({ 0.25f, -0.25f, 0.5f, 0.5f, 0.5f, 0.5f }, 300), 44100.0, 16));
    ASSERT_EQ (audioManager.convertToAssimil8orWav (folder / "six.aif", folder / "six.wav"), WriteResult::written);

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

    const auto mono = test::soxSamples (folder / "pad-mono.wav");
    ASSERT_EQ (mono.size (), 500u);
    EXPECT_NEAR (mono[250], 0.70710677, 1.0e-5);
    const auto six = test::soxSamples (folder / "six.wav", 1);
    ASSERT_EQ (six.size (), 300u);
    EXPECT_NEAR (six[10], -0.25, 1.0e-4);
}

TEST (AudioManager, ZeroCrossingTable)
{
    const auto makeBuffer = [] (std::vector<float> values)
    {
        juce::AudioBuffer<float> buffer (1, (int) values.size ());
        for (size_t index = 0; index < values.size (); ++index)
            buffer.setSample (0, (int) index, values[index]);
        return buffer;
    };
    const auto halves = makeBuffer ({ 0.5f, 0.5f, -0.5f, -0.5f });
    const auto zeros = makeBuffer ({ 0.0f, 0.0f, 0.0f });
    const auto rising = makeBuffer ({ 0.0f, 0.0f, 0.5f });
    const auto atLevel = makeBuffer ({ 0.0f, 0.000001f, 0.000001f, 0.0f });
    const auto falling = makeBuffer ({ -0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f });

    enum Direction { next, previous };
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
        { &atLevel, next, 0, 3, -1 },     // a later sample at the level never crosses
        { &atLevel, previous, 2, 0, -1 },
        { &atLevel, previous, 4, 0, 2 },  // falling from the level does
        { &atLevel, next, 0, 4, 2 },
        { &falling, next, 0, 6, 3 },      // the pair at the start itself is skipped
        { &falling, previous, 5, 0, 3 },  // so is the pair ending at the start
        { &falling, previous, 6, 0, 4 },
        { &falling, previous, 4, 2, -1 },
        { &falling, next, 0, 100, 3 },    // an end beyond the buffer is clamped
    };
    for (const auto& testCase : cases)
    {
        const auto result = testCase.direction == next
                                ? AudioManager::findNextZeroCrossing (testCase.start, testCase.limit, testCase.buffer, 0)
                                : AudioManager::findPreviousZeroCrossing (testCase.start, testCase.limit, testCase.buffer, 0);
        EXPECT_EQ (result, testCase.expected) << (testCase.direction == next ? "next" : "previous") << " from " << testCase.start;
    }
    EXPECT_EQ (AudioManager::findNextZeroCrossing (0, 4, nullptr, 0), -1);
    EXPECT_EQ (AudioManager::findNextZeroCrossing (0, 4, &halves, 1), -1);
}

TEST (AudioManager, WrittenBitDepths)
{
    const struct { int source; int written; } cases[] { { 1, 8 }, { 4, 8 }, { 8, 8 }, { 12, 16 }, { 16, 16 }, { 20, 24 }, { 24, 24 }, { 32, 24 }, { 64, 24 } };
    for (const auto& testCase : cases)
        EXPECT_EQ (AudioManager::getWrittenBitDepth (testCase.source), testCase.written) << testCase.source;
}
