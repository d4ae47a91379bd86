/*
 * Imports and exports the edited preset, alone as a text file or together with its samples as a
 * zip archive. Export collects the loaded samples of the zones into a set, opens them and writes
 * everything in one pass through a SafeFileWriter. Import of an archive runs in two calls that
 * share a ZipImport: readZip passes the entries one by one to readEntry, which keeps the preset
 * text, the samples still to be unpacked and the notes, and unpackZip then writes the samples and
 * applies the preset last. Both steps judge a target with getTargetState and test an entry's bytes
 * with readCheckedEntry. Both preset imports end in applyPreset.
 */
#include "PresetImportExport.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "audio/SampleManager.h"
#include "audio/SampleManagerProperties.h"
#include "audio/SampleProperties.h"
#include "file_system/FileStat.h"
#include "file_system/TypedNames.h"
#include "utility/SafeFileWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

namespace
{
    constexpr int compressionLevel = 9;
    // Used in both directions: exportZip names the preset entry with it and readEntry recognises a
    // preset by it, so a change here also changes which existing archives yield a preset.
    const juce::String presetExtension { ".yml" };
    const juce::String zipExtension { ".zip" };

    juce::String quoted (const juce::String& name)
    {
        return "'" + name + "'";
    }

    juce::String quotedPath (const juce::File& file)
    {
        return "\"" + file.getFullPathName () + "\"";
    }

    std::filesystem::path toPath (const juce::File& file)
    {
        return std::filesystem::path (file.getFullPathName ().toStdString ());
    }

    // Inside the folder once every link on the way is followed.
    bool isInsideFolder (const juce::File& file, const juce::File& folder)
    {
        // The overloads that take an error code report a failure instead of throwing. A path that
        // cannot be resolved counts as outside, so exportZip leaves that sample out with a note
        // rather than packing it.
        std::error_code fileError, folderError;
        const auto realFile = std::filesystem::weakly_canonical (toPath (file), fileError);
        const auto realFolder = std::filesystem::weakly_canonical (toPath (folder), folderError);
        return ! fileError && ! folderError
            && juce::File (juce::String (realFile.string ())).isAChildOf (juce::File (juce::String (realFolder.string ())));
    }

    // The name a sample is stored under: its path below the card folder, "/" between folders.
    juce::String getStoredName (const juce::File& sampleFile, const juce::File& cardFolder)
    {
        return sampleFile.getRelativePathFrom (cardFolder).replaceCharacter (juce::File::getSeparatorChar (), '/');
    }

    // The folders and the file name of a stored name, a backslash counting as "/".
    juce::StringArray splitStoredName (const juce::String& storedName)
    {
        // Empty parts are kept, so "Kits//Kick.wav" gives "Kits", "" and "Kick.wav" and
        // checkStoredName can refuse it. An empty name gives no parts at all, which readEntry
        // tests for.
        juce::StringArray parts;
        parts.addTokens (storedName.replaceCharacter ('\\', '/'), "/", {});
        return parts;
    }

    // Why the parts of a stored name may not be unpacked below the card folder, if they may not.
    juce::Result checkStoredName (const juce::String& storedName, const juce::StringArray& parts)
    {
        // Tested on the whole name, because the split parts no longer show a leading "/" as such.
        // "C:\Kick.wav" becomes "C:/Kick.wav" and is caught by the colon at index 1; the length
        // test keeps that index inside the string.
        const auto name = storedName.replaceCharacter ('\\', '/');
        if (name.startsWithChar ('/') || (name.length () >= 2 && name[1] == ':'))
            return juce::Result::fail ("Its path is absolute.");

        // Folder names are held to the same rules as the file name. "Kits/../../Kick.wav" fails at
        // its second part, before any path is built from it.
        for (const auto& part : parts)
        {
            if (part == "..")
                return juce::Result::fail ("Its path leads out of its folder.");
            if (part.isEmpty () || part == ".")
                return juce::Result::fail ("Its path holds an empty or \".\" folder name.");
            if (const auto check = TypedNames::check (part); check.failed ())
                return check;
        }
        return juce::Result::ok ();
    }

