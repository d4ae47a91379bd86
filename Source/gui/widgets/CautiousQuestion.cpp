#include "CautiousQuestion.h"

void CautiousQuestion::showAsync (const juce::MessageBoxOptions& options, std::function<void (int)> callback)
{
    auto* associated = options.getAssociatedComponent ();
    auto box = std::make_unique<juce::AlertWindow> (options.getTitle (), options.getMessage (), options.getIconType (), associated);
    const auto numButtons = options.getNumButtons ();
    for (int index = 0; index < numButtons; ++index)
    {
        const auto isLast = index == numButtons - 1;
        box->addButton (options.getButtonText (index), isLast ? 0 : index + 1,
                        isLast ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress (),
                        isLast ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress ());
    }
    // A focused button takes Return as its click: only the last one can have the focus, so it
    // gets the keyboard when the box opens.
    juce::Button* lastButton = nullptr;
    for (auto* child : box->getChildren ())
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            button->setWantsKeyboardFocus (false);
            lastButton = button;
        }
    if (lastButton != nullptr)
        lastButton->setWantsKeyboardFocus (true);
    box->enterModalState (true, juce::ModalCallbackFunction::create (std::move (callback)), true);
    box.release ();
}
