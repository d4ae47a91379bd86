#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "file_system/FileStat.h"
#include "file_system/WavFormatReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    // A WAV file's bytes: RIFF (its size claimed as written, or 'claimedRiffSize'), "WAVE", then
    // 'chunksBefore' (id and payload each), "fmt ", more chunks, "data" with 'frames' frames of
    // silence (its size claimed as 'claimedFrames' when not negative) and chunks after it.
    struct WavBytes
    {
        int formatTag { 1 }, numChannels { 1 }, sampleRate { 44100 }, bitsPerSample { 16 };
        juce::int64 frames { 100 }, claimedFrames { -1 };
        std::vector<std::pair<juce::String, int>> chunksBefore, chunksAfter;   // id, payload bytes
        bool withFormat { true };

        juce::MemoryBlock make () const
        {
            juce::MemoryOutputStream body;
            body.write ("WAVE", 4);
            const auto writeChunk = [&body] (const juce::String& id, int bytes)
            {
                body.write (id.toRawUTF8 (), 4);
                body.writeInt (bytes);
                body.writeRepeatedByte (0x5a, (size_t) (bytes + (bytes & 1)));
            };
            for (const auto& [id, bytes] : chunksBefore)
                writeChunk (id, bytes);
            const auto bytesPerFrame = numChannels * bitsPerSample / 8;
            if (withFormat)
                test::writeWavFormatChunk (body, formatTag, numChannels, sampleRate, bitsPerSample);
            body.write ("data", 4);
            body.writeInt ((int) (bytesPerFrame * (claimedFrames < 0 ? frames : claimedFrames)));
            body.writeRepeatedByte (0, (size_t) (bytesPerFrame * frames));
            for (const auto& [id, bytes] : chunksAfter)
                writeChunk (id, bytes);

            juce::MemoryOutputStream out;
            out.write ("RIFF", 4);
            out.writeInt ((int) body.getDataSize ());
            out << body.getMemoryBlock ();
            return out.getMemoryBlock ();
        }
    };
}

// What the reader reports is what the framework's WAV reader reports when it reads the file
// itself, for headers inside the first block, beyond it and broken ones, file after file.
TEST (WavFormatReader, ReportsWhatTheFrameworksReaderReadsFromTheFile)
{
    test::TempFolder temp;
    struct Case
    {
        const char* name;
        WavBytes wav;
    };
    const Case cases[] {
        { "mono16", { 1, 1, 44100, 16, 100 } },
        { "stereo24", { 1, 2, 48000, 24, 3000 } },
        { "float32", { 3, 2, 96000, 32, 10 } },
        { "eightChannels", { 1, 8, 22050, 16, 7 } },
        { "formatBeyondTheFirstBlock", { 1, 2, 44100, 16, 50, -1, { { "JUNK", 6000 } } } },
        { "formatAcrossTheFirstBlock", { 1, 1, 44100, 16, 50, -1, { { "JUNK", 4070 } } } },
        { "chunksAfterTheData", { 1, 1, 44100, 16, 3000, -1, {}, { { "LIST", 30 }, { "JUNK", 5000 } } } },
        { "claimsMoreThanItHolds", { 1, 2, 44100, 16, 10, 100000 } },
        { "noFormat", { 1, 1, 44100, 16, 10, -1, {}, {}, false } },
        { "noSampleRate", { 1, 1, 0, 16, 10 } },
    };

    WavFormatReader reader;
    juce::WavAudioFormat wavFormat;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp / (juce::String (c.name) + ".wav");
        const auto bytes = c.wav.make ();
        ASSERT_TRUE (file.replaceWithData (bytes.getData (), bytes.getSize ()));

        const auto format = reader.read (FileStat::openRegularFile (file));
        std::unique_ptr<juce::AudioFormatReader> direct (wavFormat.createReaderFor (file.createInputStream ().release (), true));
        ASSERT_EQ (format.has_value (), direct != nullptr);
        if (direct == nullptr)
            continue;
        EXPECT_EQ (format->floatingPoint, direct->usesFloatingPointData);
        EXPECT_EQ (format->bitDepth, (int) direct->bitsPerSample);
        EXPECT_EQ (format->numChannels, (int) direct->numChannels);
        EXPECT_EQ (format->sampleRate, (int) direct->sampleRate);
        EXPECT_EQ (format->lengthSamples, direct->lengthInSamples);
    }

    // the header cases above read as the WAVs they are
    const auto stereo = reader.read (FileStat::openRegularFile (temp / "formatBeyondTheFirstBlock.wav"));
    ASSERT_TRUE (stereo.has_value ());
    EXPECT_EQ (stereo->numChannels, 2);
    EXPECT_EQ (stereo->lengthSamples, 50);

    EXPECT_FALSE (reader.read (nullptr).has_value ());
    ASSERT_TRUE ((temp / "empty.wav").replaceWithData ("", 0));
    EXPECT_FALSE (reader.read (FileStat::openRegularFile (temp / "empty.wav")).has_value ());
}
