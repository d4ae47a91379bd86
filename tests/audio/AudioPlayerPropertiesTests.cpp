/*
 * Checks the property wrappers that keep the audition player's state and the audio device setup in
 * juce::ValueTrees. The tests write through a wrapper or straight into the tree, then read back
 * the typed value or the raw text, so the stored format is tested from both sides. For callbacks,
 * two wrappers share one tree and log what they hear into one list. A setter reaches the other
 * wrapper, and its own wrapper when asked to, so the order and length of the list matter as much
 * as its text.
 */
#include <gtest/gtest.h>

#include "audio/AudioPlayerProperties.h"
#include "audio/AudioSettingsProperties.h"

using PlayState = AudioPlayerProperties::PlayState;
using Selector = AudioPlayerProperties::SamplePointsSelector;

TEST (AudioPlayerProperties, FreshTreeHoldsTheDefaultsAndNoDialogTrigger)
{
    AudioPlayerProperties properties;
    const auto tree = properties.getValueTree ();
    EXPECT_EQ (tree.getType (), juce::Identifier ("AudioPlayer"));
    EXPECT_EQ (properties.getPlayState (), PlayState::stop);
    // The pair -1,-1 means that no source is chosen. It has to be written as a default, because an
    // empty text reads as channel 0, zone 0.
    EXPECT_EQ (properties.getSampleSource (), std::make_tuple (-1, -1));
    EXPECT_EQ (tree["sampleSource"].toString (), "-1,-1");
    EXPECT_EQ (properties.getSamplePointsSelector (), Selector::samplePoints);
    EXPECT_FALSE (tree.hasProperty ("showConfigDialog"));

    // created under a parent when missing, found again afterwards
    juce::ValueTree runtimeRoot ("RuntimeRoot");
    AudioPlayerProperties created (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
    AudioPlayerProperties found (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (runtimeRoot.getNumChildren (), 1);
    // ValueTree equality compares the shared underlying object, not the contents, so a second tree
    // with equal defaults would fail here.
    EXPECT_EQ (found.getValueTree (), created.getValueTree ());
}

TEST (AudioPlayerProperties, SampleSourceTextTable)
{
    struct Case { juce::String text; int channel; int zone; };
    const Case cases[] = {
        { "3,7", 3, 7 },
        { "5", 5, 0 },
        { "", 0, 0 },
        { "-1,-1", -1, -1 },
        { " 2, 6", 2, 6 },
        { "1,x", 1, 0 },
        { "99999999999,4", std::numeric_limits<int>::max (), 4 },
    };
    AudioPlayerProperties properties;
    for (const auto& c : cases)
    {
        // Writes the raw text past the setter, as a loaded or foreign tree could hold it. A
        // missing or unreadable zone reads as 0, and a number too big for an int stops at the
        // maximum instead of wrapping.
        properties.getValueTree ().setProperty ("sampleSource", c.text, nullptr);
        EXPECT_EQ (properties.getSampleSource (), std::make_tuple (c.channel, c.zone)) << c.text;
    }

    properties.setSampleSource (3, 7);
    EXPECT_EQ (properties.getValueTree ()["sampleSource"].toString (), "3,7");
}

TEST (AudioPlayerProperties, CallbacksReachOtherWrappersAndTheSelfStopReachesAll)
{
    AudioPlayerProperties player;
    AudioPlayerProperties editor (player.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    player.wrap (player.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);

    juce::StringArray heard;
    for (auto* wrapper : { &player, &editor })
    {
        const juce::String who = wrapper == &player ? "player " : "editor ";
        // 'who' is captured by value because it ends with the loop pass, while 'heard' outlives
        // the calls.
        wrapper->onPlayStateChange = [&heard, who] (PlayState state) { heard.add (who + "state " + juce::String ((int) state)); };
        wrapper->onSampleSourceChange = [&heard, who] (AudioPlayerProperties::SampleSource source)
        { heard.add (who + "source " + juce::String (std::get<0> (source)) + "/" + juce::String (std::get<1> (source))); };
        wrapper->onSamplePointsSelectorChange = [&heard, who] (Selector selector) { heard.add (who + "selector " + juce::String ((int) selector)); };
        wrapper->onShowConfigDialogChange = [&heard, who] { heard.add (who + "dialog"); };
    }

    editor.setSampleSource (2, 5);
    editor.setSampleSource (2, 5); // same text: nothing
    // With false the writing wrapper stays out, so only the player logs state 1.
    editor.setPlayState (PlayState::play, false);
    player.setPlayState (PlayState::stop, true); // the player's own stop reaches itself too
    editor.setSamplePointsSelector (Selector::loopPoints);
    // Unlike the repeated source above, a repeated trigger has to be heard both times, although it
    // carries no new value.
    player.triggerShowConfigDialog ();
    player.triggerShowConfigDialog ();

    EXPECT_EQ (heard, juce::StringArray ({ "player source 2/5", "player state 1", "player state 0", "editor state 0",
                                           "player selector 1", "editor dialog", "editor dialog" }));

    // a change of another tree (a child) calls nothing
    heard.clear ();
    juce::ValueTree child ("Child");
    player.getValueTree ().addChild (child, -1, nullptr);
    // ValueTree listeners also hear changes in subtrees, so a wrapper has to compare the changed
    // tree with its own before it reacts to a property name it knows.
    child.setProperty ("playState", 2, nullptr);
    EXPECT_TRUE (heard.isEmpty ());
}

TEST (AudioSettingsProperties, DefaultsRoundTripAndCallbacks)
{
    juce::ValueTree persistentRoot ("PersistentRoot");
    AudioSettingsProperties player (persistentRoot, WrapMode::createIfMissing, ChangeCallbacks::on);
    ASSERT_EQ (persistentRoot.getNumChildren (), 1);
    EXPECT_EQ (persistentRoot.getChild (0).getType (), juce::Identifier ("AudioSettings"));
    EXPECT_TRUE (persistentRoot.getChild (0).hasProperty ("audioDeviceConfig"));
    EXPECT_EQ (player.getAudioDeviceConfig (), "");

    AudioSettingsProperties other (persistentRoot, WrapMode::existingOnly, ChangeCallbacks::on);
    juce::StringArray heard;
    player.onAudioDeviceConfigChange = [&heard] (juce::String text) { heard.add ("player " + text); };
    other.onAudioDeviceConfigChange = [&heard] (juce::String text) { heard.add ("other " + text); };

    player.setAudioDeviceConfig ("<DEVICESETUP/>");
    // Storing the same text again adds no second entry to the list.
    player.setAudioDeviceConfig ("<DEVICESETUP/>");
    EXPECT_EQ (heard, juce::StringArray ({ "other <DEVICESETUP/>" }));
    EXPECT_EQ (other.getAudioDeviceConfig (), "<DEVICESETUP/>");
}
