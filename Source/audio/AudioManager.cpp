#include "AudioManager.h"

#include "DecimatingAudioFormatReader.h"
#include "app/ThreadedLogger.h"
#include "audio/ForwardAudioReader.h"
#include "utility/SafeFileWriter.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
    using WriteResult = AudioManager::WriteResult;

    const juce::String& wavFormatName ()
    {
        static const auto name = juce::WavAudioFormat ().getFormatName ();
        return name;
    }

    const juce::String& aiffFormatName ()
    {
        static const auto name = juce::AiffAudioFormat ().getFormatName ();
        return name;
    }

    // Category of the format lines in the debug log.
    const juce::String formatLogSource { "Assimil8orValidator" };

    // Both directions of the zero-crossing test use the same small positive level. A search
    // looks from one sample to its neighbour further along the search: the sample it looks from
    // must lie strictly on one side of the level, the neighbour may lie on the level itself. So
    // a sample exactly at the level ends a crossing but never starts one.
    constexpr float crossingLevel = 0.000001f;

    bool isCrossing (float from, float neighbour) noexcept
    {
        return (from > crossingLevel && neighbour <= crossingLevel) || (from < crossingLevel && neighbour >= crossingLevel);
    }

    bool isRegularFile (const juce::File& file)
    {
        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::path (file.getFullPathName ().toStdString ()), error);
    }

    // The text a written file's name starts from: the name up to its last dot, unless that dot
    // starts the name; the whole name when it has no dot.
    juce::String getNameStem (const juce::File& source)
    {
        const auto name = source.getFileName ();
        const auto lastDot = name.lastIndexOfChar ('.');
        return lastDot > 0 ? name.substring (0, lastDot) : name;
    }

    // Reads a finished WAV file back and checks that it holds what was meant to be written.
    bool isCompleteWav (const juce::File& file, double sampleRate, int numChannels, int bitsPerSample, juce::int64 numSamples)
    {
        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (! stream->openedOk ())
            return false;

        juce::WavAudioFormat wavFormat;
        std::unique_ptr<juce::AudioFormatReader> reader (wavFormat.createReaderFor (stream.release (), true));
        if (reader == nullptr)
            return false;

        const auto dataBytes = numSamples * numChannels * (bitsPerSample / 8);
        return reader->lengthInSamples == numSamples
            && (int) reader->numChannels == numChannels
            && reader->bitsPerSample == (unsigned int) bitsPerSample
            && ! reader->usesFloatingPointData
            && reader->sampleRate == (double) (int) sampleRate // the header keeps whole hertz
            && file.getSize () >= dataBytes;
    }

    // Samples are moved in blocks of this many frames.
    constexpr int blockFrames = 4096;

    // Channels of one block of integer samples, with the null-terminated list of channel
    // pointers that the framework's readers and writers take.
    struct SampleBlock
    {
        explicit SampleBlock (int numChannels)
            : samples ((size_t) numChannels * blockFrames), pointers ((size_t) numChannels + 1, nullptr)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                pointers[(size_t) channel] = samples.data () + (size_t) channel * blockFrames;
        }

        int* const* get () noexcept { return pointers.data (); }
        const int** forWriter () noexcept { return const_cast<const int**> (pointers.data ()); }
        int* channel (int index) noexcept { return pointers[(size_t) index]; }

        std::vector<int> samples;
        std::vector<int*> pointers;
    };

    // A sample in the framework's reader layout as a fraction of full scale: a float, or an
    // integer left-justified in 32 bits (exact in a double).
    double toFraction (int sample, bool isFloat) noexcept
    {
        return isFloat ? (double) std::bit_cast<float> (sample) : (double) sample / 2147483648.0;
    }

    // The nearest integer sample of the writer's depth, left-justified in 32 bits as the
    // framework's writers take it (they drop the low bits, so the value must already be rounded).
    int toWriterSample (double fraction, int bitsPerSample) noexcept
    {
        return AudioManager::roundToIntegerSample (fraction, bitsPerSample) * (1 << (32 - bitsPerSample));
    }

    // Writes float channels (fractions of full scale) through an integer writer.
    bool writeFloatChannels (juce::AudioFormatWriter& writer, const float* const* channels, int numChannels, int numFrames)
    {
        const auto bitsPerSample = writer.getBitsPerSample ();
        SampleBlock block (numChannels);
        for (int start = 0; start < numFrames; start += blockFrames)
        {
            const auto count = std::min (blockFrames, numFrames - start);
            for (int channel = 0; channel < numChannels; ++channel)
                for (int index = 0; index < count; ++index)
                    block.channel (channel)[index] = toWriterSample (channels[channel][start + index], bitsPerSample);
            if (! writer.write (block.forWriter (), count))
                return false;
        }
        return true;
    }

    // Reads the source forward to its end and writes every frame it decodes through an integer
    // writer. Returns the number of frames written, or -1.
    juce::int64 writeDecodedSource (ForwardAudioReader& source, juce::AudioFormatWriter& writer)
    {
        const auto numChannels = (int) writer.getNumChannels ();
        const auto bitsPerSample = writer.getBitsPerSample ();
        SampleBlock block (numChannels);
        juce::int64 numWritten = 0;
        for (;;)
        {
            const auto numFrames = source.readNext (block.get (), numChannels, blockFrames);
            if (numFrames <= 0)
                return numFrames == 0 ? numWritten : -1;
            for (int channel = 0; channel < numChannels; ++channel)
                for (int index = 0; index < numFrames; ++index)
                {
                    auto& sample = block.channel (channel)[index];
                    sample = toWriterSample (toFraction (sample, source.usesFloatingPointData ()), bitsPerSample);
                }
            if (! writer.write (block.forWriter (), numFrames))
                return -1;
            numWritten += numFrames;
        }
    }

    // Writes a WAV file through the writer (integer samples; 'writeSamples' supplies them and
    // returns how many frames it wrote, or -1) and verifies what its temporary file holds. The
    // target is not touched.
    WriteResult writeTemporaryWav (SafeFileWriter& file, double sampleRate, int numChannels, int bitsPerSample,
                                   const std::function<juce::int64 (juce::AudioFormatWriter&)>& writeSamples)
    {
        // The header holds the rate as a 32-bit integer.
        if (! (sampleRate >= 1.0 && sampleRate <= (double) std::numeric_limits<int>::max ()))
            return WriteResult::noWriter;
        if (! file.isOk ())
            return WriteResult::writeFailed;

        juce::int64 numSamples = 0;
        {
            auto stream = file.createStream ();
            juce::WavAudioFormat wavFormat;
            std::unique_ptr<juce::AudioFormatWriter> writer (wavFormat.createWriterFor (stream.get (), sampleRate, (unsigned int) numChannels,
                                                                                        bitsPerSample, {}, 0));
            if (writer == nullptr)
                return WriteResult::noWriter;
            stream.release (); // the writer owns it now

            numSamples = writeSamples (*writer);
            if (numSamples < 0)
                return WriteResult::writeFailed;
            // destroying the writer completes the header and hands every byte to the file
        }

        return file.isOk () && isCompleteWav (file.getTemporaryFile (), sampleRate, numChannels, bitsPerSample, numSamples)
                   ? WriteResult::written
                   : WriteResult::writeFailed;
    }

    WriteResult replaceTarget (SafeFileWriter& file)
    {
        return file.commit ().wasOk () ? WriteResult::written : WriteResult::writeFailed;
    }

    // A file stream whose bytes at one offset read as given ones: the framework's WAV and AIFF
    // readers decode a sample depth that is no whole number of bytes (12 or 20 bits) as if the
    // samples were packed, but such samples are stored left-justified in whole bytes, so saying
    // that the depth is the container's makes them read right.
    class PatchedInputStream : public juce::InputStream
    {
    public:
        PatchedInputStream (std::unique_ptr<juce::InputStream> sourceStream, juce::int64 patchOffset, juce::MemoryBlock patchBytes)
            : source (std::move (sourceStream)), offset (patchOffset), patch (std::move (patchBytes)) {}

        juce::int64 getTotalLength () override { return source->getTotalLength (); }
        bool isExhausted () override { return source->isExhausted (); }
        juce::int64 getPosition () override { return source->getPosition (); }
        bool setPosition (juce::int64 position) override { return source->setPosition (position); }

        int read (void* destination, int maxBytes) override
        {
            const auto start = source->getPosition ();
            const auto numRead = source->read (destination, maxBytes);
            for (size_t index = 0; index < patch.getSize (); ++index)
                if (const auto position = offset + (juce::int64) index - start; position >= 0 && position < numRead)
                    static_cast<char*> (destination)[position] = static_cast<const char*> (patch.getData ())[index];
            return numRead;
        }

    private:
        std::unique_ptr<juce::InputStream> source;
        juce::int64 offset;
        juce::MemoryBlock patch;
    };

    // A reader of a WAV or AIFF file of integer samples whose depth is no whole number of bytes
    // (12 or 20 bits, say), decoding its samples at the depth of their whole-byte containers; null
    // for any other file.
    std::unique_ptr<juce::AudioFormatReader> openPaddedPcmReader (const juce::File& file)
    {
        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (! stream->openedOk ())
            return {};

        char id[4] {};
        const auto readId = [&stream, &id] { return stream->read (id, 4) == 4; };
        if (! readId ())
            return {};
        const auto isWav = juce::String (id, 4) == "RIFF";
        if (! isWav && juce::String (id, 4) != "FORM")
            return {};
        stream->readInt ();
        if (! readId ())
            return {};

        while (! stream->isExhausted () && readId ())
        {
            const auto chunk = juce::String (id, 4);
            const auto size = (juce::int64) (juce::uint32) (isWav ? stream->readInt () : stream->readIntBigEndian ());
            const auto dataStart = stream->getPosition ();

            if (isWav && chunk == "fmt ")
            {
                const auto formatTag = (juce::uint16) stream->readShort ();
                const auto numChannels = (int) stream->readShort ();
                stream->skipNextBytes (8);
                const auto blockAlign = (int) stream->readShort ();
                const auto bits = (int) stream->readShort ();
                if ((formatTag != 1 && formatTag != 0xfffe) || numChannels < 1 || bits % 8 == 0)
                    return {};
                const auto containerBits = blockAlign / numChannels * 8;
                if (blockAlign % numChannels != 0 || containerBits <= bits || containerBits > 32)
                    return {};

                juce::MemoryOutputStream patch;
                patch.writeShort ((short) containerBits);
                stream.reset ();
                auto patched = std::make_unique<PatchedInputStream> (std::make_unique<juce::FileInputStream> (file), dataStart + 14,
                                                                     patch.getMemoryBlock ());
                return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat ().createReaderFor (patched.release (), true));
            }
            if (! isWav && chunk == "COMM")
            {
                const auto numChannels = (int) stream->readShortBigEndian ();
                stream->readIntBigEndian ();
                const auto bits = (int) stream->readShortBigEndian ();
                if (numChannels < 1 || bits < 1 || bits > 32 || bits % 8 == 0)
                    return {};

                juce::MemoryOutputStream patch;
                patch.writeShortBigEndian ((short) ((bits + 7) / 8 * 8));
                stream.reset ();
                auto patched = std::make_unique<PatchedInputStream> (std::make_unique<juce::FileInputStream> (file), dataStart + 6,
                                                                     patch.getMemoryBlock ());
                return std::unique_ptr<juce::AudioFormatReader> (juce::AiffAudioFormat ().createReaderFor (patched.release (), true));
            }

            // chunks are padded to an even size
            if (! stream->setPosition (dataStart + size + (size & 1)))
                return {};
        }
        return {};
    }

    WriteResult writeMonoTemporary (SafeFileWriter& file, const float* samples, int numSamples,
                                    double sampleRate, int sourceBitsPerSample)
    {
        return writeTemporaryWav (file, sampleRate, 1, AudioManager::getWrittenBitDepth (sourceBitsPerSample),
                                  [samples, numSamples] (juce::AudioFormatWriter& writer) -> juce::int64
                                  {
                                      const float* channels[] { samples, nullptr };
                                      return writeFloatChannels (writer, channels, 1, numSamples) ? numSamples : -1;
                                  });
    }
}

