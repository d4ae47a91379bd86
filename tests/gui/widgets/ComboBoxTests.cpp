/*
 * Exercises two layers of combo box: one that turns wheel and Ctrl-drag movement into step
 * callbacks, and selectors that wrap it and choose CV inputs by name or index. Most tests build a
 * box, install callbacks that record steps or count calls, feed it synthetic events and compare
 * the record. Change notifications of the selectors arrive as posted messages, so their counts are
 * read only after the messages have been delivered. The wheel handling keeps a toggle between
 * events, so the number of earlier wheel events on a box decides whether the next one acts.
 */
#include <gtest/gtest.h>

#include "WidgetTestHelpers.h"
#include "gui/widgets/CustomComboBox.h"
#include "gui/widgets/CvInputComboBox.h"

#include <vector>

namespace
{
    using Steps = std::vector<std::pair<DragSpeed, int>>;

    // Reads the texts by index through the wrapped box, so the result keeps the list order; joined
    // with commas, one comparison checks both names and order.
    juce::StringArray itemTexts (const CvInputComboBox& box)
    {
        juce::StringArray texts;
        for (auto i = 0; i < box.getNumItems (); ++i)
            texts.add (box.getComboBox ().getItemText (i));
        return texts;
    }
}

namespace
{
    // A look whose boxes show their text in a label of its own kind.
    struct MarkedLabel : juce::Label {};
    // The type of the label tells which look created it. The combo box takes ownership of the
    // label returned here.
    struct MarkingLookAndFeel : juce::LookAndFeel_V4
    {
        juce::Label* createComboBoxTextBox (juce::ComboBox&) override { return new MarkedLabel (); }
    };

    // Returns the first child that is a label, or null if there is none. A MarkedLabel matches as
    // well, so callers that care about the look cast the result again.
    juce::Label* textBoxOf (juce::ComboBox& box)
    {
        for (auto* child : box.getChildren ())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }
}

// Put into other parents under the same look, a box keeps its text box; under a parent of another
// look it gets one of that look, with its text, and back again.
TEST (CustomComboBox, TextBoxFollowsTheLookNotEachNewParent)
{
    CustomComboBox box;
    box.addItemList ({ "Off", "0A" }, 1);
    // Ids count up from the 1 passed with the list, so id 2 is "0A".
    box.setSelectedId (2, juce::dontSendNotification);
    box.setJustificationType (juce::Justification::centred);
    auto* first = textBoxOf (box);
    ASSERT_NE (first, nullptr);

    juce::Component inner, outer, other;
    // The box stays in inner throughout and only inner is moved, so the box has to react to a
    // change further up its parent chain, not just to a new direct parent.
    inner.addAndMakeVisible (box);
    outer.addAndMakeVisible (inner);
    outer.removeChildComponent (&inner);
    other.addAndMakeVisible (inner);
    EXPECT_EQ (textBoxOf (box), first) << "same look: the text box stays";

    MarkingLookAndFeel marking;
    juce::Component marked;
    marked.setLookAndFeel (&marking);
    // Adding inner here also takes it out of its former parent, so the box goes straight from one
    // look to the other.
    marked.addAndMakeVisible (inner);
    auto* markedBox = dynamic_cast<MarkedLabel*> (textBoxOf (box));
    ASSERT_NE (markedBox, nullptr) << "another look: a text box of that look";
    EXPECT_EQ (markedBox->getText (), "0A");
    EXPECT_EQ (markedBox->getJustificationType (), juce::Justification::centred);

    other.addAndMakeVisible (inner);
    EXPECT_EQ (dynamic_cast<MarkedLabel*> (textBoxOf (box)), nullptr) << "back under the default look";
    EXPECT_EQ (box.getText (), "0A");
    other.removeChildComponent (&inner);
    // The component only refers to the look and does not own it, so the reference is dropped
    // before the two go out of scope.
    marked.setLookAndFeel (nullptr);
}

