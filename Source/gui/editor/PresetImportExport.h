#pragma once

#include "app/AppProperties.h"
#include "utility/ZipChecksums.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <vector>

// Moves the edited preset in and out of the card, for the editor's Import and Export menus:
// "Settings Only" as one preset file, "Settings and Samples" as a zip archive holding the preset
// and the sample files its zones play. Knows nothing of the choosers: the editor hands over what
// a chooser returned.
//
// Import changes the "edit" preset only and keeps its number, so the editor shows the import as
// unsaved edits and SAVE writes it into the loaded slot. Export writes a copy of "edit": the
// edited preset is never renumbered by the name it is exported to.
//
// The archive: the preset first, stored under the archive's own name with ".yml" (Kit.zip holds
// Kit.yml), then each distinct loaded sample once, in the order of their full paths without
// regard to letter case, stored under its path relative to the card folder ("/" between
// folders), so samples in folders come back where they were; deflated at level 9.
//
// Reading an archive: the preset is read from the entry's stream (never unpacked), with the
// preset file's size limit; the first entry that really is a preset is taken. An entry is never
// unpacked when its name is absolute, has a drive letter, or steps out of its folder (".." once
// backslashes count as "/"), when it is a symbolic link, when a link or a file stands where one
// of its folders should be, or when it is a card setup file; macOS resource forks ("__MACOSX/",
// "._") and the desktop's own files are passed over. A different file already in the card folder
// is only replaced when the caller says so; an identical one is left as it is. Every entry is
// checked against the CRC-32 and the size the archive stores for it while it is read: a damaged
// entry is named in the notes and nothing of it is imported or unpacked.
//
// Everything is written through a temporary file beside its target that replaces the target
// only once complete: no temporary folder is made and none is left behind, a failed write leaves
// the old file, and an existing archive is replaced as a whole. Message thread only.
class PresetImportExport
{
public:
    // Binds to the application's trees: "App" under "PersistentRoot" (the card folder and the
    // import/export folder), the "edit" preset and the "SampleManager" tree under "RuntimeRoot".
    explicit PresetImportExport (juce::ValueTree rootTree);
    // The same with the three trees given: "App", the "edit" preset and "SampleManager".
    PresetImportExport (juce::ValueTree appTree, juce::ValueTree editPresetTree, juce::ValueTree sampleManagerTree);

    // The result of an operation and what it left out, one line for the user each.
    struct Report
    {
        juce::Result result { juce::Result::ok () };
        juce::StringArray notes;
    };

    // The folder every chooser starts in.
    juce::File getImportExportFolder () const;

    // The one local file a closed chooser returned; nothing when the user cancelled. The file's
    // folder becomes the import/export folder.
    std::optional<juce::File> takeChosenFile (const juce::Array<juce::URL>& chooserResults);

    // The archive to write for a chosen name: "Kit" becomes "Kit.zip", a name with any
    // extension ("Kit.bin") stays as it is.
    static juce::File withZipExtension (const juce::File& chosenFile);

    // "Settings Only": the preset of a preset file into "edit". A file that cannot be read or is
    // no preset text fails and changes nothing.
    juce::Result importPresetFile (const juce::File& presetFile);
    // "Settings Only": "edit" into a file of exactly the chosen name.
    juce::Result exportPresetFile (const juce::File& presetFile);

    // "Settings and Samples": the archive described above. Samples that are not loaded are left
    // out without notice, samples that lie outside the card folder with a note.
    Report exportZip (const juce::File& zipFile);

    // "Settings and Samples" import, in two steps, so that the user can be asked about the files
    // in the way in between. The archive stays open until the object goes.
    class ZipImport
    {
    public:
        ~ZipImport ();

        // Failed when the file is no readable archive or holds nothing; nothing can be unpacked.
        const juce::Result& getResult () const noexcept { return result; }
        // The stored names of the samples whose file in the card folder differs from them.
        juce::StringArray getDifferentFiles () const;
        bool hasPreset () const noexcept { return presetText.has_value (); }

    private:
        friend class PresetImportExport;

        enum class TargetState
        {
            missing,
            identical,
            different,
            blocked
        };

        struct Sample
        {
            int entryIndex = 0;
            juce::String storedName;
            juce::File target;
            TargetState state = TargetState::missing;
        };

        ZipImport () = default;

        juce::Result result { juce::Result::ok () };
        std::unique_ptr<juce::ZipFile> zip;
        std::unique_ptr<ZipChecksums> checksums;
        juce::File rootFolder;
        std::optional<juce::String> presetText;
        std::vector<Sample> samples;
        juce::StringArray notes;
    };

    enum class DifferentFiles
    {
        replace,
        keep
    };

    // Step one: opens the archive and sorts its entries (nothing is written).
    std::unique_ptr<ZipImport> readZip (const juce::File& zipFile);
    // Step two: unpacks the samples into the card folder (different files replaced or kept, as
    // said), then puts the preset into "edit". A failed sample is noted and the rest go on.
    Report unpackZip (ZipImport& zipImport, DifferentFiles differentFiles);

private:
    using TargetState = ZipImport::TargetState;

    juce::File getCardFolder () const;
    void applyPreset (const juce::String& text);
    void readEntry (ZipImport& zipImport, int entryIndex, juce::StringArray& storedPaths);
    static TargetState getTargetState (ZipImport& zipImport, const ZipImport::Sample& sample, juce::String& reason);
    static juce::Result unpackSample (ZipImport& zipImport, const ZipImport::Sample& sample);
    // Reads the whole entry, into 'out' when one is given: fails when it cannot be read, or when
    // its bytes differ from the size or the CRC-32 the archive stores for it.
    static juce::Result readCheckedEntry (ZipImport& zipImport, int entryIndex, juce::OutputStream* out);

    AppProperties appProperties;
    juce::ValueTree editPreset;
    juce::ValueTree sampleManagerTree;
};
