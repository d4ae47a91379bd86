// The conversion fix of the validator results view on fixture files: what it writes is read back
// by an independent reader (soxi), a file of another type is replaced by its WAV file, and every
// failure leaves the original as it was.
#include "ValidatorViewRig.h"

#include "app/SystemServices.h"
#include "assimil8or/validator/ValidatorTestCard.h"
#include "audio/AudioManager.h"

#include <cmath>

namespace
{
    using View = Assimil8orValidatorComponent;

    // What soxi says of a file: "-r" rate, "-c" channels, "-b" bits, "-s" samples, "-e" encoding.
    juce::String soxi (const juce::File& file, const juce::String& option)
    {
        juce::ChildProcess process;
        if (! process.start (juce::StringArray { "soxi", option, file.getFullPathName () }))
            return "(soxi did not start)";
        // The output is read to its end before the wait. The other way round, a process with much
        // to say could block on a full pipe until the wait times out.
        const auto output = process.readAllProcessOutput ().trim ();
        process.waitForProcessToFinish (10000);
        return output;
    }

    bool haveSoxi ()
    {
        juce::ChildProcess process;
        return process.start (juce::StringArray { "soxi", "-h" }) && (process.readAllProcessOutput (), true);
    }

    // Integer PCM in whole-byte containers, 'bits' valid bits left-justified in each sample: a
    // sine of a quarter of full scale.
    void writePcmWav (const juce::File& file, int numChannels, int sampleRate, int bits, int frames, double frequency = 1000.0)
    {
        // Rounds up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes, 20 bits take 3, and 16
        // and 24 fill theirs exactly.
        const auto containerBytes = (bits + 7) / 8;
        juce::MemoryOutputStream data;
        for (int frame = 0; frame < frames; ++frame)
            for (int channel = 0; channel < numChannels; ++channel)
            {
                const auto value = 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * frame / sampleRate);
                // Scales to the valid bits, then shifts them to the top of the container. With 12
                // bits the peak is 0.25 * 2047, rounded to 512; shifted left by 16 - 12 = 4 it is
                // 8192, a quarter of 32768. A reader that takes the container as full 16-bit
                // samples thus still finds the level 0.25.
                const auto sample = (juce::int64) std::lround (value * (double) ((1 << (bits - 1)) - 1)) << (containerBytes * 8 - bits);
                // WAV samples are little-endian, so the lowest byte goes first.
                for (int byte = 0; byte < containerBytes; ++byte)
                    data.writeByte ((char) ((sample >> (8 * byte)) & 0xff));
            }