    // What archivers of other systems put beside the real entries: macOS resource forks and
    // the desktop's own files.
    bool isArchiveClutter (const juce::StringArray& parts)
    {
        // Needs at least one part. "__MACOSX" is looked for at any depth, the other names only in
        // the last part, which is the file's own name.
        const auto& name = parts[parts.size () - 1];
        return parts.contains ("__MACOSX", true) || name.startsWith ("._") || name.equalsIgnoreCase (".DS_Store")
            || name.equalsIgnoreCase ("Thumbs.db") || name.equalsIgnoreCase ("desktop.ini");
    }

    // Compares from the current position of both streams to their end, one block at a time, so
    // large samples are not held in memory. Both streams are used up afterwards.
    bool haveSameContent (juce::InputStream& first, juce::InputStream& second)
    {
        constexpr int blockSize = 65536;
        juce::HeapBlock<char> firstBlock (blockSize), secondBlock (blockSize);
        for (;;)
        {
            const auto firstRead = first.read (firstBlock, blockSize);
            const auto secondRead = second.read (secondBlock, blockSize);
            // The counts are compared first, so memcmp only sees bytes that both reads delivered.
            // A read may return a negative count, which would turn into a huge size_t without the
            // clamp to 0.
            if (firstRead != secondRead || std::memcmp (firstBlock, secondBlock, (size_t) std::max (firstRead, 0)) != 0)
                return false;
            if (firstRead <= 0)
                return true;
        }
    }

    // Removes the folders from 'folder' up to 'topFolder' that are empty, as an unpack that
    // failed leaves them.
    void removeEmptyFolders (juce::File folder, const juce::File& topFolder)
    {
        // Works upwards and ends at the first folder that is not a directory, still holds
        // something or cannot be deleted. With the top folder "/card" and the folder "/card/A/B",
        // B goes first, which may leave A empty and let it go too; "/card" is not a child of
        // itself, so it stays.
        for (; folder.isAChildOf (topFolder); folder = folder.getParentDirectory ())
            if (FileStat::of (folder, false).kind != FileStat::Kind::directory
                || folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0 || ! folder.deleteFile ())
                return;
    }
}

//==============================================================================
PresetImportExport::ZipImport::~ZipImport () = default;

// Reports the states readZip found, for the question to the user. unpackZip determines them anew,
// so its outcome can differ from this list.
juce::StringArray PresetImportExport::ZipImport::getDifferentFiles () const
{
    juce::StringArray names;
    for (const auto& sample : samples)
        if (sample.state == TargetState::different)
            names.add (sample.storedName);
    return names;
}

//==============================================================================
namespace
{
    juce::ValueTree getRuntimeRoot (juce::ValueTree rootTree)
    {
        return RuntimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off).getValueTree ();
    }
}

// Looks the three trees up and hands them to the other constructor. A ValueTree is a handle to
// shared data, so changes made through editPreset reach everyone who holds the "edit" preset.
PresetImportExport::PresetImportExport (juce::ValueTree rootTree)
    : PresetImportExport (PersistentRootProperties (rootTree).getValueTree ().getChildWithName (AppProperties::AppTypeId),
                          PresetManagerProperties (getRuntimeRoot (rootTree), WrapMode::existingOnly).getPresetVT (PresetManagerProperties::EditPresetName),
                          getRuntimeRoot (rootTree).getChildWithName (SampleManagerProperties::SampleManagerTypeId))
{
}

PresetImportExport::PresetImportExport (juce::ValueTree appTree, juce::ValueTree editPresetTree, juce::ValueTree sampleManagerTreeToUse)
    : editPreset (editPresetTree),
      sampleManagerTree (sampleManagerTreeToUse)
{
    appProperties.wrap (appTree, WrapMode::existingOnly, ChangeCallbacks::off);
}

