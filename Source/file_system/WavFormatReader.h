#pragma once

#include "FileProperties.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <memory>
#include <optional>

// Reads the audio format of WAV files one after another with the framework's WAV reader. The
// reader takes its header fields from one read of the file's first block, kept in a buffer that
// serves file after file; what lies beyond that block is read from the file itself. One thread at
// a time.
class WavFormatReader
{
public:
    WavFormatReader ();
    ~WavFormatReader ();

    // The format the framework's reader reports for the file open in 'file' (read from its
    // start), or nothing when it reads none (also for no file).
    std::optional<FileProperties::AudioFormat> read (std::unique_ptr<juce::InputStream> file);

private:
    // The file's first block from memory, the rest from the file.
    class HeaderStream final : public juce::InputStream
    {
    public:
        void reset (juce::InputStream* file);

        juce::int64 getTotalLength () override { return totalLength; }
        bool isExhausted () override { return position >= totalLength; }
        juce::int64 getPosition () override { return position; }
        bool setPosition (juce::int64 newPosition) override;
        int read (void* destination, int maxBytes) override;
        void skipNextBytes (juce::int64 numBytesToSkip) override;

    private:
        static constexpr int blockSize = 4096;

        juce::InputStream* source { nullptr };
        juce::int64 totalLength { 0 }, position { 0 };
        int buffered { 0 };
        std::array<char, blockSize> block {};
    };

    juce::WavAudioFormat wavFormat;
    HeaderStream headerStream;

    JUCE_DECLARE_NON_COPYABLE (WavFormatReader)
};
