// The main window as a user first meets it, on a card whose files break the device's rules: at
// its first size and at its smallest one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ApplicationTestHelpers.h"
#include "app/GuiProperties.h"
#include "gui/main/MainComponent.h"
#include "support/CardGenerator.h"
#include "support/Screenshot.h"

namespace
{
    juce::String describe (const juce::Component& component)
    {
        auto text = juce::String (typeid (component).name ());
        if (component.getComponentID ().isNotEmpty ())
            text << " \"" << component.getComponentID () << "\"";
        if (auto* label = dynamic_cast<const juce::Label*> (&component))
            text << " \"" << label->getText () << "\"";
        if (auto* button = dynamic_cast<const juce::Button*> (&component))
            text << " \"" << button->getButtonText () << "\"";
        return text << " " << component.getBounds ().toString ();
    }

    // Controls that lie under or over others by design: a strip drawn behind a row of
    // controls, the loop-points view under the audition buttons, the tab bar's strip behind its
    // tabs.
    bool isBackdrop (const juce::Component& c)
    {
        const juce::String type (typeid (c).name ());
        return type.contains ("WindowDecorator") || type.contains ("LoopPointsView") || type.contains ("BehindFrontTabComp");
    }

    bool isInViewport (const juce::Component& component)
    {
        for (auto* ancestor = component.getParentComponent (); ancestor != nullptr; ancestor = ancestor->getParentComponent ())
            if (dynamic_cast<const juce::Viewport*> (ancestor) != nullptr)
                return true;
        return false;
    }

    // What a look at the tree finds wrong: a shown component that sticks out of its parent or is
    // too small to see, or a label too narrow for its whole text; and every shown control (a
    // component without shown children) with the part of it that its parents let be seen. The
    // content of a viewport is meant to be larger than the viewport and is not held to it.
    struct ShownControl
    {
        const juce::Component* component;
        juce::Rectangle<int> seen;   // on the screen
    };

    void findLayoutFaults (const juce::Component& parent, juce::Rectangle<int> parentSeen, juce::StringArray& faults,
                           std::vector<ShownControl>& controls)
    {
        for (auto* child : parent.getChildren ())
        {
            if (! child->isVisible ())
                continue;
            if (child->getWidth () <= 0 || child->getHeight () <= 0)
                faults.add ("no room: " + describe (*child) + " in " + describe (parent));
            else if (! isInViewport (*child) && ! parent.getLocalBounds ().contains (child->getBounds ()))
                faults.add ("outside: " + describe (*child) + " in " + describe (parent));

            if (auto* label = dynamic_cast<const juce::Label*> (child); label != nullptr && label->getText ().isNotEmpty ())
            {
                auto& lookAndFeel = label->getLookAndFeel ();
                const auto font = lookAndFeel.getLabelFont (const_cast<juce::Label&> (*label));
                const auto area = lookAndFeel.getLabelBorderSize (const_cast<juce::Label&> (*label)).subtractedFrom (label->getLocalBounds ());
                const auto scale = label->getMinimumHorizontalScale () > 0.0f ? label->getMinimumHorizontalScale () : 0.7f;
                const auto oneLine = (int) ((float) area.getHeight () / font.getHeight ()) <= 1;
                if (oneLine && font.getStringWidthFloat (label->getText ()) * scale > (float) area.getWidth ())
                    faults.add ("text cut: " + describe (*label));
            }

            const auto seen = child->getScreenBounds ().getIntersection (parentSeen);
            const auto hasShownChildren = std::any_of (child->getChildren ().begin (), child->getChildren ().end (),
                                                       [] (const juce::Component* c) { return c->isVisible (); });
            if (! hasShownChildren && ! seen.isEmpty ())
                controls.push_back ({ child, seen });
            findLayoutFaults (*child, seen, faults, controls);
        }
    }

    juce::StringArray findLayoutFaults (const juce::Component& pane)
    {
        juce::StringArray faults;
        if (auto* parent = pane.getParentComponent (); parent != nullptr && ! parent->getLocalBounds ().contains (pane.getBounds ()))
            faults.add ("outside its parent: " + describe (pane));

        std::vector<ShownControl> controls;
        findLayoutFaults (pane, pane.getScreenBounds (), faults, controls);
        for (size_t i = 0; i < controls.size (); ++i)
            for (size_t j = i + 1; j < controls.size (); ++j)
                if (controls[i].seen.intersects (controls[j].seen) && ! isBackdrop (*controls[i].component) && ! isBackdrop (*controls[j].component))
                    faults.add ("overlap: " + describe (*controls[i].component) + " and " + describe (*controls[j].component));
        return faults;
    }

