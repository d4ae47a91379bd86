/*
 * Checks the channel wrapper and the text format that joins a CV input and its amount, such as "2B
 * 0.5000". The first tests pin formatting and parsing on their own, because the CV setters and
 * getters, and through them copying, rest on both. Later tests build full channels with eight
 * zones, then watch copying, callbacks, zone access and move assignment through wrappers and a raw
 * change recorder. Parameter order matters: copying has to follow the name list below.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PropertyChangeRecorder.h"
#include "assimil8or/preset/ZoneProperties.h"

namespace
{
    // The channel parameters in their binding order, written out independently of the class.
    const std::vector<juce::String> channelParameterNames {
        "aliasing", "aliasingMod", "attack", "attackFromCurrent", "attackMod", "autoTrigger", "bits", "bitsMod",
        "channelMode", "expAM", "expFM", "level", "linAM", "linAMisExtEnv", "linFM", "loopLengthIsEnd",
        "loopLengthMod", "loopMode", "loopStartMod", "mixLevel", "mixMod", "mixModIsFader", "pan", "panMod",
        "phaseCV", "pitch", "pitchCV", "playMode", "pMIndex", "pMIndexMod", "pMSource", "release", "releaseMod",
        "reverse", "sampleStartMod", "sampleEndMod", "spliceSmoothing", "xfadeGroup", "zonesCV", "zonesRT"
    };

    // The parameters stored as an input and an amount in one text. zonesCV is left out despite its
    // ending, as it holds plain text such as "1A".
    const std::vector<juce::String> cvParameterNames {
        "aliasingMod", "attackMod", "bitsMod", "expAM", "expFM", "linAM", "linFM", "loopLengthMod", "loopStartMod",
        "mixMod", "panMod", "phaseCV", "pitchCV", "pMIndexMod", "releaseMod", "sampleStartMod", "sampleEndMod"
    };

    bool isCv (const juce::String& name)
    {
        return std::find (cvParameterNames.begin (), cvParameterNames.end (), name) != cvParameterNames.end ();
    }

    // A channel tree with eight zones and every parameter set, as text, to a non-empty value.
    juce::ValueTree makeFullChannel (int id)
    {
        // create stores just the id; zones and parameters are added here. The amount is written as
        // "2B 0.5" and not in its four-decimal form, so a test can tell a normalised copy from a
        // plain copy of the text.
        auto channel = ChannelProperties::create (id);
        for (auto zoneId = 1; zoneId <= 8; ++zoneId)
            channel.appendChild (ZoneProperties::create (zoneId), nullptr);
        for (const auto& name : channelParameterNames)
        {
            if (isCv (name))
                channel.setProperty (name, "2B 0.5", nullptr);
            else if (name == "xfadeGroup")
                channel.setProperty (name, "C", nullptr);
            else if (name == "zonesCV")
                channel.setProperty (name, "1A", nullptr);
            else
                channel.setProperty (name, "1", nullptr);
        }
        return channel;
    }
}

TEST (CvInputAndAmount, FormatTable)
{
    struct Case
    {
        const char* cvInput;
        double amount;
        const char* text;
    };
    // Amounts are rounded to four decimals, so 0.12345 becomes 0.1235. Negative zero loses its
    // sign, and an empty input still leaves the separating blank in front of the amount.
    const Case cases[] {
        { "Off", 1.0, "Off 1.0000" },
        { "1A", -0.25, "1A -0.2500" },
        { "3C", 0.12345, "3C 0.1235" },
        { "", 0.5, " 0.5000" },
        { "8C", -1.0, "8C -1.0000" },
        { "0A", 0.0, "0A 0.0000" },
        { "0A", -0.0, "0A 0.0000" },
        { "Off", 0.1f, "Off 0.1000" },     // a single-precision amount writes back unchanged
        { "Off", 1234.56789, "Off 1234.5679" },
    };
    for (const auto& c : cases)
    {
        // The two-argument form and the pair form have to give the same text.
        EXPECT_EQ (formatCvInputAndAmount (c.cvInput, c.amount), c.text);
        EXPECT_EQ (formatCvInputAndAmount (CvInputAndAmount { c.cvInput, c.amount }), c.text);
    }
}

TEST (CvInputAndAmount, ParseTable)
{
    struct Case
    {
        const char* text;
        const char* cvInput;
        double amount;
        // What the text becomes after being parsed and formatted again.
        const char* normalForm;
    };
    // The text is split at the first blank: the input is on the left, and the number is read from
    // the right. Further blanks before the number are skipped, and whatever follows it is ignored.
    // Without a blank the input is empty, so "3C" is read as the amount 3.
    const Case cases[] {
        { "Off 1.0000", "Off", 1.0, "Off 1.0000" },
        { "Off 1.0", "Off", 1.0, "Off 1.0000" },
        { "2B -0.5000", "2B", -0.5, "2B -0.5000" },
        { "2B  0.25", "2B", 0.25, "2B 0.2500" },       // two blanks
        { "1A ", "1A", 0.0, "1A 0.0000" },
        { " 0.5000", "", 0.5, " 0.5000" },
        { "Off", "", 0.0, " 0.0000" },                 // no blank: the whole text is the amount
        { "3C", "", 3.0, " 3.0000" },
        { "", "", 0.0, " 0.0000" },
        { "1A\t0.5", "", 1.0, " 1.0000" },             // a tab does not separate
        { "1A 0.5 junk", "1A", 0.5, "1A 0.5000" },
        { "1A x", "1A", 0.0, "1A 0.0000" },
        { "1A +0.75", "1A", 0.75, "1A 0.7500" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto [cvInput, amount] = parseCvInputAndAmount (c.text);
        EXPECT_EQ (cvInput, c.cvInput);
        // The expected amount goes through float as well, because the parser works in single
        // precision and then widens. For 0.25 this changes nothing, for 0.1 it would.
        EXPECT_EQ (amount, static_cast<double> (static_cast<float> (c.amount)));
        EXPECT_EQ (formatCvInputAndAmount (parseCvInputAndAmount (c.text)), c.normalForm);
    }

    // single precision, widened
    EXPECT_EQ (std::get<1> (parseCvInputAndAmount ("Off 0.1000")), static_cast<double> (0.1f));
    // 0.1 has no exact binary form, and the float nearest to it, widened, is about 0.1000000015.
    // Comparing a parsed amount with a double literal therefore works only for values such as 0.5
    // that a float holds exactly.
    EXPECT_NE (std::get<1> (parseCvInputAndAmount ("Off 0.1000")), 0.1);
}

TEST (CvInputAndAmount, ApplyHandsBothParts)
{
    std::vector<std::pair<juce::String, double>> calls;
    // Takes the two parts as separate arguments, the shape of a CV setter without its flag. The
    // helper accepts either a finished pair or the stored text, which it parses first.
    const auto record = [&] (juce::String cvInput, double amount) { calls.emplace_back (cvInput, amount); };
    applyCvInputAndAmount (CvInputAndAmount { "4B", -0.75 }, record);
    applyCvInputAndAmount (juce::String ("Off 0.5000"), record);
    ASSERT_EQ (calls.size (), 2u);
    EXPECT_EQ (calls[0], (std::pair<juce::String, double> { "4B", -0.75 }));
    EXPECT_EQ (calls[1], (std::pair<juce::String, double> { "Off", 0.5 }));
}

TEST (ChannelProperties, EmptyChannelReadsEmptyValues)
{
    ChannelProperties channel;
    EXPECT_EQ (channel.getValueTree ().getType ().toString (), "Channel");
    EXPECT_EQ (channel.getValueTree ().getNumProperties (), 0);
    EXPECT_EQ (channel.getValueTree ().getNumChildren (), 0);
    // Nothing is stored, not even an id, so each getter falls back to the empty value of its type:
    // 0, 0.0, false, empty text, or an empty input with amount 0.
    EXPECT_EQ (channel.getId (), 0);
    EXPECT_EQ (channel.getAliasing (), 0);
    EXPECT_EQ (channel.getPitch (), 0.0);
    EXPECT_FALSE (channel.getReverse ());
    EXPECT_EQ (channel.getXfadeGroup (), "");
    EXPECT_EQ (channel.getZonesCV (), "");
    EXPECT_EQ (channel.getPitchCV (), (CvInputAndAmount { "", 0.0 }));

    // an invalid tree reads empty and ignores writes
    ChannelProperties invalid (juce::ValueTree {});
    EXPECT_FALSE (invalid.isValid ());
    invalid.setPitch (3.0, false);
    invalid.setPitchCV ("1A", 0.5, false);
    EXPECT_EQ (invalid.getPitch (), 0.0);
    EXPECT_EQ (invalid.getPitchCV (), (CvInputAndAmount { "", 0.0 }));

    const auto created = ChannelProperties::create (3);
    // A created channel holds its id and no parameters, so its other getters still read empty
    // values.
    ASSERT_EQ (created.getNumProperties (), 1);
    EXPECT_EQ (created.getPropertyName (0).toString (), "_id");
    EXPECT_EQ (ChannelProperties (created).getId (), 3);

    // the constructor from a tree never creates a channel
    juce::ValueTree preset ("Preset");
    // Even with createIfMissing, a tree of another type leaves the wrapper invalid, and no child
    // is added to that tree.
    ChannelProperties attached (preset, WrapMode::createIfMissing, ChangeCallbacks::off);
    EXPECT_FALSE (attached.isValid ());
    EXPECT_EQ (preset.getNumChildren (), 0);
}

TEST (ChannelProperties, CvSettersStoreTextGettersParse)
{
    ChannelProperties channel;
    channel.setAliasingMod ("1A", -0.5, false);
    EXPECT_EQ (channel.getValueTree ().getProperty ("aliasingMod").toString (), "1A -0.5000");
    EXPECT_EQ (channel.getAliasingMod (), (CvInputAndAmount { "1A", -0.5 }));
    EXPECT_TRUE (channel.getValueTree ().getProperty ("aliasingMod").isString ());

    channel.setPitchCV ("Off", 0.12345, false);
    // The stored text keeps four decimals, so the rest of the amount is lost: reading it back
    // gives about 0.1235, not 0.12345.
    EXPECT_EQ (channel.getValueTree ().getProperty ("pitchCV").toString (), "Off 0.1235");

    // text as read from a parameter preset
    channel.getValueTree ().setProperty ("expAM", "Off 1.0", nullptr);
    EXPECT_EQ (channel.getExpAM (), (CvInputAndAmount { "Off", 1.0 }));

    // typed values read alike from text and from setters
    channel.getValueTree ().setProperty ("level", "-6.5", nullptr);
    channel.getValueTree ().setProperty ("autoTrigger", "1", nullptr);
    channel.getValueTree ().setProperty ("pMSource", "10", nullptr);
    // The values were stored as text; the getters convert them, "-6.5" to a number and "1" to
    // true.
    EXPECT_EQ (channel.getLevel (), -6.5);
    EXPECT_TRUE (channel.getAutoTrigger ());
    EXPECT_EQ (channel.getPMSource (), 10);
}

TEST (ChannelProperties, CopyFromSendsEveryParameterInBindingOrder)
{
    const auto source = makeFullChannel (5);
    // Marks a zone of the source, so the checks below can show that copying leaves zones alone.
    source.getChild (0).setProperty ("sample", "source.wav", nullptr);

    auto destination = ChannelProperties::create (2);
    for (auto zoneId = 1; zoneId <= 8; ++zoneId)
        destination.appendChild (ZoneProperties::create (zoneId), nullptr);

    ChannelProperties copier;
    copier.wrap (destination, WrapMode::existingOnly, ChangeCallbacks::on);
    // Counts calls to the copying wrapper itself. It listens to the destination, yet must stay
    // silent during its own copyFrom.
    auto copierCalls = 0;
    copier.onAliasingChange = [&] (int) { ++copierCalls; };
    copier.onPitchCVChange = [&] (CvInputAndAmount) { ++copierCalls; };

    // a second wrapper hears every change; the raw recorder gives the order of all of them
    ChannelProperties listener;
    listener.wrap (destination, WrapMode::existingOnly, ChangeCallbacks::on);
    std::vector<CvInputAndAmount> heardPitchCV;
    listener.onPitchCVChange = [&] (CvInputAndAmount value) { heardPitchCV.push_back (value); };
    // Attached after the destination has its id and zones, so it records nothing but the copy.
    test::PropertyChangeRecorder recorder (destination);

    copier.copyFrom (source);

    // The destination held no parameters, so each one written counts as a change and appears once,
    // in order. The id is not in the list and stays 2.
    EXPECT_EQ (recorder.propertyNames (), channelParameterNames);
    EXPECT_EQ (copierCalls, 0);
    EXPECT_EQ (heardPitchCV, std::vector<CvInputAndAmount> { CvInputAndAmount ("2B", 0.5) });
    EXPECT_EQ (copier.getId (), 2);
    EXPECT_EQ (destination.getChild (0).getProperty ("sample").toString (), "");
    // The zone still holds its id alone; the sample name of the source did not come along.
    EXPECT_EQ (destination.getChild (0).getNumProperties (), 1);
    for (const auto& name : cvParameterNames)
        EXPECT_EQ (destination.getProperty (name).toString (), "2B 0.5000") << name;   // normal form
    EXPECT_EQ (copier.getXfadeGroup (), "C");
    EXPECT_EQ (copier.getZonesCV (), "1A");
    EXPECT_TRUE (copier.getReverse ());
    EXPECT_EQ (copier.getBits (), 1.0);

    // a channel written through setters copied onto an equal one sends nothing
    recorder.changes.clear ();
    // source is const, but a ValueTree is a handle to shared data, so a wrapper made from it can
    // still write. This turns "2B 0.5" into "2B 0.5000" in the source too.
    ChannelProperties (source).copyFrom (destination);   // normalises the source's own texts
    copier.copyFrom (source);
    EXPECT_TRUE (recorder.changes.empty ());
}

TEST (ChannelProperties, CopyFromNormalisesAndFillsMissingValues)
{
    juce::ValueTree source ("Channel");
    source.setProperty ("expAM", "Off 1.0", nullptr);
    // The destination starts with every parameter set, so values missing from the source have to
    // overwrite something: linFM goes from "2B 0.5" to " 0.0000" and pitch from 1 to 0.
    auto destination = makeFullChannel (1);

    ChannelProperties copier (destination);
    copier.copyFrom (source);
    EXPECT_EQ (destination.getProperty ("expAM").toString (), "Off 1.0000");
    EXPECT_EQ (destination.getProperty ("linFM").toString (), " 0.0000");   // absent in the source
    EXPECT_EQ (copier.getPitch (), 0.0);
    EXPECT_FALSE (copier.getReverse ());
    EXPECT_EQ (copier.getXfadeGroup (), "");
    EXPECT_EQ (copier.getId (), 1);

    // the source may also be the channel's parent
    juce::ValueTree parent ("Preset");
    // xfadeGroup is empty after the copy above, so reading "C" shows that the channel inside the
    // parent was found and used.
    auto child = makeFullChannel (4);
    parent.appendChild (child, nullptr);
    copier.copyFrom (parent);
    EXPECT_EQ (copier.getXfadeGroup (), "C");
}

TEST (ChannelProperties, DispatchFollowsSelfFlagAndIgnoresZones)
{
    auto channel = makeFullChannel (1);
    ChannelProperties wrapper;
    wrapper.wrap (channel, WrapMode::existingOnly, ChangeCallbacks::on);

    std::vector<CvInputAndAmount> heard;
    wrapper.onPanModChange = [&] (CvInputAndAmount value) { heard.push_back (value); };

    // The stored value changes, but false keeps the writing wrapper's own callback quiet. The next
    // write needs a different amount, 0.5, to count as a change.
    wrapper.setPanMod ("2C", 0.25, false);
    EXPECT_TRUE (heard.empty ());
    wrapper.setPanMod ("2C", 0.5, true);
    EXPECT_EQ (heard, std::vector<CvInputAndAmount> { CvInputAndAmount ("2C", 0.5) });
    wrapper.setPanMod ("2C", 0.5, true);   // unchanged: nothing
    EXPECT_EQ (heard.size (), 1u);

    // zone changes below the channel reach the listener but no channel callback
    auto calls = 0;
    wrapper.onIdChange = [&] (int) { ++calls; };
    wrapper.onPanChange = [&] (double) { ++calls; };
    // The property names are ones the channel has too, so the name alone cannot decide whether to
    // call back; the changed tree has to be the channel itself.
    channel.getChild (3).setProperty ("_id", 9, nullptr);
    channel.getChild (3).setProperty ("pan", 0.5, nullptr);
    channel.getChild (3).setProperty ("panMod", "1A 0.5000", nullptr);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (heard.size (), 1u);

    // every parameter reaches its own callback, with its own identifier
    std::vector<juce::String> dispatched;
// Expanded once per entry of the parameter list. It replaces the callback of that parameter,
// including the ones set above, with one that records the identifier; Kind supplies the argument
// type, and Setter is not used here.
#define RECORD_CALLBACK(Name, identifier, Kind, Setter) \
    wrapper.on##Name##Change = [&dispatched] (PropertyKind::Kind::Value) { dispatched.push_back (identifier); };
    VELTRANE_CHANNEL_PARAMETERS (RECORD_CALLBACK)
#undef RECORD_CALLBACK
    for (const auto& name : channelParameterNames)
        channel.setProperty (name, "0", nullptr);
    // "0" differs from every text stored before it, so each parameter is dispatched exactly once.
    // A callback bound to the wrong identifier would break the order.
    EXPECT_EQ (dispatched, channelParameterNames);

    // setId never calls back its own wrapper
    wrapper.setId (6);
    EXPECT_EQ (calls, 0);
}

TEST (ChannelProperties, ZoneAccessByPosition)
{
    auto channel = makeFullChannel (1);
    // Sits between the second and the third zone, so from there on a child's position in the tree
    // is one higher than its zone position. getZoneVT (2) must still find the zone with id 3.
    channel.addChild (juce::ValueTree ("Other"), 2, nullptr);   // not counted
    ChannelProperties wrapper (channel);

    EXPECT_EQ (static_cast<int> (wrapper.getZoneVT (0).getProperty ("_id")), 1);
    EXPECT_EQ (static_cast<int> (wrapper.getZoneVT (2).getProperty ("_id")), 3);
    EXPECT_EQ (static_cast<int> (wrapper.getZoneVT (7).getProperty ("_id")), 8);
    // Positions outside the zones give an invalid tree, which callers can test with isValid.
    EXPECT_FALSE (wrapper.getZoneVT (8).isValid ());
    EXPECT_FALSE (wrapper.getZoneVT (-1).isValid ());

    std::vector<int> visited;
    // The index counts zones and skips the other child. Returning true goes on to the next zone;
    // false, as in the second call, stops after the current one.
    wrapper.forEachZone ([&] (juce::ValueTree zone, int index)
    {
        EXPECT_EQ (zone.getType ().toString (), "Zone");
        visited.push_back (index);
        return true;
    });
    EXPECT_EQ (visited, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));

    visited.clear ();
    wrapper.forEachZone ([&] (juce::ValueTree, int index) { visited.push_back (index); return false; });
    EXPECT_EQ (visited, std::vector<int> { 0 });
}

TEST (ChannelProperties, MoveAssignmentTakesTreeAndCallbacks)
{
    auto firstChannel = makeFullChannel (1);
    auto secondChannel = makeFullChannel (2);

    ChannelProperties target;
    // The target listens to another channel before the move, so the test can see whether that
    // connection is dropped.
    target.wrap (firstChannel, WrapMode::existingOnly, ChangeCallbacks::on);

    ChannelProperties source (secondChannel);
    std::vector<double> heard;
    source.onPitchChange = [&] (double pitch) { heard.push_back (pitch); };
    // Does nothing when called. It is there so that the last parameter in the list is seen to move
    // along with pitch.
    source.onZonesRTChange = [&] (int) {};

    target = std::move (source);
    EXPECT_EQ (target.getValueTree (), secondChannel);
    EXPECT_EQ (target.getTreeType ().toString (), "Channel");
    EXPECT_TRUE (target.onPitchChange != nullptr);
    EXPECT_TRUE (target.onZonesRTChange != nullptr);
    // The callbacks leave the source, so they cannot be called twice for one change. Its tree is
    // kept, and both wrappers then refer to the second channel.
    EXPECT_TRUE (source.onPitchChange == nullptr);
    EXPECT_TRUE (source.onZonesRTChange == nullptr);
    EXPECT_EQ (source.getValueTree (), secondChannel);

    // The moved callback hears 2.5 from the new channel once. The 3.5 written to the first channel
    // is not heard, as the target no longer listens there.
    secondChannel.setProperty ("pitch", 2.5, nullptr);
    firstChannel.setProperty ("pitch", 3.5, nullptr);
    EXPECT_EQ (heard, std::vector<double> { 2.5 });

    // the reader's pattern: reset to a fresh wrapper of another tree
    target = ChannelProperties (firstChannel);
    EXPECT_EQ (target.getValueTree (), firstChannel);
    EXPECT_TRUE (target.onPitchChange == nullptr);
}
