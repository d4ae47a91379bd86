/*
 * Checks typed wrappers around juce::ValueTree data, for one sample and for the grid of 64
 * samples. A ValueTree is a handle to shared data, so two wrappers on one tree act as writer and
 * reader: what one sets, the other reads back and hears through its callbacks. The manager tests
 * look samples up by channel and zone, then check how a manager finds or creates its tree under a
 * parent.
 */
#include <gtest/gtest.h>

#include "audio/SampleManagerProperties.h"
#include "audio/SampleProperties.h"

TEST (SampleProperties, NewTreeReadsEmpty)
{
    SampleProperties sample;
    EXPECT_EQ (sample.getValueTree ().getType (), juce::Identifier ("Sample"));
    EXPECT_EQ (sample.getName (), "");
    EXPECT_EQ (sample.getStatus (), SampleStatus::uninitialized);
    EXPECT_EQ (sample.getAudioBufferPtr (), nullptr);
    EXPECT_EQ (sample.getBitsPerSample (), 0);
    EXPECT_EQ (sample.getNumChannels (), 0);
    EXPECT_EQ (sample.getLengthInSamples (), 0);
    EXPECT_EQ (sample.getSampleRate (), 0.0);
    // The 0.0 above is the getter's fallback; reading it must not store the property in the tree.
    EXPECT_FALSE (sample.getValueTree ().hasProperty ("sampleRate"));
}

