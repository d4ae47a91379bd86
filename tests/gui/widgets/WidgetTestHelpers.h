#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TestHelpers.h"

#include <map>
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

    // Holds a component in a window on the desktop and gives it mouse input the way the window
    // system does, through the window's peer: the framework then finds the component under the
    // pointer, tracks hovering and calls the mouse listeners. It moves the display's one pointer,
    // so a test using it belongs to a suite named "...Desktop", which CTest runs on its own.
    class DesktopHost
    {
    public:
        explicit DesktopHost (juce::Component& content)
        {
            window.setSize (content.getRight (), content.getBottom ());
            window.addAndMakeVisible (content);
            window.addToDesktop (0);
            window.setVisible (true);
        }

        ~DesktopHost ()
        {
            // leave the pointer up and away
            send ({ -1, -1 }, {});
            window.removeFromDesktop ();
        }

        void move (juce::Point<int> position) { send (position, {}); }
        void press (juce::Point<int> position, juce::ModifierKeys mods) { move (position); send (position, mods); }
        void drag (juce::Point<int> position, juce::ModifierKeys mods) { send (position, mods); }
        void release (juce::Point<int> position) { send (position, {}); }

        void click (juce::Point<int> position, juce::ModifierKeys mods)
        {
            press (position, mods);
            release (position);
        }

        void wheel (juce::Point<int> position, const juce::MouseWheelDetails& details)
        {
            move (position);
            peer ().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position.toFloat (), nextTime (), details);
        }

    private:
        juce::ComponentPeer& peer () { return *window.getPeer (); }

        void send (juce::Point<int> position, juce::ModifierKeys mods)
        {
            // hovering is judged by where the system's pointer is
            juce::Desktop::setMousePosition (window.localPointToGlobal (position));
            peer ().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat (), mods,
                                      juce::MouseInputSource::defaultPressure, 0.0f, nextTime ());
        }

        // a second between events, so that no two presses make a double click
        juce::int64 nextTime () { return time += 1000; }

        juce::Component window;
        juce::int64 time { juce::Time::currentTimeMillis () };
    };

    // Remembers the text colour each text editor had when it was last painted: what the screen
    // shows.
    class PaintedTextColours : public juce::LookAndFeel_V4
    {
    public:
        void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor) override
        {
            painted[&textEditor] = textEditor.findColour (juce::TextEditor::textColourId).getARGB ();
            juce::LookAndFeel_V4::fillTextEditorBackground (g, width, height, textEditor);
        }

        std::map<const juce::TextEditor*, juce::uint32> painted;
    };
}