AudioManager::AudioManager (LogFunction log)
{
    if (! log)
        log = debugLog;

    audioFormatManager.registerBasicFormats ();

    for (int formatIndex = 0; formatIndex < audioFormatManager.getNumKnownFormats (); ++formatIndex)
    {
        auto* format = audioFormatManager.getKnownFormat (formatIndex);
        const auto extensions = format->getFileExtensions ();
        log (formatLogSource, "Format Name: " + format->getFormatName ());
        log (formatLogSource, "Format Extensions: " + extensions.joinIntoString (", "));
        audioFileExtensions.addArray (extensions);
    }
}

juce::String AudioManager::getFileTypesWildcard () const
{
    juce::String wildcard;
    for (const auto& extension : audioFileExtensions)
    {
        if (wildcard.isNotEmpty ())
            wildcard += ";";
        wildcard += "*" + extension;
    }
    return wildcard;
}

std::unique_ptr<juce::AudioFormatReader> AudioManager::getReaderFor (const juce::File& file) const
{
    // A FIFO or device with an audio extension would block or never end: open regular files only.
    if (! isRegularFile (file))
        return {};

    return std::unique_ptr<juce::AudioFormatReader> (audioFormatManager.createReaderFor (file));
}

bool AudioManager::isAudioFile (const juce::File& file) const
{
    const auto extension = file.getFileExtension ();
    return extension.isNotEmpty () && audioFileExtensions.contains (extension, true);
}

