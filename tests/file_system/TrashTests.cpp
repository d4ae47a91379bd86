/*
 * Checks how files and folders go to the trash on Linux and BSD; on other platforms nothing below
 * the platform test is compiled. Each test builds its own temporary folder, moves entries and then
 * reads back both halves of the result: the entry under "files" and its description under "info".
 * Tests that may reach the home trash first redirect it through the environment, so that object
 * has to live as long as the moves do. The volume tests pass a plain folder as the volume, except
 * the last of them, which needs a second real file system and cleans up after itself.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "file_system/Trash.h"

#if JUCE_LINUX || JUCE_BSD
 #include <sys/stat.h>
 #include <unistd.h>

namespace
{
    // Lets the tests write paths as folder / "a/b"; the name may hold several levels, since
    // getChildFile resolves them.
    juce::File operator/ (const juce::File& folder, const juce::String& name)
    {
        return folder.getChildFile (name);
    }

    // Points the home trash into a test folder while it lives.
    class ScopedDataHome : public test::ScopedEnvironmentVariable
    {
    public:
        explicit ScopedDataHome (const juce::File& folder)
            : ScopedEnvironmentVariable ("XDG_DATA_HOME", folder.getFullPathName ())
        {
        }
    };

    // Reads an info file into key and value pairs. The header is expected on the first line, and
    // each later line is split at its first "=", so a value that holds "=" itself stays whole. An
    // unreadable file gives no lines: the header expectation fails, and every key then reads as an
    // empty string.
    juce::StringPairArray readTrashInfo (const juce::File& infoFile)
    {
        juce::StringPairArray values;
        juce::StringArray lines;
        lines.addLines (infoFile.loadFileAsString ());
        EXPECT_EQ (lines[0], "[Trash Info]");
        for (int index = 1; index < lines.size (); ++index)
            if (lines[index].isNotEmpty ())
                values.set (lines[index].upToFirstOccurrenceOf ("=", false, false), lines[index].fromFirstOccurrenceOf ("=", false, false));
        return values;
    }

    // Checks the shape only: "2024-05-01T12:30:00" passes, and so would a month of 99. The length
    // is tested first, so the fixed positions below are always inside the text.
    bool isDeletionDate (const juce::String& text)
    {
        // YYYY-MM-DDThh:mm:ss
        if (text.length () != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
            return false;
        // These are the 14 positions left of the 19 once the five separators are taken out.
        for (const auto index : { 0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18 })
            if (! juce::CharacterFunctions::isDigit (text[index]))
                return false;
        return true;
    }

    // Widened to 64 bits so that a user id above the int range is not written as a negative
    // number.
    const juce::String userId { (juce::int64) ::getuid () };
}

TEST (Trash, HomeTrashGetsTheEntryAndItsInfoWithUniqueNames)
{
    test::TempFolder folder;
    // Declared after the folder and so destroyed before it: the variable no longer points there
    // when the folder goes.
    const ScopedDataHome dataHome (folder / "data");
    ASSERT_TRUE (test::writeFile (folder / "card/kick.wav", "first"));
    ASSERT_EQ (Trash::getHomeTrash (), folder / "data/Trash");

    ASSERT_TRUE (Trash::moveToTrash (folder / "card/kick.wav").wasOk ());
    // The same path is filled again, so the second move meets a "kick.wav" that is already in the
    // trash.
    ASSERT_TRUE (test::writeFile (folder / "card/kick.wav", "second"));
    ASSERT_TRUE (Trash::moveToTrash (folder / "card/kick.wav").wasOk ());
    ASSERT_TRUE ((folder / "card/Sub Folder").createDirectory ());
    ASSERT_TRUE (Trash::moveToTrash (folder / "card/Sub Folder").wasOk ());

    EXPECT_FALSE ((folder / "card/kick.wav").exists ());
    EXPECT_EQ ((folder / "data/Trash/files/kick.wav").loadFileAsString (), "first");
    // The counter goes in front of the extension, while the info file appends its own ending to
    // the whole new name: "kick.2.wav" pairs with "kick.2.wav.trashinfo".
    EXPECT_EQ ((folder / "data/Trash/files/kick.2.wav").loadFileAsString (), "second");
    EXPECT_TRUE ((folder / "data/Trash/files/Sub Folder").isDirectory ());

    const auto info = readTrashInfo (folder / "data/Trash/info/kick.2.wav.trashinfo");
    // The info holds the path the entry came from, without the counter. In the home trash that
    // path is absolute.
    EXPECT_EQ (info["Path"], Trash::encodeTrashInfoPath ((folder / "card/kick.wav").getFullPathName ()));
    EXPECT_TRUE (info["Path"].startsWith ("/"));
    EXPECT_TRUE (isDeletionDate (info["DeletionDate"])) << info["DeletionDate"];
    EXPECT_TRUE (readTrashInfo (folder / "data/Trash/info/kick.wav.trashinfo")["Path"].endsWith ("/card/kick.wav"));
    EXPECT_TRUE (readTrashInfo (folder / "data/Trash/info/Sub Folder.trashinfo")["Path"].endsWith ("/card/Sub%20Folder"));
}

TEST (Trash, VolumeTrashNamesThePathFromTheVolumeTop)
{
    test::TempFolder folder;
    const auto volume = folder / "volume";
    // The blank and the percent sign both need encoding in the info, but must stay as they are in
    // the trashed file's name.
    ASSERT_TRUE (test::writeFile (volume / "kits/a b%.wav", "a"));

    const auto trash = Trash::getVolumeTrash (volume);
    // The volume has no ".Trash" folder, so the user gets a folder of their own at its top; for
    // user id 1000 that is ".Trash-1000".
    ASSERT_EQ (trash, volume / (".Trash-" + userId));
    ASSERT_TRUE (Trash::moveIntoTrash (volume / "kits/a b%.wav", trash, volume).wasOk ());

    EXPECT_EQ ((trash / "files/a b%.wav").loadFileAsString (), "a");
    // With a volume given, the path is written from its top and has no leading slash: the blank
    // becomes %20 and the percent sign %25.
    EXPECT_EQ (readTrashInfo (trash / "info/a b%.wav.trashinfo")["Path"], "kits/a%20b%25.wav");

    struct stat status {};
    ASSERT_EQ (::stat (trash.getFullPathName ().toRawUTF8 (), &status), 0);
    // The mask drops the file type bits. What remains has to be access for the owner alone.
    EXPECT_EQ (status.st_mode & 0777, 0700u);
    EXPECT_TRUE (Trash::moveIntoTrash (folder / "elsewhere.wav", trash, volume).failed ());
}

TEST (Trash, SharedVolumeTrashOnlyWithTheStickyBit)
{
    test::TempFolder folder;
    const auto volume = folder / "volume";
    ASSERT_TRUE ((volume / ".Trash").createDirectory ());

    ::chmod ((volume / ".Trash").getFullPathName ().toRawUTF8 (), 0777);
    // Everybody may write to ".Trash" here, but the sticky bit is missing, so the user's own
    // folder is chosen instead.
    EXPECT_EQ (Trash::getVolumeTrash (volume), volume / (".Trash-" + userId));

    ::chmod ((volume / ".Trash").getFullPathName ().toRawUTF8 (), 01777);
    // Only the sticky bit has changed since the last check, and now the user's folder lies inside
    // the shared one: ".Trash/1000" rather than ".Trash-1000".
    EXPECT_EQ (Trash::getVolumeTrash (volume), volume / (".Trash/" + userId));

    // a link in place of the shared trash is never followed
    const auto other = folder / "other";
    // The real folder has to go first, so that the link can take its name. The link's target gets
    // mode 01777 as well, which leaves the link itself as the only reason to turn it down.
    ASSERT_TRUE ((volume / ".Trash").deleteRecursively ());
    ASSERT_TRUE (other.createDirectory ());
    ::chmod (other.getFullPathName ().toRawUTF8 (), 01777);
    ASSERT_TRUE (other.createSymbolicLink (volume / ".Trash", true));
    EXPECT_EQ (Trash::getVolumeTrash (volume), volume / (".Trash-" + userId));
}

TEST (Trash, AFailedMoveLeavesTheEntryInPlace)
{
    test::TempFolder folder;
    ASSERT_TRUE (test::writeFile (folder / "card/a.wav", "a"));
    // A plain file holds the trash folder's name, so "files" and "info" cannot be made below it.
    ASSERT_TRUE (test::writeFile (folder / "trash", "a file where the trash folder should be"));

    EXPECT_TRUE (Trash::moveIntoTrash (folder / "card/a.wav", folder / "trash", {}).failed ());
    EXPECT_EQ ((folder / "card/a.wav").loadFileAsString (), "a");
    EXPECT_TRUE (Trash::moveToTrash (folder / "card/missing.wav").failed ());
}

TEST (Trash, AnEntryOnAnotherVolumeGoesToThatVolumesTrash)
{
    // /dev/shm is a memory file system of its own on most Linux systems: a stand-in for a card.
    test::TempFolder home;
    // Keeps the user's real home trash out of the test, and lets the check near the end prove that
    // nothing was put there.
    const ScopedDataHome dataHome (home / "data");
    const juce::File shm ("/dev/shm");
    struct stat shmStatus {}, homeStatus {};
    if (::stat ("/dev/shm", &shmStatus) != 0 || ::stat (home.get ().getFullPathName ().toRawUTF8 (), &homeStatus) != 0
        || shmStatus.st_dev == homeStatus.st_dev || ::access ("/dev/shm", W_OK) != 0)
        GTEST_SKIP () << "no writable /dev/shm on a volume of its own";

    // The random part keeps runs apart in a folder that all processes share. It also makes the
    // path in the info unique, which the search below relies on.
    const auto card = shm.getChildFile ("veltrane-trash-test-" + juce::Uuid ().toString ());
    ASSERT_TRUE (test::writeFile (card / "kick.wav", "kick"));
    const auto top = Trash::getTopDirectory (card / "kick.wav");
    // Noted before the move, which may create this folder; the clean-up removes the whole trash
    // only if it was not there before.
    const auto trashExisted = (top / (".Trash-" + userId)).exists ();

    const auto result = Trash::moveToTrash (card / "kick.wav");
    const auto trash = top / (".Trash-" + userId);
    ASSERT_TRUE (result.wasOk ()) << result.getErrorMessage ();

    // the entry's own name is taken; find it through its info
    juce::File trashedInfo;
    for (const auto& entry : juce::RangedDirectoryIterator (trash / "info", false, "*.trashinfo"))
        if (readTrashInfo (entry.getFile ())["Path"] == Trash::encodeTrashInfoPath ((card / "kick.wav").getRelativePathFrom (top)))
            trashedInfo = entry.getFile ();

    EXPECT_FALSE ((card / "kick.wav").exists ());
    EXPECT_TRUE (trashedInfo.existsAsFile ());
    // Dropping the last extension leads from the info to its entry: "kick.wav.trashinfo" belongs
    // to "kick.wav".
    const auto trashedFile = trash / "files" / trashedInfo.getFileNameWithoutExtension ();
    EXPECT_EQ (trashedFile.loadFileAsString (), "kick");
    EXPECT_FALSE ((home / "data/Trash/files/kick.wav").exists ());

    // None of this lies in the temporary folder, so it is removed by hand. In a trash that existed
    // before, only this test's two files go.
    trashedFile.deleteFile ();
    trashedInfo.deleteFile ();
    card.deleteRecursively ();
    if (! trashExisted)
        trash.deleteRecursively ();
}

TEST (Trash, InfoPathEncoding)
{
    // Slashes stay, since they separate the folders, and so do the letters and marks listed here.
    EXPECT_EQ (Trash::encodeTrashInfoPath ("/a/b-c_d.e!~*'()"), "/a/b-c_d.e!~*'()");
    EXPECT_EQ (Trash::encodeTrashInfoPath ("/a b/%#?&"), "/a%20b/%25%23%3F%26");
    // The encoding works on UTF-8 bytes, not on characters: the one accented letter turns into two
    // escapes, with capital hex digits.
    EXPECT_EQ (Trash::encodeTrashInfoPath (juce::String::fromUTF8 ("/caf\xc3\xa9")), "/caf%C3%A9");
}

#endif
