#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

class ForwardAudioReader;

// The application's one audio-format service: the registry of readable audio formats and their
// extensions, readers for files, the Assimil8or's own WAV test, the WAV files written by the
// stereo split, the mono mix-down and the conversion of any readable file to a WAV the module
// plays, and the zero-crossing searches of the loop tools.
//
// The registry is filled by the constructor and never changes afterwards, so getReaderFor,
// isAudioFile and isAssimil8orSupportedAudioFile may be called from any thread at once.
class AudioManager
{
public:
    // Where the constructor reports the registered formats: (category text, message).
    using LogFunction = std::function<void (const juce::String& source, const juce::String& text)>;

    // The outcome of every operation that writes a WAV file. Anything but 'written' leaves the
    // target as it was.
    enum class WriteResult
    {
        written,
        noReader,           // no registered format reads the source
        wrongChannelCount,  // split and mix-down take two-channel sources only
        noWriter,           // the WAV writer refuses the format
        writeFailed         // the temporary file could not be written, verified or moved
    };

    // Registers the framework's basic formats and logs each one's name and extensions through
    // 'log' (the debug log when empty).
    explicit AudioManager (LogFunction log = {});

    // "*.wav;*.bwf;..." for file choosers.
    juce::String getFileTypesWildcard () const;
    const juce::StringArray& getAudioFileExtensions () const noexcept { return audioFileExtensions; }

    // A reader from the first registered format that claims the file's extension and opens it;
    // null for a missing file, anything but a regular file, or an extension no format claims.
    std::unique_ptr<juce::AudioFormatReader> getReaderFor (const juce::File& file) const;

    // True when the extension is one of the registered formats'; the file is not opened.
    bool isAudioFile (const juce::File& file) const;

    // A WAV file the Assimil8or plays: integer samples of 8 to 32 bits, one or two channels,
    // at most 192000 Hz.
    bool isAssimil8orSupportedAudioFile (const juce::File& file) const;

    // Writes each channel of a two-channel file beside it as <name>-L.wav and <name>-R.wav, with
    // the source's rate and bit depth (integer, at most 24 bits; samples rounded to the nearest
    // value). An existing output is replaced only by a complete new file.
    WriteResult splitStereoFile (const juce::File& file) const;

    // Writes (left + right) / sqrt 2, limited to the legal range, as <name>-mono.wav beside a
    // two-channel file; otherwise as splitStereoFile.
    WriteResult convertToMono (const juce::File& file) const;

    // Writes the whole of 'source' to 'target' as a WAV file the Assimil8or plays: the source's
    // rate (a rate above 192000 Hz filtered and divided down by a whole factor to at most that),
    // its first two channels at most, integer samples of 8, 16 or 24 bits (the source's depth
    // raised or lowered to the nearest of those, 12 and 20 bits giving 16 and 24, each sample
    // rounded to the nearest value). The source is read forward once and the file holds exactly
    // the frames it decodes to. The target is replaced only after a complete, verified write;
    // 'source' may be 'target' itself.
    WriteResult convertToAssimil8orWav (const juce::File& source, const juce::File& target) const;

    // The names written by the operations above.
    static juce::File getSplitFile (const juce::File& source, int channel);
    static juce::File getMonoFile (const juce::File& source);
    // The name without its extension (the text up to the last dot, unless that dot starts the
    // name) followed by ".wav": a.b.aif gives a.b.wav.
    static juce::String getWavFileName (const juce::File& source);

    // The integer WAV depth written for a source depth: 8 up to 8 bits, 16 up to 16, else 24.
    static int getWrittenBitDepth (int sourceBitsPerSample) noexcept;

    // The integer sample of 'bitsPerSample' bits (1 to 32) nearest to 'fraction' of full scale:
    // round (fraction * 2^(bitsPerSample - 1)), limited to the range of that depth; 0 for NaN.
    static int roundToIntegerSample (double fraction, int bitsPerSample) noexcept;

    // The nearest sign change below 'startSample' and not below 'lowerLimit' (the index of the
    // earlier sample of the pair), or -1.
    static juce::int64 findPreviousZeroCrossing (juce::int64 startSample, juce::int64 lowerLimit,
                                                 const juce::AudioBuffer<float>* buffer, int channel);
    // The nearest sign change above 'startSample' and before 'endSample' (exclusive), or -1.
    static juce::int64 findNextZeroCrossing (juce::int64 startSample, juce::int64 endSample,
                                             const juce::AudioBuffer<float>* buffer, int channel);

    // The frames a reader of a file of 'fileSize' bytes can deliver from the file itself: the
    // length the reader reports, but for the uncompressed formats (WAV, AIFF) no more than the
    // bytes after the smallest header of the format hold at the reader's channel count and depth.
    // A header may claim any length; the framework's readers pad what lies beyond the file with
    // silence. Whatever allocates or writes a whole file's frames takes its length from here.
    static juce::int64 getReadableLength (const juce::AudioFormatReader& reader, juce::int64 fileSize);

    // The highest sample rate the Assimil8or plays.
    static constexpr double maximumSampleRate = 192000.0;

    // The reader a conversion reads 'file' with: getReaderFor's, with the samples of a WAV or
    // AIFF file of 12 or 20 bits (no whole number of bytes) decoded right and a rate above the
    // maximum divided down. Null when no format reads the file.
    std::unique_ptr<juce::AudioFormatReader> getConversionReaderFor (const juce::File& file) const;

private:
    struct TwoChannelSource
    {
        WriteResult result = WriteResult::noReader;
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        int bitsPerSample = 0;
    };
    TwoChannelSource readTwoChannelSource (const juce::File& file) const;
    // getReaderFor's reader, or for a WAV or AIFF file of 12 or 20 bits one that decodes it right;
    // its length no longer than getReadableLength allows.
    std::unique_ptr<juce::AudioFormatReader> getDecodingReaderFor (const juce::File& file) const;
    // The source read forward once, from the format that getReaderFor chooses.
    std::unique_ptr<ForwardAudioReader> openForwardReader (const juce::File& file) const;

    // createReaderFor only reads the registry; it is not const in the framework.
    mutable juce::AudioFormatManager audioFormatManager;
    juce::StringArray audioFileExtensions;

    JUCE_DECLARE_NON_COPYABLE (AudioManager)
};