bool AudioManager::isAssimil8orSupportedAudioFile (const juce::File& file) const
{
    if (file.getFileExtension ().toLowerCase () != ".wav")
        return false;

    const auto reader = getReaderFor (file);
    if (reader == nullptr)
        return false;

    return ! reader->usesFloatingPointData
        && reader->bitsPerSample >= 8 && reader->bitsPerSample <= 32
        && (reader->numChannels == 1 || reader->numChannels == 2)
        && reader->sampleRate <= maximumSampleRate; // false for NaN as well
}

int AudioManager::roundToIntegerSample (double fraction, int bitsPerSample) noexcept
{
    if (std::isnan (fraction))
        return 0;
    bitsPerSample = juce::jlimit (1, 32, bitsPerSample);
    const auto fullScale = std::ldexp (1.0, bitsPerSample - 1);
    return (int) juce::jlimit (-fullScale, fullScale - 1.0, std::round (fraction * fullScale));
}

int AudioManager::getWrittenBitDepth (int sourceBitsPerSample) noexcept
{
    if (sourceBitsPerSample <= 8)
        return 8;
    if (sourceBitsPerSample <= 16)
        return 16;
    return 24;
}

juce::File AudioManager::getSplitFile (const juce::File& source, int channel)
{
    return source.getSiblingFile (getNameStem (source) + (channel == 0 ? "-L" : "-R") + ".wav");
}

