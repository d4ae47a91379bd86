/*
 * Checks how a zone panel's ONCE and LOOP buttons drive the audio player and how the "Zero
 * Crossing" menu entries move sample and loop points. The audition tests let the player and the
 * panels share one set of trees, so a press in one panel travels through the player's properties
 * and comes back as button texts in the others. Where sound matters, a thread of the test pulls
 * audio blocks while the test itself runs the message loop, since the end of a one-shot arrives
 * there. The zero-crossing tests either choose entries from a whole panel's menu or call the
 * searches directly on small buffers whose crossings can be counted by hand.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "gui/editor/EditorViewTestHelpers.h"
#include "gui/editor/zone/ZonePanelRig.h"

#include "audio/AudioPlayer.h"
#include "gui/editor/zone/ZeroCrossingMenu.h"

#include <atomic>
#include <thread>

using namespace test::zone;

namespace
{
    using PlayState = AudioPlayerProperties::PlayState;

    // The panel rig with the application's audition player on the same trees, its device left
    // closed: the tests pull its audio blocks themselves.
    class AuditionRig : public ZonePanelRig
    {
    public:
        AuditionRig ()
        {
            player.init (trees.root, AudioPlayer::AudioDevice::leaveClosed);
            // Wraps the node already in the runtime tree, so the tests write the same play state
            // that the panels show. No callbacks are needed because the tests read the values
            // after each step.
            playerProperties.wrap (trees.getRuntimeRootTree (), WrapMode::existingOnly, ChangeCallbacks::off);
            // the tests stand in for the device
            playerProperties.setAudioDeviceOpen (true);
        }

        // Members are destroyed before the base class, so the player goes away while the rig's
        // trees still exist.
        AudioPlayer player;
        AudioPlayerProperties playerProperties;
    };

    // Looked up by a fixed name, because the button's text changes to STOP while it plays.
    juce::TextButton& onceButton (ZoneEditor& panel) { return widget<juce::TextButton> (panel, "OneShot"); }
    juce::TextButton& loopButton (ZoneEditor& panel) { return widget<juce::TextButton> (panel, "Loop"); }

    // Joins both texts so that one comparison checks the pair: "ONCE/LOOP" when stopped,
    // "STOP/LOOP" during a one-shot, "ONCE/STOP" during a loop.
    juce::String buttonTexts (ZoneEditor& panel)
    {
        return onceButton (panel).getButtonText () + "/" + loopButton (panel).getButtonText ();
    }

    // A button press as the framework delivers it.
    void click (juce::TextButton& button)
    {
        // A fatal assertion leaves only this helper, so on a disabled button the press is skipped
        // and the calling test runs on with its own checks.
        ASSERT_TRUE (button.isEnabled ());
        // triggerClick only posts the click; running the posted calls delivers it before the
        // helper returns.
        button.triggerClick ();
        test::runPostedCalls ();
    }

    // Pulls blocks from the player like an audio device, on a thread of its own, until stopped.
    class DevicePuller
    {
    public:
        // The thread is started in the body, when the atomics it uses are already initialised.
        // From the initialiser list that would hang on the order of the members.
        explicit DevicePuller (AudioPlayer& playerToPull) : player (playerToPull)
        {
            thread = std::thread ([this]
            {
                // One stereo block of 256 samples, the block size the test passes to
                // prepareToPlay, reused for each pull.
                juce::AudioBuffer<float> block (2, 256);
                while (keepRunning)
                {
                    player.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
                    // Looks at the peak of the first channel only. The flag is never cleared, so
                    // it tells whether any block so far had sound.
                    if (block.getMagnitude (0, 0, block.getNumSamples ()) > 0.0f)
                        heardSound = true;
                    // No device clock paces this loop, so it offers its time slice to the message
                    // thread after each block.
                    std::this_thread::yield ();
                }
            });
        }

        // Ends the pulling before the object goes away, so the thread can no longer touch the
        // player or these members afterwards.
        ~DevicePuller ()
        {
            // Must come before the join, which would otherwise wait forever on a loop that never
            // ends.
            keepRunning = false;
            thread.join ();
        }

        // Read on the message thread while the pulling thread writes it, hence the atomic.
        bool hasHeardSound () const { return heardSound; }

    private:
        // Not owned: the player has to outlive the puller, which the tests ensure by keeping the
        // puller in an inner scope.
        AudioPlayer& player;
        std::atomic<bool> keepRunning { true };
        std::atomic<bool> heardSound { false };
        std::thread thread;
    };
}

// Takes one player through a start, a switch of zone and mode, and three ways of stopping. After
// the steps it compares the shared play state with the texts of panels that did not cause the
// change.
TEST (ZoneAudition, ButtonsStartAndStopThePlayerAndEveryPanelShowsItsState)
{
    AuditionRig rig;
    rig.setSample (0, 0, "a.wav");
    rig.setSample (0, 2, "c.wav");
    auto& zone1 = rig.bind (0, 0);
    auto& zone3 = rig.bind (0, 2);
    auto& otherChannel = rig.bind (1, 0); // no sample: its buttons are locked, but show the state
    EXPECT_EQ (buttonTexts (zone1), "ONCE/LOOP");
    EXPECT_FALSE (onceButton (otherChannel).isEnabled ());

    // a panel bound while the player loops shows it from the start
    rig.playerProperties.setPlayState (PlayState::loop, false);
    // This zone has no sample either; the text follows the player and not the zone.
    EXPECT_EQ (buttonTexts (rig.bind (2, 0)), "ONCE/STOP");
    rig.playerProperties.setPlayState (PlayState::stop, false);

    click (onceButton (zone3));
    // Channel and zone count from 0, so this is the third zone of the first channel, the one whose
    // button was pressed.
    EXPECT_EQ (rig.playerProperties.getSampleSource (), AudioPlayerProperties::SampleSource (0, 2));
    EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::play);
    EXPECT_EQ (buttonTexts (zone3), "STOP/LOOP");
    EXPECT_EQ (buttonTexts (zone1), "STOP/LOOP");
    EXPECT_EQ (buttonTexts (otherChannel), "STOP/LOOP");

    // LOOP while ONCE plays switches straight over
    click (loopButton (zone1));
    // The source moves from zone 3 to zone 1 with the same press, without a stop in between.
    EXPECT_EQ (rig.playerProperties.getSampleSource (), AudioPlayerProperties::SampleSource (0, 0));
    EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::loop);
    EXPECT_EQ (buttonTexts (zone1), "ONCE/STOP");
    EXPECT_EQ (buttonTexts (zone3), "ONCE/STOP");

    // any panel's STOP stops the player
    click (loopButton (zone3));
    // Zone 1 started the loop, yet the press in zone 3 ends it: a button that reads STOP stops
    // whatever plays.
    EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::stop);
    EXPECT_EQ (buttonTexts (zone1), "ONCE/LOOP");
    EXPECT_EQ (buttonTexts (zone3), "ONCE/LOOP");

    // a new region or new samples stop it too, and every panel shows so
    click (loopButton (zone1));
    // Selects the loop points as the active region; the change itself has to stop the running
    // loop.
    zone1.setSamplePointsSelector (1, false);
    EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::stop);
    EXPECT_EQ (buttonTexts (zone1), "ONCE/LOOP");
    click (onceButton (zone1));
    // Zone 1 is playing while the file goes into zone 3, so loading into a zone that is not heard
    // stops the player as well.
    EXPECT_TRUE (zone3.loadSamples (2, { rig.trees.folder.get ().getChildFile ("a.wav").getFullPathName () }));
    EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::stop);
    EXPECT_EQ (buttonTexts (zone1), "ONCE/LOOP");
    EXPECT_EQ (buttonTexts (zone3), "ONCE/LOOP");
}

// Lets a short sample run out with no second press, then plays it again and finally loops it. At
// one source sample per output sample, 2000 samples last just under eight blocks of 256, so a pass
// is over after a few pulls.
TEST (ZoneAudition, AOneShotEndsOnTheDeviceAndThePanelsReturnToOnceAndLoop)
{
    AuditionRig rig;
    rig.setSample (0, 1, "short.wav", 1, 2000);
    auto& zone2 = rig.bind (0, 1);
    auto& zone1 = rig.bind (0, 0);
    // Takes the place of the device's start: an audio source has to be prepared before blocks are
    // pulled from it.
    rig.player.prepareToPlay (256, 44100.0);

    click (onceButton (zone2));
    // Ends the test if the start did not arrive, because the wait below looks for the change back
    // to stop.
    ASSERT_EQ (buttonTexts (zone1), "STOP/LOOP");
    {
        // the callback ends the pass; the player posts the stop to the message thread
        DevicePuller device (rig.player);
        // The condition is tested while the message loop runs. Simply blocking here would hold up
        // the thread on which the stop has to arrive.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return rig.playerProperties.getPlayState () == PlayState::stop; }));
        EXPECT_TRUE (device.hasHeardSound ());
    }
    EXPECT_EQ (buttonTexts (zone2), "ONCE/LOOP");
    EXPECT_EQ (buttonTexts (zone1), "ONCE/LOOP");

    // played again: the round trip repeats; a loop runs until stopped
    click (onceButton (zone2));
    {
        DevicePuller device (rig.player);
        // Waits for the button text instead of the play state, so the last step of the round trip,
        // from the player back to the panel, is waited for too.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return buttonTexts (zone2) == "ONCE/LOOP"; }));
    }
    click (loopButton (zone2));
    {
        DevicePuller device (rig.player);
        test::runMessageLoopUntil ([&] { return device.hasHeardSound (); });
        // Delivers what is already queued, so a stop posted by mistake during the loop would show
        // in the next check.
        test::runPostedCalls ();
        EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::loop);
        EXPECT_EQ (buttonTexts (zone1), "ONCE/STOP");
        // Pressed while the puller is still running, so the state changes under an active audio
        // callback.
        click (loopButton (zone2));
    }
    EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::stop);
    EXPECT_EQ (buttonTexts (zone2), "ONCE/LOOP");
}

// Writes the play state from another thread while two panels are bound, and destroys one of them
// before the update is delivered.
TEST (ZoneAudition, AStateSetOffTheMessageThreadReachesTheButtonsLaterAndOnlyLivePanels)
{
    AuditionRig rig;
    auto& kept = rig.bind (0, 0);
    // Kept only to find the panel in the rig's list; it is not dereferenced after the panel is
    // gone.
    auto* gone = &rig.bind (0, 1);

    // the message thread waits for the writer, so nothing else touches the tree meanwhile
    std::thread ([&rig] { rig.playerProperties.setPlayState (PlayState::loop, false); }).join ();
    // The new state is in the tree, but the message loop has not run since, so the button still
    // has its old text.
    EXPECT_EQ (buttonTexts (kept), "ONCE/LOOP");

    // Resetting leaves an empty pointer in the list instead of erasing an element, so the loop
    // over the list stays valid.
    for (auto& panel : rig.panels)
        if (panel.get () == gone)
            panel.reset ();
    // The pending update runs now, with one of its two panels already destroyed.
    test::runPostedCalls ();
    EXPECT_EQ (buttonTexts (kept), "ONCE/STOP");
}

//==============================================================================
// Zero crossings

namespace
{
    // 16 samples, crossings (the earlier sample of each pair) at 0, 6, 7 and 14.
    const std::vector<float> crossingSignal { -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f,
                                              0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f };

    // The four points a zone stores as plain numbers, so a table row can hold them and one
    // comparison covers them all.
    struct Points
    {
        // The table rows fill this struct by position: sample start, sample end, loop start, loop
        // length.
        juce::int64 sampleStart, sampleEnd, loopStart;
        double loopLength; // -1 for each: empty

        // Exact comparison of the length works here because the table uses whole numbers, which a
        // double holds exactly.
        bool operator== (const Points& other) const
        {
            return sampleStart == other.sampleStart && sampleEnd == other.sampleEnd && loopStart == other.loopStart
                && loopLength == other.loopLength;
        }
    };

    // Lets the test framework print the four values when a comparison fails.
    std::ostream& operator<< (std::ostream& stream, const Points& points)
    {
        return stream << "(" << points.sampleStart << ", " << points.sampleEnd << ", " << points.loopStart << ", " << points.loopLength << ")";
    }

    // An empty point becomes -1, the same number that empties a point when it is written, so rows
    // can be written and read back in one form.
    Points pointsOf (const ZoneProperties& zone)
    {
        return { zone.getSampleStart ().value_or (-1), zone.getSampleEnd ().value_or (-1), zone.getLoopStart ().value_or (-1),
                 zone.getLoopLength ().value_or (-1.0) };
    }
}

// Each row writes four points, chooses one menu entry and compares all four, so a neighbouring
// point that moved by accident shows too.
TEST (ZoneZeroCrossing, EntriesMoveEachPointWithinTheBufferAndTheEditorsRange)
{
    struct Case
    {
        const char* name;
        // In loop-end mode the panel edits the end of the loop, while the zone still stores a
        // length.
        bool loopLengthIsEnd;
        Points before;
        Parameter parameter;
        const char* entry;
        Points after;
    };
    // Entries are chosen by their text, so these must match the menu exactly, including the two
    // spaces after "Left".
    const char* const left = "Left  <<";
    const char* const right = "Right >>";
    // Crossings lie at 0, 6, 7 and 14. From 0 the next one to the right is 6, as the crossing
    // already reached does not count again. In loop-end mode a loop of 0 + 12 whose start moves to
    // 6 gets length 6, so its end stays at 12. An empty loop length counts from the buffer's end
    // at 16: going left reaches 14, which from start 3 gives 11 and from start 10 gives 4, but
    // from start 11 only 3, and nothing is written.
    const Case cases[]
    {
        { "start, left to the buffer's first pair", false, { 5, -1, -1, -1 }, Parameter::sampleStart, left, { 0, -1, -1, -1 } },
        { "start, right", false, { 0, -1, -1, -1 }, Parameter::sampleStart, right, { 6, -1, -1, -1 } },
        { "start, right stays below the end", false, { 0, 7, -1, -1 }, Parameter::sampleStart, right, { 0, 7, -1, -1 } },
        { "empty end, left from the buffer's end", false, { -1, -1, -1, -1 }, Parameter::sampleEnd, left, { -1, 14, -1, -1 } },
        { "end, right to the buffer's last pair", false, { -1, 10, -1, -1 }, Parameter::sampleEnd, right, { -1, 14, -1, -1 } },
        { "end past the buffer: nothing", false, { -1, 99999, -1, -1 }, Parameter::sampleEnd, left, { -1, 99999, -1, -1 } },
        { "end, left never below the start", false, { 8, 12, -1, -1 }, Parameter::sampleEnd, left, { 8, 12, -1, -1 } },
        { "loop start, right within the loop's room", false, { -1, -1, 0, 4.0 }, Parameter::loopStart, right, { -1, -1, 6, 4.0 } },
        { "loop start, left", false, { -1, -1, 10, 4.0 }, Parameter::loopStart, left, { -1, -1, 7, 4.0 } },
        { "loop start in loop-end mode keeps the end", true, { -1, -1, 0, 12.0 }, Parameter::loopStart, right, { -1, -1, 6, 6.0 } },
        { "loop start in loop-end mode, left", true, { -1, -1, 10, 4.0 }, Parameter::loopStart, left, { -1, -1, 7, 7.0 } },
        { "empty loop length ends at the sample's end", false, { -1, -1, -1, -1 }, Parameter::loopLength, left, { -1, -1, -1, 14.0 } },
        { "empty loop length, right: nothing beyond the end", false, { -1, -1, -1, -1 }, Parameter::loopLength, right, { -1, -1, -1, -1 } },
        { "empty loop length from a later start", false, { -1, -1, 3, -1 }, Parameter::loopLength, left, { -1, -1, 3, 11.0 } },
        { "no loop shorter than 4", false, { -1, -1, 11, -1 }, Parameter::loopLength, left, { -1, -1, 11, -1 } },
        { "loop of 4 ending at a crossing", false, { -1, -1, 10, -1 }, Parameter::loopLength, left, { -1, -1, 10, 4.0 } },
        { "loop length, right", false, { -1, -1, 3, 5.0 }, Parameter::loopLength, right, { -1, -1, 3, 11.0 } },
        { "loop end in loop-end mode, right", true, { -1, -1, 3, 5.0 }, Parameter::loopLength, right, { -1, -1, 3, 11.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each row, so no points, files or panels carry over.
        ZonePanelRig rig;
        ASSERT_TRUE (test::writeAudioFile (rig.trees.folder / "x.wav", test::AudioKind::wav, { crossingSignal }));
        rig.channel (0).setLoopLengthIsEnd (c.loopLengthIsEnd, false);
        auto zone = rig.zone (0, 0);
        zone.setSample ("x.wav");
        // Ends the test unless the file loaded in full, because the positions in the table only
        // hold for these 16 samples.
        ASSERT_EQ (rig.sample (0, 0).getLengthInSamples (), 16);
        zone.setSampleStart (c.before.sampleStart, false);
        zone.setSampleEnd (c.before.sampleEnd, false);
        zone.setLoopStart (c.before.loopStart, false);
        zone.setLoopLength (c.before.loopLength, false);
        auto& panel = rig.bind (0, 0);
        // The mode is given to the panel as well as to the channel's properties above.
        panel.setLoopLengthIsEnd (c.loopLengthIsEnd);

        choose (panel.createParameterMenu (c.parameter), { "Zero Crossing", c.entry });
        // Compares what the zone stores, not what the fields show.
        EXPECT_EQ (pointsOf (zone), c.after);
    }
}

// Calls the searches directly with limits and channel numbers that do not fit the buffer, then
// repeats the channel choice through a panel.
TEST (ZoneZeroCrossing, SearchesStayInsideTheBufferAndUseTheChannelTheZonePlays)
{
    // left channel falls through zero at 2; right channel at 5
    juce::AudioBuffer<float> stereo (2, 8);
    const float leftSamples[] { 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f };
    const float rightSamples[] { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f };
    stereo.copyFrom (0, 0, leftSamples, 8);
    stereo.copyFrom (1, 0, rightSamples, 8);
    // Holds the left signal only, so a result of 2 shows that channel 0 was searched.
    juce::AudioBuffer<float> mono (1, 8);
    mono.copyFrom (0, 0, leftSamples, 8);

    // A point hands out its value and both limits through functions. The fourth member stays
    // empty, since the searches called here only return a position.
    const auto point = [] (juce::int64 value, juce::int64 lower, juce::int64 upper)
    {
        return ZeroCrossingMenu::Point { [value] { return value; }, [lower] { return lower; }, [upper] { return upper; }, {} };
    };
    // -1 cannot be mistaken for a hit, as sample positions start at 0.
    const auto result = [] (std::optional<juce::int64> found) { return found.value_or (-1); };

    EXPECT_EQ (result (ZeroCrossingMenu::findRight (point (0, 0, 8), { &stereo, 0 })), 2);
    EXPECT_EQ (result (ZeroCrossingMenu::findRight (point (0, 0, 8), { &stereo, 1 })), 5);
    // The limit of 1000 is far beyond the 8 samples; the search must not read past the last pair.
    EXPECT_EQ (result (ZeroCrossingMenu::findRight (point (0, 0, 1000), { &stereo, 1 })), 5) << "an end past the buffer";
    EXPECT_EQ (result (ZeroCrossingMenu::findLeft (point (8, -100, 8), { &stereo, 0 })), 2) << "a lower limit below 0";
    // Position 8, just behind the last sample, is still a valid start, as the line above shows; 9
    // finds nothing.
    EXPECT_EQ (result (ZeroCrossingMenu::findLeft (point (9, 0, 8), { &stereo, 0 })), -1) << "a start past the buffer";
    EXPECT_EQ (result (ZeroCrossingMenu::findRight (point (0, 0, 8), { &mono, 1 })), 2) << "a right side on a mono buffer";
    // A channel number the buffer does not have falls back to channel 0, hence 2 and not 5.
    EXPECT_EQ (result (ZeroCrossingMenu::findRight (point (0, 0, 8), { &stereo, 7 })), 2) << "a side the buffer lacks";
    EXPECT_EQ (result (ZeroCrossingMenu::findRight (point (0, 0, 8), { nullptr, 0 })), -1);

    // a signal touching the level from above crosses on its way back up, not on the way down:
    // a later sample at the level never makes a crossing
    juce::AudioBuffer<float> touching (1, 3);
    const float touchingSamples[] { 0.5f, 0.000001f, 0.5f };
    touching.copyFrom (0, 0, touchingSamples, 3);
    // The value 0.000001 counts as being at the level. Going left from 3, the pair of samples 1
    // and 2 comes first, and its earlier sample is the result.
    EXPECT_EQ (result (ZeroCrossingMenu::findLeft (point (3, 0, 3), { &touching, 0 })), 1);

    // a stereo zone playing its right side moves to the right channel's crossing
    ZonePanelRig rig;
    // Each inner pair is a begin and an end pointer, from which a vector of 8 samples is built.
    ASSERT_TRUE (test::writeAudioFile (rig.trees.folder / "st.wav", test::AudioKind::wav,
                                       { { leftSamples, leftSamples + 8 }, { rightSamples, rightSamples + 8 } }));
    auto zone = rig.zone (0, 0);
    zone.setSample ("st.wav");
    zone.setSide (1);
    auto& panel = rig.bind (0, 0);
    choose (panel.createParameterMenu (Parameter::sampleStart), { "Zero Crossing", "Right >>" });
    // 5 is the right channel's crossing; the left channel would have given 2.
    EXPECT_EQ (zone.getSampleStart ().value_or (-1), 5);
    EXPECT_EQ (sampleStartEditor (panel).getText (), "5");
}

// A menu can outlive the panel that made it, so its entries have to notice that the panel is gone.
TEST (ZoneZeroCrossing, AnEntryChosenAfterThePanelIsGoneDoesNothing)
{
    ZonePanelRig rig;
    ASSERT_TRUE (test::writeAudioFile (rig.trees.folder / "x.wav", test::AudioKind::wav, { crossingSignal }));
    rig.zone (0, 0).setSample ("x.wav");
    auto menu = rig.bind (0, 0).createParameterMenu (Parameter::sampleStart);
    // Destroys the panel while the menu, a value held by the test, still has its entries.
    rig.panels.clear ();
    choose (menu, { "Zero Crossing", "Right >>" });
    // The zone itself still exists and could have been written, so an empty start shows that the
    // entry did nothing.
    EXPECT_FALSE (rig.zone (0, 0).getSampleStart ().has_value ());
}

//==============================================================================

TEST (ZoneAudition, PictureOfADropOverlayBesideAPlayingPanel)
{
    // Brings two panels into different states at once, a drag held over one and a loop started in
    // the other, and checks that neither disturbs the other before the picture is taken.
    AuditionRig rig;
    rig.setSample (0, 0, "kick.wav", 1, 9000);
    rig.setSample (0, 1, "snare.wav", 1, 12000);
    rig.setSample (0, 2, "pad.wav", 2, 48000);
    // The voltages fall from zone to zone and end at -5.0 in the last used one, as the rule for
    // minimum voltages asks.
    rig.zone (0, 0).setMinVoltage (2.0, false);
    rig.zone (0, 1).setMinVoltage (-1.0, false);
    rig.zone (0, 2).setMinVoltage (-5.0, false);

    struct TabContent : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff474747)); }
    } content;
    // Two panels of 178 by 322 with a gap of 4 between them, so the second one starts at x = 182.
    content.setSize (2 * 178 + 4, 322);
    auto& dropped = rig.bind (0, 2);
    auto& playing = rig.bind (0, 1);
    // The rig still owns the panels. The content is declared after the rig and so is destroyed
    // first, which only detaches its children.
    content.addAndMakeVisible (dropped);
    content.addAndMakeVisible (playing);
    dropped.setBounds (0, 0, 178, 322);
    playing.setBounds (182, 0, 178, 322);

    // three files held over the lower half of zone 3; zone 2 loops
    const juce::StringArray files { "/desktop/x.wav", "/desktop/y.wav", "/desktop/z.wav" };
    // The files need not exist, since the drag only hovers and is never dropped. At y = 250 of 322
    // it is over the lower half, which selects the choice checked below.
    dropped.fileDragEnter (files, 80, 250);
    click (loopButton (playing));
    EXPECT_EQ (dropped.getSampleDrop ().getChoice (), ZoneSampleDrop::Choice::fromThisZone);
    EXPECT_EQ (buttonTexts (playing), "ONCE/STOP");
    EXPECT_EQ (buttonTexts (dropped), "ONCE/STOP");
    test::saveScreenshotIfAsked (content, "zone-drop-and-audition.png");
    dropped.fileDragExit (files);
}

// With no audio device open nothing could be heard: a press of ONCE or LOOP says so and where a
// device is chosen, and the buttons and the player stay as they were.
TEST (ZoneAudition, WithoutAnAudioDeviceThePressSaysWhyAndNothingStarts)
{
    AuditionRig rig;
    // Takes back what the rig's constructor set, before any panel is bound.
    rig.playerProperties.setAudioDeviceOpen (false);
    rig.setSample (0, 0, "a.wav");
    auto& panel = rig.bind (0, 0);
    std::vector<juce::MessageBoxOptions> shown;
    // Records the message box instead of opening it, so the test never waits for an answer.
    panel.showMessageBox = [&shown] (const juce::MessageBoxOptions& options, std::function<void (int)>) { shown.push_back (options); };

    for (auto* button : { &onceButton (panel), &loopButton (panel) })
    {
        SCOPED_TRACE (button->getButtonText ().toStdString ());
        shown.clear ();
        // The helper also asserts that the button is enabled: a missing device does not lock it.
        click (*button);
        // Fatal, because the lines below read the first element.
        ASSERT_EQ (shown.size (), 1u);
        EXPECT_EQ (shown[0].getTitle (), "No Audio Device");
        EXPECT_TRUE (shown[0].getMessage ().contains ("No audio device is open"));
        EXPECT_TRUE (shown[0].getMessage ().contains ("SETTINGS"));
        EXPECT_EQ (buttonTexts (panel), "ONCE/LOOP");
        EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::stop);
    }

    // once a device is open the same press plays
    rig.playerProperties.setAudioDeviceOpen (true);
    // The box from the LOOP press is still recorded and would spoil the check for no message.
    shown.clear ();
    click (onceButton (panel));
    EXPECT_TRUE (shown.empty ());
    EXPECT_EQ (buttonTexts (panel), "STOP/LOOP");
    EXPECT_EQ (rig.playerProperties.getPlayState (), PlayState::play);
}