juce::File PresetImportExport::getCardFolder () const
{
    // juce::File expects an absolute path, so an unset or relative setting becomes an empty File
    // instead.
    const auto folder = appProperties.getMostRecentFolder ();
    return juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File ();
}

juce::File PresetImportExport::getImportExportFolder () const
{
    const auto folder = appProperties.getImportExportMruFolder ();
    return juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File ();
}

std::optional<juce::File> PresetImportExport::takeChosenFile (const juce::Array<juce::URL>& chooserResults)
{
    // The count is tested before the first element is touched, so a cancelled chooser with its
    // empty list ends here and leaves the stored folder unchanged.
    if (chooserResults.size () != 1 || ! chooserResults.getReference (0).isLocalFile ())
        return std::nullopt;

    const auto file = chooserResults.getReference (0).getLocalFile ();
    // Remembered as soon as a file is chosen, whether or not the import or export that follows
    // succeeds.
    appProperties.setImportExportMruFolder (file.getParentDirectory ().getFullPathName ());
    return file;
}

juce::File PresetImportExport::withZipExtension (const juce::File& chosenFile)
{
    return chosenFile.getFileExtension ().isEmpty () ? chosenFile.withFileExtension (zipExtension) : chosenFile;
}

// Has no way to report a failure, so callers must have passed the text through
// PresetFile::isPresetText first, as importPresetFile and readEntry do.
void PresetImportExport::applyPreset (const juce::String& text)
{
    PresetFile presetFile;
    presetFile.parseText (text);

    // the edited preset keeps its own number, whatever the imported file says; it changes in
    // one step
    PresetProperties importedPreset;
    presetFile.copyTo (importedPreset.getValueTree ());
    // The number is set before the copy: if "edit" is number 5 and the file says 12, the temporary
    // preset becomes 5 and "edit" never holds 12 in between.
    importedPreset.setId (PresetProperties (editPreset).getId (), false);
    PresetProperties::copyTreeProperties (importedPreset.getValueTree (), editPreset);
}

//==============================================================================
juce::Result PresetImportExport::importPresetFile (const juce::File& presetFile)
{
    juce::String text;
    // Reading and recognising the text both come before applyPreset, so each failure returns while
    // "edit" is still untouched.
    if (const auto readResult = PresetFile::readText (presetFile, text); readResult.failed ())
        return readResult;
    if (! PresetFile::isPresetText (text))
        return juce::Result::fail (quotedPath (presetFile) + " is not a preset file.");

    applyPreset (text);
    return juce::Result::ok ();
}

juce::Result PresetImportExport::exportPresetFile (const juce::File& presetFile)
{
    PresetFile writer;
    if (! writer.write (presetFile, editPreset.createCopy ()))
        return juce::Result::fail ("The preset could not be written to " + quotedPath (presetFile) + ".");
    return juce::Result::ok ();
}

