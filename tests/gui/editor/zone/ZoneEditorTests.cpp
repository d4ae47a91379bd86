/*
 * Checks a single zone panel from several sides: which controls are enabled, how fields show,
 * limit and store values, what the Clone, Default and Revert entries write, which region the
 * waveform view gets, and layout and colours. A typical test puts audio files and values into the
 * rig's trees, binds a panel to a channel and zone, acts through an editor or a menu, and then
 * compares both the stored value and the field's text. Writing -1 empties a point; its getter then
 * has no value and the field shows the bound taken from the sample. Channel and zone indexes count
 * from 0, while menu entries such as "To Zone 2" count from 1.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "gui/editor/EditorViewTestHelpers.h"
#include "gui/widgets/WidgetTestHelpers.h"
#include "gui/editor/zone/ZonePanelRig.h"

#include "app/ThreadedLogger.h"
#include "assimil8or/preset/EditManager.h"
#include "audio/SampleManager.h"
#include "gui/editor/LoopPointsView.h"
#include "gui/editor/zone/ZoneEditor.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetProperties.h"

#include <functional>
#include <map>

#include <memory>
#include <stdexcept>

using namespace test::zone;

//==============================================================================
// Enabling

TEST (ZoneEditor, EditorsAreUsableOnlyWithALoadedSampleOutsideStereoRight)
{
    // One sample state per row with the controls it leaves usable. The value editors need a loaded
    // sample and no Stereo/Right, the side buttons a stereo sample on top of that, while the tools
    // button depends on Stereo/Right alone.
    struct Case
    {
        const char* name;
        const char* sample;   // "" none, a WAV that is written, "missing.wav" (never written) or "text.wav" (no audio)
        int numChannels;
        bool stereoRight;
        bool editorsEnabled;
        bool sideButtonsEnabled;
        bool toolsEnabled;
        // Black for a zone without a sample, red for a file that gave no audio and white for a
        // loaded one, also while Stereo/Right locks the editors.
        juce::uint32 fileNameColour;
    };
    const Case cases[]
    {
        { "empty zone", "", 1, false, false, false, true, 0xff000000 },
        { "missing file", "missing.wav", 1, false, false, false, true, red },
        { "loaded mono", "mono.wav", 1, false, true, false, true, white },
        { "loaded stereo", "stereo.wav", 2, false, true, true, true, white },
        { "loaded, Stereo/Right", "mono.wav", 1, true, false, false, false, white },
        { "no audio in the file", "text.wav", 1, false, false, false, true, red },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZonePanelRig rig;
        const juce::String sample (c.sample);
        // Gives the file a WAV name but plain text as content, so it exists and still cannot be
        // loaded.
        if (sample == "text.wav")
            ASSERT_TRUE (test::writeFile (rig.trees.folder / sample, "no audio here"));
        // A length of 0 means that no WAV is written: "missing.wav" stays missing and "text.wav"
        // keeps its text. The other rows get 10000 samples.
        if (sample.isNotEmpty ())
            rig.setSample (0, 0, sample, c.numChannels, sample == "missing.wav" || sample == "text.wav" ? 0 : 10000);

        // bound after the sample loaded: the panel shows the state it finds; leaving
        // Stereo/Right gives it back
        auto& panel = rig.bind (0, 0);
        panel.setStereoRightMode (true);
        panel.setStereoRightMode (c.stereoRight);

        for (const auto* id : valueEditorIds)
            EXPECT_EQ (widget (panel, id).isEnabled (), c.editorsEnabled) << id;
        EXPECT_EQ (widget (panel, "OneShot").isEnabled (), c.editorsEnabled);
        EXPECT_EQ (widget (panel, "Loop").isEnabled (), c.editorsEnabled);
        EXPECT_EQ (widget (panel, "Side0").isEnabled (), c.sideButtonsEnabled);
        EXPECT_EQ (widget (panel, "Side1").isEnabled (), c.sideButtonsEnabled);
        EXPECT_EQ (widget (panel, "Tools").isEnabled (), c.toolsEnabled);
        EXPECT_TRUE (widget (panel, "Sample").isEnabled ()) << "the file chooser stays usable";
        EXPECT_EQ (widget (panel, "Sample").findColour (juce::Label::textColourId), juce::Colour (c.fileNameColour));
    }
}

TEST (ZoneEditor, EnablingFollowsTheSampleStatus)
{
    // Follows one panel that is bound before its zone has a sample through loading, locking,
    // unlocking and removal, so each change has to reach it as an update.
    ZonePanelRig rig;
    // Never bound to any zone, so it shows the state a panel starts in.
    ZoneEditor unbound;
    for (const auto* id : valueEditorIds)
        EXPECT_FALSE (widget (unbound, id).isEnabled ()) << id;

    auto& panel = rig.bind (0, 1);
    EXPECT_FALSE (sampleStartEditor (panel).isEnabled ());

    rig.setSample (0, 1, "later.wav");
    for (const auto* id : valueEditorIds)
        EXPECT_TRUE (widget (panel, id).isEnabled ()) << id;
    // 10000 is the length the rig writes when none is given; the empty sample end shows it as its
    // bound.
    EXPECT_EQ (sampleEndEditor (panel).getText (), "10000");

    // Stereo/Right locks and unlocks; the sample state decides again once it is left
    panel.setStereoRightMode (true);
    EXPECT_FALSE (sampleEndEditor (panel).isEnabled ());
    rig.sample (0, 1).setStatus (SampleStatus::loaded); // no change: nothing unlocks meanwhile
    EXPECT_FALSE (sampleEndEditor (panel).isEnabled ());
    panel.setStereoRightMode (false);
    EXPECT_TRUE (sampleEndEditor (panel).isEnabled ());

    rig.zone (0, 1).setSample ("");
    for (const auto* id : valueEditorIds)
        EXPECT_FALSE (widget (panel, id).isEnabled ()) << id;
    // With the sample gone the bounds fall to 0, and the empty points show that.
    EXPECT_EQ (sampleEndEditor (panel).getText (), "0");
    EXPECT_EQ (loopLengthEditor (panel).getText (), "0");
}

TEST (ZoneEditor, ToolsButtonCallsTheOwnerWithTheZoneIndex)
{
    ZonePanelRig rig;
    // Channel and zone differ, so handing over the channel number by mistake would be noticed.
    auto& panel = rig.bind (2, 5);
    int shownFor = -1;
    panel.displayToolsMenu = [&] (int zoneIndex) { shownFor = zoneIndex; };
    widget<juce::TextButton> (panel, "Tools").triggerClick ();
    // The click is only posted, so the loop has to run until the callback has replaced the -1.
    test::runMessageLoopUntil ([&] { return shownFor != -1; });
    EXPECT_EQ (shownFor, 5);
}

//==============================================================================
// Values, limits and commits

TEST (ZoneEditor, EmptyPointsAreShownAndStoredAsTheSampleBounds)
{
    // Walks through the points of one zone in sequence; each step relies on the values that the
    // steps before it left behind.
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav", 1, 48000);
    auto zone = rig.zone (0, 0);
    // Only the loop start is set. The loop length stays empty and is derived from it.
    zone.setLoopStart (1000, false);
    auto& panel = rig.bind (0, 0);

    EXPECT_EQ (sampleStartEditor (panel).getText (), "0");
    EXPECT_EQ (sampleEndEditor (panel).getText (), "48000");
    EXPECT_EQ (loopStartEditor (panel).getText (), "1000");
    EXPECT_EQ (loopLengthEditor (panel).getText (), "47000") << "an empty loop runs to the end of the sample";

    // a commit of the bound stores empty, other values as they are
    sampleStartEditor (panel).setValue (0);
    // 0 is the lower bound of the start, so it is stored as no value, while the 300 below is
    // stored as a number.
    EXPECT_FALSE (zone.getSampleStart ().has_value ());
    sampleStartEditor (panel).setValue (300);
    EXPECT_EQ (zone.getSampleStart (), 300);
    sampleEndEditor (panel).setValue (48000);
    EXPECT_FALSE (zone.getSampleEnd ().has_value ());
    EXPECT_EQ (sampleEndEditor (panel).getText (), "48000");
    // The start is 300 by now, so the 100 is raised to 300.
    sampleEndEditor (panel).setValue (100);
    EXPECT_EQ (zone.getSampleEnd (), 300) << "the sample end never falls below the start";
    // The end is 300 as well now, so 900000 is cut down to it; start and end may be equal.
    sampleStartEditor (panel).setValue (900000);
    EXPECT_EQ (zone.getSampleStart (), 300) << "nor the start above the end";

    // in length mode the loop start cannot be raised while the loop length is empty
    loopStartEditor (panel).setValue (2000);
    // The empty length counts as 47000 and 1000 + 47000 already reaches the sample's end at 48000,
    // so there is no room to move up.
    EXPECT_EQ (zone.getLoopStart (), 1000);
    // An explicit length of 500 makes room, and the same start of 2000 is then accepted.
    loopLengthEditor (panel).setValue (500.0);
    EXPECT_EQ (zone.getLoopLength (), 500.0);
    loopStartEditor (panel).setValue (2000);
    EXPECT_EQ (zone.getLoopStart (), 2000);
    // A loop is at least 4 samples long, so 1.0 is stored as 4.0.
    loopLengthEditor (panel).setValue (1.0);
    EXPECT_EQ (zone.getLoopLength (), 4.0);
    EXPECT_EQ (loopLengthEditor (panel).getText (), "4.000");
}

TEST (ZoneEditor, TheLoopLengthFieldIsRightOnceTheSampleLoads)
{
    // Runs the same load in both modes, with the loop start set and the panel bound before there
    // is a sample.
    for (const auto loopEnd : { false, true })
    {
        SCOPED_TRACE (loopEnd ? "loop-end mode" : "length mode");
        ZonePanelRig rig;
        rig.channel (0).setLoopLengthIsEnd (loopEnd, false);
        rig.zone (0, 0).setLoopStart (1000, false);
        auto& panel = rig.bind (0, 0);
        // Without a sample there is no end to run to, so the field shows 0 in spite of the loop
        // start of 1000.
        EXPECT_EQ (loopLengthEditor (panel).getText (), "0");

        rig.setSample (0, 0, "a.wav", 2, 48000);
        // The stored points are the same in both modes. The end mode shows 48000, the length mode
        // 48000 - 1000 = 47000. The file has two channels, which does not double the length.
        EXPECT_EQ (loopLengthEditor (panel).getText (), loopEnd ? "48000" : "47000");
        EXPECT_EQ (sampleEndEditor (panel).getText (), "48000");
    }
}

TEST (ZoneEditor, LoopLengthSnapAndText)
{
    // The grid gets coarser as the length grows: 130.1 goes to 130.125, 1500.3 to 1500.5 and
    // 2048.7 to 2048, while 3.0 is raised to the minimum of 4. The results are binary fractions,
    // so they can be compared exactly.
    const std::pair<double, double> snaps[] { { 3.0, 4.0 }, { 100.5, 100.5 }, { 130.1, 130.125 }, { 128.99, 129.0 }, { 1000.3, 1000.25 },
                                              { 1024.9, 1025.0 }, { 1500.3, 1500.5 }, { 2048.7, 2048.0 } };
    for (const auto& [value, snapped] : snaps)
        EXPECT_EQ (ZoneEditor::snapLoopLength (value), snapped) << value;

    // Formatting needs no zone, so an unbound panel will do.
    ZoneEditor panel;
    EXPECT_EQ (panel.formatLoopLength (4.0), "4.000");
    EXPECT_EQ (panel.formatLoopLength (100.03125), "100.031");
    // Three decimals are shown for the short lengths above and none for 2048.
    EXPECT_EQ (panel.formatLoopLength (2048.0), "2048");
    // A value that is not a number is shown as 0 and not as text the field could not take back.
    EXPECT_EQ (panel.formatLoopLength (std::nan ("")), "0");
}

TEST (ZoneEditor, LoopEndModeEditsTheEndAndKeepsItWhenTheStartMoves)
{
    // Switches a bound panel to loop-end mode and checks that the end stays put while the zone
    // goes on storing a length.
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav", 1, 48000);
    auto zone = rig.zone (0, 0);
    zone.setLoopStart (1000, false);
    zone.setLoopLength (500.0, false);
    auto& panel = rig.bind (0, 0);
    EXPECT_EQ (findLabel (panel, "LOOP LENGTH") != nullptr, true);
    EXPECT_EQ (loopLengthEditor (panel).getText (), "500.000");

    panel.setLoopLengthIsEnd (true);
    EXPECT_NE (findLabel (panel, "LOOP END"), nullptr);
    // Shows 1000 + 500; switching the mode changes the display only.
    EXPECT_EQ (loopLengthEditor (panel).getText (), "1500.000");
    // Selects the old text first, so that the inserted text replaces it.
    loopLengthEditor (panel).selectAll ();
    loopLengthEditor (panel).insertTextAtCaret ("1.5");
    // The filter drops only the point. The text is typed but not committed, so the stored length
    // is still 500 for the next step.
    EXPECT_EQ (loopLengthEditor (panel).getText (), "15") << "no decimal point for a loop end";

    // The end stays at 1000 + 500 = 1500, so the new start of 1100 leaves a length of 400.
    loopStartEditor (panel).setValue (1100);
    EXPECT_EQ (zone.getLoopStart (), 1100);
    EXPECT_EQ (zone.getLoopLength (), 400.0);
    EXPECT_EQ (loopLengthEditor (panel).getText (), "1500.000");

    // one slow step up on the end
    loopLengthEditor (panel).onDragCallback (DragSpeed::slow, 1);
    // The step moved the end from 1500 to 1501, which is stored as 1501 - 1100 = 401.
    EXPECT_EQ (zone.getLoopLength (), 401.0);
    EXPECT_EQ (loopLengthEditor (panel).getText (), "1501.000");

    // with an empty loop length the loop keeps running to the sample's end
    zone.setLoopLength (-1.0, false);
    loopStartEditor (panel).setValue (200);
    // Moving the start must not turn the empty length into a number, or the loop would no longer
    // follow the sample's end.
    EXPECT_FALSE (zone.getLoopLength ().has_value ());
    EXPECT_EQ (loopLengthEditor (panel).getText (), "48000");
}

TEST (ZoneEditor, OffsetEditorsFormatStepAndLimit)
{
    // Drives the editors through their drag callbacks with a speed and a signed number of steps,
    // which needs no mouse.
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav");
    auto zone = rig.zone (0, 0);
    auto& panel = rig.bind (0, 0);

    EXPECT_EQ (levelOffsetEditor (panel).getText (), "+0.0");
    EXPECT_EQ (pitchOffsetEditor (panel).getText (), "+0.00");
    EXPECT_EQ (minVoltageEditor (panel).getText (), "+0.00");

    pitchOffsetEditor (panel).onDragCallback (DragSpeed::fast, 1);
    // One fast step from 0 is 15.6 for the pitch, and one medium step back takes off 0.1. Such
    // decimals are not exact in a double, so the checks allow a tiny difference.
    EXPECT_NEAR (zone.getPitchOffset (), 15.6, 1e-9);
    pitchOffsetEditor (panel).onDragCallback (DragSpeed::medium, -1);
    EXPECT_NEAR (zone.getPitchOffset (), 15.5, 1e-9);
    levelOffsetEditor (panel).onDragCallback (DragSpeed::fast, -1);
    EXPECT_NEAR (zone.getLevelOffset (), -9.6, 1e-9);
    levelOffsetEditor (panel).setValue (-500.0);
    // -500 is cut to the lower limit of -90.0, and the field shows the limited value as well.
    EXPECT_EQ (zone.getLevelOffset (), -90.0);
    EXPECT_EQ (levelOffsetEditor (panel).getText (), "-90.0");

    // a change made elsewhere reaches the field
    zone.setPitchOffset (-1.25, false);
    EXPECT_EQ (pitchOffsetEditor (panel).getText (), "-1.25");
}

TEST (ZoneEditor, MinVoltageFollowsTheZoneRule)
{
    // The last used zone has to sit at -5.0, and a zone before it has to lie above the one that
    // follows.
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav");
    rig.setSample (0, 1, "b.wav");
    rig.zone (0, 0).setMinVoltage (0.0, false);
    rig.zone (0, 1).setMinVoltage (-5.0, false);
    auto& last = rig.bind (0, 1);
    auto& first = rig.bind (0, 0);

    auto& lastEditor = minVoltageEditor (last);
    // Changes the text as typing would, without a commit. The notification is posted, so the
    // colour can only be checked after the posted calls have run.
    lastEditor.setText ("-5", true);
    test::runPostedCalls ();
    EXPECT_EQ (textColour (lastEditor), juce::Colour (white));
    lastEditor.setText ("-4.5", true);
    test::runPostedCalls ();
    // The typed value breaks the rule for the last zone, so it turns red while it is still only
    // text.
    EXPECT_EQ (textColour (lastEditor), juce::Colour (red));
    lastEditor.setValue (-4.5);
    // The commit is not taken over: the last used zone stays at -5.0.
    EXPECT_EQ (rig.zone (0, 1).getMinVoltage (), -5.0);

    // the first zone lies strictly above the second
    minVoltageEditor (first).setValue (-7.0);
    // -7.0 would lie below the second zone, so it is raised to the nearest allowed value, 0.01
    // above -5.0.
    EXPECT_DOUBLE_EQ (rig.zone (0, 0).getMinVoltage (), -4.99);
}

TEST (ZoneEditor, SideButtonsFollowTheSample)
{
    // Binds a stereo and a mono zone and checks that the toggles follow the stored side, whether a
    // click or other code changes it.
    ZonePanelRig rig;
    rig.setSample (0, 0, "stereo.wav", 2);
    rig.setSample (0, 1, "mono.wav", 1);
    auto& stereo = rig.bind (0, 0);
    auto& mono = rig.bind (0, 1);

    auto& left = widget<juce::TextButton> (stereo, "Side0");
    auto& right = widget<juce::TextButton> (stereo, "Side1");
    EXPECT_TRUE (left.getToggleState ());
    EXPECT_FALSE (right.getToggleState ());
    right.triggerClick ();
    // Waits for the stored side to change, as the click is delivered later by the message loop.
    test::runMessageLoopUntil ([&] { return rig.zone (0, 0).getSide () == 1; });
    EXPECT_EQ (rig.zone (0, 0).getSide (), 1);
    EXPECT_FALSE (left.getToggleState ());
    EXPECT_TRUE (right.getToggleState ());

    // a mono sample has no right side
    rig.zone (0, 1).setSide (1);
    // The side is already back at 0 with no message loop run in between, so the correction happens
    // during the write.
    EXPECT_EQ (rig.zone (0, 1).getSide (), 0);
    EXPECT_FALSE (widget (mono, "Side0").isEnabled ());
    EXPECT_FALSE (widget<juce::TextButton> (mono, "Side1").getToggleState ());
}

//==============================================================================
// Menus

TEST (ZoneEditor, MenusOfTheFileAndTheMinimumVoltageNeedASample)
{
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav");
    auto& empty = rig.bind (0, 3);
    // A zone without a sample gives no menu at all, not an empty one.
    EXPECT_FALSE (empty.createParameterMenu (Parameter::sample).has_value ());
    EXPECT_FALSE (empty.createParameterMenu (Parameter::minVoltage).has_value ());

    // Only this zone has a sample, so the expected texts show each menu without any other used
    // zone to clone to. Entries of a submenu are indented by two spaces.
    auto& used = rig.bind (0, 0);
    // the file menu: used zones and the first free one, no "Default"
    EXPECT_EQ (describe (*used.createParameterMenu (Parameter::sample)).joinIntoString ("|"), "Clone|  To Zone 2|  To All|Revert");
    // The minimum voltage offers no "Clone".
    EXPECT_EQ (describe (*used.createParameterMenu (Parameter::minVoltage)).joinIntoString ("|"), "Default|Revert");
    // no other zone has a sample: "Clone" is shown empty
    EXPECT_EQ (describe (*used.createParameterMenu (Parameter::pitchOffset)).joinIntoString ("|"), "Clone|Default|Revert");
}

TEST (ZoneEditor, CloneMenuOffersZonesInOrderAndToAllLast)
{
    ZonePanelRig rig;
    // Leaves out index 3, so the used zones have a gap.
    for (const auto zoneIndex : { 0, 1, 2, 4 })
        rig.setSample (0, zoneIndex, "z" + juce::String (zoneIndex) + ".wav");
    auto& panel = rig.bind (0, 2);
    // The panel's own zone 3 and the unused zone 4 are missing. Unlike in the file menu, no free
    // zone is offered, as it has no sample whose values could be changed.
    EXPECT_EQ (describe (*panel.createParameterMenu (Parameter::levelOffset)).joinIntoString ("|"),
               "Clone|  To Zone 1|  To Zone 2|  To Zone 5|  To All|Default|Revert");
}

TEST (ZoneEditor, PointClonesClampIntoTheDestinationAndSkipZonesWithoutALoadedSample)
{
    // The four zones differ in length: 10000, 5000, a file that is missing, and 20000. This way a
    // cloned point is either cut, skipped or taken over unchanged.
    ZonePanelRig rig;
    rig.setSample (0, 0, "long.wav", 1, 10000);
    rig.setSample (0, 1, "short.wav", 1, 5000);
    rig.setSample (0, 2, "missing.wav", 1, 0);
    rig.setSample (0, 3, "longer.wav", 1, 20000);
    auto& panel = rig.bind (0, 0);

    // "To Zone 3" is missing because that zone's file was never loaded.
    EXPECT_EQ (describe (*panel.createParameterMenu (Parameter::sampleEnd)).joinIntoString ("|"),
               "Zero Crossing|  Left  <<|  Right >>|Clone|  To Zone 2|  To Zone 4|  To All|Default|Revert");

    // an empty end clones as this zone's length, clamped into each destination
    panel.createParameterMenu (Parameter::sampleEnd);
    choose (panel.createParameterMenu (Parameter::sampleEnd), { "Clone", "To All" });
    // The empty end counts as 10000. That is cut to 5000 in the short sample and stays 10000 in
    // the one of 20000 samples, although that is not the sample's end.
    EXPECT_EQ (rig.zone (0, 1).getSampleEnd (), 5000);
    EXPECT_FALSE (rig.zone (0, 2).getSampleEnd ().has_value ()) << "a zone whose length reads 0 is left alone";
    EXPECT_EQ (rig.zone (0, 3).getSampleEnd (), 10000);
    // The remaining zones of the channel have no sample, and "To All" must not leave points in
    // them.
    for (int zoneIndex = 4; zoneIndex < 8; ++zoneIndex)
        EXPECT_FALSE (rig.zone (0, zoneIndex).getSampleEnd ().has_value ()) << zoneIndex;

    rig.zone (0, 0).setSampleEnd (9000, false);
    // Emptied again, so that the 5000 below can only come from the second clone.
    rig.zone (0, 1).setSampleEnd (-1, false);
    choose (panel.createParameterMenu (Parameter::sampleEnd), { "Clone", "To Zone 2" });
    EXPECT_EQ (rig.zone (0, 1).getSampleEnd (), 5000);

    // the start is kept below the destination's end; the loop inside the destination's sample
    rig.zone (0, 0).setSampleStart (7000, false);
    choose (panel.createParameterMenu (Parameter::sampleStart), { "Clone", "To Zone 2" });
    // The destination's end is 5000, so a start of 7000 is cut to it.
    EXPECT_EQ (rig.zone (0, 1).getSampleStart (), 5000);
    rig.zone (0, 0).setLoopLength (8000.0, false);
    choose (panel.createParameterMenu (Parameter::loopLength), { "Clone", "To All" });
    // The loop start there is empty and counts as 0, so 8000 is cut to the sample's 5000; the
    // longer sample below takes the full 8000.
    EXPECT_EQ (rig.zone (0, 1).getLoopLength (), 5000.0);
    EXPECT_EQ (rig.zone (0, 3).getLoopLength (), 8000.0);
    EXPECT_FALSE (rig.zone (0, 2).getLoopLength ().has_value ());

    // the displayed panel of a destination follows
    auto& destination = rig.bind (0, 1);
    // An empty start clones as 0. The destination held 5000 before, so the text shows that its own
    // panel was updated.
    rig.zone (0, 0).setSampleStart (-1, false);
    choose (panel.createParameterMenu (Parameter::sampleStart), { "Clone", "To Zone 2" });
    EXPECT_EQ (sampleStartEditor (destination).getText (), "0");
}

TEST (ZoneEditor, LoopStartCloneKeepsTheDestinationsLoopEndInLoopEndMode)
{
    // Both zones belong to a channel in loop-end mode, where a new start must not move the
    // destination's end.
    ZonePanelRig rig;
    rig.channel (0).setLoopLengthIsEnd (true, false);
    rig.setSample (0, 0, "a.wav", 1, 48000);
    rig.setSample (0, 1, "b.wav", 1, 48000);
    rig.zone (0, 0).setLoopStart (1200, false);
    rig.zone (0, 1).setLoopStart (1000, false);
    rig.zone (0, 1).setLoopLength (500.0, false);
    auto& panel = rig.bind (0, 0);

    choose (panel.createParameterMenu (Parameter::loopStart), { "Clone", "To Zone 2" });
    EXPECT_EQ (rig.zone (0, 1).getLoopStart (), 1200);
    // The destination's loop ended at 1000 + 500 = 1500, so the new start of 1200 leaves 300. The
    // source's own empty length plays no part.
    EXPECT_EQ (rig.zone (0, 1).getLoopLength (), 300.0);
}

TEST (ZoneEditor, DefaultsWriteTheParameterDefaults)
{
    // Three used zones are needed because the default of the minimum voltage depends on the
    // neighbours; the other parameters are checked on the first zone alone.
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav", 1, 48000);
    rig.setSample (0, 1, "b.wav");
    rig.setSample (0, 2, "c.wav");
    rig.zone (0, 0).setMinVoltage (4.0, false);
    rig.zone (0, 1).setMinVoltage (1.0, false);
    rig.zone (0, 2).setMinVoltage (-5.0, false);
    auto& panel = rig.bind (0, 0);
    auto zone = rig.zone (0, 0);

    zone.setSampleStart (500, false);
    choose (panel.createParameterMenu (Parameter::sampleStart), { "Default" });
    // Looks at the raw property: "Default" writes the number 0, whereas committing 0 in the field
    // stores no value.
    EXPECT_EQ (zone.getValueTree ().getProperty (ZoneProperties::SampleStartPropertyId), juce::var (juce::int64 { 0 }));
    EXPECT_EQ (sampleStartEditor (panel).getText (), "0");

    zone.setSampleEnd (600, false);
    choose (panel.createParameterMenu (Parameter::sampleEnd), { "Default" });
    // The full length is written as a number here too, not left empty.
    EXPECT_EQ (zone.getSampleEnd (), 48000);

    zone.setLoopStart (1000, false);
    choose (panel.createParameterMenu (Parameter::loopLength), { "Default" });
    // The default runs to the end of the sample, counted from the current loop start: 48000 -
    // 1000.
    EXPECT_EQ (zone.getLoopLength (), 47000.0);
    EXPECT_EQ (loopLengthEditor (panel).getText (), "47000");

    zone.setPitchOffset (3.0, false);
    choose (panel.createParameterMenu (Parameter::pitchOffset), { "Default" });
    EXPECT_EQ (zone.getPitchOffset (), 0.0);
    EXPECT_EQ (pitchOffsetEditor (panel).getText (), "+0.00");

    // the first of three zones: the middle of its range, above the second zone at 1.0
    choose (panel.createParameterMenu (Parameter::minVoltage), { "Default" });
    // 3.0 lies halfway between the second zone's 1.0 and 5.0.
    EXPECT_DOUBLE_EQ (zone.getMinVoltage (), 3.0);
    EXPECT_EQ (minVoltageEditor (panel).getText (), "+3.00");
    // the last used zone
    rig.zone (0, 2).setMinVoltage (-2.0, false);
    auto& last = rig.bind (0, 2);
    choose (last.createParameterMenu (Parameter::minVoltage), { "Default" });
    // The last used zone has just one allowed value, so its default is -5.0 whatever it held
    // before.
    EXPECT_EQ (rig.zone (0, 2).getMinVoltage (), -5.0);
}

TEST (ZoneEditor, LoopStartDefaultKeepsTheLoopEndInLoopEndMode)
{
    // Sets up a loop from 1000 to 1500, then lets the default move the start while the end has to
    // stay.
    ZonePanelRig rig;
    rig.channel (0).setLoopLengthIsEnd (true, false);
    rig.setSample (0, 0, "a.wav", 1, 48000);
    auto zone = rig.zone (0, 0);
    zone.setLoopStart (1000, false);
    zone.setLoopLength (500.0, false);
    auto& panel = rig.bind (0, 0);
    EXPECT_EQ (loopLengthEditor (panel).getText (), "1500.000");

    choose (panel.createParameterMenu (Parameter::loopStart), { "Default" });
    EXPECT_EQ (zone.getLoopStart (), 0);
    // The start fell by 1000, so the length grows from 500 to 1500 and the end is unchanged.
    EXPECT_EQ (zone.getLoopLength (), 1500.0);
    EXPECT_EQ (loopStartEditor (panel).getText (), "0");
    EXPECT_EQ (loopLengthEditor (panel).getText (), "1500.000");

    // an empty loop length keeps running to the end of the sample
    zone.setLoopStart (2000, false);
    zone.setLoopLength (-1.0, false);
    choose (panel.createParameterMenu (Parameter::loopStart), { "Default" });
    // With no stored length there is nothing to adjust, and none may be written.
    EXPECT_FALSE (zone.getLoopLength ().has_value ());
    EXPECT_EQ (loopLengthEditor (panel).getText (), "48000");
}

TEST (ZoneEditor, RevertsRestoreTheUneditedValues)
{
    // The rig holds an unedited copy of the preset beside the edited one. The values put there
    // differ from the edited ones, so a restored value can be told from one that never changed.
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav");
    rig.uneditedZone (0, 0).setSampleEnd (4000, false);
    rig.uneditedZone (0, 0).setLevelOffset (-3.5, false);
    rig.uneditedZone (0, 0).setMinVoltage (2.0, false);
    auto& panel = rig.bind (0, 0);
    auto zone = rig.zone (0, 0);

    // The edited values are written after the panel is bound, so the fields have already followed
    // them before the reverts.
    zone.setSampleEnd (9000, false);
    zone.setLoopLength (300.0, false);
    choose (panel.createParameterMenu (Parameter::sampleEnd), { "Revert" });
    choose (panel.createParameterMenu (Parameter::loopLength), { "Revert" });
    choose (panel.createParameterMenu (Parameter::levelOffset), { "Revert" });
    choose (panel.createParameterMenu (Parameter::minVoltage), { "Revert" });
    EXPECT_EQ (zone.getSampleEnd (), 4000);
    EXPECT_EQ (sampleEndEditor (panel).getText (), "4000");
    EXPECT_FALSE (zone.getLoopLength ().has_value ()) << "an empty unedited value stays empty";
    // With the length empty again and no loop start, the loop covers the full 10000 samples.
    EXPECT_EQ (loopLengthEditor (panel).getText (), "10000");
    EXPECT_EQ (zone.getLevelOffset (), -3.5);
    // The unedited 2.0 is not simply copied; the zone rule applies to a revert as well.
    EXPECT_EQ (zone.getMinVoltage (), -5.0) << "the only used zone sits at -5.0 whatever was unedited";
}

// Reverts the start twice, first to an empty and then to a set value, and compares the lines
// logged each time.
TEST (ZoneEditor, SampleStartRevertWritesTwoDebugLogLines)
{
    // Collects the log lines in memory. It is declared before the rig, so it outlives the panel
    // that logs.
    struct CapturingLogger : juce::Logger
    {
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    } capture;

    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav");
    auto& panel = rig.bind (0, 0);
    rig.zone (0, 0).setSampleStart (700, false);

    auto& logger = ThreadedLogger::getInstance ();
    logger.setCurrentLogger (&capture);
    choose (panel.createParameterMenu (Parameter::sampleStart), { "Revert" });
    rig.uneditedZone (0, 0).setSampleStart (250, false);
    choose (panel.createParameterMenu (Parameter::sampleStart), { "Revert" });
    // The lines are read only after the flush, and the local logger is taken out again before it
    // goes out of scope.
    logger.flush ();
    logger.setCurrentLogger (nullptr);

    juce::StringArray zoneLines;
    // Other code may log in the meantime, so only this editor's lines are kept, cut down to the
    // text behind the marker.
    for (const auto& line : capture.lines)
        if (line.contains ("(ZoneEditor) -> "))
            zoneLines.add (line.fromFirstOccurrenceOf ("(ZoneEditor) -> ", false, false));
    // The empty start is logged in two forms: as -1 when read from the unedited zone and as "no
    // value" after the update.
    EXPECT_EQ (zoneLines.joinIntoString ("|"),
               "uneditedSampleStart: -1|updatedSampleStart: no value|uneditedSampleStart: 250|updatedSampleStart: 250");
    EXPECT_EQ (sampleStartEditor (panel).getText (), "250");
}

TEST (ZoneEditor, FileCloneAndRevertStayInsideTheCardFolder)
{
    // Covers clone and revert of the file name for four kinds of name: a file in the folder, one
    // outside it, one that does not exist, and none.
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav");
    // Lies in the folder but belongs to no zone yet, so the revert further down has to load it.
    rig.writeWav ("b.wav", 1, 3000);
    auto& panel = rig.bind (0, 0);

    choose (panel.createParameterMenu (Parameter::sample), { "Clone", "To Zone 2" });
    EXPECT_EQ (rig.zone (0, 1).getSample (), "a.wav");
    EXPECT_EQ (rig.sample (0, 1).getStatus (), SampleStatus::loaded);

    // the unedited zone named a file that lies in the folder
    rig.uneditedZone (0, 0).setSample ("b.wav");
    choose (panel.createParameterMenu (Parameter::sample), { "Revert" });
    EXPECT_EQ (rig.zone (0, 0).getSample (), "b.wav");
    // The length proves that the other file was loaded and not just named: 3000 samples instead of
    // 10000.
    EXPECT_EQ (rig.sample (0, 0).getLengthInSamples (), 3000);

    // names that leave the folder are never read, nor copied in
    test::TempFolder outsideFolder;
    const auto outside = outsideFolder / "x.wav";
    ASSERT_TRUE (test::writeAudioFile (outside, test::AudioKind::wav, test::constantChannels ({ 0.5f }, 100)));
    // Climbs out of the card folder and down into the second one. This only works while both
    // temporary folders have the same parent.
    const auto escapingName = "../" + outsideFolder.get ().getFileName () + "/x.wav";
    // Makes sure the name really leads to a file; otherwise a refusal below could just mean that
    // nothing was found.
    ASSERT_TRUE (rig.trees.folder.get ().getChildFile (escapingName).existsAsFile ());
    // Tries the same outside file by a relative and by an absolute name.
    for (const auto& name : { escapingName, outside.getFullPathName () })
    {
        SCOPED_TRACE (name);
        rig.uneditedZone (0, 0).setSample (name);
        choose (panel.createParameterMenu (Parameter::sample), { "Revert" });
        EXPECT_EQ (rig.zone (0, 0).getSample (), "b.wav");
        // The folder listing shows that the file was not copied in under any name either.
        EXPECT_EQ (test::listFolder (rig.trees.folder.get ()), "a.wav,b.wav");
    }
    // Writes the name straight into the zone, so the clone starts from a source that already
    // points outside the folder.
    rig.zone (0, 1).setSample (escapingName);
    auto& second = rig.bind (0, 1);
    choose (second.createParameterMenu (Parameter::sample), { "Clone", "To Zone 3" });
    // The free zone stays without a sample; the outside name is not passed on.
    EXPECT_EQ (rig.zone (0, 2).getSample (), "");
    EXPECT_EQ (test::listFolder (rig.trees.folder.get ()), "a.wav,b.wav");

    // a file that is not there: a clone leaves the destination as it is, a revert names it again
    rig.setSample (0, 1, "gone.wav", 1, 0);
    rig.setSample (0, 2, "kept.wav");
    choose (second.createParameterMenu (Parameter::sample), { "Clone", "To Zone 3" });
    // Had the clone gone through, it would have replaced a good sample with a missing one.
    EXPECT_EQ (rig.zone (0, 2).getSample (), "kept.wav");
    rig.uneditedZone (0, 0).setSample ("gone.wav");
    choose (panel.createParameterMenu (Parameter::sample), { "Revert" });
    // Unlike the clone, the revert restores the name even though the file is gone, and the status
    // then reports it as missing.
    EXPECT_EQ (rig.zone (0, 0).getSample (), "gone.wav");
    EXPECT_EQ (rig.sample (0, 0).getStatus (), SampleStatus::doesNotExist);
    EXPECT_EQ (widget<juce::Label> (panel, "Sample").getText (), "gone.wav");

    // an unedited zone without a sample: the revert clears it
    rig.uneditedZone (0, 0).setSample ("");
    choose (panel.createParameterMenu (Parameter::sample), { "Revert" });
    EXPECT_EQ (rig.zone (0, 0).getSample (), "");
    EXPECT_EQ (widget<juce::Label> (panel, "Sample").getText (), "");
    // An empty name is a state of its own, different from a file that cannot be found.
    EXPECT_EQ (rig.sample (0, 0).getStatus (), SampleStatus::uninitialized);
    EXPECT_FALSE (sampleStartEditor (panel).isEnabled ());
}

//==============================================================================
// Active region and the loop-points view

TEST (ZoneEditor, LoopPointsViewGetsARegionInsideTheBuffer)
{
    // Uses a mono sample of 1000 positions, so each expected region can be worked out by
    // subtraction.
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav", 1, 1000);
    auto zone = rig.zone (0, 0);
    auto& panel = rig.bind (0, 0);
    // The view is found by its type among the panel's direct children. The return type is spelled
    // out because the two return statements have different types.
    auto* view = [&panel]() -> LoopPointsView*
    {
        for (auto* child : panel.getChildren ())
            if (auto* loopPointsView = dynamic_cast<LoopPointsView*> (child))
                return loopPointsView;
        return nullptr;
    }();
    ASSERT_NE (view, nullptr);
    const auto* buffer = rig.sample (0, 0).getAudioBufferPtr ();

    // Compares what is drawn: a second view of the same size gets the expected region directly,
    // and both must produce the same trace lines.
    const auto expectRegion = [&] (juce::int64 first, juce::int64 count, const char* what)
    {
        LoopPointsView expected;
        expected.setSize (view->getWidth (), view->getHeight ());
        expected.setAudioBuffer (buffer);
        expected.setLoopPoints (first, count, 0);
        const auto lines = view->getTraceLines ();
        const auto expectedLines = expected.getTraceLines ();
        // The sizes have to match before the loop indexes both lists. A fatal failure leaves only
        // this lambda, so the later regions are still checked.
        ASSERT_EQ (lines.size (), expectedLines.size ()) << what;
        for (size_t i = 0; i < lines.size (); ++i)
            ASSERT_EQ (lines[i].getStart (), expectedLines[i].getStart ()) << what << " " << i;
    };

    expectRegion (0, 1000, "both sample points empty");
    zone.setLoopStart (100, false);
    zone.setLoopLength (250.5, false);
    panel.setSamplePointsSelector (1, false);
    // The length of 250.5 is shown as 250 whole samples.
    expectRegion (100, 250, "the loop points");
    // The highlight lies behind the loop rows, starting at y = 73; for the sample points it starts
    // at y = 29.
    EXPECT_EQ (panel.getActivePointsBackground (), juce::Rectangle<int> (10, 73, 161, 93));

    // a preset file can hold anything: positions are brought into the buffer, an odd side is not used
    zone.setLoopStart (990, false);
    // Only 1000 - 990 = 10 samples are left behind the start, so the huge length is cut to 10.
    zone.setLoopLength (1.0e12, false);
    zone.setSide (7);
    expectRegion (990, 10, "a loop past the end");
    // Larger than a 32-bit integer can hold, so it has to be limited before it is narrowed. The
    // region becomes empty at the buffer's end.
    zone.setLoopStart (5000000000, false);
    expectRegion (1000, 0, "a loop start past the end");
    panel.setSamplePointsSelector (0, false);
    zone.setSampleStart (400, false);
    zone.setSampleEnd (99999999, false);
    // The end is cut to 1000, which leaves 600 samples from 400 on.
    expectRegion (400, 600, "a sample end past the end");
    EXPECT_EQ (panel.getActivePointsBackground (), juce::Rectangle<int> (10, 29, 161, 93));
}

// Clicks on the labels of both regions while the player is marked as playing; only a change of
// region may stop it.
TEST (ZoneEditorDesktop, ClickingARegionSelectsItAndStopsTheAudition)
{
    ZonePanelRig rig;
    rig.setSample (0, 0, "a.wav");
    auto& panel = rig.bind (0, 0);
    // No player runs in this test: the object writes to the runtime tree directly, and the panel's
    // reaction is read from the same place.
    AudioPlayerProperties player (rig.trees.getRuntimeRootTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    player.setPlayState (AudioPlayerProperties::PlayState::loop, false);

    // the listeners hear presses on the labels and editors the way the window system delivers them
    test::DesktopHost host (panel);
    host.click ({ 20, 35 }, juce::ModifierKeys::leftButtonModifier); // "SMPL START", already active
    // A press in the region that is already active must not interrupt the audition.
    EXPECT_EQ (player.getPlayState (), AudioPlayerProperties::PlayState::loop);
    EXPECT_EQ (panel.getSamplePointsSelector (), 0);

    host.click ({ 20, 130 }, juce::ModifierKeys::leftButtonModifier); // "LOOP START"
    EXPECT_EQ (panel.getSamplePointsSelector (), 1);
    EXPECT_EQ (player.getPlayState (), AudioPlayerProperties::PlayState::stop);
    // The player's own selector has to follow, so the next audition uses the region that is
    // highlighted.
    EXPECT_EQ (player.getSamplePointsSelector (), AudioPlayerProperties::SamplePointsSelector::loopPoints);

    // Started again, so the way back to the sample points is tested against a playing state as
    // well.
    player.setPlayState (AudioPlayerProperties::PlayState::play, false);
    host.click ({ 20, 55 }, juce::ModifierKeys::leftButtonModifier); // "SMPL END"
    EXPECT_EQ (panel.getSamplePointsSelector (), 0);
    EXPECT_EQ (player.getPlayState (), AudioPlayerProperties::PlayState::stop);
    EXPECT_EQ (player.getSamplePointsSelector (), AudioPlayerProperties::SamplePointsSelector::samplePoints);
}

TEST (ZoneEditor, LayoutIsFixedButForTools)
{
    // The positions do not depend on a zone, so the panel stays unbound.
    ZoneEditor panel;
    panel.setSize (300, 300);
    // Only the tools button is tied to the panel's size: 40 by 20 with a margin of 5 from the
    // lower right corner, which at 300 by 300 gives x = 255 and y = 275.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[]
    {
        { &widget (panel, "Tools"), { 255, 275, 40, 20 } },
        { &widget (panel, "Sample"), { 37, 5, 111, 20 } },
        { &widget (panel, "Side0"), { 150, 5, 20, 10 } },
        { &widget (panel, "Side1"), { 150, 16, 20, 10 } },
        { findLabel (panel, "SMPL START"), { 10, 30, 72, 20 } },
        { &sampleStartEditor (panel), { 85, 30, 85, 20 } },
        { &sampleEndEditor (panel), { 85, 51, 85, 20 } },
        { &widget (panel, "OneShot"), { 13, 75, 35, 16 } },
        { &widget (panel, "Loop"), { 13, 103, 35, 16 } },
        { &loopStartEditor (panel), { 85, 123, 85, 20 } },
        { &loopLengthEditor (panel), { 85, 144, 85, 20 } },
        { findLabel (panel, "MIN VOLTAGE"), { 10, 169, 105, 20 } },
        { &minVoltageEditor (panel), { 118, 169, 51, 20 } },
        { &pitchOffsetEditor (panel), { 118, 192, 51, 20 } },
        { &levelOffsetEditor (panel), { 118, 215, 51, 20 } },
    };
    for (const auto& [component, bounds] : expected)
    {
        // The label lookup can return null, so this guards the bounds check below.
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getBounds (), bounds) << component->getComponentID ();
    }
    EXPECT_EQ (panel.getActivePointsBackground (), juce::Rectangle<int> (10, 29, 161, 93));

    // a bigger panel moves TOOLS only
    panel.setSize (400, 500);
    // 400 - 45 = 355 and 500 - 25 = 475: the same margins in the larger panel.
    EXPECT_EQ (widget (panel, "Tools").getBounds (), juce::Rectangle<int> (355, 475, 40, 20));
    EXPECT_EQ (levelOffsetEditor (panel).getBounds (), juce::Rectangle<int> (118, 215, 51, 20));
}

TEST (ZoneEditor, PictureOfAPanelWithAStereoSample)
{
    // Fills a zone with values that differ from the defaults, so the picture shows each kind of
    // text, and checks a few of them before it is saved.
    ZonePanelRig rig;
    rig.setSample (0, 0, "stereo pad.wav", 2, 48000);
    rig.setSample (0, 1, "kick.wav", 1, 9000);
    auto zone = rig.zone (0, 0);
    zone.setMinVoltage (0.5, false);
    zone.setLoopStart (12000, false);
    zone.setLoopLength (2400.25, false);
    zone.setPitchOffset (-2.5, false);

    // as a zone tab shows it: on the tab's colour, beside the tab bar
    struct TabContent : juce::Component
    {
        // Stands behind the panel, so parts the panel leaves unpainted show the tab's grey.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff474747)); }
    } content;
    content.setSize (178, 322);
    auto& panel = rig.bind (0, 0);
    content.addAndMakeVisible (panel);
    // The panel fills the content of 178 by 322, which puts the tools button at x = 133 and y =
    // 297.
    panel.setBounds (content.getLocalBounds ());
    panel.setStereoRightMode (false);
    panel.setSamplePointsSelector (1, false);
    // Lets updates that are still queued reach the panel before it is checked and drawn.
    test::runPostedCalls ();

    EXPECT_TRUE (widget<juce::TextButton> (panel, "Side0").getToggleState ());
    EXPECT_EQ (widget<juce::Label> (panel, "Sample").getText (), "stereo pad.wav");
    // The stored 2400.25 is shown without decimals at this size.
    EXPECT_EQ (loopLengthEditor (panel).getText (), "2400");
    EXPECT_EQ (widget (panel, "Tools").getBounds (), juce::Rectangle<int> (133, 297, 40, 20));
    test::saveScreenshotIfAsked (content, "zone-editor.png");
}


// A value field is red only while its value breaks its rule, and the screen shows the colour it
// has: after a sample is dropped or double-clicked onto the zone after the last used one (which
// then is the last, at -5.00), and after an empty slot is opened (the zone's fields empty, in
// the disabled look).
TEST (ZoneEditor, ValueColoursOnTheScreenFollowTheZoneAfterDropDoubleClickAndAnEmptySlot)
{
    using namespace test::zone;
    // Checks the colours that were last painted, not only those the fields hold, so a change
    // without a repaint would be noticed.
    ZonePanelRig rig;
    rig.setSample (0, 0, "first.wav");
    rig.zone (0, 0).setMinVoltage (-5.0, false);
    // Both files are written to the folder but given to no zone; the actions below bring them in.
    const auto dropped = rig.writeWav ("dropped.wav", 1, 4000);
    const auto doubleClicked = rig.writeWav ("clicked.wav", 1, 4000);

    // Records the text colour of each field as it is painted. It is declared after the rig and so
    // is destroyed before the rig's panels, which is why the panel has to let go of it at the end.
    test::PaintedTextColours paintedColours;
    auto& panel = rig.bind (0, 1);
    panel.setLookAndFeel (&paintedColours);
    // Painting needs a real window; without one the panel has no peer to repaint.
    panel.addToDesktop (0);
    panel.setVisible (true);

    // The same white twice: opaque for a usable field, and with about half the opacity for a
    // disabled one.
    constexpr juce::uint32 shown { 0xffffffff }, disabled { 0x80ffffff };
    // The rows build on each other and must keep their order: the second takes out the sample that
    // the first dropped, and the third fills the emptied zone again.
    const struct
    {
        const char* what;
        std::function<void ()> action;
        juce::uint32 expected;
    } cases[] {
        { "a sample dropped onto the zone after the last used one",
          [&]
          {
              // The drag has to enter before the drop. Its point lies in the upper part of the
              // panel, at y = 40.
              panel.fileDragEnter ({ dropped.getFullPathName () }, 150, 40);
              panel.filesDropped ({ dropped.getFullPathName () }, 150, 40);
          },
          shown },
        { "the zone's sample taken out again: an unused zone", [&] { rig.zone (0, 1).setSample (""); }, disabled },
        { "a sample double-clicked in the file view into the zone on screen",
          [&] { panel.loadSamples (1, { doubleClicked.getFullPathName () }); }, shown },
        { "an empty slot opened",
          [&]
          {
              const auto defaults = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ()
                                        .getParameterPresetVT (ParameterPresetListProperties::DefaultParameterPresetType);
              // Opening an empty slot is imitated by copying the default preset over the one being
              // edited, while the panel stays bound to the same tree.
              PresetProperties::copyTreeProperties (defaults, rig.trees.getEditPresetTree ());
          },
          disabled },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.action ();
        for (const auto* id : { "MinVoltage", "SampleEnd", "LoopLength" })
        {
            SCOPED_TRACE (id);
            auto& field = widget<juce::TextEditor> (panel, id);
            const auto onScreen = [&]
            {
                // Carries out repaints that are already pending, so the record is current when it
                // is compared.
                if (auto* peer = panel.getPeer ())
                    peer->performAnyPendingRepaintsNow ();
                // A field that was never painted gets a new entry of 0, which matches neither
                // expected colour, so the wait goes on.
                return paintedColours.painted[&field] == c.expected;
            };
            // The message gives the painted and the held colour side by side, which tells a
            // missing repaint from a wrong colour.
            EXPECT_TRUE (test::runMessageLoopUntil (onScreen, 2000))
                << "painted " << juce::String::toHexString ((int) paintedColours.painted[&field]) << ", holds "
                << field.findColour (juce::TextEditor::textColourId).toString () << ", text " << field.getText ();
        }
    }
    // The panel belongs to the rig and lives longer than this look-and-feel, so the pointer has to
    // be cleared before the local object is destroyed.
    panel.setLookAndFeel (nullptr);
}
