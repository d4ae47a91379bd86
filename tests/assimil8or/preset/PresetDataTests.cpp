/*
 * Checks that the texts held by a PresetData stay intact and separate when the data is copied,
 * assigned or moved, and when its source is changed or destroyed. A value gives out its text as a
 * view, while the characters are put into storage by makeText of the data that holds the value.
 * The tests therefore finish all writing first and read the views afterwards, so that a text
 * overwritten by a later one would be noticed.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/PresetData.h"
#include "assimil8or/preset/PresetFile.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace
{
    // The texts of a preset's data: its name, the first zone's sample and the first channel's
    // linear AM input.
    struct Texts
    {
        std::string name, sample, cvInput;

        static Texts of (const PresetData& data)
        {
            // Finds the position of LinAM among the channel descriptors; the same position selects
            // its value in a channel. The key has to be in the list for the index to be valid.
            const auto& keys = PresetData::getDescriptors (PresetData::Section::channel);
            const auto linAM = (size_t) (std::find_if (keys.begin (), keys.end (), [] (const auto& key) { return key.key == "LinAM"; }) - keys.begin ());
            return { std::string (data.preset[PresetData::nameKeyIndex].text.view ()),
                     std::string (data.getZone (0, 0)[PresetData::sampleKeyIndex].text.view ()),
                     std::string (data.channels[0][linAM].text.view ()) };
        }

        bool operator== (const Texts&) const = default;
    };

    // "Channel 1" and "Zone 1" count from 1 in the text and are read back by Texts::of at index 0.
    juce::String presetText (const juce::String& name, const juce::String& sample, const juce::String& cvInput)
    {
        return "Preset 1 :\r\n  Name : " + name + "\r\n  Channel 1 :\r\n    LinAM : " + cvInput + " 0.5000\r\n    Zone 1 :\r\n      Sample : "
             + sample + "\r\n";
    }
}

TEST (PresetData, ACopyKeepsItsTextsAfterTheReaderReadsAgainOrGoes)
{
    PresetData copy;
    auto reader = std::make_unique<PresetFile> ();
    reader->parseText (presetText ("First", "kick.wav", "9Z"));
    copy = reader->getData ();
    // The local data is destroyed when the lambda returns, so the moved result can't depend on it
    // any longer.
    const auto moved = [&]
    {
        auto data = reader->getData ();
        return PresetData (std::move (data));
    }();

    reader->parseText (presetText ("Second", "snare.wav", "1A"));
    EXPECT_EQ (Texts::of (reader->getData ()), (Texts { "Second", "snare.wav", "1A" }));
    // From here on the copies are the only holders of the first texts; the reader has read another
    // preset and is now gone.
    reader.reset ();

    const Texts first { "First", "kick.wav", "9Z" };
    EXPECT_EQ (Texts::of (copy), first);
    EXPECT_EQ (Texts::of (moved), first);
}

TEST (PresetData, CopiesThatMakeMoreTextsKeepApart)
{
    // texts made after a copy go to the copy's own storage, never where the original writes on
    PresetData original;
    original.preset[0].text = original.makeText ("alpha");
    auto copy = original;
    copy.preset[1].text = copy.makeText ("beta");
    // Made after the copy was taken, from the same starting point as "beta". If both still wrote
    // into one storage, one of the two texts would replace the other.
    original.preset[1].text = original.makeText ("gamma");
    auto assigned = PresetData ();
    assigned = copy;
    assigned.preset[2].text = assigned.makeText ("delta");
    copy.preset[2].text = copy.makeText ("epsilon");

    EXPECT_EQ (original.preset[0].text.view (), "alpha");
    EXPECT_EQ (original.preset[1].text.view (), "gamma");
    EXPECT_EQ (copy.preset[1].text.view (), "beta");
    EXPECT_EQ (copy.preset[2].text.view (), "epsilon");
    EXPECT_EQ (assigned.preset[1].text.view (), "beta");
    EXPECT_EQ (assigned.preset[2].text.view (), "delta");

    // a moved data writes on where it left off, the data it was moved from starts anew
    auto moved = std::move (original);
    moved.preset[2].text = moved.makeText ("zeta");
    // The moved-from data gets a fresh value before it is used again. Writing "eta" must then
    // leave the texts that went to the other object alone.
    original = PresetData ();
    original.preset[0].text = original.makeText ("eta");
    EXPECT_EQ (moved.preset[0].text.view (), "alpha");
    EXPECT_EQ (moved.preset[1].text.view (), "gamma");
    EXPECT_EQ (moved.preset[2].text.view (), "zeta");
    EXPECT_EQ (original.preset[0].text.view (), "eta");
}

TEST (PresetData, TextsLongerThanAStorageBlock)
{
    PresetData data;
    const std::string longText (10000, 'x');
    data.preset[0].text = data.makeText ("short");
    data.preset[1].text = data.makeText (longText);
    // A short text after the long one shows that storage goes on working once a text of 10000
    // characters has been placed.
    data.preset[2].text = data.makeText ("after");
    EXPECT_EQ (data.preset[0].text.view (), "short");
    EXPECT_EQ (data.preset[1].text.view (), longText);
    EXPECT_EQ (data.preset[2].text.view (), "after");
    EXPECT_EQ (data.preset[1].text.toString (), juce::String (longText));
}
