/*
 * These tests drive a MIDI setup editor and compare what its widgets show with what the edited
 * setup stores. Each test builds test::MidiSetupEditors, which hands out by index an editor, the
 * setup it edits and the unedited copy of that setup. Data is checked both ways: a value written
 * to the setup has to appear in the widget, and a choice made in the widget or a menu has to reach
 * the setup. Box and field updates can be read straight away, but an assignment that follows a
 * change of mode is stored by a posted notification. Tests that depend on this call
 * test::deliverPostedMessages () before they read the stored value.
 */
#include <gtest/gtest.h>
#include "gui/midi_setup/MidiSetupItemList.h"

#include "gui/midi_setup/MidiSetupTestHelpers.h"

#include <limits>

namespace
{
    using P = MidiSetupProperties;

    // One expected row of a combo box: the item id, the value stored for it and the text shown.
    struct Item
    {
        // Ids start at 1, because a juce::ComboBox uses 0 for "nothing selected".
        int id;
        int value;
        // Not owned: the text has to outlive the Item, so it is either a literal or a string held
        // in one of the static vectors below.
        const char* text;
    };

    // Every item of a box, in list order, as (id, text).
    std::vector<std::pair<int, juce::String>> itemsOf (const juce::ComboBox& box)
    {
        std::vector<std::pair<int, juce::String>> items;
        for (auto i = 0; i < box.getNumItems (); ++i)
            items.emplace_back (box.getItemId (i), box.getItemText (i));
        return items;
    }

    // Brings an expected table into the same form as a box, so one comparison covers ids, texts
    // and order. The stored values are left out here; expectValuesMatchItems covers them.
    std::vector<std::pair<int, juce::String>> itemsOf (const std::vector<Item>& table)
    {
        std::vector<std::pair<int, juce::String>> items;
        for (const auto& item : table)
            items.emplace_back (item.id, item.text);
        return items;
    }

    // The stored value of each item shows that item, and picking the item stores that value.
    void expectValuesMatchItems (test::MidiSetupEditors& rig, const juce::Identifier& property, const std::vector<Item>& table)
    {
        // The property must be one that is edited by a combo box. The velocity depth has none, and
        // its null pointer would be dereferenced here.
        auto& box = *rig.editor (0).getComboBox (property);
        auto setup = rig.setup (0);
        for (const auto& item : table)
        {
            // No messages are delivered before the checks that follow, so the box has to follow
            // the stored value within this call.
            setup->setValue<int> (item.value, property, false);
            EXPECT_EQ (box.getSelectedId (), item.id) << property.toString () << " value " << item.value;
            EXPECT_EQ (box.getText (), item.text) << property.toString () << " value " << item.value;
        }
        // The first loop leaves the box on the last item of the table. Picking the first one is
        // therefore a real change, which matters because a ComboBox does not notify when the
        // selected id stays the same.
        for (const auto& item : table)
        {
            // The synchronous notification runs the box's change handler inside this call, so the
            // stored value can be read on the next line.
            box.setSelectedId (item.id, juce::sendNotificationSync);
            EXPECT_EQ (setup->getValue<int> (property), item.value) << property.toString () << " item " << item.text;
        }
    }

    // In this table and the short ones below the id is the value plus 1, so "Omni", stored as 0,
    // has id 1.
    const std::vector<Item> modeItems { { 1, 0, "Omni" }, { 2, 1, "Uni" }, { 3, 2, "Multi" } };
    // Offered in the modes 0 and 1 alike.
    const std::vector<Item> uniAssignItems { { 1, 0, "Dynamic" }, { 2, 1, "Dynamic II" }, { 3, 2, "Chroma 8" }, { 4, 3, "Chroma VZ" },
                                             { 5, 4, "Chroma KZ" }, { 6, 5, "SP - 1200" }, { 7, 6, "SP - 1200 X" } };
    // Ids keep to value plus 1 here too, so they start at 11 and share none with the Uni list. The
    // values 7 to 9 lie between the two lists and belong to neither.
    const std::vector<Item> multiAssignItems { { 11, 10, "Multi" }, { 12, 11, "Multi VZ" }, { 13, 12, "Multi KZ" },
                                               { 14, 13, "No Trigger" }, { 15, 14, "Indexed KZ" } };
    const std::vector<Item> rcvProgramChangeItems { { 1, 0, "Off" }, { 2, 1, "Exists" }, { 3, 2, "Any" } };
    const std::vector<Item> offOnItems { { 1, 0, "Off" }, { 2, 1, "On" } };

    // The column CC list past the 96 numbered controllers, as the device words it.
    const std::vector<Item> columnCcTail {
        { 98, 96, "<= CC# 16 - 23" }, { 99, 97, "<= CC# 24-31" }, { 100, 98, "<= CC# 104-111" }, { 101, 99, "<= CC# 112-119" },
        { 102, 100, "<= Pressure" }, { 103, 101, "<= Velocity" }, { 104, 102, "<= Note #" },
        { 105, 103, "0..5V => Tx 16+" }, { 106, 104, "0..5V => Tx 24+" }, { 107, 105, "0..5V => Tx 104+" }, { 108, 106, "0..5V => Tx 112+" },
        { 109, 107, "-5..5V => Tx 16+" }, { 110, 108, "-5..5V => Tx 24+" }, { 111, 109, "-5..5V => Tx 104+" }, { 112, 110, "-5..5V => Tx 112+" },
        { 113, 111, "0..5V => multi 16" }, { 114, 112, "0..5V => multi 24" }, { 115, 113, "0..5V => multi 104+" }, { 116, 114, "0..5V => multi 112+" },
        { 117, 115, "-5..5V => multi 16" }, { 118, 116, "-5..5V => multi 24" }, { 119, 117, "-5..5V => multi 104+" }, { 120, 118, "-5..5V => multi 112+" },
    };

