/*
 * Builds a small archive in memory, then compares the checksums read from its directory with ones
 * computed from the original contents. ZipFile reads the same bytes through a stream of its own
 * and supplies the index and name for each lookup.
 */
#include <gtest/gtest.h>

#include "utility/ZipChecksums.h"

// The zip CRC-32: the standard check value, carried on over pieces, and the values an archive's
// directory stores, entry by entry as juce::ZipFile numbers them.
TEST (ZipChecksums, ComputesTheZipCrcAndReadsTheStoredOnes)
{
    const juce::String check ("123456789");
    EXPECT_EQ (ZipChecksums::update (0, check.toRawUTF8 (), 9), 0xcbf43926u);
    // The first call's result seeds the second: bytes 0 to 3, then the remaining 5, must give the
    // same value as all 9 at once.
    EXPECT_EQ (ZipChecksums::update (ZipChecksums::update (0, check.toRawUTF8 (), 4), check.toRawUTF8 () + 4, 5), 0xcbf43926u);
    EXPECT_EQ (ZipChecksums::update (0, nullptr, 0), 0u);

    const juce::StringArray names { "a.yml", "folder/b.wav", "c.wav" };
    const juce::StringArray contents { "first", "", juce::String::repeatedString ("third ", 500) };
    juce::ZipFile::Builder builder;
    // Level 0 stores the first entry uncompressed, while 9 deflates the others; the checksum
    // covers the uncompressed bytes either way.
    for (int index = 0; index < names.size (); ++index)
        builder.addEntry (new juce::MemoryInputStream (contents[index].toRawUTF8 (), contents[index].getNumBytesAsUTF8 (), true),
                          index == 0 ? 0 : 9, names[index], juce::Time::getCurrentTime ());
    juce::MemoryOutputStream out;
    ASSERT_TRUE (builder.writeToStream (out, nullptr));
    out.writeString ("");   // a byte after the archive's end, as a comment could be

    // Neither stream copies the data, so out must stay alive and unchanged while they are in use.
    juce::MemoryInputStream archive (out.getData (), out.getDataSize (), false);
    const ZipChecksums checksums (archive);
    juce::ZipFile zip (new juce::MemoryInputStream (out.getData (), out.getDataSize (), false), true);
    ASSERT_EQ (zip.getNumEntries (), 3);
    for (int index = 0; index < zip.getNumEntries (); ++index)
    {
        SCOPED_TRACE (index);
        const auto& name = zip.getEntry (index)->filename;
        // Looked up by name, so the expected content doesn't depend on the order of the entries.
        const auto content = contents[names.indexOf (name)];
        EXPECT_EQ (checksums.getStoredChecksum (index, name), ZipChecksums::update (0, content.toRawUTF8 (), content.getNumBytesAsUTF8 ()));
        EXPECT_EQ (checksums.getStoredChecksum (index, name + "x"), std::nullopt) << "another name at that index";
    }
    // Valid indices are 0 to 2, so 3 is one past the end, even with a name that exists.
    EXPECT_EQ (checksums.getStoredChecksum (3, "c.wav"), std::nullopt);

    juce::MemoryInputStream noArchive ("no archive", 10, false);
    EXPECT_EQ (ZipChecksums (noArchive).getStoredChecksum (0, "a.yml"), std::nullopt);
}