TEST (CustomComboBox, EverySecondWheelEventSteps)
{
    CustomComboBox box;
    box.addItemList ({ "a", "b", "c" }, 1);
    box.setSelectedId (2);
    Steps steps;
    box.onDragCallback = [&] (DragSpeed speed, int direction) { steps.emplace_back (speed, direction); };

    // events 1, 3, 5 act whatever their direction; 2, 4, 6 are dropped
    const float deltas[] = { -0.5f, 0.5f, 0.2f, -1.0f, 0.0f, 0.3f };
    for (auto delta : deltas)
        box.mouseWheelMove (test::mouseEvent (box, 5, 5, {}), test::wheel (delta));
    // The acting deltas are -0.5, 0.2 and 0.0, which give -1, 1 and 1: the size of a delta does
    // not matter and zero counts as up.
    EXPECT_EQ (steps, (Steps { { DragSpeed::slow, -1 }, { DragSpeed::slow, 1 }, { DragSpeed::slow, 1 } }));
    EXPECT_EQ (box.getSelectedId (), 2) << "the framework's own wheel stepping never runs";

    // the toggle flips also while there is no callback
    box.onDragCallback = nullptr;
    // Six events have left the toggle ready to act, and this seventh uses that turn up with no
    // callback to hear it. Of the two events that follow, the first is therefore dropped and the
    // second steps.
    box.mouseWheelMove (test::mouseEvent (box, 5, 5, {}), test::wheel (1.0f));
    box.onDragCallback = [&] (DragSpeed speed, int direction) { steps.emplace_back (speed, direction); };
    steps.clear ();
    box.mouseWheelMove (test::mouseEvent (box, 5, 5, {}), test::wheel (1.0f, true));
    box.mouseWheelMove (test::mouseEvent (box, 5, 5, {}), test::wheel (1.0f, true));
    // A positive delta flagged as reversed steps down, hence -1.
    EXPECT_EQ (steps, (Steps { { DragSpeed::slow, -1 } }));
}

TEST (CustomComboBoxDesktop, EachNotchOverTheTextIsOneStep)
{
    // a wheel notch over the box's text reaches the box twice: from the label itself, which passes
    // it to its parent, and from the box listening to its label
    CvInputChannelComboBox box;
    box.setBounds (0, 0, 100, 24);
    box.setSelectedItemText ("1A");
    Steps steps;
    box.onDragCallback = [&] (DragSpeed speed, int direction) { steps.emplace_back (speed, direction); };
    test::DesktopHost host (box);
    host.wheel ({ 30, 12 }, test::wheel (0.5f));
    host.wheel ({ 30, 12 }, test::wheel (-0.5f));
    host.wheel ({ 30, 12 }, test::wheel (-0.5f));
    // Three notches make six deliveries, and dropping every second one leaves three steps. Acting
    // on each delivery would record every step twice.
    EXPECT_EQ (steps, (Steps { { DragSpeed::slow, 1 }, { DragSpeed::slow, -1 }, { DragSpeed::slow, -1 } }));
    EXPECT_EQ (box.getSelectedItemText (), "1A") << "what a step selects is the owner's choice";
}

TEST (CustomComboBoxDesktop, RightClickAndCtrlDragNeverOpenTheList)
{
    juce::Component window;
    CustomComboBox box;
    box.addItemList ({ "a", "b", "c" }, 1);
    box.setBounds (0, 0, 100, 20);
    window.setSize (100, 20);
    window.addAndMakeVisible (box);
    window.addToDesktop (0);
    window.setVisible (true);

    int popups = 0;
    Steps steps;
    box.onDragCallback = [&] (DragSpeed speed, int direction) { steps.emplace_back (speed, direction); };

    // without a popup callback a right click does nothing at all
    box.mouseDown (test::mouseEvent (box, 5, 5, test::rightButton));
    box.mouseUp (test::mouseEvent (box, 5, 5, {}));
    EXPECT_FALSE (box.isPopupActive ());

    box.onPopupMenuCallback = [&] { ++popups; };
    box.mouseDown (test::mouseEvent (box, 5, 5, test::rightButton));
    box.mouseUp (test::mouseEvent (box, 5, 5, {}));
    EXPECT_EQ (popups, 1);
    EXPECT_FALSE (box.isPopupActive ());

    // The pointer goes from 10 to 3, up 7, for a medium step up, then from 3 to 20, down 17, for a
    // fast step down.
    box.mouseDown (test::mouseEvent (box, 5, 10, test::ctrlLeftButton));
    box.mouseDrag (test::mouseEvent (box, 5, 3, test::ctrlLeftButton));
    box.mouseDrag (test::mouseEvent (box, 5, 20, test::ctrlLeftButton));
    box.mouseUp (test::mouseEvent (box, 5, 20, {}));
    EXPECT_EQ (steps, (Steps { { DragSpeed::medium, 1 }, { DragSpeed::fast, -1 } }));
    EXPECT_FALSE (box.isPopupActive ());

    // a plain press is the framework's: the list opens
    box.mouseDown (test::mouseEvent (box, 5, 5));
    EXPECT_TRUE (box.isPopupActive ());
    // Closes the menu while the box it belongs to still exists.
    box.hidePopup ();
}

