// Test entry point: the tests run on the JUCE message thread, so timers and posted calls
// work; TestHelpers' runMessageLoopUntil() pumps the loop while a test waits.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Run the GUI as the program does: the framework sets up X11 for a standalone application
    // only (thread support, and error handlers without which an X error that the program shrugs
    // off, such as a window-manager atom missing on a bare Xvfb server, ends the process).
    // The application object itself is only made by the tests that run it.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS ();
    juce::DeletedAtShutdown::deleteAll ();
    return result;
}
