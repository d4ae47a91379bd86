#pragma once

// A card in a temporary folder with the trees the validator works with: "Root" with
// "RuntimeRoot", its "SystemServices" (holding an AudioManager) and the scanner's
// "DirectoryData", whose root "Folder" tree is filled from the card by scanInto().

#include "TestHelpers.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/validator/Assimil8orValidator.h"
#include "assimil8or/validator/FixerEntryProperties.h"
#include "assimil8or/validator/ValidatorResultListProperties.h"
#include "assimil8or/validator/ValidatorResultProperties.h"
#include "audio/AudioManager.h"
#include "file_system/DirectoryDataProperties.h"
#include "file_system/FileProperties.h"
#include "file_system/FolderProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace test
{
    // What one result says, in a form that compares and prints well.
    struct ResultText
    {
        juce::String type;
        juce::String text;
        std::vector<juce::String> fixers;   // "type filename"

        static ResultText of (juce::ValueTree tree)
        {
            ValidatorResultProperties result (tree);
            ResultText view { result.getType (), result.getText (), {} };
            result.forEachFixerEntry ([&view] (juce::ValueTree entry)
            {
                FixerEntryProperties fixer (entry);
                view.fixers.push_back (fixer.getType () + " " + fixer.getFilename ());
                return true;
            });
            return view;
        }
    };

    inline std::vector<ResultText> resultsOf (juce::ValueTree list)
    {
        std::vector<ResultText> results;
        ValidatorResultListProperties (list).forEachValidatorResult ([&results] (juce::ValueTree tree)
        {
            results.push_back (ResultText::of (tree));
            return true;
        });
        return results;
    }

    // A WAV file written byte by byte, so that any header can be made: 'formatTag' 1 is integer
    // PCM, 3 floating point. 'claimedFrames' (when not negative) is what the data chunk's size
    // announces; only 'frames' frames of silence are written.
    inline void writeWavFile (const juce::File& file, int formatTag, int numChannels, int sampleRate, int bitsPerSample,
                              juce::int64 frames, juce::int64 claimedFrames = -1)
    {
        const auto bytesPerFrame = numChannels * bitsPerSample / 8;
        const auto dataBytes = (juce::int64) bytesPerFrame * frames;
        const auto claimedBytes = (juce::int64) bytesPerFrame * (claimedFrames < 0 ? frames : claimedFrames);

        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + claimedBytes));
        out.write ("WAVE", 4);
        writeWavFormatChunk (out, formatTag, numChannels, sampleRate, bitsPerSample);
        out.write ("data", 4);
        out.writeInt ((int) (juce::uint32) claimedBytes);
        out.writeRepeatedByte (0, (size_t) dataBytes);

        ASSERT_TRUE (file.getParentDirectory ().createDirectory ());
        ASSERT_TRUE (file.replaceWithData (out.getData (), out.getDataSize ()));
    }

    // A 16-bit integer WAV of 'frames' frames.
    inline void writeWav (const juce::File& file, int numChannels = 1, juce::int64 frames = 100, int sampleRate = 44100)
    {
        writeWavFile (file, 1, numChannels, sampleRate, 16, frames);
    }

    // Preset text lines in the device's format; 'zones' gives the sample of consecutive zones,
    // eight per channel (an empty name leaves the zone out).
    inline void writePreset (const juce::File& file, const juce::StringArray& zones, const juce::StringArray& extraPresetLines = {})
    {
        juce::StringArray lines { "Preset 1 :", "  Name : test" };
        lines.addArray (extraPresetLines);
        for (int index = 0; index < zones.size (); ++index)
        {
            if (index % 8 == 0)
                lines.add ("  Channel " + juce::String (index / 8 + 1) + " :");
            if (zones[index].isNotEmpty ())
            {
                lines.add ("    Zone " + juce::String (index % 8 + 1) + " :");
                lines.add ("      Sample : " + zones[index]);
            }
        }
        ASSERT_TRUE (file.getParentDirectory ().createDirectory ());
        ASSERT_TRUE (file.replaceWithText (lines.joinIntoString ("\r\n"), false, false, nullptr));
    }

    inline void writeText (const juce::File& file, const juce::String& text = "x")
    {
        ASSERT_TRUE (file.getParentDirectory ().createDirectory ());
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    // The scanned tree of 'folder' as the scanner builds it: full paths as names, folders and
    // files in name order.
    inline void fillFolderTree (juce::ValueTree folderTree, const juce::File& folder)
    {
        auto entries = folder.findChildFiles (juce::File::findFilesAndDirectories, false);
        std::sort (entries.begin (), entries.end (), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFileName () < b.getFileName ();
        });
        for (const auto& entry : entries)
        {
            if (entry.isDirectory ())
            {
                auto child = FolderProperties::create (entry.getFullPathName (), 0, 0);
                fillFolderTree (child, entry);
                folderTree.appendChild (child, nullptr);
            }
            else
            {
                folderTree.appendChild (FileProperties::create (entry.getFullPathName (), 0, 0, 0), nullptr);
            }
        }
    }

    class ValidatorTestCard
    {
    public:
        ValidatorTestCard ()
        {
            runtimeRoot.wrap (root, WrapMode::createIfMissing, ChangeCallbacks::off);
            services.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            services.setAudioManager (&audioManager);
            directoryData.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            directoryData.setRootFolder (card.get ().getFullPathName ());
        }

        // Replaces the scanned tree with the card as it is on disk (message thread).
        void scanInto ()
        {
            auto rootFolder = directoryData.getRootFolderVT ();
            rootFolder.removeAllChildren (nullptr);
            fillFolderTree (rootFolder, card.get ());
        }

        juce::File operator/ (const juce::String& name) const { return card / name; }
        juce::String path (const juce::String& name) const { return (card / name).getFullPathName (); }

        juce::ValueTree getValidatorTree () const { return runtimeRoot.getValueTree ().getChildWithName ("Assimil8orValidator"); }
        juce::ValueTree getResultList () const { return getValidatorTree ().getChildWithName ("VaildatorResultList"); }
        juce::String getScanStatus () const { return getValidatorTree ()["scanStatus"].toString (); }

        TempFolder card;
        AudioManager audioManager { [] (const juce::String&, const juce::String&) {} };
        juce::ValueTree root { "Root" };
        RuntimeRootProperties runtimeRoot;
        SystemServices services { {}, WrapMode::createIfMissing, ChangeCallbacks::off };
        DirectoryDataProperties directoryData;
    };

    // A card with a started validator: the checks can be called directly.
    struct CheckedCard : ValidatorTestCard
    {
        CheckedCard ()
        {
            validator.init (root);
            EXPECT_TRUE (runMessageLoopUntil ([this] { return getScanStatus () == "idle"; }));
        }

        ResultText checkFile (const juce::String& name, Assimil8orValidator::FileSummary* summary = nullptr)
        {
            ValidatorResultProperties result;
            result.update (ValidatorResultProperties::ResultTypeInfo, "File: " + name);
            const auto fileSummary = validator.validateFile (path (name), result.getValueTree ());
            if (summary != nullptr)
                *summary = fileSummary;
            return ResultText::of (result.getValueTree ());
        }

        ResultText checkFolderName (const juce::String& name)
        {
            ValidatorResultProperties result;
            result.update (ValidatorResultProperties::ResultTypeInfo, "Folder: " + name);
            validator.validateFolderName (path (name), result.getValueTree ());
            return ResultText::of (result.getValueTree ());
        }

        Assimil8orValidator validator;
    };

    inline std::ostream& operator<< (std::ostream& stream, const ResultText& result)
    {
        stream << "{" << result.type << ": " << result.text;
        for (const auto& fixer : result.fixers)
            stream << " [" << fixer << "]";
        return stream << "}";
    }

    inline bool operator== (const ResultText& a, const ResultText& b)
    {
        return a.type == b.type && a.text == b.text && a.fixers == b.fixers;
    }
}
