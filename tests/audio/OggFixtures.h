#pragma once

// Ogg Vorbis files whose pages claim other positions than their audio holds, or lay out their
// packets as some encoders do, made by rewriting an encoded file with libogg, and an independent
// decode of a whole stream with libvorbisfile.

#include "audio/AudioFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

namespace test
{
    // Copies the Ogg file 'source' to 'target' page by page, each page with the granule position
    // 'newPosition' (page number, position) gives it, its checksum made again. Returns the number
    // of pages whose position changed, or -1 when the file cannot be read or written.
    template <typename NewPosition>
    int writeWithGranulePositions (const juce::File& source, const juce::File& target, NewPosition newPosition)
    {
        juce::MemoryBlock data;
        if (! source.loadFileAsData (data) || data.getSize () == 0)
            return -1;

        ogg_sync_state sync;
        ogg_sync_init (&sync);
        auto* buffer = ogg_sync_buffer (&sync, (long) data.getSize ());
        std::memcpy (buffer, data.getData (), data.getSize ());
        ogg_sync_wrote (&sync, (long) data.getSize ());

        juce::MemoryOutputStream out;
        auto numChanged = 0;
        ogg_page page;
        for (int pageNumber = 0; ogg_sync_pageout (&sync, &page) == 1; ++pageNumber)
        {
            const auto position = ogg_page_granulepos (&page);
            if (const auto changed = (ogg_int64_t) newPosition (pageNumber, position); changed != position)
            {
                for (int byte = 0; byte < 8; ++byte)
                    page.header[6 + byte] = (unsigned char) (((ogg_uint64_t) changed >> (8 * byte)) & 0xff);
                ogg_page_checksum_set (&page);
                ++numChanged;
            }
            out.write (page.header, (size_t) page.header_len);
            out.write (page.body, (size_t) page.body_len);
        }
        ogg_sync_clear (&sync);

        target.deleteFile ();
        return target.replaceWithData (out.getData (), out.getDataSize ()) ? numChanged : -1;
    }

    // Copies the Ogg file 'source' to 'target', adding 'extraFrames' to the granule position of
    // every page from the first one whose position passes 'fromFrame' (the header pages, at
    // position 0, never do). The result is a well-formed stream whose positions, from that page
    // on, run ahead of its audio. Fails unless an audio page before that one keeps its position
    // (the stream's start stays where it was) and more than one page is changed.
    inline bool writeWithShiftedGranulePositions (const juce::File& source, const juce::File& target,
                                                  ogg_int64_t fromFrame, ogg_int64_t extraFrames)
    {
        auto shifting = false;
        auto numAudioPagesKept = 0;
        const auto numShifted = writeWithGranulePositions (source, target, [&] (int, ogg_int64_t position)
        {
            shifting = shifting || position > fromFrame;
            if (shifting && position >= 0)
                return position + extraFrames;
            numAudioPagesKept += position > 0 ? 1 : 0;
            return position;
        });
        return numShifted > 1 && numAudioPagesKept > 0;
    }

    // Copies the Ogg Vorbis file 'source' to 'target' with the same packets, in the same order and
    // at the same granule positions, but laid out on pages as some encoders do: the setup header
    // shares its page with the first 'numAudioPackets' audio packets (the format asks audio to
    // start on a page of its own). The other audio packets follow on pages of libogg's choice.
    inline bool writeWithAudioOnTheHeaderPage (const juce::File& source, const juce::File& target, int numAudioPackets)
    {
        juce::MemoryBlock data;
        if (! source.loadFileAsData (data) || data.getSize () == 0)
            return false;

        ogg_sync_state sync;
        ogg_sync_init (&sync);
        auto* buffer = ogg_sync_buffer (&sync, (long) data.getSize ());
        std::memcpy (buffer, data.getData (), data.getSize ());
        ogg_sync_wrote (&sync, (long) data.getSize ());

        // every packet, with the granule position each audio packet ends at
        std::vector<juce::MemoryBlock> packets;
        std::vector<ogg_packet> layouts;
        vorbis_info info;
        vorbis_comment comment;
        vorbis_info_init (&info);
        vorbis_comment_init (&comment);
        ogg_stream_state in;
        auto inOpen = false;
        auto valid = true;
        long previousBlock = -1;
        ogg_int64_t position = 0;
        ogg_page page;
        while (valid && ogg_sync_pageout (&sync, &page) == 1)
        {
            if (! inOpen)
                inOpen = ogg_stream_init (&in, ogg_page_serialno (&page)) == 0;
            ogg_stream_pagein (&in, &page);
            ogg_packet packet;
            while (valid && ogg_stream_packetout (&in, &packet) == 1)
            {
                if (layouts.size () < 3)
                {
                    valid = vorbis_synthesis_headerin (&info, &comment, &packet) == 0;
                }
                else
                {
                    const auto block = vorbis_packet_blocksize (&info, &packet);
                    if (previousBlock > 0)
                        position += (previousBlock + block) / 4;
                    previousBlock = block;
                    // the last packet keeps its own position: it marks where the stream ends
                    if (! packet.e_o_s)
                        packet.granulepos = position;
                }
                packets.emplace_back (packet.packet, (size_t) packet.bytes);
                layouts.push_back (packet);
            }
        }
        if (inOpen)
            ogg_stream_clear (&in);
        vorbis_comment_clear (&comment);
        vorbis_info_clear (&info);
        ogg_sync_clear (&sync);
        if (! valid || (int) layouts.size () < 3 + numAudioPackets + 2)
            return false;

        juce::MemoryOutputStream out;
        ogg_stream_state stream;
        ogg_stream_init (&stream, 1);
        const auto writePages = [&] (bool flush)
        {
            while ((flush ? ogg_stream_flush (&stream, &page) : ogg_stream_pageout (&stream, &page)) != 0)
            {
                out.write (page.header, (size_t) page.header_len);
                out.write (page.body, (size_t) page.body_len);
            }
        };
        for (size_t index = 0; index < layouts.size (); ++index)
        {
            auto packet = layouts[index];
            packet.packet = static_cast<unsigned char*> (packets[index].getData ());
            packet.packetno = (ogg_int64_t) index;
            ogg_stream_packetin (&stream, &packet);
            // the identification header alone, then the other two with the first audio packets
            if (index == 0 || index == (size_t) (2 + numAudioPackets))
                writePages (true);
            else if (index > (size_t) (2 + numAudioPackets))
                writePages (false);
        }
        writePages (true);
        ogg_stream_clear (&stream);

        target.deleteFile ();
        return target.replaceWithData (out.getData (), out.getDataSize ());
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
