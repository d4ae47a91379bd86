/*
 * Drags and drops files onto the file view and runs its stereo conversions, then checks the
 * messages shown and the files written. Sources are written to a temporary desktop folder or to
 * the view's own folder, and the view's handlers are called directly, without a window. Message
 * boxes do not open but wait in the rig, where a test takes and answers them, so what has happened
 * before an answer can be checked. Outputs are read back from disk, often against bytes or text
 * kept from before.
 */
#include "FileViewRig.h"

#include "audio/AudioFixtures.h"

namespace
{
    juce::StringArray pathsOf (std::initializer_list<juce::File> files)
    {
        juce::StringArray paths;
        for (const auto& file : files)
            paths.add (file.getFullPathName ());
        return paths;
    }

    // An audio file of the format its extension names (WAV, AIFF or FLAC).
    bool writeAudio (const juce::File& file, int numChannels, int bitsPerSample = 16, double sampleRate = 44100.0)
    {
        // Lets a test write into a subfolder that does not exist yet.
        file.getParentDirectory ().createDirectory ();
        const auto extension = file.getFileExtension ().toLowerCase ();
        // The prefix ".aif" covers both .aif and .aiff. Any other extension than .flac falls
        // through to WAV, as does none at all.
        const auto kind = extension.startsWith (".aif") ? test::AudioKind::aiff
                        : extension == ".flac"          ? test::AudioKind::flac
                                                        : test::AudioKind::wav;
        // Channels get different levels, 0.1 for the first, 0.2 for the second and so on, so that
        // left and right can be told apart after a split. Even six channels end at 0.6, short of
        // clipping.
        std::vector<float> levels;
        for (int channel = 0; channel < numChannels; ++channel)
            levels.push_back (0.1f * (float) (channel + 1));
        return test::writeAudioFile (file, kind, test::constantChannels (levels, 500), sampleRate, bitsPerSample);
    }

    juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // A drag over the view and a drop, as the framework delivers them.
    void dragAndDrop (test::FileViewRig& rig, const juce::StringArray& paths)
    {
        // No peer is involved, so no posted call has to be run: when this returns, the files are
        // written or a box is waiting in the rig.
        rig.view->fileDragEnter (paths, 10, 10);
        rig.view->fileDragMove (paths, 20, 20);
        rig.view->filesDropped (paths, 20, 20);
    }
}

TEST (FileViewDrop, MessagesWhileDragging)
{
    test::FileViewRig rig;
    test::TempFolder desktop;
    rig.start ();

    struct Case { juce::StringArray files; const char* message; bool supported; };
    // None of these files exist, so the messages rest on the names alone. Case does not matter in
    // an extension (b.AIFF counts), a name without one is unsupported, and a single bad file gets
    // another text than a bad one among several.
    const Case cases[] {
        { pathsOf ({ desktop / "notes.txt" }), "Unsupported file type", false },
        { pathsOf ({ desktop / "a.wav", desktop / "notes.txt" }), "One, or more, unsupported file types", false },
        { pathsOf ({ desktop / "a.aif", desktop / "b.AIFF", desktop / "c.flac" }), "3 files to copy", true },
        { pathsOf ({ desktop / "a.wav" }), "1 files to copy", true },
        { pathsOf ({ desktop / "no-extension" }), "Unsupported file type", false },
    };
    for (const auto& c : cases)
    {
        rig.view->fileDragEnter (c.files, 10, 10);
        // Unsupported files are counted too.
        EXPECT_EQ (rig.view->getDraggingFilesCount (), c.files.size ());
        EXPECT_EQ (rig.view->getDropMessage (), c.message);
        EXPECT_EQ (rig.view->areDraggedFilesSupported (), c.supported) << c.message;
        // Moving on with the same files must leave the message from the enter as it is.
        rig.view->fileDragMove (c.files, 20, 20);
        EXPECT_EQ (rig.view->getDropMessage (), c.message);
        rig.view->fileDragExit (c.files);
        EXPECT_EQ (rig.view->getDraggingFilesCount (), 0);
        EXPECT_EQ (rig.view->getDropMessage (), "");
    }
    // The view accepts any drag, even an empty list, which is what lets it show a message for
    // files it will turn down.
    EXPECT_TRUE (rig.view->isInterestedInFileDrag ({}));
}