juce::File AudioManager::getMonoFile (const juce::File& source)
{
    return source.getSiblingFile (getNameStem (source) + "-mono.wav");
}

juce::String AudioManager::getWavFileName (const juce::File& source)
{
    return getNameStem (source) + ".wav";
}

juce::int64 AudioManager::getReadableLength (const juce::AudioFormatReader& reader, juce::int64 fileSize)
{
    const auto length = std::max<juce::int64> (0, reader.lengthInSamples);

    // The bytes before the samples: the file header, the format chunk and the sample chunk's
    // header, at their smallest. A compressed format's samples may be far longer than its file.
    const auto format = reader.getFormatName ();
    const auto smallestHeader = format == wavFormatName () ? 44 : format == aiffFormatName () ? 54 : -1;
    if (smallestHeader < 0)
        return length;

    // as the framework's readers count a frame's bytes
    const auto bytesPerFrame = std::max<juce::int64> (1, (juce::int64) reader.numChannels * (juce::int64) reader.bitsPerSample / 8);
    return std::min (length, std::max<juce::int64> (0, fileSize - smallestHeader) / bytesPerFrame);
}

std::unique_ptr<juce::AudioFormatReader> AudioManager::getDecodingReaderFor (const juce::File& file) const
{
    auto reader = getReaderFor (file);
    if (reader == nullptr)
        return reader;

    // depths of no whole number of bytes are read at their containers' depth
    if (reader->bitsPerSample % 8 != 0 && ! reader->usesFloatingPointData)
        if (const auto format = reader->getFormatName (); format == wavFormatName () || format == aiffFormatName ())
        {
            reader.reset ();
            reader = openPaddedPcmReader (file);
            if (reader == nullptr)
                return reader;
        }

    // read no further than the file goes, whatever its header claims
    reader->lengthInSamples = getReadableLength (*reader, file.getSize ());
    return reader;
}

