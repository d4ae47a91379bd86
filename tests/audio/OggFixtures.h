#pragma once

// Ogg Vorbis files whose pages claim other positions than their audio holds, made by rewriting
// the granule positions of an encoded file with libogg, and an independent decode of a whole
// stream with libvorbisfile.

#include "audio/AudioFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

namespace test
{
    // Copies the Ogg file 'source' to 'target', page by page, adding 'extraFrames' to the granule
    // position of every page from the first one whose position passes 'fromFrame' (the header
    // pages, at position 0, never do). The pages' checksums are made again, so the result is a
    // well-formed stream whose positions, from that page on, run ahead of its audio. Fails unless
    // an audio page before that one keeps its position (the stream's start stays where it was)
    // and more than one page is changed.
    inline bool writeWithShiftedGranulePositions (const juce::File& source, const juce::File& target,
                                                  ogg_int64_t fromFrame, ogg_int64_t extraFrames)
    {
        juce::MemoryBlock data;
        if (! source.loadFileAsData (data) || data.getSize () == 0)
            return false;

        ogg_sync_state sync;
        ogg_sync_init (&sync);
        auto* buffer = ogg_sync_buffer (&sync, (long) data.getSize ());
        std::memcpy (buffer, data.getData (), data.getSize ());
        ogg_sync_wrote (&sync, (long) data.getSize ());

        juce::MemoryOutputStream out;
        auto shifting = false;
        auto numShifted = 0;
        auto numAudioPagesKept = 0;
        ogg_page page;
        while (ogg_sync_pageout (&sync, &page) == 1)
        {
            const auto position = ogg_page_granulepos (&page);
            shifting = shifting || position > fromFrame;
            if (shifting && position >= 0)
            {
                const auto shifted = (ogg_uint64_t) (position + extraFrames);
                for (int byte = 0; byte < 8; ++byte)
                    page.header[6 + byte] = (unsigned char) ((shifted >> (8 * byte)) & 0xff);
                ogg_page_checksum_set (&page);
                ++numShifted;
            }
            else if (position > 0)
            {
                ++numAudioPagesKept;
            }
            out.write (page.header, (size_t) page.header_len);
            out.write (page.body, (size_t) page.body_len);
        }
        ogg_sync_clear (&sync);

        target.deleteFile ();
        return numShifted > 1 && numAudioPagesKept > 0 && target.replaceWithData (out.getData (), out.getDataSize ());
    }

    // Every frame libvorbisfile decodes from an Ogg Vorbis file, read through to the end of the
    // stream; 'claimedFrames' receives the length the last page's position claims.
    inline Channels decodeOggVorbis (const juce::File& file, ogg_int64_t* claimedFrames = nullptr)
    {
        Channels channels;
        OggVorbis_File vorbisFile;
        if (ov_fopen (file.getFullPathName ().toRawUTF8 (), &vorbisFile) != 0)
        {
            ADD_FAILURE () << "libvorbisfile cannot open " << file.getFullPathName ();
            return channels;
        }
        if (claimedFrames != nullptr)
            *claimedFrames = ov_pcm_total (&vorbisFile, -1);
        channels.resize ((size_t) ov_info (&vorbisFile, -1)->channels);

        for (;;)
        {
            float** decoded = nullptr;
            int section = 0;
            const auto numFrames = ov_read_float (&vorbisFile, &decoded, 4096, &section);
            if (numFrames == OV_HOLE)
                continue;
            if (numFrames <= 0)
            {
                EXPECT_EQ (numFrames, 0) << "decoding error";
                break;
            }
            for (size_t channel = 0; channel < channels.size (); ++channel)
                channels[channel].insert (channels[channel].end (), decoded[channel], decoded[channel] + numFrames);
        }
        ov_clear (&vorbisFile);
        return channels;
    }
}
