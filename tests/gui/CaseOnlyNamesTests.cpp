// The card's file system ignores letter case: a name equal to another entry's but for the case of
// its letters is that entry's name there. Every way the program names an entry (the validator's
// rename dialog, the file view's New Folder and rename, a dropped file's WAV copy, the copy of a
// located file) counts such a name as taken, while an entry may still change the case of its own
// name.
#include "audio/AudioFixtures.h"
#include "file_system/EntryOperations.h"
#include "gui/file_view/FileViewRig.h"
#include "gui/validator/RenameDialogContent.h"

namespace
{
    bool ignoresCase (const juce::File& folder)
    {
        const auto probe = folder.getChildFile ("case-probe");
        probe.replaceWithText ("x");
        const auto ignores = folder.getChildFile ("CASE-PROBE").exists ();
        probe.deleteFile ();
        return ignores;
    }

    bool writeWav (const juce::File& file)
    {
        file.getParentDirectory ().createDirectory ();
        return test::writeAudioFile (file, test::AudioKind::wav, test::constantChannels ({ 0.1f }, 300), 44100.0, 16);
    }

    bool writeFlac (const juce::File& file)
    {
        file.getParentDirectory ().createDirectory ();
        return test::writeAudioFile (file, test::AudioKind::flac, test::constantChannels ({ 0.2f }, 300), 44100.0, 16);
    }

    // Whether the rename dialog accepts the typed name for the item, and renames it on OK.
    bool renameInDialog (const juce::File& item, const juce::String& typed)
    {
        RenameDialogContent content (item, 47, [] (bool) {});
        content.showMessageBox = [] (const juce::MessageBoxOptions&) {};
        content.getNameField ().setText (typed, true);
        EXPECT_TRUE (test::runPostedCalls ());
        const auto accepted = content.getOkButton ().isEnabled ();
        content.doRename ();
        return accepted;
    }
}

TEST (CaseOnlyNames, EveryNamingPathCountsANameInOtherCaseAsTaken)
{
    struct Case
    {
        const char* path;
        juce::StringArray before;     // entries made first ("/" ending: a folder)
        std::function<void (test::FileViewRig&, const juce::File& elsewhere)> act;
        juce::String after;           // the folder's entries afterwards, sorted ignoring case
        bool refused;                 // a box explained why (or a question was asked)
    };

    const auto typeAndCreate = [] (const char* name)
    {
        return [name] (test::FileViewRig& rig, const juce::File&)
        {
            rig.view->newFolder ();
            rig.answerTextDialog (name, 1);
        };
    };
    const auto fileViewRename = [] (const char* from, const char* to)
    {
        return [from, to] (test::FileViewRig& rig, const juce::File&)
        {
            rig.view->renameFile ((rig / from).getFullPathName ());
            rig.answerTextDialog (to, 1);
        };
    };
    const auto dialogRename = [] (const char* from, const char* to, bool expectAccepted)
    {
        return [from, to, expectAccepted] (test::FileViewRig& rig, const juce::File&)
        {
            EXPECT_EQ (renameInDialog (rig / from, to), expectAccepted) << from << " -> " << to;
        };
    };

    const Case cases[] {
        { "rename dialog, a file's name in capitals", { "kick.wav", "snare.wav" }, dialogRename ("snare.wav", "KICK", false),
          "kick.wav,snare.wav", false },
        { "rename dialog, with the extension", { "kick.wav", "snare.wav" }, dialogRename ("snare.wav", "Kick.WAV", false),
          "kick.wav,snare.wav", false },
        { "rename dialog, a folder's name", { "sub/", "snare.wav" }, dialogRename ("snare.wav", "SUB.wav", true),
          "sub,SUB.wav", false },   // "sub" has no extension: "SUB.wav" is another name
        { "rename dialog, its own name in capitals", { "kick.wav" }, dialogRename ("kick.wav", "KICK", true), "KICK.wav", false },
        { "New Folder beside a folder", { "sub/" }, typeAndCreate ("SUB"), "sub", true },
        { "New Folder beside a file", { "kick.wav" }, typeAndCreate ("Kick.Wav"), "kick.wav", true },
        { "New Folder, a free name", { "sub/" }, typeAndCreate ("sub2"), "sub,sub2", false },
        { "file view rename onto another file", { "kick.wav", "snare.wav" }, fileViewRename ("snare.wav", "KICK.wav"),
          "kick.wav,snare.wav", true },
        { "file view rename onto a folder", { "sub/", "snare.wav" }, fileViewRename ("snare.wav", "Sub"), "snare.wav,sub", true },
        { "file view rename of its own case", { "kick.wav" }, fileViewRename ("kick.wav", "Kick.wav"), "Kick.wav", false },
        { "dropped file beside its name in other case",
          { "DropClap.wav" },
          [] (test::FileViewRig& rig, const juce::File& elsewhere)
          {
              ASSERT_TRUE (writeFlac (elsewhere.getChildFile ("dropclap.flac")));
              juce::StringArray paths;
              paths.add (elsewhere.getChildFile ("dropclap.flac").getFullPathName ());
              rig.view->fileDragEnter (paths, 10, 10);
              rig.view->filesDropped (paths, 10, 10);
              // the question names the entry the card holds, and NO keeps it
              const auto box = rig.takeBox ();
              EXPECT_EQ (box.getTitle (), "REPLACE FILE");
              EXPECT_TRUE (box.getMessage ().contains ("'DropClap.wav'")) << box.getMessage ();
              box.answer (0);
              rig.boxes.push_back ({});   // asked
          },
          "DropClap.wav", true },
        { "located file copied beside its name in other case",
          { "HAT.wav" },
          [] (test::FileViewRig& rig, const juce::File& elsewhere)
          {
              ASSERT_TRUE (writeWav (elsewhere.getChildFile ("hat.wav")));
              const auto result = EntryOperations::copyToNewFile (elsewhere.getChildFile ("hat.wav"), rig / "hat.wav");
              EXPECT_TRUE (result.failed ());
              EXPECT_TRUE (result.getErrorMessage ().contains ("already exists")) << result.getErrorMessage ();
              rig.boxes.push_back ({});   // refused
          },
          "HAT.wav", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        test::FileViewRig rig;
        if (ignoresCase (rig.getFolder ()))
            GTEST_SKIP () << "the temporary folder's file system ignores case";
        test::TempFolder elsewhere;
        for (const auto& entry : c.before)
        {
            if (entry.endsWithChar ('/'))
                ASSERT_TRUE ((rig / entry.dropLastCharacters (1)).createDirectory ());
            else
                ASSERT_TRUE (writeWav (rig / entry));
        }
        rig.start ();

        c.act (rig, elsewhere.get ());
        EXPECT_EQ (test::listFolder (rig.getFolder ()), c.after);
        EXPECT_EQ (! rig.boxes.empty (), c.refused);
    }
}