//==============================================================================
PresetImportExport::Report PresetImportExport::exportZip (const juce::File& zipFile)
{
    Report report;
    const auto failed = [&report] (const juce::String& message)
    {
        report.result = juce::Result::fail (message);
        return report;
    };

    const auto presetEntryName = zipFile.getFileNameWithoutExtension () + presetExtension;
    // Made before any sample is opened, so a preset that cannot be expressed as a file ends the
    // export early. The sibling file only supplies the name; the text goes into the archive from
    // memory.
    const auto presetText = PresetFile::makeFileText (zipFile.getSiblingFile (presetEntryName), editPreset.createCopy ());
    if (! presetText.has_value ())
        return failed ("The preset holds a text that a preset file cannot hold, so no archive was written.");

    // every loaded sample once, by full path without regard to letter case
    const auto cardFolder = getCardFolder ();
    const auto lessIgnoringCase = [] (const juce::File& first, const juce::File& second)
    { return first.getFullPathName ().compareIgnoreCase (second.getFullPathName ()) < 0; };
    // The comparison decides both what counts as a duplicate and the order of the entries. Zones
    // naming "Kick.wav" and "KICK.WAV" in one folder give one entry, spelled as the first zone
    // found has it, since insert keeps the element already there.
    std::set<juce::File, decltype (lessIgnoringCase)> sampleFiles (lessIgnoringCase);
    // Without a sample manager tree the set stays empty and the archive holds the preset alone.
    if (sampleManagerTree.isValid ())
    {
        const SampleManagerProperties sampleManagerProperties (sampleManagerTree, WrapMode::existingOnly);
        for (int channelIndex = 0; channelIndex < SampleManagerProperties::numChannels; ++channelIndex)
        {
            for (int zoneIndex = 0; zoneIndex < SampleManagerProperties::numZonesPerChannel; ++zoneIndex)
            {
                const SampleProperties sample (sampleManagerProperties.getSamplePropertiesVT (channelIndex, zoneIndex),
                                               WrapMode::existingOnly, ChangeCallbacks::off);
                if (sample.getStatus () != SampleStatus::loaded)
                    continue;
                if (const auto file = SampleManager::getSampleFile (cardFolder, sample.getName ()); file != juce::File ())
                    sampleFiles.insert (file);
            }
        }
    }

    juce::ZipFile::Builder builder;
    // The builder takes ownership of the stream. The final true makes the stream keep its own copy
    // of the text, so it does not depend on presetText while the archive is written.
    builder.addEntry (new juce::MemoryInputStream (presetText->toRawUTF8 (), presetText->getNumBytesAsUTF8 (), true),
                      compressionLevel, presetEntryName, juce::Time::getCurrentTime ());
    for (const auto& sampleFile : sampleFiles)
    {
        const auto storedName = getStoredName (sampleFile, cardFolder);
        // Tested with links resolved, so a sample reached through a link in the card folder that
        // leads elsewhere is left out as well. This is no failure: the rest of the archive is
        // still written.
        if (! isInsideFolder (sampleFile, cardFolder))
        {
            report.notes.add (quoted (storedName) + " was left out. It lies outside the card folder.");
            continue;
        }

        // Every sample is opened here, before the writer for the target exists, so one that cannot
        // be opened ends the export before anything is written. The builder owns the stream once
        // it is released to it.
        auto in = FileStat::openRegularFile (sampleFile);
        if (in == nullptr)
            return failed ("The sample " + quotedPath (sampleFile) + " could not be read, so no archive was written.");
        builder.addEntry (in.release (), compressionLevel, storedName, sampleFile.getLastModificationTime ());
    }

    // A new file beside the target, which replaces it only once complete: an existing archive
    // is replaced as a whole, never appended to, and a failure leaves it as it was.
    const auto notWritten = "The archive " + quotedPath (zipFile) + " could not be written.";
    if (zipFile.isDirectory ())
        return failed (notWritten + " A folder of that name exists.");

    SafeFileWriter out (zipFile);
    // The order matters: commit runs only after the whole archive went into the stream. When
    // writing fails, the writer goes out of scope uncommitted.
    if (! builder.writeToStream (out.getStream (), nullptr) || out.commit ().failed ())
        return failed (notWritten);
    return report;
}

