#include "PresetListFixture.h"

#include "utility/TextFile.h"

#include <atomic>

using test::PresetListFixture;
using test::presetListTimeoutMs;

namespace
{
    // midi1.yml, prst000, prst005 "Bass", prst010 "Ten", prst200 and a WAV file
    void writeMixedCard (PresetListFixture& fixture)
    {
        ASSERT_TRUE (CardGenerator::writeMidiSetup (fixture.card.get (), 1));
        fixture.writePreset (0, "Zero");
        fixture.writePreset (5, "Bass");
        fixture.writePreset (10, "Ten");
        fixture.writePreset (200, "Too Far");
        ASSERT_TRUE (CardGenerator::writeWav (fixture.card / "kick.wav", {}));
    }

    int getId (juce::ValueTree preset) { return PresetProperties (preset).getId (); }
    juce::String getName (juce::ValueTree preset) { return PresetProperties (preset).getName (); }

    // The default parameter preset numbered as the given slot.
    bool isDefaultPreset (juce::ValueTree preset, int number)
    {
        auto expected = PresetListFixture::getDefaultPreset ().createCopy ();
        expected.setProperty (PresetProperties::IdPropertyId, number, nullptr);
        return arePresetsEqual (preset, expected) && getId (preset) == number;
    }

    // Clicks "Show All" and waits for the list of the other mode.
    void toggleShowAll (PresetListFixture& fixture)
    {
        const auto installed = fixture.list->getNumInstalledLists ();
        fixture.list->getShowAllButton ().triggerClick ();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return fixture.list->getNumInstalledLists () > installed; }, presetListTimeoutMs));
    }
}

TEST (PresetListComponent, BothModesAndTheFolderChangeLoad)
{
    PresetListFixture fixture;
    writeMixedCard (fixture);
    fixture.start ();

    const auto& slots = fixture.list->getSlotList ();
    ASSERT_EQ (slots.getNumRows (), 199);
    ASSERT_EQ (fixture.list->getNumRows (), 199);
    for (int row = 0; row < 199; ++row)
        EXPECT_EQ (slots.getEntryForRow (row)->presetExists, row == 4 || row == 9) << row;
    EXPECT_EQ (PresetSlotList::getRowText (*slots.getEntryForRow (4)), "  5-Bass");
    EXPECT_EQ (PresetSlotList::getRowText (*slots.getEntryForRow (9)), "  10-Ten");
    EXPECT_EQ (PresetSlotList::getRowText (*slots.getEntryForRow (0)), "  1-(preset)");
    EXPECT_EQ (fixture.list->getTooltipForRow (9), "Preset 10");

    // prst000 sorts first but is no slot: the first existing slot, 5, is loaded
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
    EXPECT_EQ (getName (fixture.getUnedited ()), "Bass");
    EXPECT_EQ (getId (fixture.getUnedited ()), 5);
    EXPECT_TRUE (arePresetsEqual (fixture.getEdit (), fixture.getUnedited ()));
    EXPECT_EQ (fixture.getSelectedRow (), 4);
    EXPECT_EQ (fixture.list->getLoadedSlot (), 5);

    // existing presets only: two rows; the selection follows the loaded slot; nothing is loaded
    toggleShowAll (fixture);
    ASSERT_EQ (fixture.list->getNumRows (), 2);
    EXPECT_EQ (PresetSlotList::getRowText (*fixture.list->getSlotList ().getEntryForRow (0)), "  5-Bass");
    EXPECT_EQ (PresetSlotList::getRowText (*fixture.list->getSlotList ().getEntryForRow (1)), "  10-Ten");
    EXPECT_EQ (fixture.getSelectedRow (), 0);
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());

    toggleShowAll (fixture);
    EXPECT_EQ (fixture.list->getNumRows (), 199);
    EXPECT_EQ (fixture.getSelectedRow (), 4);
}

TEST (PresetListComponent, AFolderWithoutPresetsLoadsTheDefaultAsSlotOne)
{
    PresetListFixture fixture;
    ASSERT_TRUE (CardGenerator::writeMidiSetup (fixture.card.get (), 1));
    ASSERT_TRUE (CardGenerator::writeWav (fixture.card / "kick.wav", {}));
    // an out-of-range preset before every other must not stop the search
    fixture.writePreset (0, "Zero");
    fixture.start ();

    for (int row = 0; row < 199; ++row)
        EXPECT_FALSE (fixture.list->getSlotList ().getEntryForRow (row)->presetExists);
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (1).getFullPathName ());
    EXPECT_TRUE (isDefaultPreset (fixture.getEdit (), 1));
    EXPECT_TRUE (isDefaultPreset (fixture.getUnedited (), 1));
    EXPECT_EQ (fixture.getSelectedRow (), 0);
    EXPECT_FALSE (fixture.presetFile (1).exists ());

    toggleShowAll (fixture);
    EXPECT_EQ (fixture.list->getNumRows (), 0);
    EXPECT_EQ (fixture.getSelectedRow (), -1);
}

