/*
 * Moves an entry to the trash and never falls back to copying or deleting it. On Linux and BSD it
 * follows the freedesktop.org layout, with the entry in "files" and a note of its origin in
 * "info"; elsewhere JUCE does the work. moveToTrash chooses the home trash when that is on the
 * entry's device, otherwise a trash at the top of the entry's volume. moveIntoTrash then writes
 * the note first and renames the entry second, and takes the note back if the rename fails.
 */
#include "Trash.h"

#include "utility/SafeFileWriter.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstring>
 #include <sys/stat.h>
 #include <unistd.h>

namespace
{
    // The pointer belongs to the path held by 'file', so it is valid only as long as that object
    // lives unchanged.
    const char* toPosixPath (const juce::File& file)
    {
        return file.getFullPathName ().toRawUTF8 ();
    }

    // Uses lstat, so a link is judged as itself and one whose target is gone still counts as
    // existing.
    bool getLinkStatus (const juce::File& file, struct stat& status)
    {
        return ::lstat (toPosixPath (file), &status) == 0;
    }

    juce::String describeError (int error)
    {
        return juce::String (std::strerror (error));
    }

    // A folder of the trash owned by nobody else: created with mode 0700 when missing, refused
    // when it is a link or not a folder.
    bool makePrivateFolder (const juce::File& folder)
    {
        // Creating without looking first means that two programs doing this at once both get the
        // folder: the loser sees EEXIST and goes on to the check.
        if (::mkdir (toPosixPath (folder), 0700) == 0)
            return true;
        if (errno != EEXIST)
            return false;

        struct stat status {};
        return getLinkStatus (folder, status) && S_ISDIR (status.st_mode);
    }

    // The nearest existing folder at or above 'file'.
    juce::File getExistingAncestor (juce::File file)
    {
        struct stat status {};
        // The second condition ends the climb at the root, which is its own parent. With only /a
        // existing, /a/b/c gives /a.
        while (! getLinkStatus (file, status) && file.getParentDirectory () != file)
            file = file.getParentDirectory ();
        return file;
    }

    bool getDevice (const juce::File& file, dev_t& device)
    {
        struct stat status {};
        if (! getLinkStatus (file, status))
            return false;
        device = status.st_dev;
        return true;
    }

    juce::String makeDeletionDate ()
    {
        return juce::Time::getCurrentTime ().formatted ("%Y-%m-%dT%H:%M:%S");
    }

    // "name", then "name.2.ext", "name.3.ext", ...
    juce::String makeTrashName (const juce::File& entry, int attempt)
    {
        if (attempt == 1)
            return entry.getFileName ();
        const auto name = entry.getFileName ();
        const auto dot = name.lastIndexOfChar ('.');
        // A dot at index 0 marks a hidden file, not an extension: ".profile" becomes ".profile.2",
        // while "song.wav" becomes "song.2.wav". A name without a dot gives -1 and is treated like
        // the first.
        if (dot <= 0)
            return name + "." + juce::String (attempt);
        return name.substring (0, dot) + "." + juce::String (attempt) + name.substring (dot);
    }
}