    // Builds the full column list: the jacks item, the controllers 0 to 95 and then the tail. As
    // the values start at -1, the id is the value plus 2 throughout.
    std::vector<Item> columnCcItems ()
    {
        // Filled on the first call only. Later calls build new items that point into the same 96
        // strings, and nothing is added afterwards that could move them.
        static std::vector<juce::String> texts;   // keeps the texts of the numbered items alive
        std::vector<Item> items { { 1, -1, "<= CV in Jacks" } };
        if (texts.empty ())
            for (auto cc = 0; cc <= 95; ++cc)
                texts.push_back ("<= CC# " + juce::String (cc));
        // Controller 0 gets id 2 and controller 95 gets id 97, so the tail can go on with id 98.
        for (auto cc = 0; cc <= 95; ++cc)
            items.push_back ({ cc + 2, cc, texts[static_cast<size_t> (cc)].toRawUTF8 () });
        items.insert (items.end (), columnCcTail.begin (), columnCcTail.end ());
        return items;
    }

    // Makes one item for each value from first to last, both included, with ids counting up from
    // firstId. For example (0, 15, 1) gives the values 0 to 15 with the ids 1 to 16; a last below
    // first gives an empty table.
    std::vector<Item> numberedItems (int first, int last, int firstId, const std::function<juce::String (int)>& textOf)
    {
        // Shared by all calls and never cleared, so tables made earlier stay valid. The unique_ptr
        // keeps each String object at its address while the vector grows.
        static std::vector<std::unique_ptr<juce::String>> texts;
        std::vector<Item> items;
        for (auto value = first; value <= last; ++value)
        {
            texts.push_back (std::make_unique<juce::String> (textOf (value)));
            items.push_back ({ value - first + firstId, value, texts.back ()->toRawUTF8 () });
        }
        return items;
    }
}

// Checks an untouched editor. The labels are joined in row order into one string, so a missing,
// extra or moved row fails a single comparison.
TEST (MidiSetupEditorComponent, RowsHaveTheirLabelsAndTheDefaultsShow)
{
    test::MidiSetupEditors rig;
    auto& editor = rig.editor (0);

    juce::StringArray labels;
    for (const auto& [label, widget] : editor.getRows ())
        labels.add (label->getText ());
    EXPECT_EQ (labels.joinIntoString ("|"), "Mode|Assign|Basic Channel|Rcv Program Change|Xmt Program Change|Col A CC|Col B CC|"
                                            "Col C CC|Pitch Wheel Semi|Velocity Depth|Notifications|Index Base Key");
    EXPECT_EQ (editor.getToolsButton ().getButtonText (), "TOOLS");

    // Nothing has been stored yet, so these are the texts of the default values: the basic channel
    // shows "1" for a stored 0. The velocity depth is a text field, and rig.shown () reads both
    // kinds of widget.
    const std::pair<const juce::Identifier*, const char*> shownDefaults[] = {
        { &P::ModePropertyId, "Uni" }, { &P::AssignPropertyId, "Dynamic" }, { &P::BasicChannelPropertyId, "1" },
        { &P::RcvProgramChangePropertyId, "Exists" }, { &P::XmtProgramChangePropertyId, "On" },
        { &P::ColACCPropertyId, "<= CV in Jacks" }, { &P::ColBCCPropertyId, "<= CV in Jacks" }, { &P::ColCCCPropertyId, "<= CV in Jacks" },
        { &P::PitchWheelSemiPropertyId, "+/- 12" }, { &P::VelocityDepthPropertyId, "32" }, { &P::NotificationsPropertyId, "On" },
        { &P::IndexBaseKeyPropertyId, "120 (C8)" },
    };
    for (const auto& [property, text] : shownDefaults)
        EXPECT_EQ (rig.shown (0, *property), text) << property->toString ();

    // the arrow only on "Index Base Key"
    for (const auto* property : { &P::ModePropertyId, &P::AssignPropertyId, &P::ColCCCPropertyId, &P::NotificationsPropertyId })
        EXPECT_NE (dynamic_cast<NoArrowComboBoxLnF*> (&editor.getComboBox (*property)->getLookAndFeel ()), nullptr) << property->toString ();
    // The cast goes through a pointer, so another look and feel gives null here instead of
    // throwing as a cast to a reference would.
    EXPECT_EQ (dynamic_cast<NoArrowComboBoxLnF*> (&editor.getComboBox (P::IndexBaseKeyPropertyId)->getLookAndFeel ()), nullptr);
}

// Compares each whole list with its table and then runs every item through both directions. The
// assignment comes last because its list depends on the mode; the index base key and the velocity
// depth have tests of their own.
TEST (MidiSetupEditorComponent, ItemsAndValuesOfEveryList)
{
    test::MidiSetupEditors rig;
    auto& editor = rig.editor (0);

    const std::vector<Item> basicChannelItems = numberedItems (0, 15, 1, [] (int n) { return juce::String (n + 1); });
    const std::vector<Item> pitchWheelItems = numberedItems (0, 48, 1, [] (int n) { return "+/- " + juce::String (n); });

    const std::pair<const juce::Identifier*, std::vector<Item>> lists[] = {
        { &P::ModePropertyId, modeItems }, { &P::BasicChannelPropertyId, basicChannelItems },
        { &P::RcvProgramChangePropertyId, rcvProgramChangeItems }, { &P::XmtProgramChangePropertyId, offOnItems },
        { &P::ColACCPropertyId, columnCcItems () }, { &P::ColBCCPropertyId, columnCcItems () }, { &P::ColCCCPropertyId, columnCcItems () },
        { &P::PitchWheelSemiPropertyId, pitchWheelItems }, { &P::NotificationsPropertyId, offOnItems },
    };
    for (const auto& [property, table] : lists)
    {
        // The list is compared before the values, so a failure of the next line can be told apart
        // from a list that is itself different.
        EXPECT_EQ (itemsOf (*editor.getComboBox (*property)), itemsOf (table)) << property->toString ();
        expectValuesMatchItems (rig, *property, table);
    }
    // One jacks item, 96 numbered controllers and 23 tail items.
    EXPECT_EQ (editor.getComboBox (P::ColACCPropertyId)->getNumItems (), 120);

    // the assignments of the two lists; the mode is set first, as a file read sets it
    rig.setup (0)->setMode (1, false);
    // The loop above left the mode on 2, the last entry of modeItems, so the Uni list is here only
    // because the mode was set back to 1 first.
    EXPECT_EQ (itemsOf (*editor.getComboBox (P::AssignPropertyId)), itemsOf (uniAssignItems));
    expectValuesMatchItems (rig, P::AssignPropertyId, uniAssignItems);
    rig.setup (0)->setMode (2, false);
    EXPECT_EQ (itemsOf (*editor.getComboBox (P::AssignPropertyId)), itemsOf (multiAssignItems));
    expectValuesMatchItems (rig, P::AssignPropertyId, multiAssignItems);
}