std::unique_ptr<juce::AudioFormatReader> AudioManager::getConversionReaderFor (const juce::File& file) const
{
    auto reader = getDecodingReaderFor (file);
    if (reader == nullptr)
        return reader;

    if (const auto factor = DecimatingAudioFormatReader::getFactorFor (reader->sampleRate, maximumSampleRate); factor > 1)
        reader = std::make_unique<DecimatingAudioFormatReader> (std::move (reader), factor);
    return reader;
}

std::unique_ptr<ForwardAudioReader> AudioManager::openForwardReader (const juce::File& file) const
{
    return ForwardAudioReader::create (getDecodingReaderFor (file), file);
}

AudioManager::TwoChannelSource AudioManager::readTwoChannelSource (const juce::File& file) const
{
    TwoChannelSource source;
    const auto reader = openForwardReader (file);
    if (reader == nullptr)
        return source;
    if (reader->getNumChannels () != 2)
    {
        source.result = WriteResult::wrongChannelCount;
        return source;
    }

    // The whole source, as far as it decodes, in float channels that grow as it is read.
    SampleBlock block (2);
    int numSamples = 0;
    for (;;)
    {
        const auto numRead = reader->readNext (block.get (), 2, blockFrames);
        if (numRead < 0 || numRead > std::numeric_limits<int>::max () - numSamples)
            return source;
        if (numRead == 0)
            break;

        if (numSamples + numRead > source.samples.getNumSamples ())
        {
            const auto capacity = std::min<juce::int64> (std::numeric_limits<int>::max (), 2 * (juce::int64) numSamples + blockFrames);
            source.samples.setSize (2, (int) capacity, true, false, true);
        }
        for (int channel = 0; channel < 2; ++channel)
        {
            auto* samples = source.samples.getWritePointer (channel, numSamples);
            for (int index = 0; index < numRead; ++index)
                samples[index] = (float) toFraction (block.channel (channel)[index], reader->usesFloatingPointData ());
        }
        numSamples += numRead;
    }
    source.samples.setSize (2, numSamples, true, false, true);

    source.sampleRate = reader->getSampleRate ();
    source.bitsPerSample = reader->getBitsPerSample ();
    source.result = WriteResult::written;
    return source;
}

