/*
 * Checks the wrapper around a MIDI setup value tree: its defaults, the ways it attaches to a tree,
 * its change callbacks and its copying. A shared table pairs each property with its getter,
 * setter, callback and default, so most tests loop over it. The callback tests let two wrappers
 * share one tree and log what the listening side hears as "name=value" text. Callbacks are
 * installed before the write under test, and the log is cleared between steps so that it holds the
 * latest step alone.
 */
#include <gtest/gtest.h>

#include "assimil8or/midi_setup/MidiSetupProperties.h"

#include <algorithm>
#include <vector>

namespace
{
    using Getter = int (MidiSetupProperties::*) () const;
    using Setter = void (MidiSetupProperties::*) (int, bool);
    using Callback = std::function<void (int)> MidiSetupProperties::*;

    // One property described through pointers to members, so a loop can apply the same check to
    // whichever wrapper it likes, as in (setup.*field.get) ().
    struct Field
    {
        const char* name;
        // Refers to the class's own identifier rather than a copy; the first test checks that its
        // text equals name.
        const juce::Identifier& id;
        Getter get;
        Setter set;
        Callback callback;
        int defaultValue;
    };

    // The table is built on the first call and shared afterwards. A new property needs a row here,
    // and the count of 12 in the first test has to follow.
    const std::vector<Field>& fields ()
    {
        using P = MidiSetupProperties;
        static const std::vector<Field> table {
            { "mode",             P::ModePropertyId,             &P::getMode,             &P::setMode,             &P::onModeChange,             1 },
            { "assign",           P::AssignPropertyId,           &P::getAssign,           &P::setAssign,           &P::onAssignChange,           0 },
            { "basicChannel",     P::BasicChannelPropertyId,     &P::getBasicChannel,     &P::setBasicChannel,     &P::onBasicChannelChange,     0 },
            { "rcvProgramChange", P::RcvProgramChangePropertyId, &P::getRcvProgramChange, &P::setRcvProgramChange, &P::onRcvProgramChangeChange, 1 },
            { "xmtProgramChange", P::XmtProgramChangePropertyId, &P::getXmtProgramChange, &P::setXmtProgramChange, &P::onXmtProgramChangeChange, 1 },
            { "colACC",           P::ColACCPropertyId,           &P::getColACC,           &P::setColACC,           &P::onColACCChange,           -1 },
            { "colBCC",           P::ColBCCPropertyId,           &P::getColBCC,           &P::setColBCC,           &P::onColBCCChange,           -1 },
            { "colCCC",           P::ColCCCPropertyId,           &P::getColCCC,           &P::setColCCC,           &P::onColCCCChange,           -1 },
            { "pitchWheelSemi",   P::PitchWheelSemiPropertyId,   &P::getPitchWheelSemi,   &P::setPitchWheelSemi,   &P::onPitchWheelSemiChange,   12 },
            { "velocityDepth",    P::VelocityDepthPropertyId,    &P::getVelocityDepth,    &P::setVelocityDepth,    &P::onVelocityDepthChange,    32 },
            { "notifications",    P::NotificationsPropertyId,    &P::getNotifications,    &P::setNotifications,    &P::onNotificationsChange,    1 },
            { "indexBaseKey",     P::IndexBaseKeyPropertyId,     &P::getIndexBaseKey,     &P::setIndexBaseKey,     &P::onIndexBaseKeyChange,     120 },
        };
        return table;
    }

    // Installs a callback on every property that records "name=value".
    void recordCallbacks (MidiSetupProperties& properties, std::vector<std::string>& log, const std::string& who = {})
    {
        // The log is captured by reference, so it must be alive whenever a change can still fire.
        // The prefix and the name are copied into the callback, giving entries such as
        // "second.velocityDepth=10" when who is "second.".
        for (const auto& field : fields ())
            properties.*field.callback = [&log, who, name = std::string (field.name)] (int value)
            { log.push_back (who + name + "=" + std::to_string (value)); };
    }
}