//==============================================================================
std::unique_ptr<PresetImportExport::ZipImport> PresetImportExport::readZip (const juce::File& zipFile)
{
    // The constructor is private, which std::make_unique cannot reach. The returned pointer is
    // never null: failures are carried in the object's result, which unpackZip checks before
    // anything else.
    std::unique_ptr<ZipImport> zipImport (new ZipImport ());
    zipImport->rootFolder = getCardFolder ();
    if (FileStat::of (zipImport->rootFolder, true).kind != FileStat::Kind::directory)
    {
        zipImport->result = juce::Result::fail ("There is no card folder to import the samples into.");
        return zipImport;
    }

    auto in = FileStat::openRegularFile (zipFile);
    if (in == nullptr)
    {
        zipImport->result = juce::Result::fail ("The file " + quotedPath (zipFile) + " cannot be read.");
        return zipImport;
    }

    // The checksums are read while this function still owns the stream. The next line gives the
    // stream to the ZipFile, which deletes it when it goes, so the two lines cannot change places.
    zipImport->checksums = std::make_unique<ZipChecksums> (*in);
    zipImport->zip = std::make_unique<juce::ZipFile> (in.release (), true);
    // juce::ZipFile reports no error for data it cannot parse, it just has no entries, so one
    // message covers both cases.
    if (zipImport->zip->getNumEntries () == 0)
    {
        zipImport->result = juce::Result::fail ("The file " + quotedPath (zipFile) + " is not a zip archive, or it is empty.");
        return zipImport;
    }

    // Shared by all the readEntry calls for this archive, to find entries that would land on the
    // same file.
    juce::StringArray storedPaths;
    for (int entryIndex = 0; entryIndex < zipImport->zip->getNumEntries (); ++entryIndex)
        readEntry (*zipImport, entryIndex, storedPaths);

    if (! zipImport->hasPreset ())
        zipImport->notes.add ("The archive holds no preset: only its samples are unpacked.");
    return zipImport;
}

// Sorts one entry: it is passed over silently, named in the notes, taken as the preset, or added
// to the samples. Cheap tests on the name come first, then the data is read and checked, and the
// card folder is looked at last.
void PresetImportExport::readEntry (ZipImport& zipImport, int entryIndex, juce::StringArray& storedPaths)
{
    const auto* entry = zipImport.zip->getEntry (entryIndex);
    const auto storedName = entry->filename;
    const auto leftOut = [&zipImport, &storedName] (const juce::String& verb, const juce::String& reason)
    { zipImport.notes.add (quoted (storedName) + " was not " + verb + ". " + reason); };

    // folder entries: folders are made for the files in them
    const auto parts = splitStoredName (storedName);
    // The test for no parts must stand before isArchiveClutter, which looks at the last part.
    if (parts.isEmpty () || storedName.endsWithChar ('/') || storedName.endsWithChar ('\\') || isArchiveClutter (parts))
        return;

    if (entry->isSymbolicLink)
        return leftOut ("unpacked", "It is a symbolic link.");
    if (const auto check = checkStoredName (storedName, parts); check.failed ())
        return leftOut ("unpacked", check.getErrorMessage ());

    // Built part by part, so the stored separators do not matter: "Kits/Kick.wav" and
    // "Kits\Kick.wav" lead to the same target on every platform.
    auto target = zipImport.rootFolder;
    for (const auto& part : parts)
        target = target.getChildFile (part);
    if (! target.isAChildOf (zipImport.rootFolder))
        return leftOut ("unpacked", "Its path leads out of its folder.");

    // A preset is read from the archive itself, never unpacked.
    if (target.getFileName ().endsWithIgnoreCase (presetExtension))
    {
        if (isSystemFile (target))
            return leftOut ("imported", "It is a card setup file, not a preset.");
        // hasPreset turns true only when a text is stored further down, so an entry refused by the
        // tests below does not stop a later one from being taken.
        if (zipImport.hasPreset ())
            return leftOut ("imported", "Only the first preset of an archive is imported.");

        // The declared size is tested before anything is unpacked. readCheckedEntry passes on no
        // more than that size, so the memory stream stays within the limit even when the entry
        // really holds more.
        if (entry->uncompressedSize > PresetFile::maximumFileSize)
            return leftOut ("imported", "It is too large to be a preset.");
        juce::MemoryOutputStream bytes;
        if (const auto read = readCheckedEntry (zipImport, entryIndex, &bytes); read.failed ())
            return leftOut ("imported", read.getErrorMessage ());
        juce::MemoryInputStream in (bytes.getData (), bytes.getDataSize (), false);
        juce::String text;
        if (! PresetFile::readText (in, text))
            return leftOut ("imported", "It is too large to be a preset.");
        if (! PresetFile::isPresetText (text))
            return leftOut ("imported", "It is not a preset file.");

        zipImport.presetText = text;
        return;
    }

    // the card's file system ignores letter case
    const auto storedPath = parts.joinIntoString ("/").toLowerCase ();
    if (storedPaths.contains (storedPath))
        return leftOut ("unpacked", "The archive holds another entry of that name, which was taken instead.");
    storedPaths.add (storedPath);

    // a damaged sample is never offered to replace a card file
    if (const auto check = readCheckedEntry (zipImport, entryIndex, nullptr); check.failed ())
        return leftOut ("unpacked", check.getErrorMessage ());

    ZipImport::Sample sample { entryIndex, storedName, target, TargetState::missing };
    juce::String reason;
    // Only the states missing and different are kept for unpackZip. A blocked sample ends as a
    // note, an identical one is dropped without one because there is nothing to do for it.
    sample.state = getTargetState (zipImport, sample, reason);
    if (sample.state == TargetState::blocked)
        return leftOut ("unpacked", reason);
    if (sample.state != TargetState::identical)
        zipImport.samples.push_back (sample);
}

