#include "VeltraneApplication.h"

namespace
{
    class PlainMainWindow : public juce::DocumentWindow
    {
    public:
        explicit PlainMainWindow (const juce::String& title)
            : juce::DocumentWindow (title, juce::Colours::darkgrey, juce::DocumentWindow::allButtons)
        {
            setUsingNativeTitleBar (true);
            setResizable (true, false);
            centreWithSize (1117, 609);
            setVisible (true);
        }

        void closeButtonPressed () override { juce::JUCEApplication::getInstance ()->systemRequestedQuit (); }
    };
}

void VeltraneApplication::initialise (const juce::String&)
{
    mainWindow = std::make_unique<PlainMainWindow> (getApplicationName () + " - v" + getApplicationVersion ());
}

void VeltraneApplication::shutdown ()
{
    mainWindow.reset ();
}

void VeltraneApplication::systemRequestedQuit ()
{
    quit ();
}
