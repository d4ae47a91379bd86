/*
 * Pins down how several wrappers share one juce::ValueTree: who creates a branch, who finds it and
 * who hears of a change. A wrapper made with createIfMissing adds its branch below the tree it is
 * given, while one made with existingOnly needs the branch to be there already, so the creating
 * wrapper comes first. The callback tests write through one wrapper and count the calls on both,
 * because the writer is not told of its own changes. The rest covers addresses lent through
 * "SystemServices" and the "PersistentRoot" branch.
 */
#include <gtest/gtest.h>

#include "app/PersistentRootProperties.h"
#include "app/RootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"

#include <map>

namespace
{
    using QuitState = RuntimeRootProperties::QuitState;

    // Counts the callbacks of one listening wrapper by name.
    struct CallbackCounts
    {
        // The callbacks keep a pointer to this object, so it must stay where it is for as long as
        // changes can reach the wrapper.
        explicit CallbackCounts (RuntimeRootProperties& runtime)
        {
            // The map adds a missing name with count 0 before it is raised, so no name has to be
            // entered beforehand.
            runtime.onAppSuspendedChange = [this] { ++calls["appSuspended"]; };
            runtime.onAppResumedChange = [this] { ++calls["appResumed"]; };
            runtime.onMinimisedButtonPressedChange = [this] { ++calls["minimisedButtonPressed"]; };
            runtime.onMaximiseButtonPressedChange = [this] { ++calls["maximiseButtonPressed"]; };
            runtime.onSystemRequestedQuitChange = [this] { ++calls["systemRequestedQuit"]; };
            runtime.onWindowMovedChange = [this] { ++calls["windowMoved"]; };
            runtime.onLayoutChange = [this] (const juce::String& layout) { ++calls["layout"]; lastLayout = layout; };
            runtime.onQuitStateChange = [this] (QuitState state) { ++calls["quitState"]; lastQuitState = state; };
        }

        // Sums over every name, so that a callback fired under an unexpected name shows as well.
        int total () const
        {
            auto sum = 0;
            for (const auto& [name, count] : calls)
                sum += count;
            return sum;
        }

        std::map<juce::String, int> calls;
        juce::String lastLayout;
        // Starts at idle, so that finding now in it later proves that a callback delivered the
        // value.
        QuitState lastQuitState { QuitState::idle };
    };

    // "Root" with "RuntimeRoot" created the way start-up creates it.
    struct RuntimeFixture
    {
        RootProperties root;
        RuntimeRootProperties app;        // the application's wrapper
        RuntimeRootProperties listener;   // another component's wrapper

        RuntimeFixture ()
        {
            // The order matters: listener may not create "RuntimeRoot" and finds it only because
            // app has just done so.
            app.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);
            listener.wrap (root.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
        }
    };
}

TEST (RootTrees, FreshRuntimeRoot)
{
    RuntimeFixture f;
    const auto tree = f.root.getValueTree ().getChildWithName ("RuntimeRoot");
    ASSERT_TRUE (tree.isValid ());
    // Equality of value trees means the same shared tree, not equal contents, so this shows that
    // both wrappers work on one tree.
    EXPECT_EQ (f.listener.getValueTree (), tree);

    EXPECT_EQ (f.app.getQuitState (), QuitState::idle);
    EXPECT_EQ (tree["quitState"], juce::var (0));
    EXPECT_EQ (f.app.getLayout (), "unknown");
    EXPECT_EQ (f.app.getAppVersion (), "0.0.0");
    // The getter's empty text alone would not show that the property is stored.
    // "preferredQuitState" below is the reverse case: absent from the tree, yet read as idle.
    EXPECT_TRUE (tree.hasProperty ("appDataPath"));
    EXPECT_EQ (f.app.getAppDataPath (), "");
    EXPECT_FALSE (tree.hasProperty ("preferredQuitState"));
    EXPECT_EQ (f.app.getPreferredQuitState (), QuitState::idle);
    // The trigger properties are there before anything was triggered, so finding one says nothing
    // about whether its event has happened.
    for (auto* trigger : { "appSuspended", "appResumed", "minimisedButtonPressed", "maximiseButtonPressed", "systemRequestedQuit", "windowMoved" })
        EXPECT_EQ (tree[trigger], juce::var (true)) << trigger;
}

