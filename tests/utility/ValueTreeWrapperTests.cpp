/*
 * Checks how a typed wrapper binds to a juce::ValueTree and who hears a change. A wrapper makes
 * its own tree, takes the tree it is given, or finds or appends a child of its type. Setters write
 * into that tree, JUCE notifies the listening wrappers, and their valueTreePropertyChanged turns
 * the property into a typed callback. A ValueTree is a shared handle, so several wrappers can work
 * on the same data, and many tests write through one and listen through another.
 */
#include <gtest/gtest.h>

#include "utility/ValueTreeWrapper.h"

#include <memory>

namespace
{
    const juce::Identifier thingType { "Thing" };
    const juce::Identifier countProperty { "count" };
    const juce::Identifier nameProperty { "name" };
    const juce::Identifier triggerProperty { "trigger" };

    // A small property class built the way every property class of the program is.
    class ThingProperties : public ValueTreeWrapper<ThingProperties>
    {
    public:
        // Makes a tree of its own and fills it through initValueTree. A wrapper built this way
        // does not listen, so its callbacks stay silent even when assigned.
        ThingProperties () : ValueTreeWrapper (thingType) {}
        ThingProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks callbacks)
            : ValueTreeWrapper (thingType, tree, wrapMode, callbacks) {}

        int getCount () const { return getValue<int> (countProperty); }
        // Passing false leaves out only this wrapper's own callback; other listening wrappers on
        // the tree still hear the change.
        void setCount (int count, bool includeSelfCallback) { setValue (count, countProperty, includeSelfCallback); }
        // Flips a boolean so that each call is a real change; writing an equal value again would
        // notify nobody.
        void fire () { toggleValue (triggerProperty); }

        // Both callbacks may stay empty; they are tested for null before each call.
        std::function<void (int)> onCountChange;
        std::function<void ()> onTrigger;

        // Runs on a tree the wrapper has just created. The value 42 lets the tests recognise such
        // a tree.
        static void initValueTree (juce::ValueTree& tree) { tree.setProperty (countProperty, 42, nullptr); }
        // Runs on a tree that was already there. The mark it leaves is itself a property change,
        // which listeners on the tree or its ancestors can hear.
        static void processExistingTree (juce::ValueTree& tree) { tree.setProperty ("seenExisting", true, nullptr); }

    private:
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            // A listener also receives changes from descendants. Without this test a nested
            // Thing's new count would trigger this wrapper's callback with its own, unchanged
            // count. The comparison is by identity of the underlying tree, not by content.
            if (tree != data)
                return;
            if (property == countProperty && onCountChange != nullptr)
                onCountChange (getCount ());
            else if (property == triggerProperty && onTrigger != nullptr)
                onTrigger ();
        }
    };

    // A class without hooks: the template supplies empty ones.
    class PlainProperties : public ValueTreeWrapper<PlainProperties>
    {
    public:
        PlainProperties (juce::ValueTree tree, WrapMode wrapMode) : ValueTreeWrapper ("Plain", tree, wrapMode) {}
    };
}

TEST (ValueTreeWrapper, OwnTreeHasDefaultsAndNoParent)
{
    ThingProperties thing;
    auto tree = thing.getValueTree ();
    ASSERT_TRUE (tree.isValid ());
    EXPECT_EQ (tree.getType (), thingType);
    EXPECT_FALSE (tree.getParent ().isValid ());
    EXPECT_EQ (thing.getCount (), 42);
    EXPECT_FALSE (tree.hasProperty ("seenExisting"));

    // constructor 1 does not listen
    auto calls = 0;
    thing.onCountChange = [&] (int) { ++calls; };
    ThingProperties other (tree, WrapMode::existingOnly, ChangeCallbacks::on);
    // 7 differs from the default 42, so the tree really changes and the silence comes from not
    // listening.
    other.setCount (7, true);
    EXPECT_EQ (calls, 0);
}

