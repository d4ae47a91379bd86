#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The CRC-32 that a zip archive's central directory stores for each entry, and the CRC-32 of
// bytes (the one zip uses), so that an entry can be checked while it is read: juce::ZipFile
// never checks it, and gives a damaged entry's bytes as if they were good.
class ZipChecksums
{
public:
    // Reads the central directory as juce::ZipFile finds and reads it, so the entry 'index' here
    // is the ZipFile's entry of that index. The stream's position is left anywhere.
    explicit ZipChecksums (juce::InputStream& archive);

    // The stored CRC-32 of entry 'index' when the directory names it 'storedName'; nothing when
    // it does not (the directory could not be read).
    std::optional<juce::uint32> getStoredChecksum (int index, const juce::String& storedName) const;

    // Carries a CRC-32 on over more bytes: start with 0, the result of all the bytes is their
    // CRC-32.
    static juce::uint32 update (juce::uint32 checksum, const void* data, size_t size) noexcept;

private:
    struct Entry
    {
        juce::String storedName;
        juce::uint32 checksum = 0;
    };

    std::vector<Entry> entries;
};