TEST (CvInputComboBox, ItemTables)
{
    CvInputChannelComboBox channel;
    // "Off" plus nine digits with three letters each makes 28; the global list has no 0 row, which
    // leaves 25.
    ASSERT_EQ (channel.getNumItems (), 28);
    EXPECT_EQ (itemTexts (channel).joinIntoString (","),
               "Off,0A,0B,0C,1A,1B,1C,2A,2B,2C,3A,3B,3C,4A,4B,4C,5A,5B,5C,6A,6B,6C,7A,7B,7C,8A,8B,8C");
    for (auto i = 0; i < 28; ++i)
        EXPECT_EQ (channel.getComboBox ().getItemId (i), i + 1);

    CvInputGlobalComboBox global;
    ASSERT_EQ (global.getNumItems (), 25);
    EXPECT_EQ (itemTexts (global).joinIntoString (","),
               "Off,1A,1B,1C,2A,2B,2C,3A,3B,3C,4A,4B,4C,5A,5B,5C,6A,6B,6C,7A,7B,7C,8A,8B,8C");
    EXPECT_EQ (global.getComboBox ().getItemId (0), 1);
    // The ids skip 2 to 4, those of the missing 0 row, so a name has the same id in both lists:
    // "1A" is at index 1 here and index 4 in the channel list, but has id 5 in both.
    for (auto i = 1; i < 25; ++i)
        EXPECT_EQ (global.getComboBox ().getItemId (i), i + 4);
}

TEST (CvInputComboBox, SetSelectedItemTextLooksTheNameUp)
{
    // An unknown name is expected to leave no selection, which is empty text and id 0. Case is
    // ignored for "Off" but not for the letter of an input. In the arithmetic the comment below
    // mentions, id is digit * 3 + letter + 2: "/" lies one before "0" and "Z" is letter 25, so -3
    // + 25 + 2 gives 24, the id of 7B.
    const struct Case { const char* text; bool global; const char* selected; int id; } cases[] = {
        { "Off", false, "Off", 1 }, { "OFF", false, "Off", 1 }, { "off", true, "Off", 1 },
        { "0A", false, "0A", 2 }, { "0C", false, "0C", 4 }, { "1A", false, "1A", 5 }, { "8C", false, "8C", 28 },
        { "1A", true, "1A", 5 }, { "8C", true, "8C", 28 },
        // not names of an input: an arithmetic mapping would have taken "/Z" for 7B
        { "/Z", false, "", 0 }, { "0a", false, "", 0 }, { "9A", false, "", 0 }, { "0B", true, "", 0 },
        { "1A5", false, "", 0 }, { "A", false, "", 0 }, { "Of", false, "", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + (c.global ? " global" : " channel"));
        std::unique_ptr<CvInputComboBox> box;
        if (c.global)
            box = std::make_unique<CvInputGlobalComboBox> ();
        else
            box = std::make_unique<CvInputChannelComboBox> ();
        int changes = 0;
        box->onChangeCallback = [&] { ++changes; };
        // Starts from a real selection, so a name that is not found has to clear it; on a fresh
        // box, doing nothing would pass too.
        box->setSelectedItemText ("3B");
        box->setSelectedItemText (c.text);
        // A notification would be posted, not called at once, so without this the zero count below
        // would prove nothing.
        test::deliverPostedMessages ();
        EXPECT_EQ (box->getSelectedItemText (), c.selected);
        EXPECT_EQ (box->getComboBox ().getSelectedId (), c.id);
        EXPECT_EQ (changes, 0) << "selecting a stored name does not notify";
    }
}

TEST (CvInputComboBox, EmptyTextShowsDashesAndNotifiesOnce)
{
    CvInputChannelComboBox box;
    int changes = 0;
    box.onChangeCallback = [&] { ++changes; };
    // Selecting a stored name is silent, so the one notification counted below comes from the
    // clearing.
    box.setSelectedItemText ("2A");
    box.setSelectedItemText ("");
    // The dashes exist only in the inner box's display; the selector itself reports empty text and
    // index -1.
    EXPECT_EQ (box.getComboBox ().getText (), "--");
    EXPECT_EQ (box.getSelectedItemText (), "");
    EXPECT_EQ (box.getSelectedItemIndex (), -1);
    test::deliverPostedMessages ();
    EXPECT_EQ (changes, 1);

    box.setSelectedItemText ("");
    test::deliverPostedMessages ();
    EXPECT_EQ (changes, 1) << "no change, no notification";
}