TEST (PresetListComponent, ClickingLoadsASlot)
{
    PresetListFixture fixture;
    writeMixedCard (fixture);
    fixture.start ();

    // an empty slot: the default preset numbered after it; its file is not made
    fixture.click (6);
    EXPECT_TRUE (isDefaultPreset (fixture.getEdit (), 7));
    EXPECT_TRUE (isDefaultPreset (fixture.getUnedited (), 7));
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (7).getFullPathName ());
    EXPECT_EQ (fixture.getSelectedRow (), 6);
    EXPECT_FALSE (fixture.presetFile (7).exists ());

    // the loaded row again: nothing, not even the guard
    PresetProperties (fixture.getEdit ()).setName ("edited");
    fixture.click (6);
    EXPECT_EQ (fixture.pendingGuard.continueAction, nullptr);
    EXPECT_EQ (getName (fixture.getEdit ()), "edited");

    // another row while edited: the guard asks; the selection stays on the loaded slot
    fixture.click (9);
    ASSERT_NE (fixture.pendingGuard.continueAction, nullptr);
    EXPECT_EQ (fixture.getSelectedRow (), 6);
    fixture.pendingGuard.cancelAction ();
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (7).getFullPathName ());
    EXPECT_EQ (getName (fixture.getEdit ()), "edited");

    fixture.click (9);
    ASSERT_NE (fixture.pendingGuard.continueAction, nullptr);
    fixture.pendingGuard.continueAction ();
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (10).getFullPathName ());
    EXPECT_EQ (getName (fixture.getUnedited ()), "Ten");
    EXPECT_EQ (getId (fixture.getEdit ()), 10);
    EXPECT_TRUE (arePresetsEqual (fixture.getEdit (), fixture.getUnedited ()));
    EXPECT_EQ (fixture.getSelectedRow (), 9);
}

namespace
{
    // The sample changes that the zones of a preset tell their listeners of.
    struct SampleChanges : juce::ValueTree::Listener
    {
        explicit SampleChanges (juce::ValueTree watched) : tree (watched) { tree.addListener (this); }
        ~SampleChanges () override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override
        {
            if (property != ZoneProperties::SamplePropertyId)
                return;
            const auto channel = changed.getParent ().getParent ().indexOf (changed.getParent ()) + 1;
            const auto zone = changed.getParent ().indexOf (changed) + 1;
            changes.add (juce::String (channel) + "." + juce::String (zone) + "=" + changed.getProperty (property).toString ());
        }

        juce::ValueTree tree;
        juce::StringArray changes;
    };
}

// A click takes "edit" from the loaded preset to the clicked one in one step: a zone changes
// only when its sample differs, and never passes through an empty sample on its way.
TEST (PresetListComponent, AClickChangesEachZoneOnce)
{
    PresetListFixture fixture;
    const auto writeText = [&] (int number, const juce::String& text)
    {
        ASSERT_TRUE (TextFile::replaceWithText (fixture.presetFile (number), "Preset " + juce::String (number) + " :\r\n  Name : P" + juce::String (number) + text));
    };
    writeText (1, "\r\n  Channel 1 :\r\n    Zone 1 :\r\n      Sample : a.wav\r\n    Zone 2 :\r\n      Sample : b.wav"
                  "\r\n    Zone 3 :\r\n      Sample : c.wav\r\n  Channel 2 :\r\n    Zone 1 :\r\n      Sample : d.wav");
    writeText (2, "\r\n  Channel 1 :\r\n    Zone 1 :\r\n      Sample : a.wav\r\n    Zone 2 :\r\n      Sample : x.wav");
    fixture.start ();
    ASSERT_EQ (getName (fixture.getEdit ()), "P1");

    SampleChanges changes (fixture.getEdit ());
    fixture.click (1);
    EXPECT_EQ (changes.changes.joinIntoString (" "), "1.2=x.wav 1.3= 2.1=");
    EXPECT_EQ (getName (fixture.getEdit ()), "P2");
    EXPECT_TRUE (arePresetsEqual (fixture.getEdit (), fixture.getUnedited ()));

    // an empty slot: only the zones that held a sample are emptied, once each
    changes.changes.clear ();
    fixture.click (2);
    EXPECT_EQ (changes.changes.joinIntoString (" "), "1.1= 1.2=");
    EXPECT_TRUE (isDefaultPreset (fixture.getEdit (), 3));
    EXPECT_TRUE (isDefaultPreset (fixture.getUnedited (), 3));
}

