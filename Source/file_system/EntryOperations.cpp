/*
 * Carries out renames, folder creation, copies and deletions of single entries, each checking its
 * conditions first and changing the disk last. A typed name is turned into a target by
 * TypedNames::resolve; the name checks then also list the folder through FileStat::forEachEntry,
 * because a plain existence test misses a name in other letter case where the file system tells
 * cases apart. No state is kept between calls, so a check describes the folder only at the moment
 * it ran, and the final disk call still has to cope with an entry that appeared since.
 */
#include "EntryOperations.h"

#include "FileStat.h"
#include "TypedNames.h"
#include "utility/SafeFileWriter.h"

#include <filesystem>

namespace
{
    std::filesystem::path toPath (const juce::File& file)
    {
        return std::filesystem::path (file.getFullPathName ().toStdString ());
    }

    // Exists as anything, a dangling link included.
    bool entryExists (const juce::File& file)
    {
        std::error_code error;
        // The call stays left of the "&&", so that error is filled before it is read. A status
        // that cannot be read has the type none, which differs from not_found; only the error test
        // makes such an entry count as absent.
        return std::filesystem::symlink_status (toPath (file), error).type () != std::filesystem::file_type::not_found
            && ! error;
    }

    juce::String quoted (const juce::String& name)
    {
        return "'" + name + "'";
    }

    // A hidden name in the entry's folder that nothing uses.
    juce::File makeTemporarySibling (const juce::File& entry)
    {
        for (;;)
        {
            // "Kick.wav" gives ".Kick.wav.rename-" and a random 64-bit number in hex. A sibling
            // stays on the same volume, so moving to it and back is a plain rename.
            const auto candidate = entry.getSiblingFile ("." + entry.getFileName () + ".rename-"
                                                         + juce::String::toHexString (juce::Random::getSystemRandom ().nextInt64 ()));
            if (! entryExists (candidate))
                return candidate;
        }
    }
}

bool EntryOperations::isSameEntry (const juce::File& first, const juce::File& second)
{
    // Equal paths are settled before the disk is asked: equivalent reports an error for entries
    // that do not exist, which would make a missing entry differ from itself.
    if (first == second)
        return true;

    std::error_code error;
    const auto same = std::filesystem::equivalent (toPath (first), toPath (second), error);
    return same && ! error;
}

juce::Result EntryOperations::rename (const juce::File& entry, const juce::String& newName)
{
    if (! entryExists (entry))
        return juce::Result::fail (quoted (entry.getFileName ()) + " no longer exists.");

    juce::File target;
    if (const auto result = TypedNames::resolve (entry.getParentDirectory (), newName, target); result.failed ())
        return result;

    // Compares the path strings, not the File objects: File's own comparison ignores case on some
    // platforms, and "kick.wav" to "Kick.wav" would then end here with nothing renamed.
    if (target.getFullPathName () == entry.getFullPathName ())
        return juce::Result::ok ();

    const auto caseOnly = target.getFileName ().equalsIgnoreCase (entry.getFileName ());

    // The framework's move deletes an existing target first: never let it. A name that differs
    // only in letter case from another entry's is that entry's name on the card.
    if (isNameTakenByOther (entry.getParentDirectory (), target.getFileName (), entry))
        return juce::Result::fail ("An entry named " + quoted (newName) + " already exists.");

    const auto failed = [&entry, &newName]
    { return juce::Result::fail (quoted (entry.getFileName ()) + " could not be renamed to " + quoted (newName) + "."); };

    if (! caseOnly)
        return entry.moveFileTo (target) ? juce::Result::ok () : failed ();

    // A file system that ignores case sees the old and the new name as one entry: go through a
    // name of its own, and back again when the second step fails.
    const auto temporary = makeTemporarySibling (entry);
    if (! entry.moveFileTo (temporary))
        return failed ();
    // The entry has just moved away, so whatever still answers to the target name is a different
    // one that appeared since the check, and moving onto it would delete it.
    if (entryExists (target) || ! temporary.moveFileTo (target))
    {
        temporary.moveFileTo (entry);
        return failed ();
    }
    return juce::Result::ok ();
}

juce::File EntryOperations::findEntryIgnoringCase (const juce::File& folder, const juce::String& name)
{
    // The exact name goes first because a folder on a case-sensitive system can hold "Kick.wav"
    // and "kick.wav" side by side, and listing order would then decide. The file returned here
    // carries the spelling asked for, even where the disk holds another.
    if (entryExists (folder.getChildFile (name)))
        return folder.getChildFile (name);

    juce::File found;
    FileStat::forEachEntry (folder, [&folder, &name, &found] (const juce::String& entryName, FileStat::Kind)
    {
        if (! entryName.equalsIgnoreCase (name))
            return true;
        found = folder.getChildFile (entryName);
        return false;
    });
    return found;
}

