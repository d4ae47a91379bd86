#pragma once

// Audio files for the tests, written with the framework's writers (and, for the formats those
// cannot write, by hand or with libFLAC), and an independent reader (sox) to check what the
// program writes.

#include <juce_audio_formats/juce_audio_formats.h>

#include <FLAC/stream_encoder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace test
{
    using Channels = std::vector<std::vector<float>>;

    enum class AudioKind { wav, aiff, flac, ogg };

    // Writes 'channels' (all of one length) with the framework's writer for 'kind'. bitsPerSample
    // 32 gives a floating-point WAV; the framework writes no 32-bit integer WAV (see writePcmWav).
    // 'qualityOptionIndex' picks one of the format's quality options (for Ogg Vorbis, the bit rate).
    inline bool writeAudioFile (const juce::File& file, AudioKind kind, const Channels& channels,
                                double sampleRate = 44100.0, int bitsPerSample = 16, int qualityOptionIndex = 0)
    {
        std::unique_ptr<juce::AudioFormat> format;
        switch (kind)
        {
            case AudioKind::wav: format = std::make_unique<juce::WavAudioFormat> (); break;
            case AudioKind::aiff: format = std::make_unique<juce::AiffAudioFormat> (); break;
            case AudioKind::flac: format = std::make_unique<juce::FlacAudioFormat> (); break;
            case AudioKind::ogg: format = std::make_unique<juce::OggVorbisAudioFormat> (); break;
        }

        file.deleteFile ();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (stream->failedToOpen ())
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get (), sampleRate,
                                                                                  (unsigned int) channels.size (),
                                                                                  bitsPerSample, {}, qualityOptionIndex));
        if (writer == nullptr)
            return false;
        stream.release ();

        std::vector<const float*> pointers;
        for (const auto& channel : channels)
            pointers.push_back (channel.data ());
        pointers.push_back (nullptr);
        return writer->writeFromFloatArrays (pointers.data (), (int) channels.size (), (int) channels.front ().size ());
    }

    // A constant signal: 'numChannels' channels of 'numSamples' samples, channel c at values[c].
    inline Channels constantChannels (std::vector<float> values, int numSamples)
    {
        Channels channels;
        for (auto value : values)
            channels.emplace_back ((size_t) numSamples, value);
        return channels;
    }

    // A PCM WAV written byte by byte from samples left-justified in 32 bits: for depths the
    // framework does not write (32-bit integer), and for exact samples (its writer truncates floats).
    inline bool writePcmWav (const juce::File& file, const std::vector<std::vector<juce::int32>>& channels,
                             int sampleRate, int bitsPerSample)
    {
        const auto numChannels = (int) channels.size ();
        const auto numFrames = (int) channels.front ().size ();
        const auto bytesPerSample = bitsPerSample / 8;
        const auto dataSize = numFrames * numChannels * bytesPerSample;

        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36 + dataSize);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1); // PCM
        out.writeShort ((short) numChannels);
        out.writeInt (sampleRate);
        out.writeInt (sampleRate * numChannels * bytesPerSample);
        out.writeShort ((short) (numChannels * bytesPerSample));
        out.writeShort ((short) bitsPerSample);
        out.write ("data", 4);
        out.writeInt (dataSize);
        for (int frame = 0; frame < numFrames; ++frame)
            for (const auto& channel : channels)
            {
                const auto value = channel[(size_t) frame];
                for (int byte = 0; byte < bytesPerSample; ++byte)
                    out.writeByte ((char) ((value >> (8 * (4 - bytesPerSample + byte))) & 0xff));
            }

        file.deleteFile ();
        return file.replaceWithData (out.getData (), out.getDataSize ());
    }

    // A PCM WAV or AIFF file (44100 Hz) whose header claims 'claimedFrames' frames while only
    // 'realFrames' follow it, each byte 0x40; a canonical header (44 bytes for WAV, 54 for AIFF),
    // as a damaged or hostile file may carry.
    inline bool writePcmClaimingFrames (const juce::File& file, AudioKind kind, int numChannels, int bitsPerSample,
                                        juce::int64 claimedFrames, int realFrames)
    {
        const auto bytesPerFrame = numChannels * bitsPerSample / 8;
        const auto claimedBytes = (juce::uint32) std::min<juce::int64> (claimedFrames * bytesPerFrame, 0xffffffffLL);
        juce::MemoryOutputStream out;
        if (kind == AudioKind::wav)
        {
            out.write ("RIFF", 4);
            out.writeInt ((int) (claimedBytes + 36));
            out.write ("WAVEfmt ", 8);
            out.writeInt (16);
            out.writeShort (1); // PCM
            out.writeShort ((short) numChannels);
            out.writeInt (44100);
            out.writeInt (44100 * bytesPerFrame);
            out.writeShort ((short) bytesPerFrame);
            out.writeShort ((short) bitsPerSample);
            out.write ("data", 4);
            out.writeInt ((int) claimedBytes);
        }
        else
        {
            out.write ("FORM", 4);
            out.writeIntBigEndian ((int) (claimedBytes + 46));
            out.write ("AIFFCOMM", 8);
            out.writeIntBigEndian (18);
            out.writeShortBigEndian ((short) numChannels);
            out.writeIntBigEndian ((int) (juce::uint32) std::min<juce::int64> (claimedFrames, 0xffffffffLL));
            out.writeShortBigEndian ((short) bitsPerSample);
            const unsigned char rate44100[] { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 }; // 80-bit extended
            out.write (rate44100, sizeof (rate44100));
            out.write ("SSND", 4);
            out.writeIntBigEndian ((int) (claimedBytes + 8));
            out.writeIntBigEndian (0); // offset
            out.writeIntBigEndian (0); // block size
        }
        out.writeRepeatedByte (0x40, (size_t) (realFrames * bytesPerFrame));

        file.deleteFile ();
        return file.replaceWithData (out.getData (), out.getDataSize ());
    }

    // A FLAC file of an unusual depth (libFLAC writes 4 to 24 bits; the framework only 16 and 24).
    inline bool writeFlac (const juce::File& file, const std::vector<juce::int32>& samples, int bitsPerSample,
                           unsigned int sampleRate = 44100)
    {
        auto* encoder = FLAC__stream_encoder_new ();
        FLAC__stream_encoder_set_streamable_subset (encoder, false); // the subset allows no 4-bit files
        FLAC__stream_encoder_set_channels (encoder, 1);
        FLAC__stream_encoder_set_bits_per_sample (encoder, (unsigned int) bitsPerSample);
        FLAC__stream_encoder_set_sample_rate (encoder, sampleRate);
        FLAC__stream_encoder_set_total_samples_estimate (encoder, samples.size ());
        file.deleteFile ();
        auto ok = FLAC__stream_encoder_init_file (encoder, file.getFullPathName ().toRawUTF8 (), nullptr, nullptr)
                  == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
        if (ok)
        {
            const FLAC__int32* data = samples.data ();
            ok = FLAC__stream_encoder_process (encoder, &data, (unsigned int) samples.size ());
            ok = FLAC__stream_encoder_finish (encoder) && ok;
        }
        FLAC__stream_encoder_delete (encoder);
        return ok;
    }

    // What the framework's own reader sees in a file.
    struct ReadBack
    {
        bool opened = false;
        juce::String formatName;
        double sampleRate = 0.0;
        int numChannels = 0;
        int bitsPerSample = 0;
        bool isFloat = false;
        juce::AudioBuffer<float> samples;
    };

    inline ReadBack readBack (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats ();
        ReadBack result;
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return result;
        result.opened = true;
        result.formatName = reader->getFormatName ();
        result.sampleRate = reader->sampleRate;
        result.numChannels = (int) reader->numChannels;
        result.bitsPerSample = (int) reader->bitsPerSample;
        result.isFloat = reader->usesFloatingPointData;
        result.samples.setSize (result.numChannels, (int) reader->lengthInSamples);
        reader->read (&result.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return result;
    }

    // Runs a tool and returns what it printed; fails the test when it cannot be started.
    inline juce::String runTool (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        {
            ADD_FAILURE () << "cannot run " << arguments[0] << " (scripts/setup.sh installs sox)";
            return {};
        }
        auto output = process.readAllProcessOutput ();
        process.waitForProcessToFinish (10000);
        return output;
    }

    // sox's own view of a WAV file: "soxi -<key>" for one field (c channels, r rate, b bits,
    // s samples, e encoding).
    inline juce::String soxInfo (const juce::File& file, const juce::String& key)
    {
        return runTool ({ "soxi", "-" + key, file.getFullPathName () }).trim ();
    }

    // The samples of channel 'channel' as sox decodes them (its text dump, values -1 to 1).
    inline std::vector<double> soxSamples (const juce::File& file, int channel = 0)
    {
        std::vector<double> values;
        juce::StringArray lines;
        lines.addLines (runTool ({ "sox", file.getFullPathName (), "-t", "dat", "-" }));
        for (const auto& line : lines)
        {
            if (line.trim ().isEmpty () || line.trim ().startsWithChar (';'))
                continue;
            juce::StringArray fields;
            fields.addTokens (line.trim (), " \t", "");
            fields.removeEmptyStrings ();
            if (channel + 1 < fields.size ())
                values.push_back (fields[channel + 1].getDoubleValue ());
        }
        return values;
    }
}
