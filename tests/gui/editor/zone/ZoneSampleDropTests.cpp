/*
 * Drops audio files onto zone panels and checks which zones they land on, how voltages are spread
 * and what ends up in the card folder. The first two tests drive ZoneSampleDrop on its own with
 * plain numbers and paths. The later ones bind a panel in a ZonePanelRig and send files through a
 * real window peer, through the panel's drag handlers, or straight to loadSamples. Results are
 * read back from the rig's zones and from the temporary folder, so a test covers both the settings
 * and the files on disk.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "gui/editor/EditorViewTestHelpers.h"
#include "gui/editor/zone/ZonePanelRig.h"

#include "gui/editor/zone/ZoneSampleDrop.h"
#include "utility/SafeFileWriter.h"

using namespace test::zone;

namespace
{
    using Choice = ZoneSampleDrop::Choice;

    // A window on the desktop around a panel, whose peer gets file drags the way the window
    // system delivers them: the target is found from the component under the point.
    class FileDragHost
    {
    public:
        // The content is borrowed, not owned, and needs its bounds set before it comes here,
        // because the window takes its size from them once and does not follow later changes.
        explicit FileDragHost (juce::Component& content)
        {
            // Right and bottom edges are used rather than width and height, so content that starts
            // at x 10 and is 300 wide gets a window 310 wide and lies wholly inside it. Content at
            // 0, 0 has the same coordinates as the window.
            window.setSize (content.getRight (), content.getBottom ());
            window.addAndMakeVisible (content);
            // This creates the peer. A component that is not on the desktop returns null from
            // getPeer, and peer () dereferences the result without a check.
            window.addToDesktop (0);
            window.setVisible (true);
        }

        ~FileDragHost () { window.removeFromDesktop (); }

        // No separate enter call is needed: the peer sends fileDragEnter itself when a point leads
        // to a new target, and fileDragMove after it.
        void drag (const juce::StringArray& files, juce::Point<int> position) { peer ().handleDragMove (info (files, position)); }
        void leave (const juce::StringArray& files) { peer ().handleDragExit (info (files, {})); }

        // The framework delivers the drop in a posted call.
        void drop (const juce::StringArray& files, juce::Point<int> position)
        {
            // The move comes first, as it does from a window system, so the panel has gone through
            // enter and move and has made its choice before the drop arrives.
            drag (files, position);
            peer ().handleDragDrop (info (files, position));
            // Without this, the expectations after a drop would read zones that the panel has not
            // touched yet.
            test::runPostedCalls ();
        }

    private:
        static juce::ComponentPeer::DragInfo info (const juce::StringArray& files, juce::Point<int> position)
        {
            juce::ComponentPeer::DragInfo dragInfo;
            dragInfo.files = files;
            dragInfo.position = position;
            return dragInfo;
        }

        juce::ComponentPeer& peer () { return *window.getPeer (); }

        juce::Component window;
    };

    // Short mono WAV files of these names in 'folder'; their full paths, in the given order.
    juce::StringArray writeWavFiles (const juce::File& folder, std::initializer_list<const char*> names)
    {
        juce::StringArray paths;
        for (const auto* name : names)
        {
            const auto file = folder.getChildFile (name);
            // ASSERT macros need a function that returns void, so a failed write is recorded with
            // EXPECT and its path is still added. The result thus has one entry per name. One
            // level in the list means one channel.
            EXPECT_TRUE (test::writeAudioFile (file, test::AudioKind::wav, test::constantChannels ({ 0.1f }, 1000)));
            paths.add (file.getFullPathName ());
        }
        return paths;
    }

    // The zones' voltages fall strictly from the top, and the last used zone is at -5.0.
    void expectFallingVoltages (ZonePanelRig& rig, int channel, int numUsedZones)
    {
        // Each voltage becomes the bound for the next zone, so two equal values fail as well as
        // rising ones. For 3, 1, -1, -3, -5 the bound runs 5, 3, 1, -1, -3 and ends at -5, which
        // the last check reads. With no used zones it would stay at 5 and fail.
        auto above = 5.0;
        for (int zoneIndex = 0; zoneIndex < numUsedZones; ++zoneIndex)
        {
            const auto voltage = rig.zone (channel, zoneIndex).getMinVoltage ();
            EXPECT_LT (voltage, above) << "zone " << zoneIndex;
            above = voltage;
        }
        EXPECT_DOUBLE_EQ (above, -5.0);
    }

    // Upper and lower points of a 300 by 300 panel.
    const juce::Point<int> upperPoint { 150, 40 };
    // The halves of a panel 300 high meet at y 150, so 40 is clearly above the split and 260
    // clearly below it.
    const juce::Point<int> lowerPoint { 150, 260 };
}

TEST (ZoneSampleDrop, ChoosesTheStartFromTheFileCountAndThePoint)
{
    struct Case
    {
        int numFiles;
        // The point is relative to the panel's top left corner and may lie outside the panel.
        int x, y, width, height;
        Choice expected;
    };
    // Integer division sets the split: 251 / 2 is 125, so y 124 is in the upper half and y 125 is
    // not. For height 1 it is 0, and no y from 0 up is below that. Columns 0 to 299 are inside,
    // which makes x 300 the first one out. With one file the half makes no difference.
    const Case cases[]
    {
        { 1, 10, 10, 300, 251, Choice::oneFile },
        { 1, 10, 200, 300, 251, Choice::oneFile },
        { 3, 10, 124, 300, 251, Choice::fromFirstZone },
        { 3, 10, 125, 300, 251, Choice::fromThisZone },  // the upper half ends at 251 / 2
        { 2, 0, 0, 300, 251, Choice::fromFirstZone },
        { 2, 300, 10, 300, 251, Choice::fromThisZone },  // right of the panel
        { 2, -1, 10, 300, 251, Choice::fromThisZone },
        { 2, 10, 0, 300, 1, Choice::fromThisZone },      // a panel one pixel high has no upper half
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZoneSampleDrop::chooseStart (c.numFiles, c.x, c.y, c.width, c.height), c.expected)
            << c.numFiles << " files at " << c.x << "," << c.y;
}

TEST (ZoneSampleDrop, OverlayShadesTheChosenHalfAndWarnsOfUnsupportedFiles)
{
    // the shade over black, read at the left edge where no text lies
    const auto shadeAt = [] (const ZoneSampleDrop& drop, int thisStartZone, int y)
    {
        juce::Image image (juce::Image::ARGB, 300, 251, true);
        {
            // The inner scope ends the Graphics before the pixel is read, so that all drawing has
            // reached the image.
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            drop.paintOverlay (g, 300, 251, thisStartZone);
        }
        // White over black leaves the colour channels equal to the opacity of the white, so red
        // alone tells how strong the shade is.
        return (int) image.getPixelAt (1, y).getRed ();
    };
    // white at 0.7 or 0.2 (178 or 51 of 255), give or take the rounding of the blend
    const auto expectShade = [&shadeAt] (const ZoneSampleDrop& drop, int thisStartZone, int y, int expected)
    {
        EXPECT_NEAR (shadeAt (drop, thisStartZone, y), expected, 1) << "at y " << y;
    };

    const juce::StringArray three { "/a/1.wav", "/a/2.wav", "/a/3.wav" };
    // Looks at the extension alone, so the paths above need not exist on disk.
    const auto isAudio = [] (const juce::File& file) { return file.hasFileExtension ("wav"); };

    ZoneSampleDrop drop;
    EXPECT_EQ (shadeAt (drop, 4, 10), 0) << "no drag, no overlay";

    // y 10 lies above the split at 125, so the files would start at zone index 0. The index 4
    // handed to getStartZone and paintOverlay is where the lower half leads.
    drop.enter (three, 10, 10, 300, 251, isAudio);
    EXPECT_EQ (drop.getChoice (), Choice::fromFirstZone);
    EXPECT_EQ (drop.getStartZone (4), 0);
    expectShade (drop, 4, 10, 178);
    expectShade (drop, 4, 240, 51);

    // move returns whether the choice changed: going from y 10 to 200 crosses the split, while 200
    // to 210 stays in the lower half.
    EXPECT_TRUE (drop.move (three, 10, 200, 300, 251));
    EXPECT_FALSE (drop.move (three, 20, 210, 300, 251));
    EXPECT_EQ (drop.getStartZone (4), 4);
    expectShade (drop, 4, 10, 51);
    expectShade (drop, 4, 240, 178);

    // both halves lead to zone 1: one area
    expectShade (drop, 0, 10, 178);
    expectShade (drop, 0, 240, 178);

    // A second enter without a reset replaces the files of the drag before. One text file among
    // the two is enough to make the whole drag unsupported, and the panel is then one warning
    // area, even though start zone 4 would otherwise split it.
    drop.enter ({ "/a/1.wav", "/a/notes.txt" }, 10, 10, 300, 251, isAudio);
    EXPECT_FALSE (drop.areFilesSupported ());
    expectShade (drop, 4, 10, 178);
    expectShade (drop, 4, 240, 178);

    drop.reset ();
    EXPECT_FALSE (drop.isDragging ());
    expectShade (drop, 4, 10, 0);
}

TEST (ZoneSampleDrop, OneFileFromTheDesktopIsCopiedInAndNeverReplacesACardFile)
{
    ZonePanelRig rig;
    const test::TempFolder desktop;
    const auto cardKick = rig.writeWav ("kick.wav", 1, 3000);
    // The bytes are taken before the drop, because the zone's settings alone would not show that a
    // card file had been overwritten.
    const auto cardBytes = [&cardKick]
    {
        juce::MemoryBlock bytes;
        cardKick.loadFileAsData (bytes);
        return bytes;
    } ();

    // a different file of the same name outside the card
    const auto desktopKick = desktop.get ().getChildFile ("kick.wav");
    // Level and length both differ from the card's file, so the 5000 samples found later can't
    // come from the card's kick.wav with its 3000.
    ASSERT_TRUE (test::writeAudioFile (desktopKick, test::AudioKind::wav, test::constantChannels ({ 0.25f }, 5000)));

    auto& panel = rig.bind (0, 0);
    FileDragHost host (panel);
    host.drop ({ desktopKick.getFullPathName () }, { 100, 140 }); // over a text editor: the panel takes it

    juce::MemoryBlock afterBytes;
    cardKick.loadFileAsData (afterBytes);
    EXPECT_EQ (afterBytes, cardBytes) << "the card's own kick.wav is untouched";
    const auto assigned = rig.zone (0, 0).getSample ();
    // The new name is left open here. The comparison of contents below proves that it belongs to
    // the dropped file.
    EXPECT_NE (assigned, "kick.wav");
    EXPECT_TRUE (rig.trees.folder.get ().getChildFile (assigned).hasIdenticalContentTo (desktopKick));
    EXPECT_EQ (rig.sample (0, 0).getLengthInSamples (), 5000);
    // The zone is the last used one of its channel, and that one sits at -5.0.
    EXPECT_DOUBLE_EQ (rig.zone (0, 0).getMinVoltage (), -5.0);
    EXPECT_FALSE (panel.getSampleDrop ().isDragging ());

    // a file of the card itself (as the file view loads one) is used where it is
    EXPECT_TRUE (panel.loadSamples (0, { cardKick.getFullPathName () }));
    EXPECT_EQ (rig.zone (0, 0).getSample (), "kick.wav");
    // The two files are the card's kick.wav and the copy made by the drop. Loading a card file
    // adds no third, and the copy stays on the card although the zone no longer uses it.
    EXPECT_EQ (test::listFileNames (rig.trees.folder.get ()).size (), 2);
}

TEST (ZoneSampleDrop, AStereoFileSetsUpTheNextChannelAsItsRightHalf)
{
    ZonePanelRig rig;
    const test::TempFolder desktop;
    const auto pad = desktop.get ().getChildFile ("pad.wav");
    // Two levels give two channels, which is what makes the drop reach beyond channel 0.
    ASSERT_TRUE (test::writeAudioFile (pad, test::AudioKind::wav, test::constantChannels ({ 0.5f, -0.25f }, 4000)));

    auto& panel = rig.bind (0, 0);
    FileDragHost host (panel);
    host.drop ({ pad.getFullPathName () }, upperPoint);

    EXPECT_EQ (rig.zone (0, 0).getSample (), "pad.wav");
    EXPECT_EQ (rig.zone (0, 0).getSide (), 0);
    // Both channels share the one file on the card: channel 0 plays side 0, and channel 1 is
    // switched to mode 2 and plays side 1.
    EXPECT_EQ (rig.channel (1).getChannelMode (), 2);
    EXPECT_EQ (rig.zone (1, 0).getSample (), "pad.wav");
    EXPECT_EQ (rig.zone (1, 0).getSide (), 1);
    // The right half holds no start or loop length of its own.
    EXPECT_FALSE (rig.zone (1, 0).getSampleStart ().has_value ());
    EXPECT_FALSE (rig.zone (1, 0).getLoopLength ().has_value ());
    EXPECT_TRUE (rig.trees.folder.get ().getChildFile ("pad.wav").existsAsFile ());
}

TEST (ZoneSampleDrop, NineFilesFillTheChannelInPathOrderAndTheNinthIsIgnored)
{
    ZonePanelRig rig;
    const test::TempFolder desktop;
    // Neither sorted nor in one case: in the order given, h.wav would come first, so the expected
    // order below can only come from sorting.
    const auto files = writeWavFiles (desktop.get (), { "h.wav", "B.wav", "a.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "i.wav" });

    rig.bind (0, 0);
    // The panel belongs to zone index 4, where just indices 4 to 7 would be left. Eight files fit
    // because the upper half starts the fill at index 0.
    auto& panel = rig.bind (0, 4);
    FileDragHost host (panel);
    // A bare drag comes first, since the drag state is already cleared once drop () returns.
    host.drag (files, upperPoint);
    EXPECT_TRUE (panel.getSampleDrop ().isDragging ());
    EXPECT_EQ (panel.getSampleDrop ().getChoice (), Choice::fromFirstZone);
    host.drop (files, upperPoint);

    // code point order: capitals first
    const char* const expected[] { "B.wav", "a.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "h.wav" };
    // 'B' is code 66 and 'a' is 97, so B.wav leads; a sort that ignored case would put a.wav
    // first.
    for (int zoneIndex = 0; zoneIndex < 8; ++zoneIndex)
        EXPECT_EQ (rig.zone (0, zoneIndex).getSample (), expected[zoneIndex]) << "zone " << zoneIndex;
    // i.wav sorts ninth, past the last zone, and is not even copied to the card.
    EXPECT_FALSE (rig.trees.folder.get ().getChildFile ("i.wav").exists ());
    expectFallingVoltages (rig, 0, 8);
}

TEST (ZoneSampleDrop, FilesDroppedOnZoneOneOfAUsedChannelKeepTheVoltagesFalling)
{
    ZonePanelRig rig;
    rig.setSample (0, 0, "old0.wav");
    rig.setSample (0, 1, "old1.wav");
    // These voltages cannot survive the drop. With index 1 left at -5.0, indices 2 and 3 would
    // have to go lower still, yet the last used zone has to be the one at -5.0.
    rig.zone (0, 0).setMinVoltage (0.0, false);
    rig.zone (0, 1).setMinVoltage (-5.0, false);

    const test::TempFolder desktop;
    const auto files = writeWavFiles (desktop.get (), { "n1.wav", "n2.wav", "n3.wav", "n4.wav" });

    auto& panel = rig.bind (0, 0);
    FileDragHost host (panel);
    // For the first zone's panel, "this zone" and "first zone" are both index 0, so the lower half
    // starts there too.
    host.drop (files, lowerPoint);

    for (int zoneIndex = 0; zoneIndex < 4; ++zoneIndex)
        EXPECT_EQ (rig.zone (0, zoneIndex).getSample (), "n" + juce::String (zoneIndex + 1) + ".wav");
    expectFallingVoltages (rig, 0, 4);
}

TEST (ZoneSampleDrop, ManyFilesOnALaterZoneStartThereOrAtTheFirstFreeZone)
{
    ZonePanelRig rig;
    // Falling and ending at -5.0, the state that expectFallingVoltages asks for, so the channel is
    // in order before the drops.
    const double voltages[] { 3.0, 1.0, -1.0, -3.0, -5.0 };
    for (int zoneIndex = 0; zoneIndex < 5; ++zoneIndex)
    {
        rig.setSample (0, zoneIndex, "old" + juce::String (zoneIndex) + ".wav");
        rig.zone (0, zoneIndex).setMinVoltage (voltages[zoneIndex], false);
    }
    const test::TempFolder desktop;
    const auto files = writeWavFiles (desktop.get (), { "x.wav", "y.wav", "z.wav" });

    auto& zone3 = rig.bind (0, 2);
    {
        // The block takes the host's window off the desktop before the next panel is bound. Three
        // files from index 2 replace indices 2, 3 and 4 and leave 0 and 1 alone.
        FileDragHost host (zone3);
        host.drop (files, lowerPoint);
    }
    EXPECT_EQ (rig.zone (0, 1).getSample (), "old1.wav");
    EXPECT_EQ (rig.zone (0, 2).getSample (), "x.wav");
    EXPECT_EQ (rig.zone (0, 4).getSample (), "z.wav");

    // the panel of zone 8 of a channel with five used zones: files start on zone 6, as the
    // overlay says
    auto& zone8 = rig.bind (0, 7);
    // The handlers are called directly here, with points in the panel's own coordinates, so that
    // the overlay can be painted between enter and drop.
    zone8.fileDragEnter (files, lowerPoint.x, lowerPoint.y);
    juce::Image image (juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g (image);
        zone8.paintOverChildren (g);
    }
    // This image starts transparent, so the opacity of the shade is read as alpha: 0.7 of 255 is
    // 178. Row 290 is in the lower half, the chosen one.
    EXPECT_NEAR (image.getPixelAt (1, 290).getAlpha (), 178, 1);
    zone8.filesDropped (files, lowerPoint.x, lowerPoint.y);
    EXPECT_EQ (rig.zone (0, 5).getSample (), "x.wav");
    EXPECT_EQ (rig.zone (0, 7).getSample (), "z.wav");
    // All eight zones are used now and index 7 is at -5.0, so index 4, the last used one before
    // this drop, has to lie above it.
    expectFallingVoltages (rig, 0, 8);
}

TEST (ZoneSampleDrop, UnsupportedFilesChangeNothingAndLeavingEndsTheOverlay)
{
    ZonePanelRig rig;
    rig.setSample (0, 0, "keep.wav");
    const test::TempFolder desktop;
    const auto notes = desktop.get ().getChildFile ("notes.txt");
    ASSERT_TRUE (test::writeFile (notes, "not audio"));
    const auto wav = juce::File (writeWavFiles (desktop.get (), { "new.wav" })[0]);

    auto& panel = rig.bind (0, 0);
    FileDragHost host (panel);
    // The panel takes the drag even though one file is unsupported; otherwise it could not show
    // its warning.
    host.drag ({ wav.getFullPathName (), notes.getFullPathName () }, lowerPoint);
    EXPECT_TRUE (panel.getSampleDrop ().isDragging ());
    EXPECT_FALSE (panel.getSampleDrop ().areFilesSupported ());
    host.leave ({ wav.getFullPathName (), notes.getFullPathName () });
    EXPECT_FALSE (panel.getSampleDrop ().isDragging ());

    // The drop is all or nothing: new.wav is a proper audio file, yet beside notes.txt it is
    // neither loaded nor copied, as the folder listing below shows.
    host.drop ({ wav.getFullPathName (), notes.getFullPathName () }, lowerPoint);
    host.drop ({ notes.getFullPathName () }, lowerPoint);
    EXPECT_EQ (rig.zone (0, 0).getSample (), "keep.wav");
    EXPECT_EQ (test::listFileNames (rig.trees.folder.get ()), juce::StringArray ({ "keep.wav" }));
    EXPECT_FALSE (panel.getSampleDrop ().isDragging ());
}

// A file that cannot be read or converted leaves the zone as it was and is named in an alert;
// the files that do convert are loaded.
TEST (ZoneSampleDrop, ACopyThatTheCardCannotHoldKeepsTheZoneAndIsNamedInAnAlert)
{
    ZonePanelRig rig;
    rig.setSample (0, 0, "kick.wav", 1, 3000);
    rig.zone (0, 0).setMinVoltage (-5.0, false);
    const test::TempFolder desktop;
    const auto dropped = desktop.get ().getChildFile ("long.wav");
    // Two channels of 45093 samples take at least 90186 bytes, even at one byte per sample, which
    // is more than the 65536 allowed below.
    ASSERT_TRUE (test::writeAudioFile (dropped, test::AudioKind::wav, test::constantChannels ({ 0.25f, -0.25f }, 45093)));

    auto& panel = rig.bind (0, 0);
    std::vector<juce::MessageBoxOptions> boxes;
    // Records the box instead of showing it. The callback is dropped, so no button is ever
    // reported as pressed.
    panel.showMessageBox = [&boxes] (const juce::MessageBoxOptions& options, std::function<void (int)>) { boxes.push_back (options); };

    // 64 KB free: the copy's first bytes fit, the rest does not
    {
        // The limit is tied to this object, so the block ends it and the second load finds room.
        SafeFileWriter::TestFileSystem fileSystem (rig.trees.folder.get ());
        fileSystem.freeBytes = 65536;
        EXPECT_FALSE (panel.loadSamples (0, { dropped.getFullPathName () }));
    }
    EXPECT_EQ (rig.zone (0, 0).getSample (), "kick.wav");
    EXPECT_DOUBLE_EQ (rig.zone (0, 0).getMinVoltage (), -5.0);
    EXPECT_EQ (rig.sample (0, 0).getLengthInSamples (), 3000);
    EXPECT_EQ (rig.zone (1, 0).getSample (), "") << "no right half either";
    // The part that was written before space ran out is gone as well, whatever name it had.
    EXPECT_EQ (test::listFileNames (rig.trees.folder.get ()), juce::StringArray ({ "kick.wav" }));
    // ASSERT stops the test here, because reading boxes[0] from an empty vector would be
    // undefined.
    ASSERT_EQ (boxes.size (), 1u);
    EXPECT_EQ (boxes[0].getTitle (), "Conversion Failed");
    EXPECT_TRUE (boxes[0].getMessage ().contains (dropped.getFullPathName ())) << boxes[0].getMessage ();

    // with room on the card the same drop goes in whole
    EXPECT_TRUE (panel.loadSamples (0, { dropped.getFullPathName () }));
    EXPECT_EQ (rig.zone (0, 0).getSample (), "long.wav");
    EXPECT_EQ (rig.sample (0, 0).getLengthInSamples (), 45093);
    EXPECT_TRUE (rig.trees.folder.get ().getChildFile ("long.wav").hasIdenticalContentTo (dropped));
}

TEST (ZoneSampleDrop, UnreadableFilesKeepTheZoneAndAreNamedInAnAlert)
{
    ZonePanelRig rig;
    rig.setSample (0, 0, "kick.wav");
    rig.zone (0, 0).setMinVoltage (-5.0, false);
    const auto unreadable = rig.trees.folder.get ().getChildFile ("short.wav");
    // The extension says WAV, but 300 zero bytes hold no WAV header, so the file passes a check by
    // name and fails when it is opened. It lies on the card already, so copying plays no part in
    // this failure.
    ASSERT_TRUE (unreadable.replaceWithData (juce::MemoryBlock (300, true).getData (), 300));
    const test::TempFolder desktop;
    const auto next = juce::File (writeWavFiles (desktop.get (), { "next.wav" })[0]);

    auto& panel = rig.bind (0, 0);
    std::vector<juce::MessageBoxOptions> boxes;
    panel.showMessageBox = [&boxes] (const juce::MessageBoxOptions& options, std::function<void (int)>) { boxes.push_back (options); };

    // as a double click in the file view loads it
    EXPECT_FALSE (panel.loadSamples (0, { unreadable.getFullPathName () }));
    EXPECT_EQ (rig.zone (0, 0).getSample (), "kick.wav");
    EXPECT_DOUBLE_EQ (rig.zone (0, 0).getMinVoltage (), -5.0);
    // The old sample is still in memory, not just its name in the zone.
    EXPECT_EQ (rig.sample (0, 0).getStatus (), SampleStatus::loaded);
    ASSERT_EQ (boxes.size (), 1u);
    EXPECT_EQ (boxes[0].getTitle (), "Conversion Failed");
    EXPECT_TRUE (boxes[0].getMessage ().contains (unreadable.getFullPathName ())) << boxes[0].getMessage ();
    // A single button: the alert informs and asks nothing.
    EXPECT_EQ (boxes[0].getNumButtons (), 1);

    // dropped with a file that converts: that one is loaded, only the other is named
    FileDragHost host (panel);
    // The unreadable file uses up no zone: next.wav goes to index 0 and index 1 stays empty.
    host.drop ({ unreadable.getFullPathName (), next.getFullPathName () }, lowerPoint);
    EXPECT_EQ (rig.zone (0, 0).getSample (), "next.wav");
    EXPECT_EQ (rig.zone (0, 1).getSample (), "");
    ASSERT_EQ (boxes.size (), 2u);
    EXPECT_TRUE (boxes[1].getMessage ().contains (unreadable.getFullPathName ())) << boxes[1].getMessage ();
    EXPECT_FALSE (boxes[1].getMessage ().contains ("next.wav")) << boxes[1].getMessage ();
}
