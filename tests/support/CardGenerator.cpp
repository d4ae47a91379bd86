/*
 * Builds audio files and presets in memory and writes them out as sample cards, either regular
 * ones from a layout or one small card with deliberate defects. The audio writers assemble header
 * and samples by hand, so each size field has to agree with the bytes that follow it. Presets
 * refer to samples by file name only; generate therefore writes a folder's WAV files first and
 * builds its presets from the names that succeeded. The writers report failure through their
 * return values, which generate turns into counts and generateFaultyCard into a single result.
 */
#include "CardGenerator.h"

namespace
{
    const juce::String lineEnd { "\r\n" };

    // The nullptr leaves line endings as they are, so the CR LF already in the text survives; the
    // two false flags ask for neither UTF-16 nor a byte order mark.
    bool writeText (const juce::File& file, const juce::String& text)
    {
        return file.replaceWithText (text, false, false, nullptr);
    }

    // Expects a value from -1 to 1. Floating point always takes four bytes whatever bitDepth says,
    // so such a format must have a bitDepth of 32 to match its header. 8-bit samples are unsigned
    // around 128: -1 gives 1, 0 gives 128 and 1 gives 255.
    void writeSample (juce::MemoryOutputStream& out, const CardGenerator::WavFormat& format, double value)
    {
        if (format.floatingPoint)
        {
            out.writeFloat ((float) value);
            return;
        }
        switch (format.bitDepth)
        {
            case 8:  out.writeByte ((char) (juce::uint8) juce::roundToInt (128.0 + value * 127.0)); break;
            case 16: out.writeShort ((short) juce::roundToInt (value * 32767.0)); break;
            case 24:
            {
                // Written low byte first: -1 becomes -8388607, stored as 01 00 80.
                const auto sample = juce::roundToInt (value * 8388607.0);
                out.writeByte ((char) (sample & 0xff));
                out.writeByte ((char) ((sample >> 8) & 0xff));
                out.writeByte ((char) ((sample >> 16) & 0xff));
                break;
            }
            default: out.writeInt ((int) (value * 2147483647.0)); break;
        }
    }
}

bool CardGenerator::writeWav (const juce::File& file, const WavFormat& format)
{
    const auto bytesPerSample = format.bitDepth / 8;
    const auto blockAlign = bytesPerSample * format.numChannels;
    const auto dataBytes = (juce::int64) blockAlign * format.lengthSamples;

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. With 4800 frames of 16-bit mono the data is 9600 bytes, so the
    // field holds 9636.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    // Format tag 3 is IEEE floating point, 1 is integer PCM.
    out.writeShort (format.floatingPoint ? 3 : 1);
    out.writeShort ((short) format.numChannels);
    out.writeInt (format.sampleRate);
    out.writeInt (format.sampleRate * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) format.bitDepth);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    // The ramp climbs from -1.0 at frame 0 through 0 at frame 100 to 0.99 at frame 199, then
    // repeats. Each further channel runs one step ahead, so the channels differ.
    for (juce::int64 frame = 0; frame < format.lengthSamples; ++frame)
        for (int channel = 0; channel < format.numChannels; ++channel)
            writeSample (out, format, (double) ((frame + channel) % 200) / 100.0 - 1.0);

    // Without this, FileOutputStream would append to an existing file.
    file.deleteFile ();
    file.getParentDirectory ().createDirectory ();
    juce::FileOutputStream stream (file);
    // The flush comes before the status check so that an error in writing buffered bytes is
    // noticed too.
    return stream.openedOk () && stream.write (out.getData (), out.getDataSize ()) && (stream.flush (), stream.getStatus ().wasOk ());
}

