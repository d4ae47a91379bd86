/*
 * Delivers the frames of an audio file strictly in order, by one of two decoders. When the build
 * has the libvorbisfile header and the given reader is the framework's Ogg Vorbis one, create
 * opens the file again and decodes it as a stream; otherwise it wraps the reader itself. Both
 * decoders keep their own place in the source, so successive readNext calls carry on where the
 * last one ended. The format values are copied from the framework's reader, and the stream decoder
 * is held to them.
 */
#include "ForwardAudioReader.h"

#include <cstring>
#include <limits>

#if __has_include(<vorbis/vorbisfile.h>)
 #include <vorbis/vorbisfile.h>
 #define VELTRANE_HAS_VORBISFILE 1
#else
 #define VELTRANE_HAS_VORBISFILE 0
#endif

namespace
{
    // The framework's reader, read from frame 0 up to the length it reports.
    class SequentialReader final : public ForwardAudioReader
    {
    public:
        // The base is initialised before the member, so it copies the format while readerToUse
        // still owns the reader.
        explicit SequentialReader (std::unique_ptr<juce::AudioFormatReader> readerToUse)
            : ForwardAudioReader (*readerToUse), reader (std::move (readerToUse))
        {
        }

        int readNext (int* const* destination, int numDestChannels, int maxFrames) override
        {
            // The last block is cut to what is left: with 1000 frames in the source, position 900
            // and a request for 512, this gives 100; the next call finds 0 left.
            const auto numFrames = (int) std::min<juce::int64> (maxFrames, reader->lengthInSamples - position);
            if (numFrames <= 0)
                return 0;
            // The false keeps channels the source lacks silent instead of filling them with
            // copies. On failure the position does not move.
            if (! reader->read (destination, numDestChannels, position, numFrames, false))
                return -1;
            position += numFrames;
            return numFrames;
        }

    private:
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::int64 position = 0;
    };

#if VELTRANE_HAS_VORBISFILE
    bool isOggVorbis (const juce::AudioFormatReader& reader)
    {
        static const auto oggFormatName = juce::OggVorbisAudioFormat ().getFormatName ();
        return reader.getFormatName () == oggFormatName;
    }

    // libvorbisfile over the file as a stream it cannot seek in: the pages are decoded in order,
    // and their granule positions play no part in what is delivered.
    class OggVorbisStreamReader final : public ForwardAudioReader
    {
    public:
        OggVorbisStreamReader (const juce::AudioFormatReader& format, const juce::File& file)
            : ForwardAudioReader (format), input (file)
        {
            if (! input.openedOk ())
                return;
            // no seek function: libvorbisfile reads the stream forward only, from the first
            // audio packet on, wherever that packet's page begins
            const ov_callbacks callbacks { &readCallback, nullptr, nullptr, nullptr };
            isOpen = ov_open_callbacks (&input, &vorbisFile, nullptr, 0, callbacks) == 0;
            isOpen = isOpen && hasExpectedLayout ();
        }

        ~OggVorbisStreamReader () override
        {
            if (isOpen)
                ov_clear (&vorbisFile);
        }

        bool opened () const noexcept { return isOpen; }

        int readNext (int* const* destination, int numDestChannels, int maxFrames) override
        {
            if (! isOpen)
                return -1;

            int numRead = 0;
            // ov_read_float may return fewer frames than asked for, so the loop goes on until the
            // block is full; only the end of the stream gives a short count.
            while (numRead < maxFrames)
            {
                float** decoded = nullptr;
                int section = 0;
                const auto numFrames = (int) ov_read_float (&vorbisFile, &decoded, maxFrames - numRead, &section);
                if (numFrames == 0)
                    break; // the end of the stream
                if (numFrames == OV_HOLE)
                    continue; // pages missing or damaged: decoding goes on after them
                // a chained stream must keep the layout it started with
                if (numFrames < 0 || ! hasExpectedLayout ())
                    return -1;

                for (int channel = 0; channel < numDestChannels; ++channel)
                    if (auto* samples = destination[channel]; samples != nullptr)
                    {
                        // The destination is typed int but receives float bits, so the samples are
                        // copied as raw bytes without conversion.
                        if (channel < numChannels)
                            std::memcpy (samples + numRead, decoded[channel], (size_t) numFrames * sizeof (float));
                        else
                            std::memset (samples + numRead, 0, (size_t) numFrames * sizeof (int));
                    }
                numRead += numFrames;
            }
            return numRead;
        }

    private:
        static size_t readCallback (void* buffer, size_t size, size_t count, void* source)
        {
            if (size == 0)
                return 0;
            const auto bytes = (int) std::min<size_t> (size * count, (size_t) std::numeric_limits<int>::max ());
            const auto numRead = static_cast<juce::FileInputStream*> (source)->read (buffer, bytes);
            return numRead > 0 ? (size_t) numRead / size : 0;
        }

        bool hasExpectedLayout ()
        {
            // -1 asks for the link being decoded now, which is how readNext notices a chained link
            // with another rate or channel count.
            const auto* info = ov_info (&vorbisFile, -1);
            return info != nullptr && info->channels == numChannels && (double) info->rate == sampleRate;
        }

        // libvorbisfile holds this stream's address, so it must outlive the ov_clear call in the
        // destructor.
        juce::FileInputStream input;
        OggVorbis_File vorbisFile {};
        bool isOpen = false;
    };
#endif
}

ForwardAudioReader::ForwardAudioReader (const juce::AudioFormatReader& format) noexcept
    : sampleRate (format.sampleRate),
      numChannels ((int) format.numChannels),
      bitsPerSample ((int) format.bitsPerSample),
      floatingPoint (format.usesFloatingPointData)
{
}

std::unique_ptr<ForwardAudioReader> ForwardAudioReader::create (std::unique_ptr<juce::AudioFormatReader> reader, const juce::File& file)
{
    if (reader == nullptr)
        return {};

#if VELTRANE_HAS_VORBISFILE
    if (isOggVorbis (*reader))
    {
        // The given reader only supplies the format here and is freed on return; a stream that
        // does not open gives null, with no fallback to that reader.
        auto oggReader = std::make_unique<OggVorbisStreamReader> (*reader, file);
        if (! oggReader->opened ())
            return {};
        return oggReader;
    }
#else
    juce::ignoreUnused (file);
#endif

    return std::make_unique<SequentialReader> (std::move (reader));
}
