#include <gtest/gtest.h>

#include "gui/editor/EditorViewTestHelpers.h"

#include "gui/editor/AREnvelopeComponent.h"
#include "gui/editor/AREnvelopeLink.h"
#include "gui/editor/AREnvelopeProperties.h"

#include <vector>

TEST (AREnvelopeProperties, OwnTreeSettersAndCallbacks)
{
    AREnvelopeProperties own;
    EXPECT_EQ (own.getValueTree ().getType (), AREnvelopeProperties::EnvelopeTypeId);
    EXPECT_EQ (own.getAttackPercent (), 0.0);
    EXPECT_EQ (own.getReleasePercent (), 1.0);

    AREnvelopeProperties listener (own.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    std::vector<juce::String> heard;
    listener.onAttackPercentChange = [&heard] (double value) { heard.push_back ("attack " + juce::String (value)); };
    listener.onReleasePercentChange = [&heard] (double value) { heard.push_back ("release " + juce::String (value)); };
    own.onAttackPercentChange = [&heard] (double) { heard.push_back ("own"); };

    // the setting wrapper is left out, every other one hears
    own.setAttackPercent (0.25);
    own.setReleasePercent (0.125);
    listener.setAttackPercent (0.5);
    EXPECT_EQ (heard, (std::vector<juce::String> { "attack 0.25", "release 0.125" }));
    EXPECT_EQ (own.getAttackPercent (), 0.5);

    // other properties and other trees are ignored
    heard.clear ();
    own.getValueTree ().setProperty ("other", 1, nullptr);
    juce::ValueTree child ("Child");
    own.getValueTree ().addChild (child, -1, nullptr);
    child.setProperty (AREnvelopeProperties::AttackPercentPropertyId, 0.3, nullptr);
    EXPECT_TRUE (heard.empty ());

    // made without a tree the wrapper does not listen
    AREnvelopeProperties silent;
    bool called = false;
    silent.onAttackPercentChange = [&called] (double) { called = true; };
    AREnvelopeProperties other (silent.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    other.setAttackPercent (0.1);
    EXPECT_FALSE (called);
}

namespace
{
    // 208 x 108 gives a drawing of 200 x 100: a fraction f lies at x = 200 f.
    struct Envelope
    {
        AREnvelopeComponent component;
        AREnvelopeProperties model { component.getPropertiesVT (), WrapMode::existingOnly, ChangeCallbacks::on };

        explicit Envelope (int width = 208, int height = 108) { component.setSize (width, height); }

        juce::Point<float> centreOf (const AREnvelopeComponent::EnvelopePoint& point) const
        {
            return { (float) point.x + 4.0f, (float) point.y + 4.0f };
        }

        // Hovers the handle, presses and drags it by dx pixels.
        void drag (AREnvelopeComponent::Handle handle, float dx)
        {
            const auto& point = handle == AREnvelopeComponent::Handle::attack ? component.getAttackPoint () : component.getReleasePoint ();
            const auto start = centreOf (point);
            component.mouseMove (test::mouseEventOn (component, start));
            component.mouseDown (test::mouseEventOn (component, start));
            component.mouseDrag (test::mouseEventOn (component, start.translated (dx, 0.0f), start));
        }
    };

    double asFloat (double value) { return (double) (float) value; }
}

TEST (AREnvelopeComponent, DragLimitTable)
{
    using Handle = AREnvelopeComponent::Handle;
    struct Case
    {
        const char* name;
        double attack, release; // set by the model before the drag
        Handle handle;
        float dx;
        double expectedAttack, expectedRelease;
    };
    const Case cases[] {
        { "attack moves with the pointer", 0.1, 0.2, Handle::attack, 20.0f, asFloat (0.2), 0.2 },
        { "attack stops at its maximum", 0.1, 0.2, Handle::attack, 500.0f, 0.5, 0.2 },
        { "attack leaves room for the release", 0.1, 0.8, Handle::attack, 100.0f, 0.2, 0.8 },
        { "attack left of the start is 0", 0.1, 0.2, Handle::attack, -100.0f, 0.0, 0.2 },
        { "release moves with the pointer", 0.1, 0.2, Handle::release, -10.0f, 0.1, asFloat (0.25) - 0.1 },
        { "release stops at its maximum", 0.5, 0.1, Handle::release, 500.0f, 0.5, 0.5 },
        { "release leaves room for the attack", 0.7, 0.1, Handle::release, 500.0f, 0.7, 0.3 },
        { "release left of the attack is 0", 0.3, 0.2, Handle::release, -150.0f, 0.3, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Envelope envelope;
        envelope.model.setAttackPercent (c.attack);
        envelope.model.setReleasePercent (c.release);
        envelope.drag (c.handle, c.dx);

        EXPECT_NEAR (envelope.component.getAttackPoint ().position, c.expectedAttack, 1.0e-12);
        EXPECT_NEAR (envelope.component.getReleasePoint ().position, c.expectedRelease, 1.0e-12);
        // the drag went to the tree, where the owner's wrapper reads it
        EXPECT_NEAR (envelope.model.getAttackPercent (), c.expectedAttack, 1.0e-12);
        EXPECT_NEAR (envelope.model.getReleasePercent (), c.expectedRelease, 1.0e-12);
        // the levels never change
        EXPECT_EQ (envelope.component.getAttackPoint ().y, 0.0);
        EXPECT_EQ (envelope.component.getReleasePoint ().y, 100.0);
    }
}

TEST (AREnvelopeComponent, PointsFollowTheModelAndTheDragIsHeardByTheOwner)
{
    Envelope envelope;
    // the tree's initial values are not copied into the points
    EXPECT_EQ (envelope.component.getAttackPoint ().position, 0.0);
    EXPECT_EQ (envelope.component.getReleasePoint ().position, 0.0);

    envelope.model.setAttackPercent (0.25);
    envelope.model.setReleasePercent (0.125);
    EXPECT_EQ (envelope.component.getAttackPoint ().x, 50.0);
    EXPECT_EQ (envelope.component.getReleasePoint ().x, 75.0);
    EXPECT_EQ (envelope.component.getStartPoint ().y, 100.0);

    std::vector<double> heard;
    envelope.model.onReleasePercentChange = [&heard] (double value) { heard.push_back (value); };
    envelope.drag (AREnvelopeComponent::Handle::release, 25.0f);
    ASSERT_EQ (heard.size (), 1u);
    EXPECT_NEAR (heard[0], 0.25, 1.0e-7);
    EXPECT_EQ (envelope.component.getReleasePoint ().x, 50.0 + 200.0 * heard[0]);

    // a resize keeps the fractions and moves the points
    envelope.component.setSize (408, 58);
    EXPECT_EQ (envelope.component.getAttackPoint ().x, 100.0);
    EXPECT_EQ (envelope.component.getStartPoint ().y, 50.0);
}

TEST (AREnvelopeComponent, HoverChoosesTheHandleAndTheAttackWinsWhereTheyOverlap)
{
    using Handle = AREnvelopeComponent::Handle;
    Envelope envelope;
    envelope.model.setAttackPercent (0.25);
    envelope.model.setReleasePercent (0.25);
    auto& component = envelope.component;

    // the 8 x 8 square round the drawn handle: attack at (50, 0) covers x 50..57, y 0..7
    component.mouseMove (test::mouseEventOn (component, { 57.0f, 7.0f }));
    EXPECT_EQ (component.getCurrentHandle (), Handle::attack);
    EXPECT_TRUE (component.getAttackPoint ().selected);
    component.mouseMove (test::mouseEventOn (component, { 58.0f, 7.0f }));
    EXPECT_EQ (component.getCurrentHandle (), Handle::none);
    EXPECT_FALSE (component.getAttackPoint ().selected);
    component.mouseMove (test::mouseEventOn (component, { 100.0f, 100.0f }));
    EXPECT_EQ (component.getCurrentHandle (), Handle::release);
    component.mouseExit (test::mouseEventOn (component, { 300.0f, 100.0f }));
    EXPECT_EQ (component.getCurrentHandle (), Handle::none);
    EXPECT_FALSE (component.getReleasePoint ().selected);

    // a flat envelope puts both handles on one spot
    Envelope flat (208, 8);
    flat.component.mouseMove (test::mouseEventOn (flat.component, { 4.0f, 4.0f }));
    EXPECT_EQ (flat.component.getCurrentHandle (), Handle::attack);

    // while disabled nothing is chosen and nothing moves
    Envelope disabled;
    disabled.model.setAttackPercent (0.25);
    disabled.component.setEnabled (false);
    disabled.drag (Handle::attack, 50.0f);
    EXPECT_EQ (disabled.component.getCurrentHandle (), Handle::none);
    EXPECT_EQ (disabled.model.getAttackPercent (), 0.25);
}

TEST (AREnvelopeComponent, ASecondDragStartsWhereTheFirstLeftTheHandle)
{
    Envelope envelope;
    envelope.model.setAttackPercent (0.1);
    auto& component = envelope.component;

    const auto start = envelope.centreOf (component.getAttackPoint ());
    component.mouseMove (test::mouseEventOn (component, start));
    component.mouseDown (test::mouseEventOn (component, start));
    component.mouseDrag (test::mouseEventOn (component, start.translated (20.0f, 0.0f), start));
    EXPECT_NEAR (component.getAttackPoint ().position, 0.2, 1.0e-7);

    // the button is released and pressed again over the same handle, which stays current
    const auto second = start.translated (20.0f, 0.0f);
    component.mouseDown (test::mouseEventOn (component, second));
    component.mouseDrag (test::mouseEventOn (component, second.translated (10.0f, 0.0f), second));
    EXPECT_NEAR (component.getAttackPoint ().position, 0.25, 1.0e-7);
}

TEST (AREnvelopeLink, DraggedWholePartKeepsTheStoredFraction)
{
    struct Case
    {
        double current, whole, expected;
        const char* shown;
    };
    const Case cases[] {
        { 2.35, 5.0, 5.3, "5.30" },   // the fraction is cut to one decimal from 1 up
        { 12.5, 20.0, 20.0, "20.00" }, // and dropped from 10 up
        { 0.25, 0.0, 0.25, "0.25" },   // back to whole 0: unchanged
        { 2.3, 1.0, 1.3, "1.30" },     // 0.3 is not lost to binary rounding
        { 3.75, 49.0, 49.0, "49.00" },
        { 0.5, 3.0, 3.5, "3.50" },
        { 7.0, 0.0, 0.0, "0.0000" },
        { 0.0567, 0.0, 0.056, "0.056" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " to whole " + juce::String (c.whole));
        const auto value = AREnvelopeLink::fromWholePart (c.whole, c.current);
        EXPECT_EQ (value, c.expected);
        EXPECT_EQ (AREnvelopeLink::formatValue (value), c.shown);
        // the view is set back to the snapped value
        EXPECT_EQ (AREnvelopeLink::toPercent (value), c.expected / 198.0);
    }

    // from the handle's fraction: x 198 gives the whole part
    EXPECT_EQ (AREnvelopeLink::fromDraggedPercent (5.9 / 198.0, 2.35), 5.3);
    EXPECT_EQ (AREnvelopeLink::fromDraggedPercent (0.25, 3.75), 49.0);
    EXPECT_EQ (AREnvelopeLink::fromDraggedPercent ((double) 0.02f, 0.5), 3.5);
    EXPECT_EQ (AREnvelopeLink::fromDraggedPercent (20.0 / 198.0, 12.5), 20.0);
    EXPECT_EQ (AREnvelopeLink::toPercent (99.0), 0.5);
    // a stored NaN has no fraction to keep
    EXPECT_EQ (AREnvelopeLink::fromWholePart (4.0, std::nan ("")), 4.0);
}

TEST (AREnvelopeLink, SnapAndFieldText)
{
    struct Case
    {
        double value, snapped;
    };
    const Case cases[] {
        { 5.38, 5.3 }, { 12.9, 12.0 }, { 0.0567, 0.056 }, { 0.005678, 0.0056 }, { 0.123, 0.12 },
        { 99.0, 99.0 }, { 9.99, 9.9 }, { 0.0, 0.0 }, { 1.2999999999999998, 1.3 }, { 0.99999, 0.99 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (snapEnvelopeValue (c.value), c.snapped);
        EXPECT_LE (snapEnvelopeValue (c.value), c.value + 1.0e-12);
    }

    EXPECT_EQ (getEnvelopeValueResolution (0.0099), 10000.0);
    EXPECT_EQ (getEnvelopeValueResolution (0.01), 1000.0);
    EXPECT_EQ (getEnvelopeValueResolution (0.1), 100.0);
    EXPECT_EQ (getEnvelopeValueResolution (1.0), 10.0);
    EXPECT_EQ (getEnvelopeValueResolution (10.0), 1.0);

    // typed values are shown, not snapped
    EXPECT_EQ (AREnvelopeLink::formatValue (0.123), "0.12");
    EXPECT_EQ (AREnvelopeLink::formatValue (0.005), "0.0050");
    EXPECT_EQ (AREnvelopeLink::formatValue (0.05), "0.050");
    EXPECT_EQ (AREnvelopeLink::formatValue (99.0), "99.00");
    EXPECT_EQ (AREnvelopeLink::formatValue (100.0), "100");
}

// The channel editor's side of the link, as it wires it: a handle drag becomes a snapped value,
// and the handle jumps to that value.
TEST (AREnvelopeLink, ADraggedHandleSnapsToTheLinkedValue)
{
    Envelope envelope (406, 108); // a drawing 398 wide: 2 pixels per whole second
    double storedAttack = 2.35;
    envelope.model.setAttackPercent (AREnvelopeLink::toPercent (storedAttack));
    envelope.model.onAttackPercentChange = [&] (double percent)
    {
        storedAttack = AREnvelopeLink::fromDraggedPercent (percent, storedAttack);
        envelope.model.setAttackPercent (AREnvelopeLink::toPercent (storedAttack));
    };

    // from x 4 (2.35 s) 6 pixels right: x 10, 10 / 398 x 198 = 4.97 s, whole 4
    envelope.drag (AREnvelopeComponent::Handle::attack, 6.0f);
    EXPECT_EQ (storedAttack, 4.3);
    EXPECT_EQ (envelope.component.getAttackPoint ().position, 4.3 / 198.0);
    EXPECT_EQ (AREnvelopeLink::formatValue (storedAttack), "4.30");
}