// The name follows from the value: the remainder of a division by 12 picks the note and the
// quotient minus 2 is the octave. For 58 that is remainder 10 and quotient 4, which gives "58
// (A#2)".
TEST (MidiSetupEditorComponent, IndexBaseKeyNamesNotesWithSharpsFromCMinus2)
{
    test::MidiSetupEditors rig;
    auto& box = *rig.editor (0).getComboBox (P::IndexBaseKeyPropertyId);
    // An assertion rather than an expectation, because the loop at the end uses the ids as
    // positions in this list.
    ASSERT_EQ (box.getNumItems (), 121);

    // Mostly the values on both sides of an octave change, such as 11 and 12 or 23 and 24, and
    // both ends of the list.
    const Item samples[] = { { 1, 0, "0 (C-2)" }, { 2, 1, "1 (C#-2)" }, { 12, 11, "11 (B-2)" }, { 13, 12, "12 (C-1)" },
                             { 24, 23, "23 (B-1)" }, { 25, 24, "24 (C0)" }, { 59, 58, "58 (A#2)" }, { 61, 60, "60 (C3)" },
                             { 62, 61, "61 (C#3)" }, { 70, 69, "69 (A3)" }, { 120, 119, "119 (B7)" }, { 121, 120, "120 (C8)" } };
    expectValuesMatchItems (rig, P::IndexBaseKeyPropertyId, { std::begin (samples), std::end (samples) });
    // The helper above finds items by id; this loop checks their position. Ids run from 1 to 121
    // without a gap, so the item with id 61 has to be at index 60.
    for (const auto& item : samples)
        EXPECT_EQ (box.getItemText (item.id - 1), item.text);
}

// A stored value that no item stands for has to leave the box empty and stay stored as it is.
TEST (MidiSetupEditorComponent, ValueWithoutAnItemShowsNothing)
{
    test::MidiSetupEditors rig;
    auto setup = rig.setup (0);

    // Several of these lie one step outside their list: 16 follows the last channel value 15, -2
    // precedes the jacks item at -1 and 119 follows the last column value 118. For the largest
    // int, the id rule of value plus 2 would not even fit an int.
    const std::pair<const juce::Identifier*, int> values[] = {
        { &P::BasicChannelPropertyId, 16 }, { &P::PitchWheelSemiPropertyId, 60 }, { &P::ModePropertyId, -1 },
        { &P::ColACCPropertyId, -2 }, { &P::ColBCCPropertyId, 119 }, { &P::ColCCCPropertyId, std::numeric_limits<int>::max () },
        { &P::IndexBaseKeyPropertyId, std::numeric_limits<int>::min () }, { &P::NotificationsPropertyId, 2 },
    };
    for (const auto& [property, value] : values)
    {
        setup->setValue<int> (value, *property, false);
        EXPECT_EQ (rig.editor (0).getComboBox (*property)->getSelectedId (), 0) << property->toString ();
        EXPECT_EQ (rig.shown (0, *property), "") << property->toString ();
        // Showing nothing must not write anything back, or a setup would change merely by being
        // displayed.
        EXPECT_EQ (setup->getValue<int> (*property), value) << property->toString ();
    }

    // the velocity depth is shown as it is, unlimited
    setup->setVelocityDepth (200, false);
    EXPECT_EQ (rig.shown (0, P::VelocityDepthPropertyId), "200");
}