AudioManager::WriteResult AudioManager::splitStereoFile (const juce::File& file) const
{
    const auto source = readTwoChannelSource (file);
    if (source.result != WriteResult::written)
        return source.result;

    // Both files are written completely, and both targets found replaceable, before either
    // replaces anything.
    if (getSplitFile (file, 0).isDirectory () || getSplitFile (file, 1).isDirectory ())
        return WriteResult::writeFailed;

    SafeFileWriter left (getSplitFile (file, 0));
    SafeFileWriter right (getSplitFile (file, 1));
    SafeFileWriter* outputs[] { &left, &right };

    for (int channel = 0; channel < 2; ++channel)
        if (const auto result = writeMonoTemporary (*outputs[channel], source.samples.getReadPointer (channel),
                                                    source.samples.getNumSamples (), source.sampleRate, source.bitsPerSample);
            result != WriteResult::written)
            return result;

    if (const auto result = replaceTarget (left); result != WriteResult::written)
        return result;
    return replaceTarget (right);
}

AudioManager::WriteResult AudioManager::convertToMono (const juce::File& file) const
{
    const auto source = readTwoChannelSource (file);
    if (source.result != WriteResult::written)
        return source.result;

    // (L + R) / sqrt 2 keeps the level of uncorrelated material; in-phase material would exceed
    // full scale, so the sum is limited to the legal range.
    constexpr float squareRootOfTwo = 1.4142135f;
    std::vector<float> mono ((size_t) source.samples.getNumSamples ());
    const auto* left = source.samples.getReadPointer (0);
    const auto* right = source.samples.getReadPointer (1);
    for (size_t index = 0; index < mono.size (); ++index)
        mono[index] = juce::jlimit (-1.0f, 1.0f, (left[index] + right[index]) / squareRootOfTwo);

    SafeFileWriter output (getMonoFile (file));
    if (const auto result = writeMonoTemporary (output, mono.data (), (int) mono.size (), source.sampleRate, source.bitsPerSample);
        result != WriteResult::written)
        return result;
    return replaceTarget (output);
}

AudioManager::WriteResult AudioManager::convertToAssimil8orWav (const juce::File& source, const juce::File& target) const
{
    SafeFileWriter output (target);

    {
        // The reader is released before the target is replaced: it may be the source itself.
        const auto reader = ForwardAudioReader::create (getConversionReaderFor (source), source);
        if (reader == nullptr)
            return WriteResult::noReader;

        const auto numChannels = std::min (reader->getNumChannels (), 2);
        if (numChannels < 1)
            return WriteResult::noWriter;

        const auto result = writeTemporaryWav (output, reader->getSampleRate (), numChannels,
                                               getWrittenBitDepth (reader->getBitsPerSample ()),
                                               [&reader] (juce::AudioFormatWriter& writer) { return writeDecodedSource (*reader, writer); });
        if (result != WriteResult::written)
            return result;
    }

    return replaceTarget (output);
}

juce::int64 AudioManager::findPreviousZeroCrossing (juce::int64 startSample, juce::int64 lowerLimit,
                                                    const juce::AudioBuffer<float>* buffer, int channel)
{
    if (buffer == nullptr || channel < 0 || channel >= buffer->getNumChannels ())
        return -1;

    lowerLimit = std::max<juce::int64> (lowerLimit, 0);
    if (startSample <= lowerLimit || startSample > buffer->getNumSamples ())
        return -1;

    const auto* samples = buffer->getReadPointer (channel);
    for (auto later = startSample - 1; later >= lowerLimit + 1; --later)
        if (isCrossing (samples[later], samples[later - 1]))
            return later - 1;

    return -1;
}

juce::int64 AudioManager::findNextZeroCrossing (juce::int64 startSample, juce::int64 endSample,
                                                const juce::AudioBuffer<float>* buffer, int channel)
{
    if (buffer == nullptr || channel < 0 || channel >= buffer->getNumChannels ())
        return -1;

    endSample = std::min<juce::int64> (endSample, buffer->getNumSamples ());
    if (startSample < 0 || startSample >= endSample - 1)
        return -1;

    const auto* samples = buffer->getReadPointer (channel);
    for (auto earlier = startSample + 1; earlier <= endSample - 2; ++earlier)
        if (isCrossing (samples[earlier], samples[earlier + 1]))
            return earlier;

    return -1;
}
