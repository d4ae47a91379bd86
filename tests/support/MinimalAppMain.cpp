// veltrane_minimal_app: the floor that scripts/measure-startup.sh compares Veltrane's start-up
// with. A JUCE application that shows one empty window, made the plain way of the framework's
// application template (a DocumentWindow with a native title bar, resizable, its content set),
// at the size of Veltrane's main window on a first start, and nothing else. Its content reports
// the first paint through the same probe as Veltrane's (VELTRANE_STARTUP_PROBE).
#include "app/StartupProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    constexpr int windowWidth = 1117;    // MainComponent's size, GuiProperties' default
    constexpr int windowHeight = 800;

    class EmptyContent : public juce::Component
    {
    public:
        EmptyContent () { setSize (windowWidth, windowHeight); }
        void paintOverChildren (juce::Graphics&) override { StartupProbe::contentPainted (); }
    };

    class EmptyWindow : public juce::DocumentWindow
    {
    public:
        explicit EmptyWindow (const juce::String& name)
            : juce::DocumentWindow (name,
                                    juce::Desktop::getInstance ().getDefaultLookAndFeel ().findColour (juce::ResizableWindow::backgroundColourId),
                                    juce::DocumentWindow::allButtons)
        {
            setUsingNativeTitleBar (true);
            setContentOwned (new EmptyContent (), true);
            setResizable (true, true);
            centreWithSize (windowWidth, windowHeight);
            setVisible (true);
        }

        void closeButtonPressed () override { juce::JUCEApplication::quit (); }
    };

    class MinimalApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName () override { return "veltrane_minimal_app"; }
        const juce::String getApplicationVersion () override { return "1.0"; }
        bool moreThanOneInstanceAllowed () override { return true; }
        void initialise (const juce::String&) override { window = std::make_unique<EmptyWindow> (getApplicationName ()); }
        void shutdown () override { window.reset (); }

    private:
        std::unique_ptr<EmptyWindow> window;
    };
}

START_JUCE_APPLICATION (MinimalApplication)
