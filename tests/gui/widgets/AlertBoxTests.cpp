// The program's message boxes: which key or click gives which answer, and where a box opens
// among the program's windows.
#include <gtest/gtest.h>

#include "WidgetTestHelpers.h"
#include "gui/widgets/AlertBox.h"

#include <optional>
#include <vector>

namespace
{
    // Returns the first alert among the top-level windows, or null. This is enough as long as one
    // box is open at a time, so each test waits for its box to go before it opens another.
    juce::AlertWindow* findAlert ()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows (); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return alert;
        return nullptr;
    }

    // withButton returns changed options instead of changing its object, hence the assignment in
    // the loop. The order of the buttons matters, because it decides the answer each one gives.
    juce::MessageBoxOptions optionsWith (const juce::StringArray& buttons)
    {
        auto options = juce::MessageBoxOptions ().withTitle ("Question").withMessage ("Lose it?").withIconType (juce::MessageBoxIconType::WarningIcon);
        for (const auto& button : buttons)
            options = options.withButton (button);
        return options;
    }

    // A desktop window the boxes can belong to.
    struct OwnerWindow : juce::DocumentWindow
    {
        OwnerWindow () : juce::DocumentWindow ("Owner", juce::Colours::grey, 0)
        {
            // The content is a member, so the window must not own it, or it would be deleted
            // twice. The component exists so that a box can name something inside a window as its
            // associated component.
            setContentNonOwned (&content, false);
            content.setSize (400, 300);
            setSize (400, 300);
            addToDesktop ();
            setVisible (true);
        }
        juce::Component content;
    };

    // The desktop lists its windows from back to front, so a higher index is further in front. A
    // window that is not on the desktop gives -1 and so never counts as being in front of one that
    // is.
    int desktopIndexOf (juce::Component& component)
    {
        auto& desktop = juce::Desktop::getInstance ();
        for (int i = 0; i < desktop.getNumComponents (); ++i)
            if (desktop.getComponent (i) == &component)
                return i;
        return -1;
    }
}

TEST (AlertBoxDesktop, OnlyAClickPicksAnAnswerThatIsNotTheLast)
{
    struct Case
    {
        juce::StringArray buttons;
        juce::String action;          // "key:<key>" or "click:<button>"
        std::optional<int> answer;    // none: the box stays open
    };
    // The last button answers 0 and the ones before it count from 1: "Replace" is 1, "Keep Card
    // Files" 2 and "Cancel" 0. A single "OK" is also the last, so it gives 0. Return and Escape
    // must both give 0, and a button's first letter must do nothing.
    const std::vector<Case> cases {
        { { "OK" }, "key:return", 0 },
        { { "OK" }, "key:escape", 0 },
        { { "Continue (lose changes)", "Cancel" }, "key:return", 0 },
        { { "Continue (lose changes)", "Cancel" }, "key:escape", 0 },
        { { "Continue (lose changes)", "Cancel" }, "key:c", std::nullopt },
        { { "Continue (lose changes)", "Cancel" }, "key:space", std::nullopt },
        { { "Continue (lose changes)", "Cancel" }, "key:tab", 0 },   // Tab, then Return
        { { "Continue (lose changes)", "Cancel" }, "click:Continue (lose changes)", 1 },
        { { "Continue (lose changes)", "Cancel" }, "click:Cancel", 0 },
        { { "YES", "NO" }, "key:return", 0 },
        { { "YES", "NO" }, "key:y", std::nullopt },
        { { "YES", "NO" }, "click:YES", 1 },
        { { "Replace", "Keep Card Files", "Cancel" }, "key:return", 0 },
        { { "Replace", "Keep Card Files", "Cancel" }, "key:escape", 0 },
        { { "Replace", "Keep Card Files", "Cancel" }, "key:r", std::nullopt },
        { { "Replace", "Keep Card Files", "Cancel" }, "key:k", std::nullopt },
        { { "Replace", "Keep Card Files", "Cancel" }, "click:Replace", 1 },
        { { "Replace", "Keep Card Files", "Cancel" }, "click:Keep Card Files", 2 },
        { { "Replace", "Keep Card Files", "Cancel" }, "click:Cancel", 0 },
    };

    OwnerWindow owner;
    for (const auto& c : cases)
    {
        const auto where = c.buttons.joinIntoString ("/") + " " + c.action;
        std::vector<int> answers;
        // Every answer is collected instead of just the latest, so a box that answers twice is
        // noticed.
        AlertBox::show (optionsWith (c.buttons).withAssociatedComponent (&owner.content), [&answers] (int answer) { answers.push_back (answer); });
        auto* alert = findAlert ();
        ASSERT_NE (alert, nullptr) << where;
        ASSERT_TRUE (alert->isCurrentlyModal ()) << where;

        if (c.action.startsWith ("click:"))
        {
            alert->triggerButtonClick (c.action.fromFirstOccurrenceOf (":", false, false));
        }
        else
        {
            const auto keyName = c.action.fromFirstOccurrenceOf (":", false, false);
            const auto key = keyName == "return"   ? juce::KeyPress (juce::KeyPress::returnKey)
                             : keyName == "escape" ? juce::KeyPress (juce::KeyPress::escapeKey)
                             : keyName == "space"  ? juce::KeyPress (juce::KeyPress::spaceKey)
                             : keyName == "tab"    ? juce::KeyPress (juce::KeyPress::tabKey)
                                                   : juce::KeyPress (keyName[0], {}, keyName[0]);
            // The key enters at the window's peer, where the system delivers keys, so the keyboard
            // focus decides who receives it.
            alert->getPeer ()->handleKeyPress (key);
            if (keyName == "tab")   // the focus cannot move to the button that loses data
                alert->getPeer ()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        }

        if (c.answer.has_value ())
        {
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! answers.empty (); }, 2000)) << where;
            EXPECT_EQ (answers, std::vector<int> { *c.answer }) << where;
            // The box must be gone before the next case, or findAlert could return this one again.
            EXPECT_TRUE (test::runMessageLoopUntil ([] { return findAlert () == nullptr; }, 2000)) << where;
        }
        else
        {
            // An answer would arrive as a posted message, so these are delivered before the list
            // is judged to be empty.
            test::deliverPostedMessages ();
            EXPECT_TRUE (answers.empty ()) << where;
            ASSERT_EQ (findAlert (), alert) << where << ": the box stays open";
            // The box is still open and modal, so the test closes it itself. The code 0 comes back
            // as the answer, the same as the last button gives.
            alert->exitModalState (0);
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! answers.empty () && findAlert () == nullptr; }, 2000)) << where;
            EXPECT_EQ (answers, std::vector<int> { 0 }) << where;
        }
    }
}

