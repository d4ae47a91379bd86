/*
 * Drives SampleManager through the property trees alone. Writing a file name into a zone makes the
 * manager load that file from the card folder and publish status, format and buffer in the sample
 * tree of the same channel and zone, all before the write returns. Zones that name the same file
 * share one cache entry. A completed root scan makes the manager read the files again, but through
 * a posted call, so those tests must run the message loop before they look at the result.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "audio/ApplicationTrees.h"
#include "audio/AudioFixtures.h"
#include "audio/SampleManager.h"

#include <thread>

namespace
{
    // Gives each test its own trees and card folder with an initialised manager. The helpers
    // address a zone and its sample by the same channel and zone index, both counted from 0 to 7.
    class SampleManagerTest : public ::testing::Test
    {
    protected:
        SampleManagerTest ()
        {
            sampleManager.init (trees.root);
        }

        // A 16-bit WAV of 'numSamples' frames in the card folder.
        juce::File writeWav (const juce::String& name, int numChannels, int numSamples, float value = 0.25f)
        {
            // The name may hold a sub-folder or "..", so the parent folder is made first. Writing
            // a name again replaces the file, which the tests use to tell cached samples from a
            // fresh read.
            const auto file = trees.folder.get ().getChildFile (name);
            file.getParentDirectory ().createDirectory ();
            EXPECT_TRUE (test::writeAudioFile (file, test::AudioKind::wav,
                                               test::constantChannels (std::vector<float> ((size_t) numChannels, value), numSamples)));
            return file;
        }

        ZoneProperties zone (int channel, int zoneIndex)
        {
            return ZoneProperties (trees.getZoneTree (channel, zoneIndex), WrapMode::existingOnly);
        }

        // The wrapper is a temporary, but the name lands in the shared zone tree, where the
        // manager sees the change. An empty name clears the zone.
        void setSample (int channel, int zoneIndex, const juce::String& name) { zone (channel, zoneIndex).setSample (name); }

        // The wrapper reads the tree on every call and is no snapshot: one fetched before a change
        // shows the new values after it.
        SampleProperties sample (int channel, int zoneIndex)
        {
            return SampleProperties (trees.getSampleTree (channel, zoneIndex), WrapMode::existingOnly, ChangeCallbacks::off);
        }

        // Must stay declared before the manager: members are destroyed in reverse order, so the
        // trees outlive the manager that works on them.
        test::ApplicationTrees trees;
        SampleManager sampleManager;
    };
}

TEST_F (SampleManagerTest, InitCreatesTheSampleTreesAndLoadsNothing)
{
    SampleManagerProperties samples (trees.getRuntimeRootTree (), WrapMode::existingOnly);
    ASSERT_EQ (samples.getValueTree ().getParent (), trees.getRuntimeRootTree ());
    // 8 channels of 8 zones each.
    EXPECT_EQ (samples.getValueTree ().getNumChildren (), 64);
    for (int index = 0; index < 64; ++index)
        EXPECT_EQ (SampleProperties (samples.getValueTree ().getChild (index), WrapMode::existingOnly, ChangeCallbacks::off).getStatus (),
                   SampleStatus::uninitialized);
}

// The frame counts tell where the samples came from: 1000 is the first version of the file, still
// in the cache, and 500 is the version written over it later.
TEST_F (SampleManagerTest, ZonesNamingOneFileShareOneEntry)
{
    writeWav ("a.wav", 2, 1000);
    setSample (0, 0, "a.wav");
    auto first = sample (0, 0);
    EXPECT_EQ (first.getName (), "a.wav");
    EXPECT_EQ (first.getStatus (), SampleStatus::loaded);
    EXPECT_EQ (first.getNumChannels (), 2);
    EXPECT_EQ (first.getLengthInSamples (), 1000);
    EXPECT_EQ (first.getBitsPerSample (), 16);
    EXPECT_EQ (first.getSampleRate (), 44100.0);
    ASSERT_NE (first.getAudioBufferPtr (), nullptr);
    EXPECT_EQ (first.getAudioBufferPtr ()->getNumSamples (), 1000);
    EXPECT_FLOAT_EQ (first.getAudioBufferPtr ()->getSample (1, 500), 0.25f);

    // the file is read once: a second zone gets the cached samples even after the file changed
    writeWav ("a.wav", 2, 500);
    setSample (3, 7, "a.wav");
    // Comparing the pointers shows that both zones use the same buffer, not two equal copies.
    EXPECT_EQ (sample (3, 7).getAudioBufferPtr (), first.getAudioBufferPtr ());
    EXPECT_EQ (sample (3, 7).getLengthInSamples (), 1000);

    // clearing one zone keeps the entry, clearing the second erases it
    setSample (0, 0, "");
    EXPECT_EQ (first.getStatus (), SampleStatus::uninitialized);
    EXPECT_EQ (first.getAudioBufferPtr (), nullptr);
    EXPECT_EQ (first.getName (), "");
    EXPECT_EQ (first.getLengthInSamples (), 0);
    // Zone (3, 7) still holds the entry, so this third zone gets the cached 1000 frames although
    // the file on disk now has 500.
    setSample (1, 1, "a.wav");
    EXPECT_EQ (sample (1, 1).getLengthInSamples (), 1000);
    setSample (1, 1, "");
    setSample (3, 7, "");
    // No zone names the file any more at this point, so the entry is gone and the file is read
    // again, now with 500 frames.
    setSample (2, 2, "a.wav");
    EXPECT_EQ (sample (2, 2).getLengthInSamples (), 500);
}

TEST_F (SampleManagerTest, StatusOfNamesThatDoNotLoad)
{
    writeWav ("sub/in.wav", 1, 64);
    // The file really exists, so the doesNotExist expected for it below can only come from the
    // check on the path, not from a failed lookup.
    writeWav ("../outside.wav", 1, 64); // beside the card folder
    ASSERT_TRUE ((trees.folder / "notes.txt").replaceWithText ("text"));
    ASSERT_TRUE ((trees.folder / "garbage.wav").replaceWithText ("not audio"));
    ASSERT_TRUE ((trees.folder / "folder.wav").createDirectory ());
    const auto outside = trees.folder.get ().getSiblingFile ("outside.wav");
    ASSERT_TRUE (outside.existsAsFile ());

    const struct { juce::String name; SampleStatus status; } cases[] {
        { "missing.wav", SampleStatus::doesNotExist },
        { "notes.txt", SampleStatus::wrongType },      // no format claims the extension
        { "garbage.wav", SampleStatus::wrongType },
        { "folder.wav", SampleStatus::wrongType },
        { "sub/in.wav", SampleStatus::loaded },        // stays inside the card folder
        // names from a preset file or a zip that leave the card folder are not read
        { "../outside.wav", SampleStatus::doesNotExist },
        { "sub/../../outside.wav", SampleStatus::doesNotExist },
        { outside.getFullPathName (), SampleStatus::doesNotExist },
        { "..", SampleStatus::doesNotExist },
    };
    int zoneIndex = 0;
    for (const auto& testCase : cases)
    {
        // Nine cases do not fit in one channel: case 8 goes to channel 1, zone 0.
        const auto channel = zoneIndex / 8;
        const auto zoneInChannel = zoneIndex++ % 8;
        setSample (channel, zoneInChannel, testCase.name);
        auto state = sample (channel, zoneInChannel);
        EXPECT_EQ (state.getStatus (), testCase.status) << testCase.name;
        EXPECT_EQ (state.getName (), testCase.name);
        // A name that fails to load still gets a buffer, one with no samples. Only a zone without
        // a name has a null pointer.
        ASSERT_NE (state.getAudioBufferPtr (), nullptr) << testCase.name;
        if (testCase.status != SampleStatus::loaded)
        {
            EXPECT_EQ (state.getLengthInSamples (), 0);
            EXPECT_EQ (state.getNumChannels (), 0);
            EXPECT_EQ (state.getBitsPerSample (), 0);
            EXPECT_EQ (state.getSampleRate (), 0.0);
            EXPECT_EQ (state.getAudioBufferPtr ()->getNumSamples (), 0);
        }
    }
    // It lies beside the card folder, not in it, so it is removed by hand.
    outside.deleteFile ();
}

// A header may claim any length: the cache holds what the file holds, never a buffer of the
// claimed length (hundreds of megabytes, or more than can be allocated, for a file of 108 bytes).
TEST_F (SampleManagerTest, ALengthClaimedBeyondTheFileLoadsWhatTheFileHolds)
{
    // 'claimed' is the frame count written in the header, 'real' the number of frames that follow.
    // In the first case 200,000,000 frames of 2 bytes claim 400 MB, while 32 frames take 64 bytes.
    const struct { const char* name; test::AudioKind kind; int channels; int bits; juce::int64 claimed; int real; } cases[] {
        { "claims400MB.wav", test::AudioKind::wav, 1, 16, 200'000'000, 32 },  // a 108-byte file
        { "claimsStereo.wav", test::AudioKind::wav, 2, 24, 6'000'000, 10 },
        { "claims4GB.wav", test::AudioKind::wav, 1, 8, 0xffffffffLL, 64 },   // more frames than a buffer takes
        { "claims.aif", test::AudioKind::aiff, 2, 16, 10'000'000, 16 },
        { "honest.wav", test::AudioKind::wav, 1, 16, 500, 500 },             // a true length is kept
    };
    int zoneIndex = 0;
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        ASSERT_TRUE (test::writePcmClaimingFrames (trees.folder / testCase.name, testCase.kind, testCase.channels, testCase.bits,
                                                   testCase.claimed, testCase.real));
        setSample (0, zoneIndex, testCase.name);
        const auto state = sample (0, zoneIndex++);
        ASSERT_EQ (state.getStatus (), SampleStatus::loaded);
        EXPECT_EQ (state.getNumChannels (), testCase.channels);
        EXPECT_EQ (state.getLengthInSamples (), testCase.real);
        ASSERT_NE (state.getAudioBufferPtr (), nullptr);
        EXPECT_EQ (state.getAudioBufferPtr ()->getNumSamples (), testCase.real);
        // The last frame of the last channel must hold audio: a buffer of the right length that
        // was filled only in part would end in zeros.
        EXPECT_NE (state.getAudioBufferPtr ()->getSample (testCase.channels - 1, testCase.real - 1), 0.0f);
    }
}

// A change of file is published in two steps. Status 0 comes first, while name, length and buffer
// still belong to the old file, so that a listener can let go of them; the final status follows
// once they all describe the new one.
TEST_F (SampleManagerTest, ChangingTheSampleWithdrawsTheOldOneFirst)
{
    writeWav ("a.wav", 2, 1000);
    writeWav ("b.wav", 1, 300);
    setSample (0, 0, "a.wav");

    SampleProperties listener (trees.getSampleTree (0, 0), WrapMode::existingOnly, ChangeCallbacks::on);
    juce::StringArray seen;
    listener.onStatusChange = [&] (SampleStatus status)
    {
        // the new status arrives last, after every other value describes the new file
        seen.add (juce::String ((int) status) + " " + listener.getName () + " " + juce::String (listener.getLengthInSamples ())
                  + (listener.getAudioBufferPtr () == nullptr ? " no buffer" : ""));
    };
    setSample (0, 0, "b.wav");
    // Neither entry ends in "no buffer", so the pointer is set at both notifications, even at the
    // withdrawal.
    EXPECT_EQ (seen.joinIntoString (" | "), "0 a.wav 1000 | 3 b.wav 300");

    seen.clear ();
    setSample (0, 0, "missing.wav");
    // A name that cannot be loaded takes the same two steps, ending in status 2 with length 0.
    EXPECT_EQ (seen.joinIntoString (" | "), "0 b.wav 300 | 2 missing.wav 0");
}

TEST_F (SampleManagerTest, MonoFileSetsSideToZero)
{
    writeWav ("mono.wav", 1, 100);
    writeWav ("stereo.wav", 2, 100);
    auto monoZone = zone (0, 0);
    auto stereoZone = zone (0, 1);
    // The side is set before the name, so that it is the load that has to correct it. A mono file
    // has only channel 0, while side 1 is valid for the stereo file and must survive.
    monoZone.setSide (1);
    stereoZone.setSide (1);
    monoZone.setSample ("mono.wav");
    stereoZone.setSample ("stereo.wav");
    EXPECT_EQ (monoZone.getSide (), 0);
    EXPECT_EQ (stereoZone.getSide (), 1);

    // a zone that names a mono file already in the cache keeps its side until the next read
    auto later = zone (1, 0);
    later.setSide (1);
    later.setSample ("mono.wav");
    EXPECT_EQ (later.getSide (), 1);
    // The scan makes the manager read the cached file again, and that read corrects the side. It
    // is posted, hence the wait.
    trees.fireRootScanComplete ();
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return later.getSide () == 0; }));
}

// Needs a file system that tells the two names apart; otherwise the second write would replace the
// first file and both zones would show 200 frames.
TEST_F (SampleManagerTest, NamesDifferingInCaseAreTwoEntries)
{
    writeWav ("Kick.wav", 1, 100);
    writeWav ("kick.wav", 1, 200);
    setSample (0, 0, "Kick.wav");
    setSample (0, 1, "kick.wav");
    EXPECT_EQ (sample (0, 0).getLengthInSamples (), 100);
    EXPECT_EQ (sample (0, 1).getLengthInSamples (), 200);
    EXPECT_NE (sample (0, 0).getAudioBufferPtr (), sample (0, 1).getAudioBufferPtr ());
}

TEST_F (SampleManagerTest, NewFolderEmptiesEverySampleButKeepsTheZoneNames)
{
    writeWav ("a.wav", 1, 100);
    setSample (0, 0, "a.wav");
    setSample (7, 7, "a.wav");
    // A name that failed to load has an entry too, and it must be emptied like the others.
    setSample (4, 2, "missing.wav");

    test::TempFolder otherFolder;
    // Same name but 777 frames instead of 100, so the length shows which folder was read.
    ASSERT_TRUE (test::writeAudioFile (otherFolder / "a.wav", test::AudioKind::wav, test::constantChannels ({ 0.5f }, 777)));
    trees.app.setMostRecentFolder (otherFolder.get ().getFullPathName ());

    // Checked without running the message loop: the folder change takes effect inside the setter.
    for (int channel = 0; channel < 8; ++channel)
        for (int zoneIndex = 0; zoneIndex < 8; ++zoneIndex)
        {
            EXPECT_EQ (sample (channel, zoneIndex).getStatus (), SampleStatus::uninitialized);
            EXPECT_EQ (sample (channel, zoneIndex).getName (), "");
            EXPECT_EQ (sample (channel, zoneIndex).getAudioBufferPtr (), nullptr);
        }
    EXPECT_EQ (zone (0, 0).getSample (), "a.wav");
    EXPECT_EQ (zone (4, 2).getSample (), "missing.wav");

    // the names are looked up in the new folder when they change next
    setSample (0, 0, "");
    // The name was cleared first because storing the value a tree already holds is no change and
    // would notify nobody.
    setSample (0, 0, "a.wav");
    EXPECT_EQ (sample (0, 0).getLengthInSamples (), 777);
}

// One zone for each outcome of a reload: a file that grew, one with new samples but the same
// format and length, one that was deleted and one that has appeared since.
TEST_F (SampleManagerTest, ReloadAfterARootScan)
{
    writeWav ("grow.wav", 1, 100);
    writeWav ("same.wav", 1, 100);
    writeWav ("gone.wav", 2, 100);
    writeWav ("late.wav", 1, 10);
    (trees.folder / "late.wav").deleteFile ();
    setSample (0, 0, "grow.wav");
    setSample (0, 1, "same.wav");
    setSample (0, 2, "gone.wav");
    setSample (0, 3, "late.wav");
    ASSERT_EQ (sample (0, 3).getStatus (), SampleStatus::doesNotExist);
    // Kept to show later that the reload resizes the existing buffer instead of replacing it.
    const auto* growBuffer = sample (0, 0).getAudioBufferPtr ();

    SampleProperties growListener (trees.getSampleTree (0, 0), WrapMode::existingOnly, ChangeCallbacks::on);
    juce::StringArray growSeen;
    growListener.onStatusChange = [&] (SampleStatus status)
    {
        growSeen.add (juce::String ((int) status) + " " + juce::String (growListener.getLengthInSamples ()));
    };
    SampleProperties sameListener (trees.getSampleTree (0, 1), WrapMode::existingOnly, ChangeCallbacks::on);
    // Counts status and length changes together; the reload of same.wav must cause neither.
    auto sameNotifications = 0;
    sameListener.onStatusChange = [&] (SampleStatus) { ++sameNotifications; };
    sameListener.onLengthInSamplesChange = [&] (juce::int64) { ++sameNotifications; };

    writeWav ("grow.wav", 1, 400, 0.5f);
    writeWav ("same.wav", 1, 100, -0.5f);
    (trees.folder / "gone.wav").deleteFile ();
    writeWav ("late.wav", 1, 50);

    trees.fireRootScanComplete ();
    EXPECT_EQ (sample (0, 0).getLengthInSamples (), 100); // posted, not run inside the trigger
    // The wait watches grow.wav alone, so the checks on the other three zones rely on the same
    // posted reload handling all the files.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return sample (0, 0).getLengthInSamples () == 400; }));

    // a changed file is withdrawn while its buffer changes and published again, status last
    EXPECT_EQ (growSeen.joinIntoString (" | "), "0 100 | 3 400");
    EXPECT_EQ (sample (0, 0).getAudioBufferPtr (), growBuffer);
    EXPECT_FLOAT_EQ (growBuffer->getSample (0, 399), 0.5f);
    // the same format and length: new samples in the same buffer, nobody told
    EXPECT_EQ (sameNotifications, 0);
    EXPECT_FLOAT_EQ (sample (0, 1).getAudioBufferPtr ()->getSample (0, 50), -0.5f);
    // a deleted file leaves its zone showing the data last loaded
    EXPECT_EQ (sample (0, 2).getStatus (), SampleStatus::loaded);
    EXPECT_EQ (sample (0, 2).getLengthInSamples (), 100);
    // a file that has appeared is loaded
    EXPECT_EQ (sample (0, 3).getStatus (), SampleStatus::loaded);
    EXPECT_EQ (sample (0, 3).getLengthInSamples (), 50);
}

TEST_F (SampleManagerTest, ScanReportFromAnotherThreadIsHandledOnTheMessageThread)
{
    writeWav ("a.wav", 1, 100);
    setSample (0, 0, "a.wav");
    writeWav ("a.wav", 1, 200);

    auto reloadThread = juce::Thread::getCurrentThreadId ();
    SampleProperties listener (trees.getSampleTree (0, 0), WrapMode::existingOnly, ChangeCallbacks::on);
    // Runs inside the write that changes the length, so it records the thread the reload itself
    // runs on.
    listener.onLengthInSamplesChange = [&] (juce::int64) { reloadThread = juce::Thread::getCurrentThreadId (); };
    const auto messageThread = juce::Thread::getCurrentThreadId ();

    std::thread scanner ([this] { trees.fireRootScanComplete (); });
    // The scanner has ended before the message loop runs, so the reload can only come from the
    // queue. Had it run inside the trigger, the scanner's thread id would have been recorded.
    scanner.join ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return sample (0, 0).getLengthInSamples () == 200; }));
    EXPECT_EQ (reloadThread, messageThread);
}

// Does not use the fixture, because the manager has to be destroyed before the trees and before
// the message loop runs.
TEST (SampleManager, APostedReloadAfterDestructionDoesNothing)
{
    test::ApplicationTrees trees;
    {
        SampleManager sampleManager;
        sampleManager.init (trees.root);
        // Leaves a reload in the message queue that the manager does not live to see.
        trees.fireRootScanComplete ();
    }
    // the posted reload finds the cache gone and does nothing
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_EQ (SampleProperties (trees.getSampleTree (0, 0), WrapMode::existingOnly, ChangeCallbacks::off).getStatus (),
               SampleStatus::uninitialized);
}