TEST (FileViewDrop, OverlayIsDrawnOnlyDuringADrag)
{
    test::FileViewRig rig;
    rig.start ();

    // Paints the whole view into a fresh image on each call, so nothing of an earlier state can
    // shine through.
    const auto pixelAt = [&rig] (int x, int y)
    {
        juce::Image image (juce::Image::ARGB, rig.view->getWidth (), rig.view->getHeight (), true);
        juce::Graphics g (image);
        rig.view->paintEntireComponent (g, false);
        return image.getPixelAt (x, y);
    };
    // The bottom edge of a rectangle is just outside it, so 3 up and 2 to the right gives a point
    // inside the list's lower left corner. The folder is empty and its one row is at the top, so
    // no text lies there.
    const auto listPoint = rig.view->getListBox ().getBounds ().getBottomLeft () + juce::Point<int> (2, -3);
    const auto before = pixelAt (listPoint.x, listPoint.y);

    // An unsupported file is used on purpose: the overlay appears for it as well.
    rig.view->fileDragEnter ({ "/desktop/notes.txt" }, 10, 10);
    const auto during = pixelAt (listPoint.x, listPoint.y);
    EXPECT_NE (during, before);
    EXPECT_GT (during.getBrightness (), 0.6f);

    rig.view->fileDragExit ({});
    EXPECT_EQ (pixelAt (listPoint.x, listPoint.y), before);
}