bool CardGenerator::writeAiff (const juce::File& file, juce::int64 lengthSamples)
{
    juce::MemoryOutputStream data;
    for (juce::int64 frame = 0; frame < lengthSamples; ++frame)
        data.writeShortBigEndian ((short) juce::roundToInt (((double) (frame % 200) / 100.0 - 1.0) * 32767.0));

    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // 4 for "AIFF", 26 for the COMM chunk (8 + 18) and 16 for the SSND header with its offset and
    // block size. 4800 frames give 9600 data bytes and a size of 9646.
    out.writeIntBigEndian ((int) (4 + 26 + 16 + data.getDataSize ()));
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (1);                         // channels
    out.writeIntBigEndian ((int) lengthSamples);         // frames
    out.writeShortBigEndian (16);                        // bits
    const unsigned char rate48000[10] { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };   // 80-bit extended
    out.write (rate48000, sizeof (rate48000));
    out.write ("SSND", 4);
    out.writeIntBigEndian ((int) (8 + data.getDataSize ()));
    out.writeIntBigEndian (0);                           // offset
    out.writeIntBigEndian (0);                           // block size
    out << data.getMemoryBlock ();

    file.getParentDirectory ().createDirectory ();
    return file.replaceWithData (out.getData (), out.getDataSize ());
}

juce::String CardGenerator::makePresetText (int number, const juce::String& name, const juce::StringArray& samples)
{
    juce::StringArray lines;
    lines.add ("Preset " + juce::String (number) + " :");
    lines.add ("  Name : " + name);
    for (int index = 0; index < juce::jmin (64, samples.size ()); ++index)
    {
        // Eight zones fill a channel: index 9 lands in channel 2, zone 2. The channel line is
        // added only at zone 1, and samples past the 64th are dropped.
        const auto channel = index / 8 + 1;
        const auto zone = index % 8 + 1;
        if (zone == 1)
            lines.add ("  Channel " + juce::String (channel) + " :");
        lines.add ("    Zone " + juce::String (zone) + " :");
        lines.add ("      Sample : " + samples[index]);
    }
    return lines.joinIntoString (lineEnd);
}

bool CardGenerator::writePreset (const juce::File& folder, int number, const juce::String& name, const juce::StringArray& samples)
{
    const auto fileName = "prst" + juce::String (number).paddedLeft ('0', 3) + ".yml";
    return writeText (folder.getChildFile (fileName), makePresetText (number, name, samples));
}

bool CardGenerator::writeMidiSetup (const juce::File& folder, int number)
{
    const juce::StringArray lines { "# MIDI Setup", "mode : 1", "assign : 0", "basicchannel : 0", "rcvprogamchange : 1",
                                    "xmtprogamchange : 1", "colAcc : -1", "colBcc : -1", "colCcc : -1", "pitchwheelsemi : 12",
                                    "velocitydepth : 32", "notifications : 1", "indexbasekey : 120" };
    return writeText (folder.getChildFile ("midi" + juce::String (number) + ".yml"), lines.joinIntoString (lineEnd));
}

bool CardGenerator::writeSystemFiles (const juce::File& folder)
{
    return writeText (folder.getChildFile ("folderprefs.yml"), "# Folder Preferences")
        && writeText (folder.getChildFile ("lastfolder.yml"), "# Last Folder")
        && writeText (folder.getChildFile ("lastpreset.yml"), "# Last Preset");
}