// Calls the drag callbacks directly, one step for each case, and compares both the stored value
// and the widget with the expected result.
TEST (MidiSetupEditorComponent, DragAndWheelSteps)
{
    // One case: the mode and the starting value to store, the step to make and the value that has
    // to be stored afterwards.
    struct Step
    {
        const juce::Identifier* property;
        int mode;
        int from;
        DragSpeed speed;
        int direction;
        int expected;
    };
    // Steps stop at the ends of a list. A fast step in a column list moves two items, so -1 goes
    // to 1, while 0 downwards stops at -1. The velocity depth moves by 1, 5 or 10 and is then
    // limited to 0 to 127: 32 becomes 33, 37 or 22, and 3 minus 10 ends at 0. Starting from the
    // largest int also has to end at 127, so the sum must not wrap around.
    const Step steps[] = {
        { &P::BasicChannelPropertyId, 1, 15, DragSpeed::slow, +1, 15 },     // "16" is the last item: no wrap
        { &P::BasicChannelPropertyId, 1, 0, DragSpeed::fast, -1, 0 },       // "1" is the first
        { &P::BasicChannelPropertyId, 1, 4, DragSpeed::medium, +1, 5 },
        { &P::ColACCPropertyId, 1, -1, DragSpeed::fast, +1, 1 },            // two items when fast
        { &P::ColACCPropertyId, 1, -1, DragSpeed::medium, +1, 0 },
        { &P::ColBCCPropertyId, 1, -1, DragSpeed::slow, +1, 0 },
        { &P::ColCCCPropertyId, 1, 118, DragSpeed::fast, +1, 118 },
        { &P::ColCCCPropertyId, 1, 0, DragSpeed::fast, -1, -1 },
        { &P::PitchWheelSemiPropertyId, 1, 12, DragSpeed::fast, +1, 13 },   // one item at any speed
        { &P::IndexBaseKeyPropertyId, 1, 120, DragSpeed::fast, -1, 119 },
        { &P::IndexBaseKeyPropertyId, 1, 120, DragSpeed::slow, +1, 120 },
        { &P::RcvProgramChangePropertyId, 1, 1, DragSpeed::slow, +1, 2 },
        { &P::XmtProgramChangePropertyId, 1, 1, DragSpeed::slow, +1, 1 },
        { &P::NotificationsPropertyId, 1, 1, DragSpeed::slow, -1, 0 },
        { &P::AssignPropertyId, 1, 6, DragSpeed::slow, +1, 6 },             // Uni: "Dynamic" to "SP - 1200 X"
        { &P::AssignPropertyId, 0, 0, DragSpeed::fast, -1, 0 },
        { &P::AssignPropertyId, 1, 2, DragSpeed::slow, +1, 3 },
        { &P::AssignPropertyId, 2, 10, DragSpeed::slow, -1, 10 },           // Multi: "Multi" to "Indexed KZ"
        { &P::AssignPropertyId, 2, 14, DragSpeed::fast, +1, 14 },
        { &P::AssignPropertyId, 2, 3, DragSpeed::slow, +1, 10 },            // shows none: lands on the first item
        { &P::AssignPropertyId, 2, 3, DragSpeed::slow, -1, 10 },
        { &P::BasicChannelPropertyId, 1, 16, DragSpeed::slow, -1, 0 },      // shows none
        { &P::VelocityDepthPropertyId, 1, 32, DragSpeed::medium, +1, 37 },
        { &P::VelocityDepthPropertyId, 1, 32, DragSpeed::fast, -1, 22 },
        { &P::VelocityDepthPropertyId, 1, 32, DragSpeed::slow, +1, 33 },
        { &P::VelocityDepthPropertyId, 1, 200, DragSpeed::slow, +1, 127 },
        { &P::VelocityDepthPropertyId, 1, 3, DragSpeed::fast, -1, 0 },
        { &P::VelocityDepthPropertyId, 1, std::numeric_limits<int>::max (), DragSpeed::fast, +1, 127 },
    };

    for (const auto& s : steps)
    {
        // A new rig for each case keeps the stored values of one case out of the next.
        test::MidiSetupEditors rig;
        auto setup = rig.setup (0);
        // The mode decides which assignment list is offered, so it is set before the starting
        // value. With mode 2, an assignment of 3 then shows no item.
        setup->setMode (s.mode, false);
        setup->setValue<int> (s.from, *s.property, false);
        // Anything the preparation has posted is delivered now, so it can't be taken for an effect
        // of the step.
        test::deliverPostedMessages ();

        auto& editor = rig.editor (0);
        // A null box means the velocity depth, which is stepped through its text field.
        if (auto* box = editor.getComboBox (*s.property))
            box->onDragCallback (s.speed, s.direction);
        else
            editor.getVelocityDepthTextEditor ().onDragCallback (s.speed, s.direction);
        // A step may reach the setup through a posted notification, so messages are delivered
        // before the result is read.
        test::deliverPostedMessages ();

        const auto where = s.property->toString () + " from " + juce::String (s.from) + " speed " + juce::String ((int) s.speed)
                           + " direction " + juce::String (s.direction);
        EXPECT_EQ (setup->getValue<int> (*s.property), s.expected) << where;
        // The column lists begin at -1 and use value plus 2 as id; the others use value plus 1,
        // the Multi assignments included, where 10 has id 11.
        if (auto* box = editor.getComboBox (*s.property))
            EXPECT_EQ (box->getSelectedId (), s.property == &P::ColACCPropertyId || s.property == &P::ColBCCPropertyId
                                                  || s.property == &P::ColCCCPropertyId ? s.expected + 2 : s.expected + 1) << where;
        else
            EXPECT_EQ (editor.getVelocityDepthTextEditor ().getText (), juce::String (s.expected)) << where;
    }
}

// The same change of mode as picking an item, but made by a drag step from the default Uni.
// "Chroma 8" has no place in the Multi list, so the first item of that list takes over.
TEST (MidiSetupEditorComponent, ModeStepRebuildsTheAssignList)
{
    test::MidiSetupEditors rig;
    auto setup = rig.setup (0);
    auto& editor = rig.editor (0);
    setup->setAssign (2, false);

    editor.getComboBox (P::ModePropertyId)->onDragCallback (DragSpeed::slow, +1);   // Uni -> Multi
    EXPECT_EQ (setup->getMode (), 2);
    // Shown before any message is delivered, so the list is rebuilt within the drag callback. The
    // stored assignment follows only after the delivery below.
    EXPECT_EQ (rig.shown (0, P::AssignPropertyId), "Multi");
    test::deliverPostedMessages ();
    EXPECT_EQ (setup->getAssign (), 10);
}