TEST (ValueTreeWrapper, WrapCases)
{
    {   // the tree itself
        juce::ValueTree tree (thingType);
        // The given tree already has the right type, so it is wrapped directly and no child is
        // looked for.
        ThingProperties thing (tree, WrapMode::existingOnly, ChangeCallbacks::off);
        EXPECT_EQ (thing.getValueTree (), tree);
        EXPECT_TRUE (tree.getProperty ("seenExisting"));
    }
    {   // first of two children of the type
        juce::ValueTree parent ("Parent");
        juce::ValueTree first (thingType), second (thingType);
        parent.appendChild (juce::ValueTree ("Other"), nullptr);
        parent.appendChild (first, nullptr);
        parent.appendChild (second, nullptr);
        // The search passes over "Other" and takes the first match. createIfMissing adds nothing
        // when a match exists, so three children remain.
        ThingProperties thing (parent, WrapMode::createIfMissing, ChangeCallbacks::off);
        EXPECT_EQ (thing.getValueTree (), first);
        EXPECT_EQ (parent.getNumChildren (), 3);
    }
    {   // create appends one child; a second wrap creates none
        juce::ValueTree parent ("Parent");
        parent.appendChild (juce::ValueTree ("Other"), nullptr);
        ThingProperties thing (parent, WrapMode::createIfMissing, ChangeCallbacks::off);
        ASSERT_EQ (parent.getNumChildren (), 2);
        // The new child goes to the end, here to index 1 behind "Other".
        EXPECT_EQ (parent.getChild (1), thing.getValueTree ());
        EXPECT_EQ (thing.getCount (), 42);
        EXPECT_FALSE (thing.getValueTree ().hasProperty ("seenExisting"));

        ThingProperties again (parent, WrapMode::createIfMissing, ChangeCallbacks::off);
        EXPECT_EQ (parent.getNumChildren (), 2);
        EXPECT_EQ (again.getValueTree (), thing.getValueTree ());
    }
    {   // existing only, nothing there: invalid wrapper, empty values, writes ignored
        juce::ValueTree parent ("Parent");
        ThingProperties thing (parent, WrapMode::existingOnly, ChangeCallbacks::on);
        EXPECT_FALSE (thing.getValueTree ().isValid ());
        // An unbound wrapper answers with the empty value of the requested type: 0, 0.0, an empty
        // string or false.
        EXPECT_EQ (thing.getValue<int> (countProperty), 0);
        EXPECT_EQ (thing.getValue<juce::int64> (countProperty), 0);
        EXPECT_EQ (thing.getValue<double> (countProperty), 0.0);
        EXPECT_EQ (thing.getValue<juce::String> (nameProperty), juce::String ());
        EXPECT_FALSE (thing.getValue<bool> (triggerProperty));
        auto calls = 0;
        thing.onTrigger = [&] { ++calls; };
        thing.setCount (3, true);
        thing.fire ();
        EXPECT_EQ (thing.getCount (), 0);
        EXPECT_EQ (calls, 0);
        // Neither the wrap nor the ignored writes may add a child to the parent.
        EXPECT_EQ (parent.getNumChildren (), 0);
    }
    {   // a class without hooks
        juce::ValueTree parent ("Parent");
        PlainProperties plain (parent, WrapMode::createIfMissing);
        EXPECT_EQ (plain.getValueTree ().getNumProperties (), 0);
    }
}

TEST (ValueTreeWrapper, MovingToAnotherTree)
{
    juce::ValueTree a (thingType), b (thingType);
    ThingProperties thing (a, WrapMode::existingOnly, ChangeCallbacks::on);
    auto calls = 0;
    thing.onCountChange = [&] (int) { ++calls; };

    // The writers do not listen, so each one serves purely to change its tree and the counter
    // belongs to the wrapper being moved.
    ThingProperties writerA (a, WrapMode::existingOnly, ChangeCallbacks::off);
    ThingProperties writerB (b, WrapMode::existingOnly, ChangeCallbacks::off);

    thing.wrap (b, WrapMode::existingOnly, ChangeCallbacks::on);
    // The first tree has no count yet, so this is a real change. The counter staying at 0 shows
    // that the move ended the old registration.
    writerA.setCount (1, false);
    EXPECT_EQ (calls, 0);
    writerB.setCount (1, false);
    EXPECT_EQ (calls, 1);

    // a wrap that finds nothing keeps the previous tree
    thing.wrap (juce::ValueTree ("Parent"), WrapMode::existingOnly, ChangeCallbacks::on);
    EXPECT_EQ (thing.getValueTree (), b);

    // moved with callbacks off: no longer listens
    thing.wrap (a, WrapMode::existingOnly, ChangeCallbacks::off);
    // The count in this tree was 1, so writing 2 is a change that a listening wrapper would have
    // heard.
    writerA.setCount (2, false);
    EXPECT_EQ (calls, 1);
}