TEST (MidiSetupProperties, NewSetupHoldsTheDefaultsAsIntegers)
{
    MidiSetupProperties setup;
    const auto tree = setup.getValueTree ();
    EXPECT_EQ (tree.getType ().toString (), "MidiSetup");
    EXPECT_FALSE (tree.getParent ().isValid ());
    // Twelve properties and twelve table rows: together with the loop below, this shows that the
    // tree holds nothing beyond the table.
    EXPECT_EQ (tree.getNumProperties (), 12);

    for (const auto& field : fields ())
    {
        EXPECT_EQ (field.id.toString (), field.name);
        EXPECT_EQ ((setup.*field.get) (), field.defaultValue) << field.name;
        // The getter alone would not show the stored type, because a text value "1" also converts
        // to the integer 1.
        EXPECT_TRUE (tree.getProperty (field.id).isInt ()) << field.name;
    }

    // the argument-less constructor does not listen
    std::vector<std::string> log;
    // The write comes from another wrapper and really changes the tree, mode going from 1 to 3, so
    // an empty log can only mean that setup was not listening.
    recordCallbacks (setup, log);
    MidiSetupProperties writer (tree, WrapMode::existingOnly);
    writer.setMode (3, false);
    EXPECT_TRUE (log.empty ());
}

TEST (MidiSetupProperties, AttachingToTrees)
{
    {   // create if missing: one child with the defaults, and a second wrapper finds it
        juce::ValueTree list ("MidiSetupPropertiesList");
        MidiSetupProperties setup (list, WrapMode::createIfMissing);
        ASSERT_EQ (list.getNumChildren (), 1);
        // Comparing two ValueTree objects with == asks whether they refer to the same underlying
        // node, not whether their contents match.
        EXPECT_EQ (list.getChild (0), setup.getValueTree ());
        EXPECT_EQ (setup.getIndexBaseKey (), 120);
        MidiSetupProperties again (list, WrapMode::createIfMissing);
        EXPECT_EQ (list.getNumChildren (), 1);
        EXPECT_EQ (again.getValueTree (), setup.getValueTree ());
    }
    {   // existing only: nothing created, no tree, every getter reads 0, setters do nothing
        juce::ValueTree list ("MidiSetupPropertiesList");
        MidiSetupProperties setup (list, WrapMode::existingOnly);
        EXPECT_FALSE (setup.isValid ());
        EXPECT_EQ (list.getNumChildren (), 0);
        // With no tree behind the wrapper the write has nowhere to go, so mode reads 0 below and
        // not 5. The table's defaults don't apply either: indexBaseKey reads 0, not 120.
        setup.setMode (5, true);
        for (const auto& field : fields ())
            EXPECT_EQ ((setup.*field.get) (), 0) << field.name;
    }
    {   // an invalid tree with create: a free-standing default setup
        MidiSetupProperties setup (juce::ValueTree (), WrapMode::createIfMissing);
        ASSERT_TRUE (setup.isValid ());
        EXPECT_FALSE (setup.getValueTree ().getParent ().isValid ());
        // A wrapper without a tree would read 0 here, so -1 shows that the defaults were written.
        EXPECT_EQ (setup.getColACC (), -1);
    }
    {   // the tree itself, as it is (its values are not reset)
        juce::ValueTree tree ("MidiSetup");
        // 4 differs from the default of 1, so a reset to defaults would be noticed.
        tree.setProperty (MidiSetupProperties::ModePropertyId, 4, nullptr);
        MidiSetupProperties setup (tree, WrapMode::createIfMissing);
        EXPECT_EQ (setup.getValueTree (), tree);
        EXPECT_EQ (setup.getMode (), 4);
        EXPECT_EQ (setup.getAssign (), 0);
    }
}

