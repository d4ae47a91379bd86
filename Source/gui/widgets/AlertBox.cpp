/*
 * Takes an alert window from the look-and-feel, rewires its keys and focus, settles its place
 * among the windows and runs it modally. show() returns at once, and the answer comes later
 * through the callback. The owner window, taken from the associated component or from
 * findOwnerWindow(), helps decide whether the box must stay on top.
 */
#include "AlertBox.h"

namespace
{
    bool anyWindowAlwaysOnTop ()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows (); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window != nullptr && window->isAlwaysOnTop ())
                return true;
        return false;
    }
}

juce::Component* AlertBox::findOwnerWindow ()
{
    auto& modalManager = *juce::ModalComponentManager::getInstance ();
    // Index 0 is the front modal component, so the first one showing is the front one; hidden ones
    // are passed over.
    for (int i = 0; i < modalManager.getNumModalComponents (); ++i)
        if (auto* modal = modalManager.getModalComponent (i); modal != nullptr && modal->isShowing ())
            return modal->getTopLevelComponent ();

    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow ())
        return active;
    if (juce::TopLevelWindow::getNumTopLevelWindows () > 0)
        return juce::TopLevelWindow::getTopLevelWindow (0);
    return nullptr;
}

void AlertBox::show (const juce::MessageBoxOptions& options, std::function<void (int)> onAnswer)
{
    auto* associated = options.getAssociatedComponent ();
    auto* ownerWindow = associated != nullptr ? associated->getTopLevelComponent () : findOwnerWindow ();
    auto& lookAndFeel = associated != nullptr ? associated->getLookAndFeel () : juce::LookAndFeel::getDefaultLookAndFeel ();

    // The framework's own box, so that it looks like every other one; only its keys and its
    // place among the windows are ours.
    std::unique_ptr<juce::AlertWindow> box (lookAndFeel.createAlertWindow (options.getTitle (), options.getMessage (),
                                                                           options.getButtonText (0), options.getButtonText (1),
                                                                           options.getButtonText (2), options.getIconType (),
                                                                           options.getNumButtons (), associated));
    if (box == nullptr)
    {
        // Without a box the answer is still 0, and it is posted so that it arrives after show()
        // has returned, as it would from a real box.
        if (onAnswer)
            juce::MessageManager::callAsync ([onAnswer] { onAnswer (0); });
        return;
    }

    // Every key of every button goes; Return and Escape give the cancelling answer. The keyboard
    // focus rests on the cancelling button alone, since a focused button takes Return too.
    juce::Button* cancelButton = nullptr;
    for (auto* child : box->getChildren ())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->clearShortcuts ();
            // An alert window stores each button's answer as its command ID: three buttons carry
            // 1, 2 and 0, so 0 marks the last one.
            const auto cancels = button->getCommandID () == 0;
            button->setWantsKeyboardFocus (cancels);
            if (cancels)
            {
                button->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
                button->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
                cancelButton = button;
            }
        }
    box->setEscapeKeyCancels (true);

    // An ordinary window would open behind one that is always on top, where the user could not see
    // the box that blocks the program.
    box->setAlwaysOnTop (anyWindowAlwaysOnTop () || (ownerWindow != nullptr && ownerWindow->isAlwaysOnTop ()));

    auto* callback = onAnswer ? juce::ModalCallbackFunction::create (std::move (onAnswer)) : nullptr;
    // The last argument of enterModalState() has the box deleted once it is dismissed, so the
    // unique_ptr must give it up first or it would be destroyed when this method returns.
    auto* shown = box.release ();
    shown->enterModalState (true, callback, true);
    shown->toFront (true);
    // The button can take the focus only now that the box is showing; entering the modal state
    // gave the focus to the box itself.
    if (cancelButton != nullptr)
        cancelButton->grabKeyboardFocus ();
}
