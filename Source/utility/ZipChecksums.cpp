/*
 * Collects the names and CRC-32 checksums that a zip archive's central directory stores, and
 * computes the same kind of checksum over data so that the two can be compared. The constructor
 * does all the reading: it finds the end record, takes the entry count and directory offset from
 * it, then walks the entries. If it gives up early, the entries gathered so far remain, possibly
 * none, and lookups beyond them return nullopt.
 */
#include "ZipChecksums.h"

#include <array>

namespace
{
    constexpr juce::uint32 endOfDirectorySignature = 0x06054b50;
    constexpr juce::uint32 directoryEntrySignature = 0x02014b50;
    constexpr int endOfDirectorySize = 22;
    constexpr int directoryEntrySize = 46;
    constexpr juce::int64 furthestSearch = 1048576;   // as far back as juce::ZipFile looks

    constexpr std::array<juce::uint32, 256> makeTable ()
    {
        std::array<juce::uint32, 256> table {};
        for (juce::uint32 byte = 0; byte < 256; ++byte)
        {
            auto value = byte;
            // Each round handles one bit, lowest first. For byte 128, seven shifts leave 1, and
            // the eighth finds the low bit set and gives 0xedb88320.
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) != 0 ? 0xedb88320u ^ (value >> 1) : value >> 1;
            table[byte] = value;
        }
        return table;
    }

    constexpr auto crcTable = makeTable ();

    juce::uint32 readInt (const juce::uint8* bytes) noexcept
    {
        return juce::ByteOrder::littleEndianInt (bytes);
    }

    juce::uint16 readShort (const juce::uint8* bytes) noexcept
    {
        return juce::ByteOrder::littleEndianShort (bytes);
    }
}

juce::uint32 ZipChecksums::update (juce::uint32 checksum, const void* data, size_t size) noexcept
{
    // Undoes the inversion at the end of the previous call, so data can be fed in pieces: start
    // with 0 and pass each result to the next call.
    auto value = ~checksum;
    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t index = 0; index < size; ++index)
        value = crcTable[(value ^ bytes[index]) & 0xff] ^ (value >> 8);
    return ~value;
}

ZipChecksums::ZipChecksums (juce::InputStream& archive)
{
    // the end record: the last one in the archive's final megabyte
    const auto length = archive.getTotalLength ();
    const auto tailStart = juce::jmax ((juce::int64) 0, length - furthestSearch);
    juce::MemoryBlock tail;
    if (length < endOfDirectorySize || ! archive.setPosition (tailStart)
        || archive.readIntoMemoryBlock (tail, (ssize_t) (length - tailStart)) != (size_t) (length - tailStart))
        return;

    const auto* tailBytes = static_cast<const juce::uint8*> (tail.getData ());
    // The search starts at the last place where a whole record fits and moves back bytewise, as an
    // archive comment may follow the record.
    auto endRecord = (juce::int64) tail.getSize () - endOfDirectorySize;
    while (endRecord >= 0 && readInt (tailBytes + endRecord) != endOfDirectorySignature)
        --endRecord;
    if (endRecord < 0)
        return;

    const int numEntries = readShort (tailBytes + endRecord + 10);
    // The stored offset may need correcting: if it says 1004 but the signature stands at 1000, the
    // start becomes 1000.
    auto directoryStart = (juce::int64) readInt (tailBytes + endRecord + 16);

    // Some archivers store the offset just past the directory's first signature.
    if (directoryStart >= 4 && archive.setPosition (directoryStart) && (juce::uint32) archive.readInt () != directoryEntrySignature)
        if (archive.setPosition (directoryStart - 4) && (juce::uint32) archive.readInt () == directoryEntrySignature)
            directoryStart -= 4;

    if (directoryStart < 0 || directoryStart >= length || ! archive.setPosition (directoryStart))
        return;
    juce::MemoryBlock directory;
    const auto directorySize = (size_t) (length - directoryStart);
    if (archive.readIntoMemoryBlock (directory, (ssize_t) directorySize) != directorySize)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (directory.getData ());
    // The block runs to the end of the archive, so the entry count ends the walk in an intact
    // file; the size test stops it in a truncated one.
    for (size_t position = 0; entries.size () < (size_t) numEntries && position + directoryEntrySize <= directorySize;)
    {
        const auto* entry = bytes + position;
        const size_t nameLength = readShort (entry + 28);
        if (position + directoryEntrySize + nameLength > directorySize)
            break;

        entries.push_back ({ juce::String::fromUTF8 (reinterpret_cast<const char*> (entry + directoryEntrySize), (int) nameLength),
                             readInt (entry + 16) });
        // The name, extra field and comment vary in length: with 9, 24 and 0 bytes the next entry
        // starts 46 + 33 = 79 bytes on.
        position += directoryEntrySize + nameLength + readShort (entry + 30) + readShort (entry + 32);
    }
}

std::optional<juce::uint32> ZipChecksums::getStoredChecksum (int index, const juce::String& storedName) const
{
    // The name must match as well, so an index from a differently ordered list gives no checksum
    // instead of another entry's.
    if (index < 0 || (size_t) index >= entries.size () || entries[(size_t) index].storedName != storedName)
        return std::nullopt;
    return entries[(size_t) index].checksum;
}