TEST (ValueTreeWrapper, Notification)
{
    juce::ValueTree tree (thingType);
    ThingProperties first (tree, WrapMode::existingOnly, ChangeCallbacks::on);
    ThingProperties second (tree, WrapMode::existingOnly, ChangeCallbacks::on);
    std::vector<juce::String> heard;
    first.onCountChange = [&] (int value) { heard.push_back ("first " + juce::String (value)); };
    second.onCountChange = [&] (int value) { heard.push_back ("second " + juce::String (value)); };

    first.setCount (5, false);
    // Only the other wrapper reports, because the writer excluded itself.
    EXPECT_EQ (heard, (std::vector<juce::String> { "second 5" }));

    heard.clear ();
    first.setCount (6, true);
    // With the self callback included, the writer is heard as well, ahead of the second wrapper.
    EXPECT_EQ (heard, (std::vector<juce::String> { "first 6", "second 6" }));

    heard.clear ();
    first.setCount (6, true); // same value and type: nothing
    first.setCount (6, false);
    EXPECT_TRUE (heard.empty ());

    // text read from XML, set to the same number: stored as a number and notified
    heard.clear ();
    tree.setProperty (countProperty, "5", nullptr);
    // The direct write above excludes nobody, so what both wrappers recorded is dropped before the
    // step under test.
    heard.clear ();
    // The text "5" and the number 5 differ in type, so this counts as a change although they read
    // alike.
    first.setCount (5, false);
    EXPECT_EQ (heard, (std::vector<juce::String> { "second 5" }));
    EXPECT_TRUE (tree.getProperty (countProperty).isInt ());

    // each value type keeps its variant type
    ThingProperties writer (tree, WrapMode::existingOnly, ChangeCallbacks::off);
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The
    // result, 1099511627776, does not fit 32 bits, so a narrowing store would show in the read
    // below.
    writer.setValue<juce::int64> (juce::int64 (1) << 40, "big", false);
    writer.setValue<double> (0.5, "ratio", false);
    writer.setValue<juce::String> ("x", "label", false);
    writer.setValue<bool> (true, "flag", false);
    EXPECT_TRUE (tree.getProperty ("big").isInt64 ());
    EXPECT_TRUE (tree.getProperty ("ratio").isDouble ());
    EXPECT_TRUE (tree.getProperty ("label").isString ());
    EXPECT_TRUE (tree.getProperty ("flag").isBool ());
    EXPECT_EQ (writer.getValue<juce::int64> ("big"), juce::int64 (1) << 40);
    EXPECT_EQ (writer.getValue<double> ("ratio"), 0.5);
}

TEST (ValueTreeWrapper, AncestorsHearDescendantsAndPropertyClassesIgnoreThem)
{
    juce::ValueTree parent (thingType);
    // The child has the same type as the parent, so only the identity of the tree can tell their
    // changes apart.
    juce::ValueTree child (thingType);
    parent.appendChild (child, nullptr);

    ThingProperties parentThing (parent, WrapMode::existingOnly, ChangeCallbacks::on);
    auto parentCalls = 0;
    parentThing.onCountChange = [&] (int) { ++parentCalls; };

    // A plain listener without a filter, used to prove that the child's change does arrive at the
    // parent.
    struct Counter : juce::ValueTree::Listener
    {
        int heard = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++heard; }
    } raw;
    parent.addListener (&raw);

    ThingProperties childThing (child, WrapMode::existingOnly, ChangeCallbacks::off);
    raw.heard = 0; // attaching ran the existing-tree hook on the child
    childThing.setCount (9, false);
    EXPECT_EQ (raw.heard, 1);      // the framework passes it up
    EXPECT_EQ (parentCalls, 0);    // the property class ignores another tree's change
    parent.removeListener (&raw);
}

TEST (ValueTreeWrapper, ToggleValueTwiceOnAbsentProperty)
{
    juce::ValueTree tree (thingType);
    ThingProperties firer (tree, WrapMode::existingOnly, ChangeCallbacks::on);
    ThingProperties listener (tree, WrapMode::existingOnly, ChangeCallbacks::on);
    auto firerCalls = 0, listenerCalls = 0;
    firer.onTrigger = [&] { ++firerCalls; };
    listener.onTrigger = [&] { ++listenerCalls; };

    // An absent property reads as false, so the first call stores true and the second false. Both
    // are changes, hence two calls for the listener and none for the wrapper that fired.
    firer.fire ();
    EXPECT_TRUE (tree.getProperty (triggerProperty));
    firer.fire ();
    EXPECT_FALSE (tree.getProperty (triggerProperty));
    EXPECT_EQ (listenerCalls, 2);
    EXPECT_EQ (firerCalls, 0);
}

TEST (ValueTreeWrapper, ListenerLifetime)
{
    juce::ValueTree tree (thingType);
    ThingProperties survivor (tree, WrapMode::existingOnly, ChangeCallbacks::on);
    auto calls = 0;
    survivor.onCountChange = [&] (int) { ++calls; };
    {
        // Held by pointer so that it can be destroyed while the tree lives on. Its destructor has
        // to end the registration, or the write below would call into a dead object.
        auto doomed = std::make_unique<ThingProperties> (tree, WrapMode::existingOnly, ChangeCallbacks::on);
        doomed->onCountChange = [] (int) { FAIL () << "a destroyed wrapper was called"; };
        doomed.reset ();
    }
    ThingProperties writer (tree, WrapMode::existingOnly, ChangeCallbacks::off);
    writer.setCount (3, false);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (survivor.getCount (), 3);

    // the tree outlives a wrapper that created it while another handle refers to it
    juce::ValueTree kept;
    {
        ThingProperties creator;
        kept = creator.getValueTree ();
    }
    // The handle shares ownership of the tree's data, so the default 42 is still there after its
    // creator is gone.
    EXPECT_EQ (kept.getProperty (countProperty), juce::var (42));

    // Checked at compile time. The tree refers to its listeners by address, so a wrapper has to
    // stay where it was constructed.
    static_assert (! std::is_copy_constructible_v<ThingProperties>);
    static_assert (! std::is_move_constructible_v<ThingProperties>);
    static_assert (! std::is_copy_assignable_v<ThingProperties>);
    static_assert (! std::is_move_assignable_v<ThingProperties>);
}