// Covers a change of mode made by the user, where the assignment has to move to an item of the new
// list if the old one is not in it.
TEST (MidiSetupEditorComponent, UpdateAssignComboBoxBetweenUniAndMulti)
{
    // Picking "Multi" while "Assign" shows "Chroma 8": "Multi" shows at once and is stored once the
    // box's posted notification has arrived.
    {
        test::MidiSetupEditors rig;
        auto setup = rig.setup (0);
        setup->setAssign (2, false);
        ASSERT_EQ (rig.shown (0, P::AssignPropertyId), "Chroma 8");

        rig.editor (0).getComboBox (P::ModePropertyId)->setSelectedId (3, juce::sendNotificationSync);
        EXPECT_EQ (setup->getMode (), 2);
        EXPECT_EQ (rig.shown (0, P::AssignPropertyId), "Multi");
        EXPECT_EQ (setup->getAssign (), 2);
        test::deliverPostedMessages ();
        EXPECT_EQ (setup->getAssign (), 10);
    }

    // Multi to Omni turns 10 to 14 into "Dynamic"; Omni to Uni keeps the assignment.
    {
        test::MidiSetupEditors rig;
        auto setup = rig.setup (0);
        setup->setMode (2, false);
        setup->setAssign (13, false);
        test::deliverPostedMessages ();
        ASSERT_EQ (rig.shown (0, P::AssignPropertyId), "No Trigger");

        // Id 1 is "Omni", whose list has no "No Trigger".
        rig.editor (0).getComboBox (P::ModePropertyId)->setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ (rig.shown (0, P::AssignPropertyId), "Dynamic");
        test::deliverPostedMessages ();
        EXPECT_EQ (setup->getAssign (), 0);

        // Omni and Uni offer the same list, so "SP - 1200" is still there after the change and its
        // value 5 must not be touched.
        setup->setAssign (5, false);
        rig.editor (0).getComboBox (P::ModePropertyId)->setSelectedId (2, juce::sendNotificationSync);
        test::deliverPostedMessages ();
        EXPECT_EQ (rig.shown (0, P::AssignPropertyId), "SP - 1200");
        EXPECT_EQ (setup->getAssign (), 5);
    }

    // What each stored assignment selects in the list of each mode (0 for none) when the user's
    // change of mode makes the assignment follow the new list.
    const std::tuple<int, int, int> selections[] = {
        { 1, -1, 0 }, { 1, 0, 1 }, { 1, 6, 7 }, { 1, 7, 1 }, { 1, 12, 1 },
        { 2, -1, 11 }, { 2, 6, 11 }, { 2, 7, 0 }, { 2, 9, 0 }, { 2, 10, 11 }, { 2, 14, 15 }, { 2, 15, 0 },
        { -3, 0, 11 },   // any mode but 0 and 1 offers the Multi list
    };
    // A missing assignment is not always replaced. In the Uni list 7 and 12 fall to "Dynamic", but
    // -1 selects nothing. In the Multi list -1 and 6 fall to "Multi", while 7, 9 and 15 select
    // nothing.
    for (const auto& [mode, assign, id] : selections)
    {
        test::MidiSetupEditors rig;
        rig.setup (0)->setAssign (assign, false);
        // The mode is passed in and not stored, so the setup keeps its default mode while the box
        // is filled for another one.
        rig.editor (0).updateAssignComboBox (mode, MidiSetupEditorComponent::AssignFollows::yes);
        EXPECT_EQ (rig.editor (0).getComboBox (P::AssignPropertyId)->getSelectedId (), id) << "mode " << mode << " assign " << assign;
        // The cast turns a negative mode into a large number, so -3 is counted with the Multi
        // modes and expects 5 items; only 0 and 1 give 7.
        EXPECT_EQ (rig.editor (0).getComboBox (P::AssignPropertyId)->getNumItems (), static_cast<unsigned int> (mode) < 2 ? 7 : 5);
    }
}

// Guards the case where a rebuilt list has no item for the stored assignment: the empty box must
// not store a value of its own.
TEST (MidiSetupEditorComponent, RebuiltAssignListShowingNoItemStoresNothing)
{
    test::MidiSetupEditors rig;
    auto setup = rig.setup (0);

    int assignChanges = 0;
    // A second object on the same child tree. It hears changes made through setup as well as any
    // the editor would make.
    MidiSetupProperties listener (rig.edited.getChild (0), WrapMode::existingOnly, ChangeCallbacks::on);
    listener.onAssignChange = [&] (int) { ++assignChanges; };

    // a setup read with mode 2 and assign 3, the mode first, as the reader's copy sets them
    setup->setMode (2, false);
    setup->setAssign (3, false);
    EXPECT_EQ (rig.shown (0, P::AssignPropertyId), "");
    // If the rebuild had posted a notification, it would arrive here and could overwrite the 3.
    test::deliverPostedMessages ();

    EXPECT_EQ (setup->getAssign (), 3);
    // The one change is the program's own step from the default 0 to 3.
    EXPECT_EQ (assignChanges, 1);
    EXPECT_EQ (rig.shown (0, P::AssignPropertyId), "");
}

// A mode and an assignment set by the program (a reverted, cloned or read setup), in either
// order, are shown as they are and never stored back, whichever list the box held before.
TEST (MidiSetupEditorComponent, AModeAndAssignmentSetByTheProgramAreShownAndNotStored)
{
    // All combinations with both orders make 60 runs. The assignments include both ends of each
    // list, values from the gap between them and values outside both.
    const int modes[] = { 0, 1, 2 };
    const int assigns[] = { -1, 0, 3, 6, 7, 9, 10, 12, 14, 15 };
    for (const auto mode : modes)
        for (const auto assign : assigns)
            for (const auto assignFirst : { true, false })
            {
                const auto where = "mode " + juce::String (mode) + " assign " + juce::String (assign) + (assignFirst ? ", assign first" : ", mode first");
                test::MidiSetupEditors rig;
                auto setup = rig.setup (0);
                // the box shows an item of the other list first
                const auto shownBefore = mode < 2 ? 12 : 4;
                // For the modes 0 and 1 the box starts in mode 2 on "Multi KZ", for mode 2 it
                // starts in mode 1 on "Chroma KZ". The change of mode below therefore always swaps
                // the list.
                setup->setMode (mode < 2 ? 2 : 1, false);
                setup->setAssign (shownBefore, false);
                // Delivered before the listener exists, so the preparation is not counted.
                test::deliverPostedMessages ();

                int assignChanges = 0;
                MidiSetupProperties listener (rig.edited.getChild (0), WrapMode::existingOnly, ChangeCallbacks::on);
                listener.onAssignChange = [&] (int) { ++assignChanges; };
                // In this order the new assignment arrives while the old list is still in the box.
                // Assignment 3 for mode 0, for instance, has no item until the mode has changed
                // too.
                if (assignFirst)
                    setup->setAssign (assign, false);
                setup->setMode (mode, false);
                if (! assignFirst)
                    setup->setAssign (assign, false);
                test::deliverPostedMessages ();

                EXPECT_EQ (setup->getMode (), mode) << where;
                EXPECT_EQ (setup->getAssign (), assign) << where;
                // Storing the value already held is no change. That happens for assignment 12 with
                // mode 0 or 1, where 0 is expected.
                EXPECT_EQ (assignChanges, assign != shownBefore ? 1 : 0) << where << ": only the program's own change";
                // The expected id depends on the mode and assignment alone, so both orders have to
                // end with the same selection.
                EXPECT_EQ (rig.editor (0).getComboBox (P::AssignPropertyId)->getSelectedId (),
                           MidiSetupItemList::assignForMode (mode).getIdForValue (assign)) << where;
            }
}