// Encodes byte by byte: a space becomes %20, and a letter of two UTF-8 bytes such as C3 A9 becomes
// %C3%A9. Slashes stay. A line break is encoded too, so a file name cannot add lines to the info
// file.
juce::String Trash::encodeTrashInfoPath (const juce::String& path)
{
    static const juce::String unreserved { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()/" };

    juce::String encoded;
    const auto* bytes = path.toRawUTF8 ();
    for (size_t index = 0; index < path.getNumBytesAsUTF8 (); ++index)
    {
        // Unsigned, since a negative char would pass the test below 0x80 and come out of
        // toHexString with eight digits instead of two.
        const auto byte = (unsigned char) bytes[index];
        if (byte < 0x80 && unreserved.containsChar ((juce::juce_wchar) byte))
            encoded += juce::String::charToString ((juce::juce_wchar) byte);
        else
            encoded += "%" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase ();
    }
    return encoded;
}

juce::File Trash::getHomeTrash ()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (dataHome.startsWithChar ('/'))   // a relative value is to be ignored
        return juce::File (dataHome).getChildFile ("Trash");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

juce::File Trash::getTopDirectory (const juce::File& entry)
{
    auto folder = getExistingAncestor (entry);
    dev_t device {};
    if (! getDevice (folder, device))
        return juce::File ("/");

    // Climbs while the parent is on the same device. With a card mounted at /media/card,
    // /media/card/a/b.wav ends at /media/card because /media is on another device. The root ends
    // the loop as its own parent.
    for (auto parent = folder.getParentDirectory (); parent != folder; parent = folder.getParentDirectory ())
    {
        dev_t parentDevice {};
        if (! getDevice (parent, parentDevice) || parentDevice != device)
            break;
        folder = parent;
    }
    return folder;
}

juce::File Trash::getVolumeTrash (const juce::File& topDirectory)
{
    const auto userId = juce::String ((juce::int64) ::getuid ());

    // A shared ".Trash" is used only when it is a real folder with the sticky bit set, so that
    // nobody else can remove or replace what is put into it.
    const auto shared = topDirectory.getChildFile (".Trash");
    struct stat status {};
    // User 1000 gets .Trash/1000 here. If .Trash is unfit or that folder cannot be made,
    // .Trash-1000 below is tried instead.
    if (getLinkStatus (shared, status) && S_ISDIR (status.st_mode) && (status.st_mode & S_ISVTX) != 0)
        if (const auto own = shared.getChildFile (userId); makePrivateFolder (own))
            return own;

    const auto own = topDirectory.getChildFile (".Trash-" + userId);
    if (! makePrivateFolder (own))
        return {};
    // makePrivateFolder accepts an existing folder whoever owns it, so the owner is checked here.
    // The empty File tells moveToTrash that the volume has no usable trash.
    if (getLinkStatus (own, status) && status.st_uid != ::getuid ())
        return {};
    return own;
}

juce::Result Trash::moveIntoTrash (const juce::File& entry, const juce::File& trashFolder, const juce::File& topDirectory)
{
    struct stat status {};
    if (! getLinkStatus (entry, status))
        return juce::Result::fail ("'" + entry.getFullPathName () + "' does not exist.");

    const auto filesFolder = trashFolder.getChildFile ("files");
    const auto infoFolder = trashFolder.getChildFile ("info");
    // The trash folder has to come first, as mkdir makes no missing parents.
    if (! makePrivateFolder (trashFolder) || ! makePrivateFolder (filesFolder) || ! makePrivateFolder (infoFolder))
        return juce::Result::fail ("The trash folder '" + trashFolder.getFullPathName () + "' cannot be used: " + describeError (errno) + ".");

    auto path = entry.getFullPathName ();
    // The home trash passes no top directory and keeps the absolute path. A volume trash stores
    // the path relative to its top, so /media/card/a/b.wav is noted as a/b.wav and still fits when
    // the card is mounted elsewhere.
    if (topDirectory != juce::File ())
    {
        if (! entry.isAChildOf (topDirectory))
            return juce::Result::fail ("'" + path + "' does not lie on the volume of '" + topDirectory.getFullPathName () + "'.");
        path = entry.getRelativePathFrom (topDirectory);
    }
    const auto infoText = "[Trash Info]\nPath=" + encodeTrashInfoPath (path) + "\nDeletionDate=" + makeDeletionDate () + "\n";

    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const auto trashName = makeTrashName (entry, attempt);
        const auto infoFile = infoFolder.getChildFile (trashName + ".trashinfo");
        const auto trashedFile = filesFolder.getChildFile (trashName);

        struct stat existing {};
        // The entry and its note share one name, so a leftover in either folder makes the name
        // taken.
        if (getLinkStatus (trashedFile, existing) || getLinkStatus (infoFile, existing))
            continue;

        // The info file is complete before the entry moves, and putting it in place without
        // replacing anything reserves the name against other programs.
        SafeFileWriter info (infoFile, SafeFileWriter::Existing::keep);
        info.write (infoText.toRawUTF8 (), infoText.getNumBytesAsUTF8 ());
        if (const auto written = info.commit (); written.failed ())
        {
            // The name was taken between the check above and the commit, so the next one is tried.
            if (info.wasTargetInTheWay ())
                continue;
            // A note left in place without its entry would describe nothing in the trash.
            if (info.isInPlace ())
                ::unlink (toPosixPath (infoFile));
            return juce::Result::fail ("The trash folder '" + trashFolder.getFullPathName () + "' cannot be written: "
                                       + written.getErrorMessage ());
        }

        // A rename never crosses volumes: the entry is either in the trash or still in place.
        if (::rename (toPosixPath (entry), toPosixPath (trashedFile)) != 0)
        {
            // Saved before the unlink, which may overwrite errno.
            const auto error = errno;
            ::unlink (toPosixPath (infoFile));
            return juce::Result::fail ("'" + entry.getFileName () + "' could not be moved to the trash: " + describeError (error) + ".");
        }
        return juce::Result::ok ();
    }

    return juce::Result::fail ("The trash folder '" + trashFolder.getFullPathName () + "' has no free name for '" + entry.getFileName () + "'.");
}

juce::Result Trash::moveToTrash (const juce::File& entry)
{
    dev_t entryDevice {}, homeDevice {};
    if (! getDevice (entry, entryDevice))
        return juce::Result::fail ("'" + entry.getFullPathName () + "' does not exist.");

    const auto homeTrash = getHomeTrash ();
    // The home trash may not exist yet, so its device is that of the nearest existing folder above
    // it, where it would be created.
    if (getDevice (getExistingAncestor (homeTrash), homeDevice) && homeDevice == entryDevice)
    {
        // createDirectory also makes missing parents such as .local/share, which the mkdir in
        // makePrivateFolder cannot.
        if (! homeTrash.isDirectory () && ! homeTrash.createDirectory ())
            return juce::Result::fail ("The trash folder '" + homeTrash.getFullPathName () + "' cannot be created.");
        return moveIntoTrash (entry, homeTrash, {});
    }

    const auto topDirectory = getTopDirectory (entry);
    const auto volumeTrash = getVolumeTrash (topDirectory);
    if (volumeTrash == juce::File ())
        return juce::Result::fail ("The volume of '" + entry.getFullPathName () + "' has no trash that can be used, so '"
                                   + entry.getFileName () + "' was not removed.");
    return moveIntoTrash (entry, volumeTrash, topDirectory);
}

#else

juce::Result Trash::moveToTrash (const juce::File& entry)
{
    // Asked first so that a missing entry gets its own message and is not taken for a failed move.
    if (! entry.exists ())
        return juce::Result::fail ("'" + entry.getFullPathName () + "' does not exist.");
    if (! entry.moveToTrash ())
        return juce::Result::fail ("'" + entry.getFileName () + "' could not be moved to the trash.");
    return juce::Result::ok ();
}

#endif