TEST (AlertBoxDesktop, OpensInFrontOfTheWindowItBelongsTo)
{
    OwnerWindow mainWindow;

    // a modal window the user works in (as the locate dialog), opened after the main window
    OwnerWindow dialog;
    dialog.setAlwaysOnTop (true);
    // Being modal is what makes the dialog the owner: the check below expects it and not the main
    // window.
    dialog.enterModalState (true);
    EXPECT_EQ (AlertBox::findOwnerWindow (), &dialog);

    // the main window comes to the front meanwhile (the window manager raised it)
    mainWindow.toFront (false);

    // Not an answer a button gives, so the wait below cannot succeed before the callback has run.
    int answer = -1;
    // No associated component is given, so the box has to find its owner itself.
    AlertBox::show (optionsWith ({ "OK" }), [&answer] (int a) { answer = a; });
    auto* alert = findAlert ();
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isAlwaysOnTop ()) << "above an always-on-top owner";
    EXPECT_GT (desktopIndexOf (*alert), desktopIndexOf (dialog));
    EXPECT_GT (desktopIndexOf (*alert), desktopIndexOf (mainWindow));
    // Index 0 is the front modal component. If the dialog were still there, the box would be
    // visible but could not be clicked.
    EXPECT_EQ (juce::ModalComponentManager::getInstance ()->getModalComponent (0), alert) << "the box takes the clicks, not the dialog";

    alert->triggerButtonClick ("OK");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return answer == 0; }, 2000));
    // Ends the dialog's modal state, so the next box is judged by its associated component alone.
    dialog.exitModalState (0);

    // with an associated component the box goes in front of that component's window
    AlertBox::show (optionsWith ({ "OK" }).withAssociatedComponent (&mainWindow.content));
    alert = findAlert ();
    ASSERT_NE (alert, nullptr);
    EXPECT_GT (desktopIndexOf (*alert), desktopIndexOf (mainWindow));
    // Closed and waited for, so that no alert is left for a later test to find.
    alert->exitModalState (0);
    EXPECT_TRUE (test::runMessageLoopUntil ([] { return findAlert () == nullptr; }, 2000));
}