TEST (RootTrees, RuntimeRootCallbacksGoToTheOtherWrappersOfItsOwnTree)
{
    RuntimeFixture f;
    CallbackCounts self (f.app), other (f.listener);

    struct Case
    {
        std::function<void (RuntimeRootProperties&)> change;
        const char* callback;   // nullptr: none
    };
    // The cases run in this order on one fixture, and the checks after the loop build on the
    // values they leave behind. The last three change a value that has no callback, not even on
    // the other wrapper.
    const Case cases[] {
        { [] (auto& r) { r.triggerAppSuspended (); }, "appSuspended" },
        { [] (auto& r) { r.triggerAppResumed (); }, "appResumed" },
        { [] (auto& r) { r.triggerMinimisedButtonPressed (); }, "minimisedButtonPressed" },
        { [] (auto& r) { r.triggerMaximiseButtonPressed (); }, "maximiseButtonPressed" },
        { [] (auto& r) { r.triggerSystemRequestedQuit (); }, "systemRequestedQuit" },
        { [] (auto& r) { r.triggerWindowMoved (); }, "windowMoved" },
        { [] (auto& r) { r.setLayout ("portrait"); }, "layout" },
        { [] (auto& r) { r.setQuitState (QuitState::now); }, "quitState" },
        { [] (auto& r) { r.setPreferredQuitState (QuitState::now); }, nullptr },
        { [] (auto& r) { r.setAppVersion ("2.6.1"); }, nullptr },
        { [] (auto& r) { r.setAppDataPath ("/home/u/.config/Brantlow/Veltrane"); }, nullptr },
    };

    for (const auto& c : cases)
    {
        // The counts add up over all cases, so each case is measured against the state before it.
        // For the third one the total goes from 2 to 3 and its own count from 0 to 1.
        const auto before = other.total ();
        const auto beforeNamed = c.callback != nullptr ? other.calls[c.callback] : 0;
        c.change (f.app);
        EXPECT_EQ (self.total (), 0) << (c.callback != nullptr ? c.callback : "no callback");
        if (c.callback == nullptr)
        {
            EXPECT_EQ (other.total (), before);
        }
        else
        {
            // The total is checked along with the named count to show that no second callback
            // fired with it.
            EXPECT_EQ (other.total (), before + 1) << c.callback;
            EXPECT_EQ (other.calls[c.callback], beforeNamed + 1) << c.callback;
        }
    }
    EXPECT_EQ (other.lastLayout, "portrait");
    EXPECT_EQ (other.lastQuitState, QuitState::now);
    // No callback announced this value, but the other wrapper reads it all the same, since both
    // look at one tree.
    EXPECT_EQ (f.listener.getPreferredQuitState (), QuitState::now);

    // a trigger fired twice notifies the others twice and the firing wrapper never
    f.app.triggerSystemRequestedQuit ();
    f.app.triggerSystemRequestedQuit ();
    // One call from the table above and two from here.
    EXPECT_EQ (other.calls["systemRequestedQuit"], 3);
    EXPECT_EQ (self.total (), 0);

    // setting a value it already holds tells nobody
    const auto before = other.total ();
    f.app.setLayout ("portrait");
    EXPECT_EQ (other.total (), before);
}

// Listeners of a value tree also hear of changes in the trees below it. A wrapper therefore has to
// check which tree changed and not just the property's name, or "systemRequestedQuit" set on a
// child would pass for a request to quit.
TEST (RootTrees, ChangesBelowRuntimeRootCallNothing)
{
    RuntimeFixture f;
    CallbackCounts other (f.listener);

    SystemServices services (f.root.getValueTree ().getChildWithName ("RuntimeRoot"), WrapMode::createIfMissing, ChangeCallbacks::off);
    auto child = juce::ValueTree ("GUIControl");
    f.app.getValueTree ().addChild (child, -1, nullptr);
    child.setProperty ("systemRequestedQuit", true, nullptr);   // same name, other tree
    child.setProperty ("quitState", 1, nullptr);
    // Nothing here follows the pointer, so an invented address will do; what counts is the
    // property change below "RuntimeRoot".
    services.setAudioManager (reinterpret_cast<AudioManager*> (0x1234));

    EXPECT_EQ (other.total (), 0);
}

TEST (RootTrees, SystemServicesLendsAddresses)
{
    RuntimeFixture f;
    const auto runtimeTree = f.root.getValueTree ().getChildWithName ("RuntimeRoot");

    SystemServices app (runtimeTree, WrapMode::createIfMissing, ChangeCallbacks::off);
    ASSERT_TRUE (runtimeTree.getChildWithName ("SystemServices").isValid ());
    // Creating the tree records no addresses; they come with the setters.
    EXPECT_EQ (runtimeTree.getChildWithName ("SystemServices").getNumProperties (), 0);

    SystemServices user (runtimeTree, WrapMode::existingOnly, ChangeCallbacks::on);
    EXPECT_EQ (user.getAudioManager (), nullptr);   // not recorded yet
    EXPECT_EQ (user.getEditManager (), nullptr);

    int audio = 0, edit = 0;   // any objects stand in for the services
    // The two addresses differ, so a mix-up of the services would show. They are compared and
    // never followed.
    app.setAudioManager (reinterpret_cast<AudioManager*> (&audio));
    app.setEditManager (reinterpret_cast<EditManager*> (&edit));
    EXPECT_EQ (user.getAudioManager (), reinterpret_cast<AudioManager*> (&audio));
    EXPECT_EQ (user.getEditManager (), reinterpret_cast<EditManager*> (&edit));
    // A 64-bit integer holds a whole pointer, where a 32-bit one would lose its upper half on a
    // 64-bit platform.
    EXPECT_TRUE (runtimeTree.getChildWithName ("SystemServices")["audioManager"].isInt64 ());

    // a wrapper that found no "SystemServices" tree reads null addresses
    SystemServices lost (juce::ValueTree ("Elsewhere"), WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (lost.getEditManager (), nullptr);
}

TEST (RootTrees, PersistentRootIsReachedFromRoot)
{
    RootProperties root;
    EXPECT_EQ (root.getValueTree ().getType ().toString (), "Root");
    EXPECT_EQ (root.getValueTree ().getNumChildren (), 0);

    PersistentRootProperties persistent;
    persistent.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
    const auto tree = root.getValueTree ().getChildWithName ("PersistentRoot");
    ASSERT_TRUE (tree.isValid ());
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ (tree.getNumProperties () + tree.getNumChildren (), 0);

    // The constructor takes the parent or the tree itself and arrives at the same tree from
    // either.
    EXPECT_EQ (PersistentRootProperties (root.getValueTree ()).getValueTree (), tree);
    EXPECT_EQ (PersistentRootProperties (tree).getValueTree (), tree);
    // a temporary wrapper never creates the tree
    RootProperties empty;
    PersistentRootProperties none (empty.getValueTree ());
    EXPECT_EQ (empty.getValueTree ().getNumChildren (), 0);
}