bool EntryOperations::isNameTakenByOther (const juce::File& folder, const juce::String& name, const juce::File& entry)
{
    auto taken = false;
    const auto check = [&] (const juce::File& candidate)
    {
        // When "kick.wav" becomes "Kick.wav" on a file system that ignores case, the candidate
        // "Kick.wav" exists but is the entry itself; isSameEntry keeps it from blocking its own
        // rename.
        if (entryExists (candidate) && ! (candidate.getFileName () == entry.getFileName () || isSameEntry (candidate, entry)))
            taken = true;
    };
    check (folder.getChildFile (name));
    FileStat::forEachEntry (folder, [&] (const juce::String& entryName, FileStat::Kind)
    {
        if (entryName.equalsIgnoreCase (name) && entryName != entry.getFileName ())
            check (folder.getChildFile (entryName));
        // Ends the listing at the first rival, and after one entry if the direct check above has
        // already found one.
        return ! taken;
    });
    return taken;
}

bool EntryOperations::isNameTaken (const juce::File& folder, const juce::String& name)
{
    if (entryExists (folder.getChildFile (name)))
        return true;

    auto taken = false;
    FileStat::forEachEntry (folder, [&name, &taken] (const juce::String& entryName, FileStat::Kind)
    {
        // Overwriting the flag for each entry is fine only because the listing stops at the first
        // match; going on would let a later name reset it.
        taken = entryName.equalsIgnoreCase (name);
        return ! taken;
    });
    return taken;
}

juce::Result EntryOperations::copyToNewFile (const juce::File& source, const juce::File& target)
{
    const auto failed = [&source, &target]
    { return juce::Result::fail (quoted (source.getFileName ()) + " could not be copied to " + quoted (target.getFullPathName ()) + "."); };

    std::error_code error;
    // Follows links, so a link to a regular file is accepted, while a folder, a device or a
    // dangling link is refused.
    if (! std::filesystem::is_regular_file (toPath (source), error) || error)
        return juce::Result::fail (quoted (source.getFullPathName ()) + " is no file that can be copied.");
    if (isNameTaken (target.getParentDirectory (), target.getFileName ()))
        return juce::Result::fail ("An entry named " + quoted (target.getFileName ()) + " already exists.");
    if (! target.getParentDirectory ().isDirectory ())
        return juce::Result::fail ("The folder " + quoted (target.getParentDirectory ().getFullPathName ()) + " does not exist.");

    // complete or absent; the target may have appeared meanwhile, and is never replaced
    if (SafeFileWriter::copyFile (source, target, SafeFileWriter::Existing::keep).failed ())
        return failed ();
    return juce::Result::ok ();
}

juce::Result EntryOperations::createFolder (const juce::File& parent, const juce::String& name)
{
    juce::File folder;
    if (const auto result = TypedNames::resolve (parent, name, folder); result.failed ())
        return result;

    if (! parent.isDirectory ())
        return juce::Result::fail ("The folder " + quoted (parent.getFullPathName ()) + " no longer exists.");

    if (isNameTaken (parent, name))
        return juce::Result::fail ("An entry named " + quoted (name) + " already exists.");

    std::error_code error;
    // create_directory returns false without an error when the folder is already there, so one
    // that appeared after the name check is reported as a failure, not as created here.
    if (! std::filesystem::create_directory (toPath (folder), error) || error)
        return juce::Result::fail ("The folder " + quoted (name) + " could not be created.");
    return juce::Result::ok ();
}

juce::Result EntryOperations::deleteEntry (const juce::File& entry)
{
    if (! entryExists (entry))
        return juce::Result::fail (quoted (entry.getFileName ()) + " no longer exists.");

    // isDirectory follows links. A link to a full folder is therefore treated as a plain entry:
    // the link goes and the folder behind it keeps its contents.
    const auto isFolder = entry.isDirectory () && ! entry.isSymbolicLink ();
    // Hidden entries count too, so a folder holding nothing but a dot file is kept.
    if (isFolder && entry.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0)
        return juce::Result::fail ("The folder " + quoted (entry.getFileName ())
                                   + " was not deleted, because it is not empty. Delete or move its contents first.");

    // deleteFile does not recurse: a folder that gained an entry since the count makes it fail,
    // and the contents stay.
    if (! entry.deleteFile ())
        return juce::Result::fail (quoted (entry.getFileName ()) + " could not be deleted.");
    return juce::Result::ok ();
}
