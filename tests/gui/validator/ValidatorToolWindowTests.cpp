// The "ValidatorComponent" tree shared by the validator's results view and its tool bar, and the
// tool bar itself: its clicks reach the view's wrapper only, and its layout.
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "app/RuntimeRootProperties.h"
#include "gui/validator/ValidatorComponentProperties.h"
#include "gui/validator/ValidatorToolWindow.h"

namespace
{
    using Properties = ValidatorComponentProperties;

    // What the callbacks of one wrapper received, in order.
    struct CallbackRecorder
    {
        // The two macros run over the lists of flags and triggers, so one added to a list is
        // recorded without a change here. A flag is recorded with its value, as "ViewInfo on", a
        // trigger by its name alone. The callbacks hold this object's address, so it must stay
        // where it is while the wrapper can still call them.
        explicit CallbackRecorder (Properties& properties)
        {
#define VELTRANE_RECORD_FLAG(name, text) \
            properties.on##name##Change = [this] (bool value) { calls.add (juce::String (#name) + (value ? " on" : " off")); };
            VELTRANE_VALIDATOR_COMPONENT_FLAGS (VELTRANE_RECORD_FLAG)
#undef VELTRANE_RECORD_FLAG
#define VELTRANE_RECORD_TRIGGER(name, text) properties.on##name##Change = [this] { calls.add (#name); };
            VELTRANE_VALIDATOR_COMPONENT_TRIGGERS (VELTRANE_RECORD_TRIGGER)
#undef VELTRANE_RECORD_TRIGGER
        }

        juce::StringArray calls;
    };

    // "Root" / "RuntimeRoot" / "ValidatorComponent", with the view's listening wrapper, and a
    // tool bar bound to it.
    struct ToolBarRig
    {
        // The wrappers go from the root inwards, as each needs the tree above it. The recorder is
        // already attached when this body runs, so a callback caused by the set-up would show up
        // in the recorded calls.
        ToolBarRig ()
        {
            runtimeRoot.wrap (root, WrapMode::createIfMissing, ChangeCallbacks::off);
            view.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);
            toolBar.init (root);
        }

        // A click reaches the button as a posted message.
        void click (juce::Button& button)
        {
            button.triggerClick ();
            // A failing ASSERT leaves only this helper; the test that called it goes on.
            ASSERT_TRUE (test::runPostedCalls ());
        }

        juce::ValueTree root { "Root" };
        RuntimeRootProperties runtimeRoot;
        Properties view;
        // Declared after the view because it is built from a reference to it.
        CallbackRecorder viewCalls { view };
        ValidatorToolWindow toolBar;
    };
}

TEST (ValidatorComponentProperties, NewTreeListsEveryTypeAndEnablesNoFix)
{
    Properties properties;
    const auto tree = properties.getValueTree ();

    EXPECT_EQ (tree.getType ().toString (), "ValidatorComponent");
    EXPECT_TRUE (properties.getViewInfo () && properties.getViewWarning () && properties.getViewError ());
    EXPECT_EQ (tree["renameAll"], juce::var (true));   // fired once, so it exists
    // The enable flags are not written at first, yet their getters below answer false: a missing
    // flag counts as off.
    for (const auto* absent : { "enableConvertAll", "enableLocateAll", "enableRenameAll", "convertAll", "locateAll" })
        EXPECT_FALSE (tree.hasProperty (absent)) << absent;
    EXPECT_FALSE (properties.getEnableConvertAll () || properties.getEnableLocateAll () || properties.getEnableRenameAll ());
    // The three view flags and "renameAll". A new property with a default value changes this
    // count.
    EXPECT_EQ (tree.getNumProperties (), 4);
}