    // How many rows of the results table the table has room to show whole.
    int roomForResultRows (juce::TableListBox& table)
    {
        auto* viewport = table.getViewport ();
        const auto scrollBar = viewport->getHorizontalScrollBar ().isVisible () ? viewport->getScrollBarThickness () : 0;
        return (viewport->getHeight () - scrollBar) / table.getRowHeight ();
    }

    // The card and the settings naming it, made before the application starts.
    struct FaultyCardAndSettings
    {
        FaultyCardAndSettings ()
        {
            EXPECT_TRUE (CardGenerator::generateFaultyCard (card.get ()));
            test::writeSettingsNaming (configHome.get (), card.get ());
        }

        test::TempFolder configHome, card;
        test::ScopedConfigHome scopedConfigHome { configHome.get () };
    };

    struct FaultyCardWindow : FaultyCardAndSettings
    {

        MainComponent& main ()
        {
            auto* component = dynamic_cast<MainComponent*> (app->getMainWindow ()->getContentComponent ());
            if (component == nullptr)
                throw std::runtime_error ("no main component");
            return *component;
        }

        // the card read, checked and its results listed
        bool waitForResults (int atLeast)
        {
            auto& table = main ().getValidatorView ().getTable ();
            return test::runMessageLoopUntil ([&] { return table.getNumRows () >= atLeast; }, 30000);
        }

        test::RunningApplication app;
    };
}

TEST (MainWindowLayout, FirstStartShowsTheEditorThePanesAndEightResultRows)
{
    FaultyCardWindow window;
    auto& main = window.main ();
    ASSERT_EQ (main.getWidth (), GuiProperties::defaultWidth);
    ASSERT_EQ (main.getHeight (), GuiProperties::defaultHeight);
    ASSERT_TRUE (window.waitForResults (8));

    auto& table = main.getValidatorView ().getTable ();
    EXPECT_GE (roomForResultRows (table), 8) << table.getBounds ().toString ();

    // the editor whole, and each pane at least as large as its content needs
    auto& editor = main.getPresetEditor ();
    EXPECT_GE (editor.getWidth (), Assimil8orEditorComponent::minimumWidth);
    EXPECT_GE (editor.getHeight (), Assimil8orEditorComponent::minimumHeight);
    EXPECT_GE (main.getFileView ().getWidth (), MainComponent::fileViewMinimumWidth);
    EXPECT_GE (main.getPresetList ().getWidth (), MainComponent::presetListMinimumWidth);
    const auto faults = findLayoutFaults (editor);
    EXPECT_TRUE (faults.isEmpty ()) << faults.joinIntoString ("\n");
    EXPECT_TRUE (test::writeScreenshotWhenAsked (*window.app->getMainWindow (), "main-window-first-start.png"));
}

// At the smallest size the window takes, every control of the editor (with a channel and a zone
// shown), the folder and file view, the preset list and the results is whole, inside its
// parent, and covers no other.
TEST (MainWindowLayout, AtTheSmallestSizeEveryControlIsWholeAndNoneCoversAnother)
{
    FaultyCardWindow window;
    auto& main = window.main ();
    auto* mainWindow = window.app->getMainWindow ();
    ASSERT_TRUE (window.waitForResults (1));

    mainWindow->setBoundsConstrained (mainWindow->getBounds ().withSize (10, 10));
    ASSERT_EQ (main.getWidth (), main.getMinimumWidth ());
    ASSERT_EQ (main.getHeight (), main.getMinimumHeight ());
    // panes dragged as small as they go stop where their content needs them
    for (auto* split : { &main.getInnerSplit (), &main.getMiddleSplit (), &main.getOuterSplit () })
        split->setSplitOffset (0);
    test::runPostedCalls ();

    // the zone panel of the shown channel is built once its tab is shown
    auto& editor = main.getPresetEditor ();
    editor.getChannelTabs ().setCurrentTabIndex (0);
    editor.getChannelEditor (0);
    test::runPostedCalls ();

    const struct
    {
        const char* pane;
        juce::Component& component;
    } panes[] {
        { "preset editor", editor },
        { "folder and file view", main.getFileView () },
        { "preset list", main.getPresetList () },
        { "validation results", main.getValidatorView () },
    };
    for (const auto& pane : panes)
    {
        SCOPED_TRACE (pane.pane);
        const auto faults = findLayoutFaults (pane.component);
        EXPECT_TRUE (faults.isEmpty ()) << faults.joinIntoString ("\n");
    }
    EXPECT_GE (roomForResultRows (main.getValidatorView ().getTable ()), 1);
    EXPECT_TRUE (test::writeScreenshotWhenAsked (*mainWindow, "main-window-minimum.png"));
}
