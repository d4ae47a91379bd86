/*
 * Reads a WAV file's format by giving JUCE's reader a stream that serves the first 4096 bytes from
 * memory and the rest from the file. read() points the one HeaderStream at the file, lets the
 * reader parse it, copies the fields out and detaches the stream before the file closes. The
 * buffer is shared by successive calls, so they must not overlap.
 */
#include "WavFormatReader.h"

#include <cstring>

WavFormatReader::WavFormatReader () = default;
WavFormatReader::~WavFormatReader () = default;

std::optional<FileProperties::AudioFormat> WavFormatReader::read (std::unique_ptr<juce::InputStream> file)
{
    if (file == nullptr)
        return std::nullopt;

    headerStream.reset (file.get ());
    // The reader never owns the stream: it is this object's, and the file is closed here.
    std::unique_ptr<juce::AudioFormatReader> reader (wavFormat.createReaderFor (&headerStream, false));
    std::optional<FileProperties::AudioFormat> format;
    if (reader != nullptr)
    {
        format = FileProperties::AudioFormat { reader->usesFloatingPointData, (int) reader->bitsPerSample, (int) reader->numChannels,
                                               (int) reader->sampleRate, reader->lengthInSamples };
        // AudioFormatReader deletes its input when it is destroyed. The stream is a member here,
        // so the pointer is cleared first.
        reader->input = nullptr;
    }
    headerStream.reset (nullptr);
    return format;
}

void WavFormatReader::HeaderStream::reset (juce::InputStream* file)
{
    source = file;
    position = 0;
    buffered = 0;
    totalLength = 0;
    if (source == nullptr)
        return;

    totalLength = juce::jmax ((juce::int64) 0, source->getTotalLength ());
    // If the seek or the read fails, buffered stays 0 and read() turns to the file itself.
    if (source->setPosition (0))
        buffered = juce::jmax (0, source->read (block.data (), (int) juce::jmin ((juce::int64) blockSize, totalLength)));
}

bool WavFormatReader::HeaderStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, totalLength, newPosition);
    return true;
}

void WavFormatReader::HeaderStream::skipNextBytes (juce::int64 numBytesToSkip)
{
    if (numBytesToSkip > 0)
        setPosition (position + numBytesToSkip);
}

int WavFormatReader::HeaderStream::read (void* destination, int maxBytes)
{
    auto* bytes = static_cast<char*> (destination);
    int done = 0;
    if (position < buffered && maxBytes > 0)
    {
        // At position 4090 with 4096 bytes buffered, a read of 10 takes 6 here and the other 4
        // from the file.
        done = (int) juce::jmin ((juce::int64) maxBytes, (juce::int64) buffered - position);
        std::memcpy (bytes, block.data () + position, (size_t) done);
        position += done;
    }

    // beyond the first block: from the file itself
    if (done < maxBytes && source != nullptr && position < totalLength && source->setPosition (position))
    {
        const auto got = source->read (bytes + done, maxBytes - done);
        if (got > 0)
        {
            done += got;
            position += got;
        }
    }
    return done;
}
