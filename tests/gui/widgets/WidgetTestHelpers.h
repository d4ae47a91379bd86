#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TestHelpers.h"

#include <memory>

namespace test
{
    // A mouse event on 'c' at (x, y) with the given buttons and keys held.
    inline juce::MouseEvent mouseEvent (juce::Component& c, int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto position = juce::Point<int> (x, y).toFloat ();
        return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), position, mods, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime (), position,
                                 juce::Time::getCurrentTime (), 1, false);
    }

    inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
    inline const juce::ModifierKeys ctrlLeftButton { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

    inline juce::MouseWheelDetails wheel (float deltaY, bool reversed = false)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = reversed;
        details.isSmooth = false;
        details.isInertial = false;
        return details;
    }

    // Lets the framework deliver what the widgets have posted to themselves so far (text changes,
    // Return, focus loss, combo-box changes): messages arrive in order, so once a message posted
    // now has arrived, so have they.
    inline void deliverPostedMessages ()
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        runMessageLoopUntil ([delivered] { return *delivered; });
    }
}