// Fills 'reason' only when it returns blocked. Writes nothing, so readZip can call it before the
// user is asked and unpackZip again just before writing.
PresetImportExport::TargetState PresetImportExport::getTargetState (ZipImport& zipImport, const ZipImport::Sample& sample, juce::String& reason)
{
    // Every folder on the way that exists must be a folder, never a link that could lead
    // anywhere.
    for (auto folder = sample.target.getParentDirectory (); folder.isAChildOf (zipImport.rootFolder); folder = folder.getParentDirectory ())
    {
        if (const auto kind = FileStat::of (folder, false).kind; kind != FileStat::Kind::missing && kind != FileStat::Kind::directory)
        {
            reason = "A link or a file stands in the card folder where one of its folders should be.";
            return TargetState::blocked;
        }
    }

    switch (FileStat::of (sample.target, false).kind)
    {
        case FileStat::Kind::missing:
            return TargetState::missing;
        case FileStat::Kind::directory:
            reason = "A folder of that name is in the card folder.";
            return TargetState::blocked;
        case FileStat::Kind::symlink:
        case FileStat::Kind::other:
            reason = "A link or a special file of that name is in the card folder.";
            return TargetState::blocked;
        case FileStat::Kind::regular:
            break;
    }

    FileStat existing;
    auto existingIn = FileStat::openRegularFile (sample.target, &existing);
    std::unique_ptr<juce::InputStream> entryIn (zipImport.zip->createStreamForEntry (sample.entryIndex));
    const auto* entry = zipImport.zip->getEntry (sample.entryIndex);
    // The sizes are compared first, so a file of 1000 bytes against an entry of 1200 is settled
    // without reading either. If one of the two cannot be opened the answer is different, so the
    // file is replaced only when the caller chose to replace.
    if (existingIn != nullptr && entryIn != nullptr && existing.size == entry->uncompressedSize && haveSameContent (*existingIn, *entryIn))
        return TargetState::identical;
    return TargetState::different;
}