TEST (SampleProperties, ValuesRoundTripAndReachOtherWrappersOnly)
{
    SampleProperties writer;
    SampleProperties reader (writer.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    juce::AudioBuffer<float> buffer (2, 10);

    juce::StringArray heard;
    const auto hear = [&heard] (const juce::String& what) { heard.add (what); };
    // Both wrappers record with their own prefix, so a writer that heard its own change would add
    // a "writer ..." entry and break the expected list.
    for (auto* wrapper : { &writer, &reader })
    {
        const auto prefix = juce::String (wrapper == &writer ? "writer " : "reader ");
        wrapper->onNameChange = [=] (juce::String name) { hear (prefix + "name " + name); };
        wrapper->onBitsPerSampleChange = [=] (int bits) { hear (prefix + "bits " + juce::String (bits)); };
        wrapper->onSampleRateChange = [=] (double rate) { hear (prefix + "rate " + juce::String (rate)); };
        wrapper->onNumChannelsChange = [=] (int channels) { hear (prefix + "channels " + juce::String (channels)); };
        wrapper->onLengthInSamplesChange = [=] (juce::int64 length) { hear (prefix + "length " + juce::String (length)); };
        // The buffer is captured by reference because the callback compares addresses; a captured
        // copy would have an address of its own.
        wrapper->onAudioBufferPtrChange = [=, &buffer] (juce::AudioBuffer<float>* pointer) { hear (prefix + (pointer == &buffer ? "buffer" : "other buffer")); };
        wrapper->onStatusChange = [=] (SampleStatus status) { hear (prefix + "status " + juce::String ((int) status)); };
    }

    writer.setName ("kick.wav");
    writer.setBitsPerSample (24);
    writer.setSampleRate (48000.0);
    writer.setNumChannels (2);
    // Above the 32-bit range, so a length squeezed through an int anywhere on the way would come
    // back changed.
    writer.setLengthInSamples (juce::int64 { 5000000000 });
    writer.setAudioBufferPtr (&buffer);
    writer.setStatus (SampleStatus::loaded);
    EXPECT_EQ (heard, juce::StringArray ({ "reader name kick.wav", "reader bits 24", "reader rate 48000", "reader channels 2",
                                           "reader length 5000000000", "reader buffer", "reader status 3" }));
    EXPECT_EQ (reader.getAudioBufferPtr (), &buffer);
    EXPECT_EQ (reader.getLengthInSamples (), juce::int64 { 5000000000 });
    EXPECT_EQ (reader.getStatus (), SampleStatus::loaded);

    // the same values again, and the defaults on a fresh tree, tell nobody
    heard.clear ();
    writer.setStatus (SampleStatus::loaded);
    writer.setName ("kick.wav");
    SampleProperties fresh;
    SampleProperties freshReader (fresh.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    freshReader.onLengthInSamplesChange = [&] (juce::int64) { hear ("fresh length"); };
    freshReader.onAudioBufferPtrChange = [&] (juce::AudioBuffer<float>*) { hear ("fresh buffer"); };
    freshReader.onStatusChange = [&] (SampleStatus) { hear ("fresh status"); };
    fresh.setLengthInSamples (0);
    fresh.setAudioBufferPtr (nullptr);
    fresh.setStatus (SampleStatus::uninitialized);
    EXPECT_TRUE (heard.isEmpty ()) << heard.joinIntoString (", ");

    // other properties and other trees are ignored
    writer.getValueTree ().setProperty ("somethingElse", 1, nullptr);
    // JUCE also passes changes in a subtree to listeners of the parent tree, so a wrapper has to
    // compare the tree as well as the property name.
    juce::ValueTree child ("Child");
    writer.getValueTree ().addChild (child, -1, nullptr);
    child.setProperty ("status", 2, nullptr);
    EXPECT_TRUE (heard.isEmpty ()) << heard.joinIntoString (", ");
}

TEST (SampleManagerProperties, SixtyFourChildrenChannelMajor)
{
    SampleManagerProperties samples;
    auto tree = samples.getValueTree ();
    EXPECT_EQ (tree.getType (), juce::Identifier ("SampleManager"));
    ASSERT_EQ (tree.getNumChildren (), 64);
    for (int index = 0; index < 64; ++index)
    {
        SampleProperties sample (tree.getChild (index), WrapMode::existingOnly, ChangeCallbacks::off);
        sample.setName ("child " + juce::String (index));
    }

    // The child index is channel * 8 + zone: channel 3, zone 5 gives 3 * 8 + 5 = 29. The pairs 1/0
    // and 0/7 would catch the two being swapped.
    const struct { int channel; int zone; int child; } cases[] { { 0, 0, 0 }, { 1, 0, 8 }, { 0, 7, 7 }, { 3, 5, 29 }, { 7, 7, 63 } };
    for (const auto& testCase : cases)
        EXPECT_EQ (samples.getSamplePropertiesVT (testCase.channel, testCase.zone), tree.getChild (testCase.child))
            << testCase.channel << "/" << testCase.zone;

    // Channel and zone need separate range checks: 0/8 works out as index 8, which exists but
    // belongs to channel 1, zone 0. Out of range yields a parentless Sample tree rather than an
    // invalid one.
    for (auto [channel, zone] : { std::pair { 8, 0 }, { 0, 8 }, { -1, 0 } })
    {
        const auto detached = samples.getSamplePropertiesVT (channel, zone);
        EXPECT_EQ (detached.getType (), juce::Identifier ("Sample"));
        EXPECT_FALSE (detached.getParent ().isValid ());
        EXPECT_EQ (detached.getProperty ("name").toString (), "");
    }
}

TEST (SampleManagerProperties, WrapsOrCreatesUnderAParent)
{
    juce::ValueTree runtimeRoot ("RuntimeRoot");
    SampleManagerProperties existingOnly (runtimeRoot, WrapMode::existingOnly);
    EXPECT_EQ (runtimeRoot.getNumChildren (), 0);

    SampleManagerProperties created (runtimeRoot, WrapMode::createIfMissing);
    ASSERT_EQ (runtimeRoot.getNumChildren (), 1);
    EXPECT_EQ (runtimeRoot.getChild (0).getNumChildren (), 64);

    // The second manager finds the child made by the first. ValueTree's == compares identity, not
    // content, so both must hand out the very same node.
    SampleManagerProperties again (runtimeRoot, WrapMode::createIfMissing);
    EXPECT_EQ (runtimeRoot.getNumChildren (), 1);
    EXPECT_EQ (again.getSamplePropertiesVT (2, 2), created.getSamplePropertiesVT (2, 2));
}