TEST (FileViewDrop, UnsupportedDropsCopyNothing)
{
    test::FileViewRig rig;
    test::TempFolder desktop;
    ASSERT_TRUE (writeAudio (desktop / "a.wav", 1));
    ASSERT_TRUE ((desktop / "notes.txt").replaceWithText ("text"));
    rig.start ();

    dragAndDrop (rig, pathsOf ({ desktop / "notes.txt" }));
    // a.wav alone would be copied; the text file beside it stops the whole drop.
    dragAndDrop (rig, pathsOf ({ desktop / "a.wav", desktop / "notes.txt" }));
    // Folders are counted along with files, so leftovers of any kind would show up here.
    EXPECT_EQ (rig.getFolder ().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // The refusal needs no box, as the view has already given its message during the drag.
    EXPECT_TRUE (rig.boxes.empty ());
    EXPECT_EQ (rig.view->getDraggingFilesCount (), 0);
}

TEST (FileViewDrop, DroppedFilesBecomeWavFilesTheModulePlays)
{
    test::FileViewRig rig;
    test::TempFolder desktop;
    struct Case { const char* source; int bits; bool isFloat; int channels; double rate; int writtenBits; int writtenChannels; };
    // Integer depths up to 24 bits are kept, while 32 bits become 24, from float and from integer
    // alike. More than two channels are cut to two, so six.wav comes out as stereo. The sample
    // rate passes through unchanged, even 22050 and 96000.
    const Case cases[] {
        { "eight.wav", 8, false, 1, 22050.0, 8, 1 },
        { "sixteen.aif", 16, false, 2, 44100.0, 16, 2 },
        { "twentyfour.wav", 24, false, 1, 96000.0, 24, 1 },
        { "float.wav", 32, true, 2, 48000.0, 24, 2 },
        { "int32.wav", 32, false, 1, 48000.0, 24, 1 },
        { "six.wav", 16, false, 6, 44100.0, 16, 2 },
    };

    juce::StringArray paths;
    for (const auto& c : cases)
    {
        const auto source = desktop / c.source;
        // writeAudio at 32 bits gives a float WAV, as the float.wav row relies on, so the integer
        // one is written by a helper of its own.
        if (c.bits == 32 && ! c.isFloat)
            ASSERT_TRUE (test::writePcmWav (source, { std::vector<juce::int32> (400, 1 << 20) }, (int) c.rate, 32));
        else
            ASSERT_TRUE (writeAudio (source, c.channels, c.bits, c.rate));
        // Checks that the sources really have the depth and type of the table; otherwise a
        // conversion could seem to work on a file that never needed it.
        ASSERT_EQ (test::readBack (source).bitsPerSample, c.bits) << c.source;
        ASSERT_EQ (test::readBack (source).isFloat, c.isFloat) << c.source;
        paths.add (source.getFullPathName ());
    }
    rig.start ();

    dragAndDrop (rig, paths);
    EXPECT_TRUE (rig.boxes.empty ());

    for (const auto& c : cases)
    {
        // The output keeps the base name and takes the extension .wav, so sixteen.aif becomes
        // sixteen.wav.
        const auto written = rig / (juce::File (c.source).getFileNameWithoutExtension () + ".wav");
        const auto result = test::readBack (written);
        ASSERT_TRUE (result.opened) << written.getFullPathName ();
        EXPECT_EQ (result.formatName, "WAV file");
        EXPECT_EQ (result.bitsPerSample, c.writtenBits) << c.source;
        EXPECT_FALSE (result.isFloat) << c.source;
        EXPECT_EQ (result.numChannels, c.writtenChannels) << c.source;
        EXPECT_EQ (result.sampleRate, c.rate) << c.source;
    }
    // the sources stay as they were
    EXPECT_EQ (test::readBack (desktop / "float.wav").bitsPerSample, 32);
}

TEST (FileViewDrop, FilesOfTheCurrentFolderAreSkippedSilently)
{
    test::FileViewRig rig;
    ASSERT_TRUE (writeAudio (rig / "here.aif", 1));
    rig.start ();

    // The message counts the files dragged, not those that will be copied, so it says 1 although
    // the drop then skips the file.
    rig.view->fileDragEnter (pathsOf ({ rig / "here.aif" }), 0, 0);
    EXPECT_EQ (rig.view->getDropMessage (), "1 files to copy");
    rig.view->filesDropped (pathsOf ({ rig / "here.aif" }), 0, 0);
    // here.aif would have been converted to here.wav, so its absence shows that the file was
    // skipped.
    EXPECT_FALSE ((rig / "here.wav").exists ());
    EXPECT_TRUE (rig.boxes.empty ());
}

TEST (FileViewDrop, AnExistingFileIsReplacedOnlyAfterAskingAndAFailureKeepsIt)
{
    test::FileViewRig rig;
    test::TempFolder desktop;
    ASSERT_TRUE (writeAudio (rig / "loop.wav", 1, 16));
    const auto original = contentOf (rig / "loop.wav");
    ASSERT_TRUE (writeAudio (desktop / "loop.aif", 2, 24));
    // create () also makes the folder "broken". The file there has the same base name as the good
    // source, so it aims at the existing loop.wav too.
    ASSERT_TRUE ((desktop / "broken/loop.aif").create ().wasOk ());
    ASSERT_TRUE ((desktop / "broken/loop.aif").replaceWithText ("not audio at all"));
    rig.start ();

    // an unreadable source fails before anything is asked or written
    dragAndDrop (rig, pathsOf ({ desktop / "broken/loop.aif" }));
    auto box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "Conversion Failed");
    EXPECT_EQ (box.getMessage (), "Failure to create reader");
    // loop.wav exists, and still no question came first: the source is opened before the target is
    // looked at.
    EXPECT_EQ (contentOf (rig / "loop.wav"), original);

    // NO keeps the existing file
    dragAndDrop (rig, pathsOf ({ desktop / "loop.aif" }));
    box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "REPLACE FILE");
    EXPECT_TRUE (box.getMessage ().contains ("'loop.wav'")) << box.getMessage ();
    EXPECT_EQ (box.getButtons ().joinIntoString (","), "YES,NO");
    // The buttons are numbered as the framework does it for two of them: YES gives 1 and NO, the
    // last, gives 0.
    box.answer (0);
    EXPECT_EQ (contentOf (rig / "loop.wav"), original);
    EXPECT_TRUE (rig.boxes.empty ());

    // YES replaces it, and the files after it are copied too
    ASSERT_TRUE (writeAudio (desktop / "next.flac", 1));
    dragAndDrop (rig, pathsOf ({ desktop / "loop.aif", desktop / "next.flac" }));
    // The files are handled one after another, so next.flac waits for as long as the question
    // about loop.wav is open.
    EXPECT_FALSE ((rig / "next.wav").exists ());
    rig.answer ("YES");
    // Two channels at 24 bits are those of the dropped loop.aif; the file that was there had one
    // channel at 16.
    EXPECT_EQ (test::readBack (rig / "loop.wav").numChannels, 2);
    EXPECT_EQ (test::readBack (rig / "loop.wav").bitsPerSample, 24);
    EXPECT_TRUE (test::readBack (rig / "next.wav").opened);
    EXPECT_TRUE (rig.boxes.empty ());
}

TEST (FileViewDrop, AFailedWriteLeavesTheExistingFileAndGoesOn)
{
    test::FileViewRig rig;
    test::TempFolder desktop;
    ASSERT_TRUE (writeAudio (desktop / "pad.aif", 1));
    ASSERT_TRUE (writeAudio (desktop / "kick.aif", 1));
    // a folder named like the target cannot be replaced by a file
    ASSERT_TRUE ((rig / "pad.wav").createDirectory ());
    // With a file inside, the folder is not empty, so a replacement that removed it would be
    // noticed.
    ASSERT_TRUE ((rig / "pad.wav/inside.txt").replaceWithText ("keep"));
    rig.start ();

    dragAndDrop (rig, pathsOf ({ desktop / "pad.aif", desktop / "kick.aif" }));
    // A folder of the target's name counts as existing, so the question comes before the write is
    // tried.
    rig.answer ("YES");
    const auto box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "Conversion Failed");
    EXPECT_EQ (box.getMessage (), "Failure to write new file");
    EXPECT_EQ ((rig / "pad.wav/inside.txt").loadFileAsString (), "keep");
    // The failure of pad.aif does not end the drop: kick.aif, which comes after it, is still
    // converted.
    EXPECT_TRUE (test::readBack (rig / "kick.wav").opened);
}