TEST (MidiSetupProperties, EachSetterCallsOnlyItsOwnCallback)
{
    MidiSetupProperties setup;
    // Writes go through setup and are heard by listener. Both wrap the same tree, so the self flag
    // passed to the setter of one does not silence the other.
    MidiSetupProperties listener (setup.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    std::vector<std::string> log;
    recordCallbacks (listener, log);

    for (const auto& field : fields ())
    {
        // Adding 1000 makes every write a real change: mode goes from 1 to 1001 and colACC from -1
        // to 999. The setters store such values as they are, without limiting them to a range.
        log.clear ();
        (setup.*field.set) (field.defaultValue + 1000, false);
        EXPECT_EQ (log, std::vector<std::string> { std::string (field.name) + "=" + std::to_string (field.defaultValue + 1000) });
        EXPECT_EQ ((listener.*field.get) (), field.defaultValue + 1000);
    }

    // other properties and changes in child trees are not ours
    log.clear ();
    setup.getValueTree ().setProperty ("somethingElse", 1, nullptr);
    // The child has the same type and the same property name as the setup. JUCE reports changes in
    // a child to listeners of its parent as well, so the wrapper has to compare the tree itself
    // before it calls back.
    juce::ValueTree child ("MidiSetup");
    setup.getValueTree ().appendChild (child, nullptr);
    child.setProperty (MidiSetupProperties::ModePropertyId, 9, nullptr);
    EXPECT_TRUE (log.empty ());
}

TEST (MidiSetupProperties, SelfCallbackAndUnchangedValues)
{
    juce::ValueTree tree ("MidiSetup");
    // Fills in the defaults, so velocityDepth starts at 32 and the write of 10 below is a change.
    MidiSetupProperties::initValueTree (tree);
    MidiSetupProperties first (tree, WrapMode::existingOnly, ChangeCallbacks::on);
    MidiSetupProperties second (tree, WrapMode::existingOnly, ChangeCallbacks::on);
    std::vector<std::string> log;
    recordCallbacks (first, log, "first.");
    recordCallbacks (second, log, "second.");

    // false leaves out the callback of the writing wrapper; other wrappers on the tree still hear
    // the change.
    first.setVelocityDepth (10, false);
    EXPECT_EQ (log, std::vector<std::string> { "second.velocityDepth=10" });

    log.clear ();
    first.setVelocityDepth (11, true);
    // Both wrappers report now. The order between them is not fixed by this test, hence the count
    // and the search.
    EXPECT_EQ (log.size (), 2u);
    EXPECT_NE (std::find (log.begin (), log.end (), "first.velocityDepth=11"), log.end ());

    log.clear ();
    // A ValueTree sends no notification when the new value equals the stored one, so even the true
    // flag brings no callback.
    first.setVelocityDepth (11, true); // the value it already holds
    EXPECT_TRUE (log.empty ());
}

TEST (MidiSetupProperties, CopyFromTellsEveryListenerOfEachChangeInOrder)
{
    MidiSetupProperties target;
    MidiSetupProperties listener (target.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    std::vector<std::string> log;
    recordCallbacks (listener, log);

    {   // an equal source changes nothing and tells nobody
        MidiSetupProperties source;
        // listener does the copying here and is also the one being logged, so the log shows
        // whether a wrapper hears its own copy.
        listener.copyFrom (source.getValueTree ());
        EXPECT_TRUE (log.empty ());
    }
    {   // one difference: one callback, the copying wrapper's own included
        MidiSetupProperties source;
        source.setPitchWheelSemi (2, false);
        listener.copyFrom (source.getValueTree ());
        // The default is 12 and the source holds 2. The other eleven values are equal, so writing
        // them reports nothing.
        EXPECT_EQ (log, std::vector<std::string> { "pitchWheelSemi=2" });
        EXPECT_EQ (target.getPitchWheelSemi (), 2);
    }
    {   // everything differs: all twelve, mode first
        log.clear ();
        MidiSetupProperties source;
        auto n = 0;
        // Values follow the table's order, from mode=100 to indexBaseKey=111, which makes each
        // entry in the log traceable to its row.
        for (const auto& field : fields ())
            (source.*field.set) (100 + n++, false);
        listener.copyFrom (source.getValueTree ());
        // The copy runs in an order of its own: indexBaseKey comes third, although it is the last
        // row of the table and so carries 111. Reordering the copy breaks this check.
        EXPECT_EQ (log, (std::vector<std::string> { "mode=100", "assign=101", "indexBaseKey=111", "basicChannel=102",
                                                    "rcvProgramChange=103", "xmtProgramChange=104", "colACC=105",
                                                    "colBCC=106", "colCCC=107", "pitchWheelSemi=108",
                                                    "velocityDepth=109", "notifications=110" }));
        // Equal contents but separate nodes: the values were copied across, and the target did not
        // take over the source's tree.
        EXPECT_TRUE (target.getValueTree ().isEquivalentTo (source.getValueTree ()));
        EXPECT_NE (target.getValueTree (), source.getValueTree ());
    }
}