TEST (ValidatorComponentProperties, SettersAndTriggersReachTheOtherWrappersOnly)
{
    Properties first;
    Properties second (first.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    // Wraps its own tree again, now with callbacks on, so that both wrappers listen. Otherwise an
    // empty list for the first one would prove nothing.
    first.wrap (first.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    CallbackRecorder firstCalls (first), secondCalls (second);

    first.setViewWarning (false);
    first.setViewWarning (false);   // unchanged: no call
    first.setEnableLocateAll (true);
    first.triggerRenameAll ();
    first.triggerRenameAll ();      // true -> false -> true: both fire
    first.triggerConvertAll ();
    second.setViewError (false);
    // A property the wrapper does not know must reach no callback of either wrapper.
    first.getValueTree ().setProperty ("somethingElse", 1, nullptr);

    // The first wrapper makes seven changes, and five are reported: the repeated ViewWarning
    // changes nothing and the unknown property has no callback.
    EXPECT_EQ (secondCalls.calls, juce::StringArray ({ "ViewWarning off", "EnableLocateAll on", "RenameAll", "RenameAll", "ConvertAll" }));
    // The first wrapper hears only what the second one set. Its own changes do not come back to
    // it, so a handler that sets a flag does not call itself.
    EXPECT_EQ (firstCalls.calls, juce::StringArray ({ "ViewError off" }));
    EXPECT_FALSE (second.getViewWarning ());
    EXPECT_TRUE (second.getEnableLocateAll ());
}

TEST (ValidatorToolWindow, StartsWithEveryTypeShownAndTheFixesDisabled)
{
    ToolBarRig rig;
    auto& bar = rig.toolBar;

    for (auto* toggle : { &bar.getViewInfoButton (), &bar.getViewWarningButton (), &bar.getViewErrorButton () })
    {
        EXPECT_TRUE (toggle->getToggleState ()) << toggle->getButtonText ();
        EXPECT_TRUE (toggle->getClickingTogglesState ());
        // The colour for the "on" state is checked because it is how a user sees which message
        // types are shown.
        EXPECT_EQ (toggle->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0, 85, 0));
    }
    EXPECT_EQ (bar.getViewWarningButton ().getTooltip (), "Toggles viewing of Warning messages");
    for (auto* fix : { &bar.getConvertAllButton (), &bar.getLocateAllButton (), &bar.getRenameAllButton () })
        EXPECT_FALSE (fix->isEnabled ()) << fix->getButtonText ();

    // the view's enable flags enable the buttons
    rig.view.setEnableConvertAll (true);
    rig.view.setEnableRenameAll (true);
    EXPECT_TRUE (bar.getConvertAllButton ().isEnabled ());
    // The locate flag was never set, so each button follows its own flag and not just any of them.
    EXPECT_FALSE (bar.getLocateAllButton ().isEnabled ());
    EXPECT_TRUE (bar.getRenameAllButton ().isEnabled ());
    rig.view.setEnableRenameAll (false);
    EXPECT_FALSE (bar.getRenameAllButton ().isEnabled ());
}

TEST (ValidatorToolWindow, InitShowsTheFlagsOfTheSharedTree)
{
    ToolBarRig rig;
    // Both values differ from the defaults and are set before the second bar exists, so that bar
    // can only know them from the shared tree.
    rig.view.setViewInfo (false);
    rig.view.setEnableLocateAll (true);

    ValidatorToolWindow second;
    second.init (rig.root);
    EXPECT_FALSE (second.getViewInfoButton ().getToggleState ());
    EXPECT_TRUE (second.getViewWarningButton ().getToggleState ());
    EXPECT_TRUE (second.getLocateAllButton ().isEnabled ());
    EXPECT_FALSE (second.getConvertAllButton ().isEnabled ());

    // the toggles do not follow changes made elsewhere
    rig.view.setViewWarning (false);
    // This is the difference between the two groups: a toggle reads its flag in init and is then
    // changed by clicks, while the fix buttons keep following their enable flags.
    EXPECT_TRUE (second.getViewWarningButton ().getToggleState ());
}

TEST (ValidatorToolWindow, ClicksSetTheFlagsAndFireTheTriggersOfTheView)
{
    ToolBarRig rig;
    auto& bar = rig.toolBar;

    rig.click (bar.getViewWarningButton ());
    EXPECT_FALSE (bar.getViewWarningButton ().getToggleState ());
    EXPECT_FALSE (rig.view.getViewWarning ());
    // A second click brings the warnings back, so the final checks see one flag on and two off.
    rig.click (bar.getViewWarningButton ());
    rig.click (bar.getViewInfoButton ());
    rig.click (bar.getViewErrorButton ());

    // A click on a disabled button does nothing, so the view has to enable all three first.
    rig.view.setEnableConvertAll (true);
    rig.view.setEnableLocateAll (true);
    rig.view.setEnableRenameAll (true);
    // Drops the four records of the toggle clicks, leaving only the triggers for the comparison.
    rig.viewCalls.calls.clear ();
    rig.click (bar.getRenameAllButton ());
    rig.click (bar.getRenameAllButton ());
    rig.click (bar.getConvertAllButton ());
    rig.click (bar.getLocateAllButton ());

    // Two clicks in a row on "Rename All" arrive as two calls; a trigger is not swallowed as an
    // unchanged value.
    EXPECT_EQ (rig.viewCalls.calls, juce::StringArray ({ "RenameAll", "RenameAll", "ConvertAll", "LocateAll" }));
    EXPECT_TRUE (rig.view.getViewWarning ());
    EXPECT_FALSE (rig.view.getViewInfo ());
    EXPECT_FALSE (rig.view.getViewError ());
}

TEST (ValidatorToolWindow, ClicksBeforeTheFlagsReachTheViewInOrder)
{
    ToolBarRig rig;
    rig.click (rig.toolBar.getViewWarningButton ());
    rig.click (rig.toolBar.getViewWarningButton ());
    // The list holds nothing but the two clicks, so binding the tool bar caused no callback. Each
    // click reaches the view once and with the new state.
    EXPECT_EQ (rig.viewCalls.calls, juce::StringArray ({ "ViewWarning off", "ViewWarning on" }));
}

TEST (ValidatorToolWindow, LayoutFromTheRight)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> error, warning, info, locate, convert, rename;
    };
    // The inside leaves 5 pixels at each side and 3 above and below. Buttons are placed from the
    // right with 5 pixels between them; toggles are as wide as the inside is high, the other
    // buttons 70 wide. At 100 by 30 "E" starts at 95 - 24 = 71, "W" at 71 - 5 - 24 = 42 and "I" at
    // 13, which leaves 8 - 5 = 3 pixels.
    const Case cases[] {
        // 90 by 24 inside: the toggles, then 3 pixels for "Locate All" and nothing for the others
        { 100, 30, { 71, 3, 24, 24 }, { 42, 3, 24, 24 }, { 13, 3, 24, 24 }, { 5, 3, 3, 24 }, { 5, 3, 0, 24 }, { 5, 3, 0, 24 } },
        // a wide bar: "Rename All", "Convert All", "Locate All", "I", "W", "E", pushed to the right
        { 600, 25, { 576, 3, 19, 19 }, { 552, 3, 19, 19 }, { 528, 3, 19, 19 }, { 453, 3, 70, 19 }, { 378, 3, 70, 19 },
          { 303, 3, 70, 19 } },
        // too small for anything
        { 8, 4, { 5, 3, 0, 0 }, { 5, 3, 0, 0 }, { 5, 3, 0, 0 }, { 5, 3, 0, 0 }, { 5, 3, 0, 0 }, { 5, 3, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        ValidatorToolWindow bar;
        // Setting the size is enough for the layout; it needs no init and no tree. At 8 by 4 the
        // margins of 10 and 6 are larger than the bar, and sizes must end at zero and not below.
        bar.setSize (c.width, c.height);
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        EXPECT_EQ (bar.getViewErrorButton ().getBounds (), c.error);
        EXPECT_EQ (bar.getViewWarningButton ().getBounds (), c.warning);
        EXPECT_EQ (bar.getViewInfoButton ().getBounds (), c.info);
        EXPECT_EQ (bar.getLocateAllButton ().getBounds (), c.locate);
        EXPECT_EQ (bar.getConvertAllButton ().getBounds (), c.convert);
        EXPECT_EQ (bar.getRenameAllButton ().getBounds (), c.rename);
    }
}