TEST (FileViewStereoConvert, ToMonoAndSplitWriteBesideTheSource)
{
    test::FileViewRig rig;
    ASSERT_TRUE (writeAudio (rig / "pad.wav", 2, 24, 48000.0));
    const auto source = contentOf (rig / "pad.wav");
    // Adds the entry to the scan tree. Writing the file does not list it, and the menu offers
    // Stereo Convert for an entry with two channels.
    rig.addWav ("pad.wav", 2);
    rig.start ();

    const auto menu = rig.view->createContextMenu (rig.findRow ("pad.wav"));
    ASSERT_TRUE (test::runMenuItem (menu, "To Mono"));
    ASSERT_TRUE (test::runMenuItem (menu, "Split"));
    EXPECT_TRUE (rig.boxes.empty ());

    for (const auto* name : { "pad-mono.wav", "pad-L.wav", "pad-R.wav" })
    {
        const auto written = test::readBack (rig / name);
        ASSERT_TRUE (written.opened) << name;
        EXPECT_EQ (written.numChannels, 1) << name;
        EXPECT_EQ (written.bitsPerSample, 24) << name;
        EXPECT_EQ (written.sampleRate, 48000.0) << name;
    }
    // writeAudio gave the left channel 0.1 and the right 0.2. The level is constant, so any sample
    // would do, and the tolerance leaves room for rounding to whole steps.
    EXPECT_NEAR (test::readBack (rig / "pad-L.wav").samples.getSample (0, 10), 0.1f, 1.0e-4f);
    EXPECT_NEAR (test::readBack (rig / "pad-R.wav").samples.getSample (0, 10), 0.2f, 1.0e-4f);
    EXPECT_EQ (contentOf (rig / "pad.wav"), source);
}

TEST (FileViewStereoConvert, ExistingOutputsAreReplacedOnlyAfterAskingAndFailuresAreShown)
{
    test::FileViewRig rig;
    ASSERT_TRUE (writeAudio (rig / "pad.wav", 2));
    ASSERT_TRUE ((rig / "pad-L.wav").replaceWithText ("old left"));
    ASSERT_TRUE ((rig / "pad-mono.wav").replaceWithText ("old mono"));
    rig.start ();

    // Called with a path rather than through the menu, so the file needs no entry in the scan
    // tree.
    rig.view->splitStereoFile ((rig / "pad.wav").getFullPathName ());
    auto box = rig.takeBox ();
    // Just pad-L.wav exists at this point, so the title is in the singular; further down both
    // outputs exist and it says FILES.
    EXPECT_EQ (box.getTitle (), "REPLACE FILE");
    EXPECT_TRUE (box.getMessage ().contains ("'pad-L.wav'")) << box.getMessage ();
    box.answer (0);
    EXPECT_EQ ((rig / "pad-L.wav").loadFileAsString (), "old left");
    // NO calls off the whole split, including the right half, which had nothing to replace.
    EXPECT_FALSE ((rig / "pad-R.wav").exists ());

    // a split that cannot write its second file replaces neither
    ASSERT_TRUE ((rig / "pad-R.wav").createDirectory ());
    rig.view->splitStereoFile ((rig / "pad.wav").getFullPathName ());
    box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "REPLACE FILES");
    box.answer (1);
    box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "Conversion Failed");
    EXPECT_EQ (box.getMessage (), "Failure to write new file");
    // The left half could have been written, but the pair goes in together or not at all, so a
    // failure never leaves a new left beside an old right.
    EXPECT_EQ ((rig / "pad-L.wav").loadFileAsString (), "old left");

    rig.view->convertToMono ((rig / "pad.wav").getFullPathName ());
    rig.answer ("YES");
    EXPECT_EQ (test::readBack (rig / "pad-mono.wav").numChannels, 1);

    // a source that is not two-channel after all (the scan is out of date)
    ASSERT_TRUE (writeAudio (rig / "mono.wav", 1));
    // The channels are counted in the file itself, so a one-channel source ends in a failure box
    // instead of a needless copy.
    rig.view->convertToMono ((rig / "mono.wav").getFullPathName ());
    box = rig.takeBox ();
    EXPECT_EQ (box.getTitle (), "Conversion Failed");
    EXPECT_FALSE ((rig / "mono-mono.wav").exists ());
}