TEST (CvInputComboBox, SetSelectedItemIndexNotifies)
{
    CvInputChannelComboBox box;
    int changes = 0;
    box.onChangeCallback = [&] { ++changes; };
    // Index 4 follows Off, 0A, 0B and 0C, so it is "1A". Unlike selection by name, selection by
    // index notifies.
    box.setSelectedItemIndex (4);
    test::deliverPostedMessages ();
    EXPECT_EQ (box.getSelectedItemText (), "1A");
    EXPECT_EQ (changes, 1);

    // The last valid index is 27. One past it clears the selection, and since "1A" was selected
    // that is a change and notifies again.
    box.setSelectedItemIndex (28);
    test::deliverPostedMessages ();
    EXPECT_EQ (box.getSelectedItemText (), "");
    EXPECT_EQ (box.getSelectedItemIndex (), -1);
    EXPECT_EQ (changes, 2);
}

TEST (CvInputComboBox, DisabledSelectorIgnoresStepsAndRightClicks)
{
    juce::Component parent;
    CvInputChannelComboBox box;
    parent.addAndMakeVisible (box);
    box.setBounds (0, 0, 60, 20);
    EXPECT_EQ (box.getComboBox ().getBounds (), box.getLocalBounds ());

    Steps steps;
    int popups = 0;
    box.onDragCallback = [&] (DragSpeed speed, int direction) { steps.emplace_back (speed, direction); };
    box.onPopupMenuCallback = [&] { ++popups; };
    auto& inner = box.getComboBox ();
    // Gives one fast step up (10 to 0), one slow step down and one popup when enabled. The wheel
    // is sent twice because only every second event acts; the pair also returns the toggle to
    // where it was.
    const auto useTheMouse = [&]
    {
        inner.mouseDown (test::mouseEvent (inner, 5, 10, test::ctrlLeftButton));
        inner.mouseDrag (test::mouseEvent (inner, 5, 0, test::ctrlLeftButton));
        inner.mouseUp (test::mouseEvent (inner, 5, 0, {}));
        inner.mouseWheelMove (test::mouseEvent (inner, 5, 5, {}), test::wheel (-1.0f));
        inner.mouseWheelMove (test::mouseEvent (inner, 5, 5, {}), test::wheel (-1.0f));
        inner.mouseDown (test::mouseEvent (inner, 5, 5, test::rightButton));
    };

    useTheMouse ();
    EXPECT_EQ (steps, (Steps { { DragSpeed::fast, 1 }, { DragSpeed::slow, -1 } }));
    EXPECT_EQ (popups, 1);

    // Only the parent is disabled; the boxes count as disabled through it, without a call of their
    // own.
    parent.setEnabled (false);
    steps.clear ();
    useTheMouse ();
    EXPECT_TRUE (steps.empty ());
    EXPECT_EQ (popups, 1);
    EXPECT_FALSE (inner.isPopupActive ()) << "the inner box still consumes the events";
}

TEST (NoArrowComboBoxLnF, DrawsAFlatBoxWithoutArrowAndTextOverTheWholeBox)
{
    CvInputChannelComboBox box;
    box.setSize (60, 24);
    box.setSelectedItemText ("Off");
    auto& inner = box.getComboBox ();
    EXPECT_NE (dynamic_cast<NoArrowComboBoxLnF*> (&inner.getLookAndFeel ()), nullptr);

    // Both colours are opaque, so the pixels can be compared exactly with no blending.
    const auto background = juce::Colour (0xff203040), outline = juce::Colour (0xffc0c0c0);
    inner.setColour (juce::ComboBox::backgroundColourId, background);
    inner.setColour (juce::ComboBox::outlineColourId, outline);
    box.setSelectedItemText ("");
    // The snapshot is taken at scale 1, so the pixel positions below are positions in the box.
    const auto image = box.createComponentSnapshot (box.getLocalBounds ());

    // where the standard look draws its arrow there is only the background
    for (auto x = 44; x < 56; ++x)
        for (auto y = 6; y < 18; ++y)
            ASSERT_EQ (image.getPixelAt (x, y), background) << x << "," << y;
    EXPECT_EQ (image.getPixelAt (30, 0), outline) << "the outline along the top";

    // A label as large as the box shows that no strip at the right is kept free for an arrow.
    for (auto* child : inner.getChildren ())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            EXPECT_EQ (label->getBounds (), inner.getLocalBounds ());
}