// The limits apply when the field commits a value, not while text is being typed.
TEST (MidiSetupEditorComponent, VelocityDepthIsLimitedWhenCommitted)
{
    test::MidiSetupEditors rig;
    auto setup = rig.setup (0);
    auto& field = rig.editor (0).getVelocityDepthTextEditor ();

    // typing 200 and Return stores and shows 127
    field.setHighlightedRegion ({ 0, field.getTotalNumChars () });
    // The text replaces the highlighted region, so the field holds "200" and not the old digits as
    // well.
    field.insertTextAtCaret ("200");
    // Typing alone stores nothing; the default is still there until Return.
    EXPECT_EQ (setup->getVelocityDepth (), 32);
    field.onReturnKey ();
    EXPECT_EQ (setup->getVelocityDepth (), 127);
    EXPECT_EQ (field.getText (), "127");

    // Setting a value from code passes the same limits and is stored without Return.
    field.setValue (-5);
    EXPECT_EQ (setup->getVelocityDepth (), 0);
    EXPECT_EQ (field.getMinValueCallback (), 0);
    EXPECT_EQ (field.getMaxValueCallback (), 127);
}

// Index 2 is "Midi Setup 3", as the names count from 1, so that entry has to be absent from the
// clone targets.
TEST (MidiSetupEditorComponent, CloneMenuListsTheOtherSetups)
{
    test::MidiSetupEditors rig;
    const auto menu = rig.editor (2).createParameterMenu (P::ColBCCPropertyId);
    EXPECT_EQ (test::menuEntries (menu).joinIntoString ("|"), "Clone|Default|Revert");

    juce::PopupMenu::MenuItemIterator it (menu);
    // The iterator starts before the first entry; this step moves it to "Clone", whose submenu is
    // read next.
    ASSERT_TRUE (it.next ());
    // Asserted because the submenu is dereferenced below.
    ASSERT_NE (it.getItem ().subMenu, nullptr);
    EXPECT_EQ (test::menuEntries (*it.getItem ().subMenu).joinIntoString ("|"),
               "To Midi Setup 1|To Midi Setup 2|To Midi Setup 4|To Midi Setup 5|To Midi Setup 6|To Midi Setup 7|"
               "To Midi Setup 8|To Midi Setup 9|To All");
    EXPECT_EQ (test::menuEntries (rig.editor (2).createToolsMenu ()).joinIntoString ("|"), "Clone|Default|Revert");
}

// A parameter menu acts on one property: Clone copies it to other setups, Revert takes it from the
// unedited copy and Default takes it from the defaults.
TEST (MidiSetupEditorComponent, ParameterMenuCloneDefaultRevert)
{
    test::MidiSetupEditors rig;

    // Clone of "Col B CC" to setup 7 changes child 6 only, and tab 7's box shows it at once
    rig.setup (2)->setColBCC (40, false);
    ASSERT_TRUE (test::runMenuEntry (rig.editor (2).createParameterMenu (P::ColBCCPropertyId), { "Clone", "To Midi Setup 7" }));
    // Setup 7 is child 6. Child 2 is the source and holds 40 itself, and the other seven must
    // still have the default -1.
    for (auto i = 0; i < 9; ++i)
        EXPECT_EQ (rig.setup (i)->getColBCC (), i == 2 || i == 6 ? 40 : -1) << i;
    EXPECT_EQ (rig.shown (6, P::ColBCCPropertyId), "<= CC# 40");

    ASSERT_TRUE (test::runMenuEntry (rig.editor (2).createParameterMenu (P::ColBCCPropertyId), { "Clone", "To All" }));
    for (auto i = 0; i < 9; ++i)
    {
        EXPECT_EQ (rig.setup (i)->getColBCC (), 40) << i;
        EXPECT_EQ (rig.shown (i, P::ColBCCPropertyId), "<= CC# 40") << i;
        // "Col A CC" keeps its default, which shows that only the property of the menu was copied.
        EXPECT_EQ (rig.setup (i)->getColACC (), -1) << i;
    }

    // Default and Revert of the velocity depth, shown in the field
    rig.uneditedSetup (2)->setVelocityDepth (90, false);
    ASSERT_TRUE (test::runMenuEntry (rig.editor (2).createParameterMenu (P::VelocityDepthPropertyId), { "Revert" }));
    EXPECT_EQ (rig.setup (2)->getVelocityDepth (), 90);
    EXPECT_EQ (rig.shown (2, P::VelocityDepthPropertyId), "90");
    // The unedited copy still holds 90, so a result of 32 can only come from the defaults.
    ASSERT_TRUE (test::runMenuEntry (rig.editor (2).createParameterMenu (P::VelocityDepthPropertyId), { "Default" }));
    EXPECT_EQ (rig.setup (2)->getVelocityDepth (), 32);
    EXPECT_EQ (rig.shown (2, P::VelocityDepthPropertyId), "32");

    // Default of a value that holds its default tells nobody
    int changes = 0;
    MidiSetupProperties listener (rig.edited.getChild (4), WrapMode::existingOnly, ChangeCallbacks::on);
    listener.onPitchWheelSemiChange = [&] (int) { ++changes; };
    // Nothing has changed this property in setup 5, so Default writes the value that is already
    // there.
    ASSERT_TRUE (test::runMenuEntry (rig.editor (4).createParameterMenu (P::PitchWheelSemiPropertyId), { "Default" }));
    EXPECT_EQ (changes, 0);
}

