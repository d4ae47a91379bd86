/*
 * Checks the typed wrapper around a "Zone" ValueTree: reading stored text or numbers, writing
 * through setters, change callbacks, copying and move assignment. Several wrappers can share one
 * tree, so a write through one is seen by the others and reported to those wrapped with
 * ChangeCallbacks::on. Sample points and loop length are optionals: -1 in the tree means empty,
 * while an absent property reads as a set 0. The tests work on raw trees as well as wrappers, so
 * the stored property names and the -1 convention are pinned along with the getters.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/PropertyChangeRecorder.h"
#include "assimil8or/preset/ZoneProperties.h"

#include <cmath>

namespace
{
    // A zone with every parameter set to a distinct value, as the default preset's text would.
    juce::ValueTree makeFullZone (int id)
    {
        // The id is stored as an int and the rest as text, so the getters have to convert:
        // "1000.5" must come back as the double 1000.5 and "200" as an integer.
        auto zone = ZoneProperties::create (id);
        zone.setProperty ("levelOffset", "-3.5", nullptr);
        zone.setProperty ("loopLength", "1000.5", nullptr);
        zone.setProperty ("loopStart", "200", nullptr);
        zone.setProperty ("minVoltage", "1.25", nullptr);
        zone.setProperty ("pitchOffset", "12.0", nullptr);
        zone.setProperty ("sample", "kick.wav", nullptr);
        zone.setProperty ("sampleStart", "10", nullptr);
        zone.setProperty ("sampleEnd", "5000", nullptr);
        zone.setProperty ("side", "1", nullptr);
        return zone;
    }
}

TEST (ZoneProperties, NewTreesAndIdentifiers)
{
    ZoneProperties own;
    EXPECT_EQ (own.getValueTree ().getType ().toString (), "Zone");
    EXPECT_EQ (own.getValueTree ().getNumProperties (), 0);

    const auto created = ZoneProperties::create (3);
    // Only the id is written at creation. Other parameters stay absent until set, which the copy
    // and change tests below rely on.
    ASSERT_EQ (created.getNumProperties (), 1);
    EXPECT_EQ (created.getPropertyName (0).toString (), "_id");
    EXPECT_EQ (static_cast<int> (created.getProperty ("_id")), 3);

    // the stored names are the file's and other readers' contract
    const auto zone = makeFullZone (2);
    ZoneProperties wrapper (zone, WrapMode::existingOnly);
    EXPECT_EQ (wrapper.getId (), 2);
    EXPECT_EQ (wrapper.getLevelOffset (), -3.5);
    EXPECT_EQ (wrapper.getLoopLength (), 1000.5);
    EXPECT_EQ (wrapper.getLoopStart (), 200);
    EXPECT_EQ (wrapper.getMinVoltage (), 1.25);
    EXPECT_EQ (wrapper.getPitchOffset (), 12.0);
    EXPECT_EQ (wrapper.getSample (), "kick.wav");
    EXPECT_EQ (wrapper.getSampleStart (), 10);
    EXPECT_EQ (wrapper.getSampleEnd (), 5000);
    EXPECT_EQ (wrapper.getSide (), 1);
}

TEST (ZoneProperties, OptionalPointsAreEmptyOnlyForMinusOne)
{
    struct Case
    {
        juce::var stored;
        bool empty;
        juce::int64 value;
    };
    // The same -1 is tried as text, int64 and int, because the tree may hold any of these types.
    // Only exactly -1 is empty: -2 passes through unchanged, and 5000000000 shows that values
    // beyond 32 bits survive.
    const Case pointCases[] {
        { "-1", true, 0 },          // text from a parameter preset
        { juce::int64 (-1), true, 0 },
        { -1, true, 0 },
        { 0, false, 0 },
        { "0", false, 0 },
        { juce::int64 (-2), false, -2 },
        { juce::int64 (5000000000), false, 5000000000 },
        { {}, false, 0 },           // absent: a set value 0, not empty
    };
    for (const auto& c : pointCases)
    {
        juce::ValueTree zone ("Zone");
        // A void value stands for an absent property, so nothing is written to the tree for that
        // row.
        if (! c.stored.isVoid ())
            for (auto name : { "sampleStart", "sampleEnd", "loopStart" })
                zone.setProperty (name, c.stored, nullptr);
        ZoneProperties wrapper (zone, WrapMode::existingOnly);
        for (const auto& point : { wrapper.getSampleStart (), wrapper.getSampleEnd (), wrapper.getLoopStart () })
        {
            SCOPED_TRACE (c.stored.toString ());
            EXPECT_EQ (! point.has_value (), c.empty);
            if (point.has_value ())
                EXPECT_EQ (*point, c.value);
        }
    }

    struct LengthCase
    {
        juce::var stored;
        bool empty;
    };
    // The comparison with -1.0 is exact and has no tolerance, so -0.999 counts as a set length.
    const LengthCase lengthCases[] { { "-1.0", true }, { -1.0, true }, { "-1", true }, { -0.999, false }, { 4.0, false }, { {}, false } };
    for (const auto& c : lengthCases)
    {
        juce::ValueTree zone ("Zone");
        if (! c.stored.isVoid ())
            zone.setProperty ("loopLength", c.stored, nullptr);
        EXPECT_EQ (! ZoneProperties (zone, WrapMode::existingOnly).getLoopLength ().has_value (), c.empty) << c.stored.toString ();
    }

    // NaN compares unequal to everything, -1.0 included, so it must come out as a set value. For
    // the same reason the result is tested with isnan and not with EXPECT_EQ.
    juce::ValueTree nanZone ("Zone");
    nanZone.setProperty ("loopLength", std::nan (""), nullptr);
    const auto nanLength = ZoneProperties (nanZone, WrapMode::existingOnly).getLoopLength ();
    ASSERT_TRUE (nanLength.has_value ());
    EXPECT_TRUE (std::isnan (*nanLength));
}

TEST (ZoneProperties, SettersNotifyOtherWrappersWithOptionals)
{
    auto zone = ZoneProperties::create (1);
    ZoneProperties writer;
    writer.wrap (zone, WrapMode::existingOnly, ChangeCallbacks::on);
    ZoneProperties listener;
    listener.wrap (zone, WrapMode::existingOnly, ChangeCallbacks::on);

    std::vector<std::optional<juce::int64>> heard;
    auto writerCalls = 0;
    listener.onLoopStartChange = [&] (std::optional<juce::int64> value) { heard.push_back (value); };
    writer.onLoopStartChange = [&] (std::optional<juce::int64>) { ++writerCalls; };

    // A new zone has no loopStart, so storing -1 is already a change and the listener hears an
    // empty optional. The following 0 is a second change, which keeps "empty" and "set to 0" apart
    // in the callbacks too.
    writer.setLoopStart (-1, false);
    writer.setLoopStart (0, false);
    writer.setLoopStart (0, false);   // unchanged: nothing
    ASSERT_EQ (heard.size (), 2u);
    EXPECT_FALSE (heard[0].has_value ());
    EXPECT_EQ (heard[1], std::optional<juce::int64> (0));
    // With the flag false the writer skips its own callback although it is wrapped with callbacks
    // on; other wrappers of the tree are still told.
    EXPECT_EQ (writerCalls, 0);

    // With the flag true the writer's own callback runs as well. The fresh wrapper below then
    // reads the 7 from the shared tree, not from any state in the writer.
    writer.setLoopStart (7, true);
    EXPECT_EQ (writerCalls, 1);
    EXPECT_EQ (ZoneProperties (zone, WrapMode::existingOnly).getLoopStart (), std::optional<juce::int64> (7));

    // the flagless setters never call back their own wrapper
    auto ownSampleCalls = 0, otherSampleCalls = 0;
    writer.onSampleChange = [&] (juce::String) { ++ownSampleCalls; };
    listener.onSampleChange = [&] (juce::String) { ++otherSampleCalls; };
    writer.setSample ("a.wav");
    EXPECT_EQ (ownSampleCalls, 0);
    EXPECT_EQ (otherSampleCalls, 1);
}

TEST (ZoneProperties, DispatchIgnoresOtherTreesAndProperties)
{
    juce::ValueTree channel ("Channel");
    auto zone = ZoneProperties::create (1);
    channel.appendChild (zone, nullptr);
    auto otherZone = ZoneProperties::create (2);
    channel.appendChild (otherZone, nullptr);

    ZoneProperties listener;
    listener.wrap (zone, WrapMode::existingOnly, ChangeCallbacks::on);
    auto calls = 0;
    listener.onIdChange = [&] (int) { ++calls; };
    listener.onSampleChange = [&] (juce::String) { ++calls; };
    listener.onSideChange = [&] (int) { ++calls; };

    // None of these four writes may reach a callback: the first two change the parent, the third a
    // sibling, and the last changes the right tree but a property the wrapper does not know.
    // Reusing the names "sample" and "_id" shows that the tree is matched as well as the name.
    channel.setProperty ("sample", "parent.wav", nullptr);
    channel.setProperty ("_id", 5, nullptr);
    otherZone.setProperty ("sample", "sibling.wav", nullptr);
    zone.setProperty ("unknown", 1, nullptr);
    EXPECT_EQ (calls, 0);

    // Raw writes to the tree are dispatched just like those made through another wrapper, the id
    // included.
    zone.setProperty ("side", 1, nullptr);
    zone.setProperty ("_id", 4, nullptr);
    EXPECT_EQ (calls, 2);
}

TEST (ZoneProperties, CopyFromOrderAndWhatStays)
{
    const auto source = makeFullZone (7);
    auto destination = ZoneProperties::create (3);
    destination.setProperty ("extra", "kept", nullptr);

    ZoneProperties copier;
    copier.wrap (destination, WrapMode::existingOnly, ChangeCallbacks::on);
    auto copierCalls = 0;
    copier.onSampleChange = [&] (juce::String) { ++copierCalls; };
    copier.onLevelOffsetChange = [&] (double) { ++copierCalls; };

    // The recorder has to be attached before the copy, since it collects changes as they happen.
    test::PropertyChangeRecorder recorder (destination);
    copier.copyFrom (source, false);

    // The sample comes first and the rest follow in this fixed order, so code that reacts to
    // changes sees the new sample before its points. "_id" is missing from the list because the
    // copy leaves the destination's id, 3, alone.
    const std::vector<juce::String> expectedOrder { "sample", "levelOffset", "loopLength", "loopStart", "minVoltage",
                                                    "pitchOffset", "sampleEnd", "sampleStart", "side" };
    EXPECT_EQ (recorder.propertyNames (), expectedOrder);
    EXPECT_EQ (copierCalls, 0);
    EXPECT_EQ (copier.getId (), 3);
    EXPECT_EQ (destination.getProperty ("extra").toString (), "kept");
    EXPECT_EQ (copier.getSample (), "kick.wav");
    EXPECT_EQ (copier.getSampleEnd (), 5000);

    // again from the same source: the values are typed now, equal ones send nothing
    recorder.changes.clear ();
    copier.copyFrom (source, false);
    EXPECT_TRUE (recorder.changes.empty ());

    // excludeSample keeps the destination's sample
    auto other = makeFullZone (1);
    other.setProperty ("sample", "snare.wav", nullptr);
    other.setProperty ("side", "0", nullptr);
    copier.copyFrom (other, true);
    EXPECT_EQ (copier.getSample (), "kick.wav");
    EXPECT_EQ (copier.getSide (), 0);
}

TEST (ZoneProperties, CopyFromEmptySourceWritesSetValues)
{
    auto destination = makeFullZone (2);
    ZoneProperties copier (destination, WrapMode::existingOnly);
    // Absent properties of the source are read as 0 or empty text and written as such, not
    // skipped. The destination's loop length therefore goes from 1000.5 to a set 0.0, and its
    // sample name is erased.
    copier.copyFrom (ZoneProperties::create (9), false);

    EXPECT_EQ (copier.getId (), 2);
    EXPECT_EQ (copier.getLevelOffset (), 0.0);
    EXPECT_EQ (copier.getMinVoltage (), 0.0);
    EXPECT_EQ (copier.getPitchOffset (), 0.0);
    EXPECT_EQ (copier.getLoopLength (), std::optional<double> (0.0));
    EXPECT_EQ (copier.getLoopStart (), std::optional<juce::int64> (0));
    EXPECT_EQ (copier.getSampleStart (), std::optional<juce::int64> (0));
    EXPECT_EQ (copier.getSampleEnd (), std::optional<juce::int64> (0));
    EXPECT_EQ (copier.getSide (), 0);
    EXPECT_EQ (copier.getSample (), "");

    // empty points travel as -1
    auto emptyPoints = ZoneProperties::create (1);
    // The -1 has to be stored explicitly, because leaving the properties out would copy them as a
    // set 0, as above.
    for (auto name : { "sampleStart", "sampleEnd", "loopStart" })
        emptyPoints.setProperty (name, "-1", nullptr);
    emptyPoints.setProperty ("loopLength", "-1.0", nullptr);
    copier.copyFrom (emptyPoints, false);
    EXPECT_FALSE (copier.getSampleStart ().has_value ());
    EXPECT_FALSE (copier.getSampleEnd ().has_value ());
    EXPECT_FALSE (copier.getLoopStart ().has_value ());
    EXPECT_FALSE (copier.getLoopLength ().has_value ());
}

TEST (ZoneProperties, MoveAssignmentTakesTreeAndCallbacks)
{
    auto firstZone = ZoneProperties::create (1);
    auto secondZone = ZoneProperties::create (2);

    ZoneProperties target;
    // Whether the target listens is its own state and outlives the assignment; the source below is
    // wrapped without asking for callbacks.
    target.wrap (firstZone, WrapMode::existingOnly, ChangeCallbacks::on);
    auto targetOldCalls = 0;
    target.onSideChange = [&] (int) { ++targetOldCalls; };

    ZoneProperties source (secondZone, WrapMode::existingOnly);
    std::vector<int> heard;
    source.onSideChange = [&] (int side) { heard.push_back (side); };
    source.onSampleChange = [&] (juce::String) {};

    target = std::move (source);

    // ValueTree equality tests for the same underlying node, not for equal content, so this proves
    // the tree is shared and not copied.
    EXPECT_EQ (target.getValueTree (), secondZone);
    EXPECT_EQ (target.getTreeType ().toString (), "Zone");
    EXPECT_TRUE (target.onSideChange != nullptr);
    EXPECT_TRUE (target.onSampleChange != nullptr);
    // A moved-from std::function may hold anything by the standard, so an empty callback here is a
    // promise of ZoneProperties itself. The source keeps its tree but can no longer call the
    // handlers it gave away.
    EXPECT_TRUE (source.onSideChange == nullptr);
    EXPECT_TRUE (source.onSampleChange == nullptr);
    EXPECT_EQ (source.getValueTree (), secondZone);

    // the target listened before, so it now listens to the tree it took over
    secondZone.setProperty ("side", 1, nullptr);
    firstZone.setProperty ("side", 1, nullptr);
    EXPECT_EQ (heard, std::vector<int> { 1 });
    EXPECT_EQ (targetOldCalls, 0);
}