        // Counts container bytes, not valid bits: a mono 12-bit frame takes 2 bytes and a
        // three-channel 16-bit frame takes 6. The byte rate below depends on it as well.
        const auto blockAlign = numChannels * containerBytes;
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk
        // and 8 for the data chunk's header make 36, and the samples come on top.
        out.writeInt ((int) (36 + data.getDataSize ()));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        // Format tag 1 is integer PCM.
        out.writeShort (1);
        out.writeShort ((short) numChannels);
        out.writeInt (sampleRate);
        out.writeInt (sampleRate * blockAlign);
        out.writeShort ((short) blockAlign);
        // The header names the valid bits, for instance 12, while the block alignment tells that
        // each sample takes 2 bytes. A reader has to use both to find the samples.
        out.writeShort ((short) bits);
        out.write ("data", 4);
        out.writeInt ((int) data.getDataSize ());
        out << data.getMemoryBlock ();
        ASSERT_TRUE (file.replaceWithData (out.getData (), out.getDataSize ()));
    }

    // A 12-bit AIFF file at 44100 Hz: samples left-justified in two big-endian bytes, a sine of a
    // quarter of full scale.
    void writeTwelveBitAiff (const juce::File& file, int frames)
    {
        juce::MemoryOutputStream data;
        for (int frame = 0; frame < frames; ++frame)
        {
            const auto value = 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * frame / 44100.0);
            // The largest value is 0.25 * 2047, rounded to 512, and 512 << 4 = 8192 fits a short.
            // The four lowest bits stay zero, as AIFF wants for 12 bits in two bytes.
            data.writeShortBigEndian ((short) (std::lround (value * 2047.0) << 4));
        }

        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        // The size after the FORM header: 4 for "AIFF", 26 for the COMM chunk (8 + 18), 16 for the
        // SSND header with its two extra fields, and the samples.
        out.writeIntBigEndian ((int) (4 + 26 + 16 + data.getDataSize ()));
        out.write ("AIFFCOMM", 8);
        // The COMM chunk holds 2 bytes of channels, 4 of frames, 2 of bits and 10 of sample rate,
        // 18 in all.
        out.writeIntBigEndian (18);
        out.writeShortBigEndian (1);
        out.writeIntBigEndian (frames);
        out.writeShortBigEndian (12);
        const unsigned char rate44100[10] { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };   // 80-bit extended
        out.write (rate44100, sizeof (rate44100));
        out.write ("SSND", 4);
        // The chunk size includes the offset and block size fields, 4 bytes each, that precede the
        // samples. Both are zero, so the samples start right after them.
        out.writeIntBigEndian ((int) (8 + data.getDataSize ()));
        out.writeIntBigEndian (0);
        out.writeIntBigEndian (0);
        out << data.getMemoryBlock ();
        ASSERT_TRUE (file.replaceWithData (out.getData (), out.getDataSize ()));
    }

    void writeFloatWav (const juce::File& file, int numChannels, int sampleRate, int frames)
    {
        juce::AudioBuffer<float> buffer (numChannels, frames);
        // Every channel gets the same sine with a peak of 0.5. That is twice the level of the PCM
        // fixtures, so a check for 0.25 does not apply to these files.
        for (int channel = 0; channel < numChannels; ++channel)
            for (int frame = 0; frame < frames; ++frame)
                buffer.setSample (channel, frame, 0.5f * std::sin (0.05f * (float) frame));
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        // With 32 bits the WAV writer stores floating-point samples, which is what makes this file
        // one that needs converting.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat ().createWriterFor (stream.get (), sampleRate,
                                                                                                   (unsigned int) numChannels, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer owns the stream once it has been created. Releasing only after the null check
        // means that a failed creation still frees the stream, and a successful one does not free
        // it twice.
        stream.release ();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, frames));
    }

    // The peak of a WAV file's first channel as the framework reads it, without the first and
    // last 'margin' samples.
    float peakOf (const juce::File& file, int margin = 0)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat ().createReaderFor (new juce::FileInputStream (file), true));
        if (reader == nullptr)
            return -1.0f;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples (), 0, true, true);
        // The margin comes off both ends: 19200 samples with a margin of 200 are measured from 200
        // over 18800 samples. The file must be at least twice the margin long.
        return buffer.getMagnitude (0, margin, buffer.getNumSamples () - 2 * margin);
    }

    // Runs the results view on a temporary card folder with a real AudioManager, and keeps the
    // messages it would show. Members are destroyed in reverse order, so audioManager outlives
    // both the view's rig and the services that were given its address.
    struct ConversionRig
    {
        ConversionRig ()
        {
            // The services wrap the same runtime tree that the view's rig uses. The audio manager
            // and the root folder are set before init, and the view is touched only after it; keep
            // this order when adding a step.
            services.wrap (rig.runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            services.setAudioManager (&audioManager);
            rig.directoryData.setRootFolder (card.get ().getFullPathName ());
            rig.init ();
            rig.view->showMessageBox = [this] (const juce::MessageBoxOptions& options) { messages.add (options.getMessage ()); };
        }

        // Only compared before and after a conversion: a changed value means that a new scan was
        // asked for, an equal one that it was not.
        juce::var scanTrigger () const { return rig.directoryData.getValueTree ()[DirectoryDataProperties::StartScanPropertyId]; }

        test::TempFolder card;
        AudioManager audioManager { [] (const juce::String&, const juce::String&) {} };
        test::ValidatorViewRig rig;
        SystemServices services { {}, WrapMode::createIfMissing, ChangeCallbacks::off };
        juce::StringArray messages;
    };
}

