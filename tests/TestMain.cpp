// Test entry point: the tests run on the JUCE message thread, so timers and posted calls
// work; TestHelpers' runMessageLoopUntil() pumps the loop while a test waits.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS ();
    juce::DeletedAtShutdown::deleteAll ();
    return result;
}