// The verdict is known only after the last block, when 'out' may already hold data. Callers must
// discard what was written unless the result is ok. With no 'out' this is a pure check, as
// readEntry uses it for samples.
juce::Result PresetImportExport::readCheckedEntry (ZipImport& zipImport, int entryIndex, juce::OutputStream* out)
{
    const auto* entry = zipImport.zip->getEntry (entryIndex);
    const auto storedChecksum = zipImport.checksums->getStoredChecksum (entryIndex, entry->filename);
    std::unique_ptr<juce::InputStream> in (zipImport.zip->createStreamForEntry (entryIndex));
    if (in == nullptr || ! storedChecksum.has_value ())
        return juce::Result::fail ("It cannot be read.");

    constexpr int blockSize = 65536;
    juce::HeapBlock<char> block (blockSize);
    juce::uint32 checksum = 0;
    juce::int64 total = 0;
    for (;;)
    {
        const auto read = in->read (block, blockSize);
        if (read <= 0)
            break;
        checksum = ZipChecksums::update (checksum, block, (size_t) read);
        total += read;
        // Leaves before the write, so 'out' never gets more than the declared size. For an entry
        // declared as 70000 bytes, a first block of 65536 is written; a second full block brings
        // the total to 131072, is not written, and the size test below fails.
        if (total > entry->uncompressedSize)
            break;
        if (out != nullptr && ! out->write (block, (size_t) read))
            return juce::Result::fail ("It could not be unpacked into the card folder.");
    }

    // The size test also catches data that ends early, and data that ran over and left the loop
    // above.
    if (total != entry->uncompressedSize || checksum != *storedChecksum)
        return juce::Result::fail ("It is damaged: its data does not match the checksum the archive holds for it.");
    return juce::Result::ok ();
}

juce::Result PresetImportExport::unpackSample (ZipImport& zipImport, const ZipImport::Sample& sample)
{
    const auto folder = sample.target.getParentDirectory ();
    if (! folder.createDirectory ())
        return juce::Result::fail ("Its folder could not be made in the card folder.");

    // a damaged entry never replaces the target, and nothing of it stays behind
    const auto notUnpacked = juce::Result::fail ("It could not be unpacked into the card folder.");
    // Starts as a failure, so a writer that could not be opened needs no branch of its own.
    auto unpacked = notUnpacked;
    {
        // The writer lives in its own scope so that it is gone before removeEmptyFolders runs; a
        // temporary file beside the target would make the folder count as not empty.
        SafeFileWriter writer (sample.target);
        if (writer.isOk ())
            unpacked = readCheckedEntry (zipImport, sample.entryIndex, &writer.getStream ());
        // Commit is reached only when the size and the checksum were right, so the file in the
        // card folder is not replaced by data that failed the check.
        if (unpacked.wasOk () && writer.commit ().failed ())
            unpacked = notUnpacked;
    }

    if (unpacked.failed ())
        removeEmptyFolders (folder, zipImport.rootFolder);
    return unpacked;
}

PresetImportExport::Report PresetImportExport::unpackZip (ZipImport& zipImport, DifferentFiles differentFiles)
{
    Report report;
    report.result = zipImport.result;
    if (zipImport.result.failed ())
        return report;
    // The notes from readZip come first, followed by those of this step, so the user gets one list
    // for the whole import.
    report.notes = zipImport.notes;

    // The card may have changed while the user was asked: each target is looked at again.
    for (const auto& sample : zipImport.samples)
    {
        const auto leftOut = [&report, &sample] (const juce::String& reason)
        { report.notes.add (quoted (sample.storedName) + " was not unpacked. " + reason); };

        juce::String reason;
        const auto state = getTargetState (zipImport, sample, reason);
        if (state == TargetState::identical)
            continue;
        // The order of the branches decides: a different file is noted and kept under
        // DifferentFiles::keep, while under replace it falls through to unpackSample, as a missing
        // one does under either choice.
        if (state == TargetState::blocked)
            leftOut (reason);
        else if (state == TargetState::different && differentFiles == DifferentFiles::keep)
            leftOut ("A different file of that name is in the card folder, which was kept.");
        else if (const auto result = unpackSample (zipImport, sample); result.failed ())
            leftOut (result.getErrorMessage ());
    }

    // the samples are in place before the zones name them
    if (zipImport.presetText.has_value ())
        applyPreset (*zipImport.presetText);
    // The result stays ok even when samples were left out or failed; those appear only in the
    // notes, and the preset is applied all the same.
    return report;
}