TEST (PresetListComponent, TheListedFileIsTheOneLoadedAndWritten)
{
    PresetListFixture fixture;
    const auto upperCase = fixture.card / "PRST005.YML";
    ASSERT_TRUE (upperCase.replaceWithText (CardGenerator::makePresetText (5, "Bass", {})));
    fixture.writePreset (10, "Ten");
    fixture.start ();

    EXPECT_EQ (fixture.list->getPresetFile (5), upperCase);
    EXPECT_EQ (fixture.getRecentFile (), upperCase.getFullPathName ());
    EXPECT_EQ (getName (fixture.getUnedited ()), "Bass");

    // pasting onto slot 5 rewrites PRST005.YML and makes no second file of the slot
    fixture.choose (9, "Copy");
    fixture.choose (4, "Paste");
    ASSERT_EQ (fixture.boxes.size (), 1u);
    fixture.answerBox (1);
    EXPECT_EQ (fixture.readName (upperCase), "Ten");
    EXPECT_EQ (fixture.listCard (), juce::StringArray ({ "PRST005.YML", "prst010.yml" }));
    EXPECT_EQ (getName (fixture.getEdit ()), "Ten");
    EXPECT_EQ (getId (fixture.getEdit ()), 5);

    // a file of a slot the list does not show yet, in its own letter case, is loaded, not
    // replaced by a default preset
    const auto unlisted = fixture.card / "Prst007.yml";
    ASSERT_TRUE (unlisted.replaceWithText (CardGenerator::makePresetText (7, "Seven", {})));
    EXPECT_EQ (fixture.list->getPresetFile (7), unlisted);
    fixture.click (6);
    EXPECT_EQ (fixture.getRecentFile (), unlisted.getFullPathName ());
    EXPECT_EQ (getName (fixture.getUnedited ()), "Seven");
}

TEST (PresetListComponent, TheFolderChangeLoadWaitsForACompleteListing)
{
    PresetListFixture fixture;
    writeMixedCard (fixture);

    // connected before the first scan has listed the folder: that first pass loads nothing
    fixture.directoryData.setRootFolder (fixture.card.get ().getFullPathName ());
    fixture.start ({}, false);
    EXPECT_EQ (fixture.app.getNumMruEntries (), 0);

    fixture.rescan ();
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
    EXPECT_EQ (getName (fixture.getEdit ()), "Bass");

    // a rescan of the same folder loads nothing
    fixture.click (9);
    fixture.rescan ();
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (10).getFullPathName ());

    // another folder: its first preset
    test::TempFolder other;
    ASSERT_TRUE (CardGenerator::writePreset (other.get (), 42, "Other", {}));
    const auto installed = fixture.list->getNumInstalledLists ();
    fixture.directoryData.setRootFolder (other.get ().getFullPathName ());
    fixture.directoryData.triggerStartScan ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return fixture.list->getNumInstalledLists () > installed
                                                        && fixture.app.getMruList ()[0].contains ("prst042"); },
                                            presetListTimeoutMs));
    EXPECT_EQ (fixture.getRecentFile (), other.get ().getChildFile ("prst042.yml").getFullPathName ());
    EXPECT_EQ (fixture.getSelectedRow (), 41);
}

TEST (PresetListComponent, ShowAllDuringAPassIsNotDropped)
{
    PresetListFixture fixture;
    writeMixedCard (fixture);

    juce::WaitableEvent reached, release;
    std::atomic<bool> holding { true };
    fixture.start ([&] (PresetListComponent& list)
    {
        list.readPresetName = [&] (const juce::File& file)
        {
            if (holding.exchange (false))
            {
                reached.signal ();
                release.wait (10000);
            }
            return PresetListFixture::readName (file);
        };
    }, true, false);

    ASSERT_TRUE (reached.wait (10000));
    fixture.list->getShowAllButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! fixture.list->getShowAllButton ().getToggleState (); }, presetListTimeoutMs));
    release.signal ();

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return fixture.list->getNumInstalledLists () >= 1; }, presetListTimeoutMs));
    // passes run one after the other: a list of the held pass would have been posted before
    // this one, so with the posted calls run it would be in
    ASSERT_TRUE (test::runPostedCalls ());
    // the pass that was running gave up; only the list of the new mode came in
    EXPECT_EQ (fixture.list->getNumInstalledLists (), 1);
    EXPECT_FALSE (fixture.list->getSlotList ().showsAllSlots ());
    EXPECT_EQ (fixture.list->getNumRows (), 2);
    EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (5).getFullPathName ());
}