TEST (Assimil8orValidatorComponentConversion, WritesWhatTheDevicePlays)
{
    if (! haveSoxi ())
        GTEST_SKIP () << "soxi is not installed";

    // The expected values are strings because they are compared with what soxi prints.
    struct Case
    {
        juce::String name;
        std::function<void (const juce::File&)> write;
        juce::String rate, channels, bits, samples;
    };
    // Each row breaks one limit or sits near it. Float and 20-bit samples become 24-bit, 12-bit
    // becomes 16-bit, and three channels become two. 96000 Hz is kept, while 384000 Hz is halved
    // to 192000, so 38400 samples become 19200 and the length stays at a tenth of a second.
    const Case cases[] {
        { "float.wav", [] (const juce::File& f) { writeFloatWav (f, 2, 48000, 4800); }, "48000", "2", "24", "4800" },
        { "twelve.wav", [] (const juce::File& f) { writePcmWav (f, 1, 44100, 12, 4410); }, "44100", "1", "16", "4410" },
        { "twenty.wav", [] (const juce::File& f) { writePcmWav (f, 2, 44100, 20, 4410); }, "44100", "2", "24", "4410" },
        { "three.wav", [] (const juce::File& f) { writePcmWav (f, 3, 48000, 16, 4800); }, "48000", "2", "16", "4800" },
        { "high96.wav", [] (const juce::File& f) { writePcmWav (f, 2, 96000, 24, 9600); }, "96000", "2", "24", "9600" },
        { "high384.wav", [] (const juce::File& f) { writePcmWav (f, 1, 384000, 24, 38400); }, "192000", "1", "24", "19200" },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        // A new rig for each row keeps the folder to one file, so the listing below would show any
        // leftover.
        ConversionRig rig;
        const auto file = rig.card / testCase.name;
        testCase.write (file);
        const auto before = rig.scanTrigger ();

        rig.rig.view->convertFile (file.getFullPathName ());

        EXPECT_TRUE (rig.messages.isEmpty ()) << rig.messages.joinIntoString ("; ");
        EXPECT_EQ (test::listFolder (rig.card.get ()), testCase.name);   // no temporary file is left
        EXPECT_EQ (soxi (file, "-t"), "wav");
        EXPECT_EQ (soxi (file, "-e"), "Signed Integer PCM");
        EXPECT_EQ (soxi (file, "-r"), testCase.rate);
        EXPECT_EQ (soxi (file, "-c"), testCase.channels);
        EXPECT_EQ (soxi (file, "-b"), testCase.bits);
        EXPECT_EQ (soxi (file, "-s"), testCase.samples);
        // A successful conversion asks for a new scan, since the results on display describe the
        // old file.
        EXPECT_NE (rig.scanTrigger (), before);
        // the samples are the source's, not what a misread header gives
        if (testCase.name != "float.wav")
            EXPECT_NEAR (peakOf (file), 0.25f, 0.01f);
    }
}

TEST (Assimil8orValidatorComponentConversion, DownsamplingKeepsTheBandAndRemovesWhatWouldFoldBack)
{
    ConversionRig rig;
    const auto low = rig.card / "low.wav";
    const auto high = rig.card / "high.wav";
    writePcmWav (low, 1, 384000, 24, 38400, 1000.0);     // stays
    // At the new rate of 192000 Hz the highest frequency that can be kept is 96000 Hz. Without a
    // filter, 150000 Hz would come back as 192000 - 150000 = 42000 Hz at its full level.
    writePcmWav (high, 1, 384000, 24, 38400, 150000.0);  // above the new Nyquist frequency: gone
    rig.rig.view->convertFile (low.getFullPathName ());
    rig.rig.view->convertFile (high.getFullPathName ());
    // away from the ends, where the sine starts and stops
    EXPECT_NEAR (peakOf (low, 200), 0.25f, 0.01f);
    // The source peaks at 0.25, so the limit asks for a reduction of at least 250 times.
    EXPECT_LT (peakOf (high, 200), 0.001f);
}