bool CardGenerator::generateFaultyCard (const juce::File& root)
{
    using Card = FaultyCard;
    if (! root.createDirectory ())
        return false;

    const WavFormat good { 16, 1, 48000, false, 4800 };
    // This chain stops at the first failure. The later steps put "&& ok" last instead, so each is
    // still attempted after an earlier one failed.
    auto ok = writeWav (root.getChildFile (Card::goodSample), good)
           && writePreset (root, 3, "Good", { Card::goodSample })
           && writeMidiSetup (root, 1)
           && writeSystemFiles (root);

    // a RIFF header and a chunk of padding, without the format chunk that every reader needs
    juce::MemoryOutputStream shortWav;
    shortWav.write ("RIFF", 4);
    shortWav.writeInt (292);
    shortWav.write ("WAVEJUNK", 8);
    // 300 bytes in all: 292 leaves out the first 8, and 280 also leaves out "WAVE" and this
    // chunk's header.
    shortWav.writeInt (280);
    shortWav.writeRepeatedByte (0, 280);
    jassert (shortWav.getDataSize () == 300);
    ok = root.getChildFile (Card::shortWav).replaceWithData (shortWav.getData (), shortWav.getDataSize ()) && ok;

    ok = writeWav (root.getChildFile (Card::floatWav), { 32, 2, 48000, true, 4800 }) && ok;
    ok = writeWav (root.getChildFile (Card::longName), good) && ok;
   #if ! JUCE_WINDOWS
    ok = writeWav (root.getChildFile (Card::questionMarkName), good) && ok;
   #endif

    ok = writeText (root.getChildFile (Card::presetZero), makePresetText (0, "Zero", { Card::goodSample })) && ok;
    // writePreset always uses a lower-case prefix, so this name is written directly. Every preset
    // in the root has its own number, so none overwrites another where case is ignored.
    ok = writeText (root.getChildFile (Card::upperCasePreset), makePresetText (2, "Upper", { Card::goodSample })) && ok;
    ok = writePreset (root, 1, "Missing", { Card::missingSample, Card::outsideSample }) && ok;

    // Has to precede the preset below, because writeWav creates the long folder.
    ok = writeWav (root.getChildFile (Card::longFolder).getChildFile (Card::sampleInLongFolder), good) && ok;
    ok = writeText (root.getChildFile (Card::longFolder).getChildFile (Card::presetInLongFolder),
                    makePresetText (5, "Snare", { Card::sampleInLongFolder })) && ok;

    // every sample a fix renames or converts, each named by two zones of one preset
    ok = writeAiff (root.getChildFile (Card::aiffSample), 4800) && ok;
    juce::StringArray repaired { Card::floatWav, Card::longName, Card::aiffSample };
   #if ! JUCE_WINDOWS
    repaired.add (Card::questionMarkName);
   #endif
    // Appends a copy, so the array is not read while it grows. Three names become six zones, or
    // four become eight, which exactly fills channel 1.
    repaired.addArray (juce::StringArray (repaired));
    ok = writeText (root.getChildFile (Card::repairsPreset), makePresetText (4, "Repairs", repaired)) && ok;
    return ok;
}

CardGenerator::Summary CardGenerator::generate (const juce::File& root, const Layout& layout)
{
    Summary summary;
    root.createDirectory ();

    if (layout.midiSetups)
        for (int number = 1; number <= 9; ++number)
            if (writeMidiSetup (root, number))
                ++summary.systemFiles;
    // Counted as three or not at all, even if some were written before a failure.
    if (layout.systemFiles && writeSystemFiles (root))
        summary.systemFiles += 3;

    int wavIndex = 0;
    for (int folderIndex = 1; folderIndex <= layout.numFolders; ++folderIndex)
    {
        const auto folder = root.getChildFile ("folder" + juce::String (folderIndex).paddedLeft ('0', 3));
        if (! folder.createDirectory ())
            continue;
        ++summary.folders;

        juce::StringArray wavNames;
        for (int index = 0; index < layout.wavsPerFolder; ++index, ++wavIndex)
        {
            // wavIndex runs on across folders, so the cycle does not restart: with 3 formats and
            // 10 files per folder, the second folder begins with the second format. formats must
            // not be empty, as its size is the divisor.
            const auto& format = layout.formats[(size_t) wavIndex % layout.formats.size ()];
            const auto name = "sample" + juce::String (index + 1).paddedLeft ('0', 4) + ".wav";
            const auto file = folder.getChildFile (name);
            if (writeWav (file, format))
            {
                wavNames.add (name);
                ++summary.wavFiles;
                summary.bytes += file.getSize ();
            }
        }

        for (int number = 1; number <= juce::jmin (199, layout.presetsPerFolder); ++number)
        {
            juce::StringArray samples;
            // Each preset starts where the previous one ended, wrapping round: with 4 samples and
            // 10 files, preset 1 takes indices 4 to 7 and preset 2 takes 8, 9, 0 and 1. Without
            // any WAV file the loop is skipped, which avoids dividing by zero, and the preset has
            // no zones.
            for (int index = 0; index < layout.samplesPerPreset && wavNames.size () > 0; ++index)
                samples.add (wavNames[(number * layout.samplesPerPreset + index) % wavNames.size ()]);
            if (writePreset (folder, number, "Preset" + juce::String (number), samples))
                ++summary.presetFiles;
        }
    }
    return summary;
}