TEST (PresetListComponent, PaintsRowsAndLeavesThePassOnDestruction)
{
    PresetListFixture fixture;
    writeMixedCard (fixture);
    // once armed, a pass is held at its first name until its thread is told to stop
    std::atomic<bool> holdNextPass { false }, held { false };
    fixture.start ([&] (PresetListComponent& list)
    {
        list.readPresetName = [&] (const juce::File& file)
        {
            if (holdNextPass.exchange (false))
            {
                held = true;
                while (! juce::Thread::currentThreadShouldExit ())
                    juce::Thread::getCurrentThread ()->wait (10);
            }
            return PresetListFixture::readName (file);
        };
    });

    juce::Image image (juce::Image::ARGB, 120, 20, true);
    {
        juce::Graphics g (image);
        fixture.list->paintListBoxItem (4, g, 120, 20, true);
    }
    EXPECT_EQ (image.getPixelAt (119, 10), juce::Colour (0xff2f4f4f));
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::transparentBlack);
        fixture.list->paintListBoxItem (6, g, 120, 20, false);
    }
    EXPECT_EQ (image.getPixelAt (119, 10), juce::Colour (0xff000000));
    EXPECT_EQ (image.getPixelAt (60, 10).getAlpha (), 0);   // the background stays the list box's

    // a pass still running when the list goes is stopped and its result never arrives
    holdNextPass = true;
    fixture.list->getShowAllButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return held.load (); }, presetListTimeoutMs));
    fixture.list.reset ();
    const auto before = fixture.root.getValueTree ().createCopy ();
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_TRUE (fixture.root.getValueTree ().isEquivalentTo (before));
}

TEST (PresetListComponent, OnAGeneratedCard)
{
    PresetListFixture fixture;
    CardGenerator::Layout layout;
    layout.numFolders = 1;
    layout.wavsPerFolder = 4;
    layout.presetsPerFolder = 0;
    CardGenerator::generate (fixture.card.get (), layout);
    const char* names[] = { "Kick Kit", "Bass Drum", "", "Strings", "", "", "Pad with a name far too long for the row", "", "Vox" };
    for (int number = 1; number <= 9; ++number)
        if (juce::String (names[number - 1]).isNotEmpty ())
            ASSERT_TRUE (CardGenerator::writePreset (fixture.card.get (), number, names[number - 1], { "folder001/sample0001.wav" }));
    fixture.start ();
    fixture.click (3);

    EXPECT_EQ (fixture.getSelectedRow (), 3);
    EXPECT_EQ (PresetSlotList::getRowText (*fixture.list->getSlotList ().getEntryForRow (1)), "  2-Bass Drum");
    EXPECT_EQ (PresetSlotList::getRowText (*fixture.list->getSlotList ().getEntryForRow (2)), "  3-(preset)");

    // a picture for people, when asked for
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {}); folder.isNotEmpty ())
    {
        fixture.list->setSize (220, 330);
        const auto image = fixture.list->createComponentSnapshot (fixture.list->getLocalBounds ());
        juce::File file (juce::File (folder).getChildFile ("preset-list.png"));
        file.deleteFile ();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (juce::PNGImageFormat ().writeImageToStream (image, stream));
    }
}

TEST (PresetListComponent, ALoadedPresetIsNumberedAfterItsSlot)
{
    PresetListFixture fixture;
    ASSERT_TRUE (fixture.presetFile (1).replaceWithText (CardGenerator::makePresetText (0, "Zero", {})));   // renamed from prst000.yml
    ASSERT_TRUE (fixture.presetFile (2).replaceWithText (CardGenerator::makePresetText (9, "Nine", {})));
    ASSERT_TRUE (fixture.presetFile (4).replaceWithText (""));
    const char binary[] { 'P', 'K', 3, 4, 0, 0, '\xff', '\xfe', 10, 0, 13, 7 };
    ASSERT_TRUE (fixture.presetFile (5).replaceWithData (binary, sizeof (binary)));
    fixture.start ();

    struct Case
    {
        int slot;
        juce::String name;
    };
    for (const auto& c : { Case { 2, "Nine" }, Case { 4, "" }, Case { 5, "" }, Case { 1, "Zero" } })
    {
        SCOPED_TRACE (c.slot);
        fixture.click (c.slot - 1);
        EXPECT_EQ (fixture.getRecentFile (), fixture.presetFile (c.slot).getFullPathName ());
        EXPECT_EQ (getId (fixture.getEdit ()), c.slot);
        EXPECT_EQ (getId (fixture.getUnedited ()), c.slot);
        if (c.name.isNotEmpty ())
            EXPECT_EQ (getName (fixture.getEdit ()), c.name);
        EXPECT_TRUE (arePresetsEqual (fixture.getEdit (), fixture.getUnedited ()));
    }
}