// The meaning of an assignment depends on the mode, so the menu of "Assign" has to move both
// together. Without the mode, a cloned "Multi KZ" would find no item in a setup that is in Uni.
TEST (MidiSetupEditorComponent, AssignMenuCarriesTheMode)
{
    // "Default" in mode Omni with "Chroma VZ": mode Uni and "Dynamic", stored and shown
    {
        test::MidiSetupEditors rig;
        rig.setup (0)->setMode (0, false);
        rig.setup (0)->setAssign (3, false);
        ASSERT_EQ (rig.shown (0, P::AssignPropertyId), "Chroma VZ");
        ASSERT_TRUE (test::runMenuEntry (rig.editor (0).createParameterMenu (P::AssignPropertyId), { "Default" }));
        test::deliverPostedMessages ();
        // The mode goes from 0 to 1 although the menu was opened for the assignment.
        EXPECT_EQ (rig.setup (0)->getMode (), 1);
        EXPECT_EQ (rig.setup (0)->getAssign (), 0);
        EXPECT_EQ (rig.shown (0, P::ModePropertyId), "Uni");
        EXPECT_EQ (rig.shown (0, P::AssignPropertyId), "Dynamic");
    }

    // Clone takes the mode along; Revert restores both from the unedited copy
    {
        test::MidiSetupEditors rig;
        rig.setup (1)->setMode (2, false);
        rig.setup (1)->setAssign (12, false);
        ASSERT_TRUE (test::runMenuEntry (rig.editor (1).createParameterMenu (P::AssignPropertyId), { "Clone", "To Midi Setup 9" }));
        // The change of mode rebuilds the target's list. Delivering messages here would expose a
        // late notification that replaced the cloned 12.
        test::deliverPostedMessages ();
        EXPECT_EQ (rig.setup (8)->getMode (), 2);
        EXPECT_EQ (rig.setup (8)->getAssign (), 12);
        EXPECT_EQ (rig.shown (8, P::AssignPropertyId), "Multi KZ");

        // The clone changed only the edited setup 9. Its unedited copy still has the defaults, so
        // both values return to 1 and 0.
        ASSERT_TRUE (test::runMenuEntry (rig.editor (8).createParameterMenu (P::AssignPropertyId), { "Revert" }));
        test::deliverPostedMessages ();
        EXPECT_EQ (rig.setup (8)->getMode (), 1);
        EXPECT_EQ (rig.setup (8)->getAssign (), 0);
        EXPECT_EQ (rig.shown (8, P::AssignPropertyId), "Dynamic");
    }
}

// The tools menu offers the same three actions for all properties of a setup together.
TEST (MidiSetupEditorComponent, ToolsMenuActsOnTheWholeSetup)
{
    test::MidiSetupEditors rig;
    auto setup = rig.setup (3);
    // All six values set here differ from their defaults, so a property that Clone leaves out
    // makes the trees differ.
    setup->setMode (0, false);
    setup->setAssign (4, false);
    setup->setBasicChannel (9, false);
    setup->setColCCC (101, false);
    setup->setVelocityDepth (100, false);
    setup->setIndexBaseKey (60, false);

    ASSERT_TRUE (test::runMenuEntry (rig.editor (3).createToolsMenu (), { "Clone", "To All" }));
    test::deliverPostedMessages ();
    for (auto i = 0; i < 9; ++i)
    {
        // Compares the contents of the two trees, not whether they are the same object.
        EXPECT_TRUE (rig.setup (i)->getValueTree ().isEquivalentTo (setup->getValueTree ())) << i;
        EXPECT_EQ (rig.shown (i, P::AssignPropertyId), "Chroma KZ") << i;
        EXPECT_EQ (rig.shown (i, P::ColCCCPropertyId), "<= Velocity") << i;
        EXPECT_EQ (rig.shown (i, P::IndexBaseKeyPropertyId), "60 (C3)") << i;
    }

    ASSERT_TRUE (test::runMenuEntry (rig.editor (3).createToolsMenu (), { "Default" }));
    test::deliverPostedMessages ();
    // A newly made MidiSetupProperties supplies the tree of defaults to compare with.
    EXPECT_TRUE (setup->getValueTree ().isEquivalentTo (MidiSetupProperties ().getValueTree ()));
    EXPECT_EQ (rig.shown (3, P::ModePropertyId), "Uni");
    EXPECT_EQ (rig.shown (3, P::BasicChannelPropertyId), "1");
    EXPECT_EQ (rig.shown (3, P::VelocityDepthPropertyId), "32");
    // Setup 5 still has the cloned channel, so Default reached only its own setup.
    EXPECT_EQ (rig.setup (4)->getBasicChannel (), 9);

    // These two changes set the unedited copy apart from the defaults, so Revert can't pass by
    // restoring the defaults left by the step before.
    rig.uneditedSetup (3)->setPitchWheelSemi (2, false);
    rig.uneditedSetup (3)->setNotifications (0, false);
    ASSERT_TRUE (test::runMenuEntry (rig.editor (3).createToolsMenu (), { "Revert" }));
    test::deliverPostedMessages ();
    EXPECT_TRUE (setup->getValueTree ().isEquivalentTo (rig.unedited.getChild (3)));
    EXPECT_EQ (rig.shown (3, P::PitchWheelSemiPropertyId), "+/- 2");
    EXPECT_EQ (rig.shown (3, P::NotificationsPropertyId), "Off");
}