TEST (Assimil8orValidatorComponentConversion, AnotherTypeBecomesItsWavFile)
{
    if (! haveSoxi ())
        GTEST_SKIP () << "soxi is not installed";
    ConversionRig rig;
    const auto aiff = rig.card / "Loop.aif";
    {
        // The inner scope matters: the writer finishes the header and closes the file when it is
        // destroyed, which has to happen before the conversion reads it.
        juce::AudioBuffer<float> buffer (1, 1000);
        buffer.clear ();
        auto stream = std::make_unique<juce::FileOutputStream> (aiff);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::AiffAudioFormat ().createWriterFor (stream.get (), 44100, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release ();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 1000));
    }

    rig.rig.view->convertFile (aiff.getFullPathName ());

    EXPECT_TRUE (rig.messages.isEmpty ()) << rig.messages.joinIntoString ("; ");
    // The AIFF file is gone from the listing: the WAV file takes its place and does not stand
    // beside it.
    EXPECT_EQ (test::listFolder (rig.card.get ()), "Loop.wav");
    EXPECT_EQ (soxi (rig.card / "Loop.wav", "-s"), "1000");

    // 12 bits become 16, with the samples read right
    writeTwelveBitAiff (rig.card / "Old.aif", 4410);
    ASSERT_NE (rig.audioManager.getReaderFor (rig.card / "Old.aif"), nullptr);
    // Makes sure that the fixture really is read as 12 bits; only then does the 16 found
    // afterwards show a conversion.
    EXPECT_EQ (rig.audioManager.getReaderFor (rig.card / "Old.aif")->bitsPerSample, 12u);
    rig.rig.view->convertFile ((rig.card / "Old.aif").getFullPathName ());
    EXPECT_TRUE (rig.messages.isEmpty ()) << rig.messages.joinIntoString ("; ");
    EXPECT_EQ (test::listFolder (rig.card.get ()), "Loop.wav,Old.wav");
    EXPECT_EQ (soxi (rig.card / "Old.wav", "-b"), "16");
    EXPECT_EQ (soxi (rig.card / "Old.wav", "-s"), "4410");
    // The fixture's peak of 8192 out of 32768 is 0.25. Samples read with the wrong alignment or
    // byte order would miss it.
    EXPECT_NEAR (peakOf (rig.card / "Old.wav"), 0.25f, 0.01f);
}

TEST (Assimil8orValidatorComponentConversion, AFailureLeavesTheOriginal)
{
    ConversionRig rig;
    const auto contentOf = [] (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    };

    // no reader
    const auto unreadable = rig.card / "short.wav";
    // The text begins like a WAV file but has no chunks, so no reader can be made for it.
    ASSERT_TRUE (test::writeFile (unreadable, "RIFF and nothing else"));
    // an existing different file under the converted name
    const auto aiff = rig.card / "Pad.aif";
    {
        juce::AudioBuffer<float> buffer (1, 100);
        buffer.clear ();
        auto stream = std::make_unique<juce::FileOutputStream> (aiff);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::AiffAudioFormat ().createWriterFor (stream.get (), 44100, 1, 16, {}, 0));
        stream.release ();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 100));
    }
    // Differs from the target "Pad.wav" only in letter case. The message expected below therefore
    // needs a check that ignores case, even on a disk that would hold both names.
    ASSERT_TRUE (test::writeFile (rig.card / "PAD.WAV", "another file"));
    // a folder where the converted file would go
    const auto flac = rig.card / "Drone.flac";
    // These bytes could not be decoded either, yet the message expected is the one about the name.
    // The target name is thus checked before a reader is asked for.
    ASSERT_TRUE (test::writeFile (flac, "not really flac"));
    ASSERT_TRUE ((rig.card / "Drone.wav").createDirectory ());

    // The listing and the bytes are recorded once all fixtures exist and before the first
    // conversion, so the comparisons below cover all three failures together.
    const auto listing = test::listFolder (rig.card.get ());
    const auto unreadableBytes = contentOf (unreadable);
    const auto aiffBytes = contentOf (aiff);
    const auto before = rig.scanTrigger ();

    rig.rig.view->convertFile (unreadable.getFullPathName ());
    rig.rig.view->convertFile (aiff.getFullPathName ());
    rig.rig.view->convertFile (flac.getFullPathName ());

    // An ASSERT, because the lines below index into the list. The messages come in the order of
    // the three calls.
    ASSERT_EQ (rig.messages.size (), 3);
    EXPECT_EQ (rig.messages[0], "Failure to create reader\n'" + unreadable.getFullPathName () + "'");
    EXPECT_TRUE (rig.messages[1].contains ("'Pad.wav' exists already")) << rig.messages[1];
    EXPECT_TRUE (rig.messages[2].contains ("'Drone.wav' exists already")) << rig.messages[2];
    EXPECT_EQ (test::listFolder (rig.card.get ()), listing);
    EXPECT_EQ (contentOf (unreadable), unreadableBytes);
    EXPECT_EQ (contentOf (aiff), aiffBytes);
    EXPECT_EQ ((rig.card / "PAD.WAV").loadFileAsString (), "another file");
    // Nothing changed on the card, so no new scan is asked for.
    EXPECT_EQ (rig.scanTrigger (), before);
}

