#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Reads an audio file once, from its start to its end, block by block. What it delivers is what
// the source decodes to: the length of a source is the number of frames read from it, not a
// length its header claims.
//
// Ogg Vorbis files are decoded by libvorbisfile as one forward stream. The framework's Ogg reader
// seeks whenever the decoder's position, which follows the pages' granule positions, differs from
// its own count of frames; on a file whose granule positions disagree with its audio it repeats
// audio and pads the file out to the length the last page claims. Read as a stream, libvorbisfile
// also keeps the first audio packets of files whose encoder put them on the setup header's page
// (files the granule positions count from those packets on); where it may seek, it starts at the
// page after the headers and drops them, and the frames of the next packet with them.
class ForwardAudioReader
{
public:
    virtual ~ForwardAudioReader () = default;

    // A forward reader over 'file', which 'reader' (from the format that claims the file) has
    // opened; null when the file cannot be decoded after all.
    static std::unique_ptr<ForwardAudioReader> create (std::unique_ptr<juce::AudioFormatReader> reader, const juce::File& file);

    double getSampleRate () const noexcept { return sampleRate; }
    int getNumChannels () const noexcept { return numChannels; }
    int getBitsPerSample () const noexcept { return bitsPerSample; }
    bool usesFloatingPointData () const noexcept { return floatingPoint; }

    // Reads the next frames into the first 'numDestChannels' channels of 'destination', in the
    // framework's layout: floats for a floating-point source, else integers left-justified in
    // 32 bits; channels the source lacks are silent. Returns the number of frames read, which is
    // below 'maxFrames' only at the end of the source (0 once it is reached), or -1 when the
    // source cannot be decoded from here on.
    virtual int readNext (int* const* destination, int numDestChannels, int maxFrames) = 0;

protected:
    explicit ForwardAudioReader (const juce::AudioFormatReader& format) noexcept;

    double sampleRate = 0.0;
    int numChannels = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;

private:
    JUCE_DECLARE_NON_COPYABLE (ForwardAudioReader)
};