// Checks exact bounds at full size, then that narrow or low editors give sizes of 0 and not
// negative ones.
TEST (MidiSetupEditorComponent, LayoutAtFullSizeAndWhenNarrow)
{
    test::MidiSetupEditors rig;
    auto& editor = rig.editor (0);
    editor.setSize (390, 394);

    auto n = 0;
    for (const auto& [label, widget] : editor.getRows ())
    {
        // Rows are 25 high and start 30 apart. The last one, n = 11, starts at 335 and ends at
        // 360, which leaves the tools button its place at 365.
        EXPECT_EQ (label->getBounds (), juce::Rectangle<int> (5, 5 + 30 * n, 140, 25)) << n;
        EXPECT_EQ (widget->getBounds (), juce::Rectangle<int> (155, 5 + 30 * n, 150, 25)) << n;
        ++n;
    }
    EXPECT_EQ (n, 12);
    EXPECT_EQ (editor.getRows ().back ().second->getBottom (), 360);
    EXPECT_EQ (editor.getToolsButton ().getBounds (), juce::Rectangle<int> (15, 365, 40, 20));

    editor.setSize (150, 394);   // working width 140: the labels keep it, the widgets get nothing
    for (const auto& [label, widget] : editor.getRows ())
    {
        EXPECT_EQ (label->getWidth (), 140);
        EXPECT_EQ (widget->getWidth (), 0);
    }
    editor.setSize (100, 100);
    // A margin of 5 on each side leaves 90 of the width 100, less than a full label, so now the
    // labels shrink as well.
    for (const auto& [label, widget] : editor.getRows ())
    {
        EXPECT_EQ (label->getWidth (), 90);
        EXPECT_EQ (widget->getWidth (), 0);
        EXPECT_GE (label->getHeight (), 0);
    }
    // At full size this row starts at 335, far below a height of 100, so nothing is left for it.
    EXPECT_EQ (editor.getRows ().back ().first->getHeight (), 0);
}

// Sends mouse events to the widgets themselves rather than calling their callbacks. It opens a
// real window and runs the message loop, so it needs a desktop.
TEST (MidiSetupEditorComponentDesktop, MouseReachesTheHandlers)
{
    test::MidiSetupEditors rig;
    auto& editor = rig.editor (0);
    auto& box = *editor.getComboBox (P::BasicChannelPropertyId);

    // two wheel notches over a box are one step; the velocity field steps on every notch
    box.mouseWheelMove (test::mouseEvent (box, 5, 5), test::wheel (1.0f));
    // The first notch alone is not enough for a box; this second one completes the step from 0 to
    // 1.
    box.mouseWheelMove (test::mouseEvent (box, 5, 5), test::wheel (1.0f));
    EXPECT_EQ (rig.setup (0)->getBasicChannel (), 1);
    auto& field = editor.getVelocityDepthTextEditor ();
    field.mouseWheelMove (test::mouseEvent (field, 5, 5), test::wheel (-1.0f));
    field.mouseWheelMove (test::mouseEvent (field, 5, 5), test::wheel (-1.0f));
    // Two notches down from the default 32, one step each.
    EXPECT_EQ (rig.setup (0)->getVelocityDepth (), 30);

    // a right click opens the row's menu instead of the list
    juce::Component holder;
    // The holder is declared after the rig and is therefore destroyed before it.
    holder.setSize (400, 400);
    holder.addAndMakeVisible (editor);
    holder.addToDesktop (0);
    box.mouseDown (test::mouseEvent (box, 5, 5, test::rightButton));
    // The menu opens asynchronously, so the message loop runs until a modal component appears.
    EXPECT_TRUE (test::runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance ()->getNumModalComponents () > 0; }));
    // The modal component has to be the row's menu, so the box's own list must not be open.
    EXPECT_FALSE (box.isPopupActive ());
    juce::PopupMenu::dismissAllActiveMenus ();
    // Waits until the menu is really gone before the components it was opened for are taken apart.
    EXPECT_TRUE (test::runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance ()->getNumModalComponents () == 0; }));
    // The editor belongs to the rig; the holder only shows it and lets go of it here.
    holder.removeChildComponent (&editor);
}

// The entries of a menu may be run after their editor has been destroyed and then have to leave
// every setup as it is.
TEST (MidiSetupEditorComponent, MenuOutlivingItsEditorDoesNothing)
{
    test::MidiSetupEditors rig;
    rig.setup (1)->setBasicChannel (4, false);
    const auto parameterMenu = rig.editor (1).createParameterMenu (P::BasicChannelPropertyId);
    const auto toolsMenu = rig.editor (1).createToolsMenu ();
    // Destroys the editor while both menus still hold their entries. From here on rig.editor (1)
    // must not be used.
    rig.editors[1].reset ();

    // The entry is still found and run, so the result is true; what counts is that nothing changes
    // below.
    EXPECT_TRUE (test::runMenuEntry (parameterMenu, { "Clone", "To All" }));
    EXPECT_TRUE (test::runMenuEntry (parameterMenu, { "Default" }));
    EXPECT_TRUE (test::runMenuEntry (toolsMenu, { "Revert" }));
    // Default and Revert would both have given 0 here, and Clone would have put 4 into the first
    // setup, which is checked next.
    EXPECT_EQ (rig.setup (1)->getBasicChannel (), 4);
    EXPECT_EQ (rig.setup (0)->getBasicChannel (), 0);
}