TEST (Assimil8orValidatorComponentConversion, ConvertAllConvertsEveryEntryOnce)
{
    ConversionRig rig;
    writeFloatWav (rig.card / "a.wav", 2, 48000, 100);
    writePcmWav (rig.card / "b.wav", 4, 48000, 16, 100);
    const auto entry = [&rig] (const juce::String& name) { return (rig.card / name).getFullPathName (); };

    ValidatorResultProperties a;
    a.update ("error", "File: a.wav");
    a.addFixerEntry ("convert", entry ("a.wav"));
    ValidatorResultProperties b;
    b.update ("error", "File: b.wav");
    b.addFixerEntry ("convert", entry ("b.wav"));
    // The same file is entered twice, as happens when one result has two reasons to convert. The
    // second entry must lead neither to a message nor to another file.
    b.addFixerEntry ("convert", entry ("b.wav"));
    rig.rig.publish ({ a.getValueTree (), b.getValueTree () });
    ASSERT_TRUE (rig.rig.getSettings ().getEnableConvertAll ());

    rig.rig.view->getToolWindow ().getConvertAllButton ().triggerClick ();
    // The click is posted, so the test runs the message loop until the result is visible on disk.
    // It waits for b.wav because its entries come last.
    ASSERT_TRUE (test::runMessageLoopUntil ([&rig] { return rig.audioManager.isAssimil8orSupportedAudioFile (rig.card / "b.wav"); }));

    EXPECT_TRUE (rig.messages.isEmpty ()) << rig.messages.joinIntoString ("; ");
    EXPECT_TRUE (rig.audioManager.isAssimil8orSupportedAudioFile (rig.card / "a.wav"));
    EXPECT_TRUE (rig.audioManager.isAssimil8orSupportedAudioFile (rig.card / "b.wav"));
    EXPECT_EQ (test::listFolder (rig.card.get ()), "a.wav,b.wav");
}

// Convert All tells its failures once, in one box, each with the file it failed on; the files
// that could be converted are.
TEST (Assimil8orValidatorComponentConversion, ConvertAllNamesEachFileItCouldNotConvert)
{
    ConversionRig rig;
    writeFloatWav (rig.card / "a.wav", 2, 48000, 100);
    const auto unreadable = rig.card / "short.wav";
    ASSERT_TRUE (test::writeFile (unreadable, "RIFF and nothing else"));
    const auto blocked = rig.card / "Drone.flac";
    ASSERT_TRUE (test::writeFile (blocked, "not really flac"));
    ASSERT_TRUE ((rig.card / "Drone.wav").createDirectory ());

    ValidatorResultProperties result;
    result.update ("error", "three files");
    // The good file stands between the two bad ones, so it is converted only if the run goes on
    // after a failure.
    for (const auto& name : { "short.wav", "a.wav", "Drone.flac" })
        result.addFixerEntry ("convert", (rig.card / name).getFullPathName ());
    rig.rig.publish ({ result.getValueTree () });
    rig.rig.view->getToolWindow ().getConvertAllButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&rig] { return ! rig.messages.isEmpty (); }));
    // The wait above ends at the first message. Running what is still posted gives a second box
    // the chance to appear, so that the count of one means something.
    test::runPostedCalls ();

    ASSERT_EQ (rig.messages.size (), 1) << rig.messages.joinIntoString ("; ");
    // The failures follow the order of the entries with a blank line between them, and each one
    // ends with the full path of its file.
    EXPECT_EQ (rig.messages[0], "Failure to create reader\n'" + unreadable.getFullPathName () + "'\n\n"
                                "'Drone.flac' was not converted, because an entry named 'Drone.wav' exists already\n'" + blocked.getFullPathName () + "'");
    EXPECT_TRUE (rig.audioManager.isAssimil8orSupportedAudioFile (rig.card / "a.wav"));
}
