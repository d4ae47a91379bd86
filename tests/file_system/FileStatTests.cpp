/*
 * Checks how FileStat describes, lists and opens file system entries, by path and through an
 * OpenFolder. Regular files, folders, links and FIFOs are set up on disk, and the kind reported
 * for each is compared, along with size and modification time where they matter. The path-based
 * functions are tested first; the last test then uses them as the yardstick for OpenFolder, entry
 * by entry. Links and FIFOs are left out on Windows, which also changes the expected entry count.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "file_system/FileStat.h"

#include <cstring>
#include <map>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

TEST (FileStat, KindsAndSizesWithoutFollowingLinks)
{
    test::TempFolder temp;
    const auto file = temp / "a.wav";
    ASSERT_TRUE (file.replaceWithText ("12345"));
    const auto folder = temp / "sub";
    ASSERT_TRUE (folder.createDirectory ());

    const auto fileStatus = FileStat::of (file, false);
    EXPECT_EQ (fileStatus.kind, FileStat::Kind::regular);
    EXPECT_EQ (fileStatus.size, 5);
    EXPECT_GT (fileStatus.modificationTimeNs, 0);
    EXPECT_EQ (FileStat::of (folder, false).kind, FileStat::Kind::directory);
    EXPECT_EQ (FileStat::of (temp / "missing", false).kind, FileStat::Kind::missing);
    // A default-constructed File has an empty path, which is reported like a path that leads
    // nowhere.
    EXPECT_EQ (FileStat::of (juce::File (), false).kind, FileStat::Kind::missing);

#if ! JUCE_WINDOWS
    const auto link = temp / "link";
    ASSERT_TRUE (folder.createSymbolicLink (link, true));
    // The second argument decides whether a link is followed: false describes the link itself,
    // true the folder behind it.
    EXPECT_EQ (FileStat::of (link, false).kind, FileStat::Kind::symlink);
    EXPECT_EQ (FileStat::of (link, true).kind, FileStat::Kind::directory);

    // The .wav ending makes the point that the kind comes from the file system and not from the
    // name.
    const auto fifo = temp / "pipe.wav";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName ().toRawUTF8 (), 0600), 0);
    EXPECT_EQ (FileStat::of (fifo, false).kind, FileStat::Kind::other);
    EXPECT_EQ (FileStat::openRegularFile (fifo), nullptr);   // returns at once, no writer needed
#endif
}

TEST (FileStat, SeesAnInPlaceRewriteOfTheSameSize)
{
    test::TempFolder temp;
    const auto file = temp / "prst001.yml";
    ASSERT_TRUE (file.replaceWithText ("AAAA"));
    const auto before = FileStat::of (file, false);
    // Gives the clock time to move on; two writes within one timestamp step would leave equal
    // modification times.
    juce::Thread::sleep (20);
    {
        // The stream opens the existing file without emptying it and starts at its end. Without
        // setPosition (0) the four bytes would be appended and the size would grow from 4 to 8.
        // The inner scope closes the stream, so the bytes are written out before the second look.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk ());
        out.setPosition (0);
        out.write ("BBBB", 4);
    }
    const auto after = FileStat::of (file, false);
    EXPECT_EQ (after.size, before.size);
    // With equal sizes, the modification time is what gives the rewrite away.
    EXPECT_NE (after.modificationTimeNs, before.modificationTimeNs);
}

TEST (FileStat, ListsEveryEntryOnceAndReportsAFolderItCannotList)
{
    test::TempFolder temp;
    ASSERT_TRUE ((temp / ".hidden").replaceWithText ("x"));
    ASSERT_TRUE ((temp / "b.txt").replaceWithText ("xy"));
    ASSERT_TRUE ((temp / "dir").createDirectory ());

#if ! JUCE_WINDOWS
    ASSERT_TRUE ((temp / "dir").createSymbolicLink (temp / "link", true));
    ASSERT_EQ (::mkfifo ((temp / "pipe").getFullPathName ().toRawUTF8 (), 0600), 0);
#endif

    std::map<juce::String, FileStat::Kind> seen;
    EXPECT_TRUE (FileStat::forEachEntry (temp.get (), [&] (const juce::String& name, FileStat::Kind kind)
    {
        // Checked before the insert, since the map would silently merge a name reported twice.
        EXPECT_EQ (seen.count (name), 0u);
        seen[name] = kind;
        return true;
    }));
    EXPECT_EQ (seen[".hidden"], FileStat::Kind::regular);
    EXPECT_EQ (seen["b.txt"], FileStat::Kind::regular);
    EXPECT_EQ (seen["dir"], FileStat::Kind::directory);
#if ! JUCE_WINDOWS
    EXPECT_EQ (seen["link"], FileStat::Kind::symlink);
    EXPECT_EQ (seen["pipe"], FileStat::Kind::other);
    // Three entries made on every platform plus the link and the FIFO. The count also rules out
    // extras such as "." and "..".
    EXPECT_EQ (seen.size (), 5u);
#else
    EXPECT_EQ (seen.size (), 3u);
#endif

    // stops when told to
    int visits = 0;
    // Returning false from the callback ends the walk, so one visit is expected although the
    // folder holds at least three entries.
    FileStat::forEachEntry (temp.get (), [&] (const juce::String&, FileStat::Kind) { ++visits; return false; });
    EXPECT_EQ (visits, 1);

    // The result is what separates a folder that cannot be listed from an empty one, as the
    // callback runs for neither.
    EXPECT_FALSE (FileStat::forEachEntry (temp / "missing", [] (const juce::String&, FileStat::Kind) { return true; }));
    EXPECT_FALSE (FileStat::forEachEntry (juce::File (), [] (const juce::String&, FileStat::Kind) { return true; }));
}

TEST (FileStat, OpensRegularFilesOnly)
{
    test::TempFolder temp;
    const auto file = temp / "a.wav";
    ASSERT_TRUE (file.replaceWithText ("0123456789"));

    FileStat status;
    auto stream = FileStat::openRegularFile (file, &status);
    ASSERT_NE (stream, nullptr);
    // The status handed out with the stream must equal a separate look at the path, so a caller
    // needs no second query.
    EXPECT_EQ (status, FileStat::of (file, false));
    EXPECT_EQ (stream->getTotalLength (), 10);
    EXPECT_TRUE (stream->setPosition (4));
    char buffer[16] {};
    // Reading from position 4 of 10 bytes leaves 6, so asking for 16 returns 6. The zeroed buffer
    // ends the text for the string comparison below.
    EXPECT_EQ (stream->read (buffer, 16), 6);
    EXPECT_STREQ (buffer, "456789");
    EXPECT_TRUE (stream->isExhausted ());

    // POSIX lets a directory be opened for reading, so a successful open is not enough and the
    // kind has to be checked.
    EXPECT_EQ (FileStat::openRegularFile (temp.get ()), nullptr);
    EXPECT_EQ (FileStat::openRegularFile (temp / "missing.wav"), nullptr);
#if ! JUCE_WINDOWS
    const auto link = temp / "link.wav";
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    // Opening follows links: what counts is that the target is a regular file.
    EXPECT_NE (FileStat::openRegularFile (link), nullptr);
#endif
}

// An open folder lists what forEachEntry lists and tells of each entry what 'of' and
// 'openRegularFile' tell of its path.
TEST (FileStat, AnOpenFolderLooksAtItsEntriesAsTheirPathsDo)
{
    test::TempFolder temp;
    ASSERT_TRUE ((temp / "a.wav").replaceWithText ("0123456789"));
    ASSERT_TRUE ((temp / "dir").createDirectory ());
    // As written, this name takes 9 bytes for 7 characters, so a length counted in characters
    // would cut it short when it is read back.
    ASSERT_TRUE ((temp / juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9.wav"))).replaceWithText ("x"));
#if ! JUCE_WINDOWS
    ASSERT_TRUE ((temp / "a.wav").createSymbolicLink (temp / "link.wav", true));
    ASSERT_EQ (::mkfifo ((temp / "pipe.wav").getFullPathName ().toRawUTF8 (), 0600), 0);
#endif

    std::map<juce::String, FileStat::Kind> listed;
    FileStat::forEachEntry (temp.get (), [&] (const juce::String& name, FileStat::Kind kind)
    {
        listed[name] = kind;
        return true;
    });

    FileStat::OpenFolder folder (temp.get ());
    ASSERT_TRUE (folder.isOpen ());
    std::map<juce::String, FileStat::Kind> seen;
    const char* name = nullptr;
    size_t length = 0;
    auto kind = FileStat::Kind::missing;
    // Each call fills name, length and kind for one entry; false marks the end.
    while (folder.next (name, length, kind))
    {
        const auto entryName = juce::String::fromUTF8 (name, (int) length);
        SCOPED_TRACE (entryName);
        // statOf and openRegularFile take the bare pointer without the length, so the name must be
        // zero-terminated exactly at length.
        ASSERT_EQ (std::strlen (name), length);
        seen[entryName] = kind;

        const auto entry = temp / entryName;
        // Compared with and without following links, since the two answers differ for link.wav.
        EXPECT_EQ (folder.statOf (name, false), FileStat::of (entry, false));
        EXPECT_EQ (folder.statOf (name, true), FileStat::of (entry, true));

        FileStat opened, openedByPath;
        const auto stream = folder.openRegularFile (name, &opened);
        const auto streamByPath = FileStat::openRegularFile (entry, &openedByPath);
        // Both routes must also agree on refusing: dir and pipe.wav give null from each, and the
        // guard below skips them.
        ASSERT_EQ (stream != nullptr, streamByPath != nullptr);
        if (stream != nullptr)
        {
            EXPECT_EQ (opened, openedByPath);
            EXPECT_EQ (stream->getTotalLength (), streamByPath->getTotalLength ());
        }
    }
    EXPECT_EQ (seen, listed);
    // Lookups by name still work after the listing has run to its end.
    EXPECT_EQ (folder.statOf ("missing", false).kind, FileStat::Kind::missing);
    EXPECT_EQ (folder.openRegularFile ("missing"), nullptr);

    // A folder that could not be opened still answers calls: it lists nothing and opens nothing.
    FileStat::OpenFolder missing (temp / "missing");
    EXPECT_FALSE (missing.isOpen ());
    EXPECT_FALSE (missing.next (name, length, kind));
    EXPECT_EQ (missing.openRegularFile ("a.wav"), nullptr);
}
