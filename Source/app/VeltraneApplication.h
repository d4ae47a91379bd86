#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeltraneApplication : public juce::JUCEApplication
{
public:
    VeltraneApplication () = default;

    const juce::String getApplicationName () override { return VELTRANE_APP_NAME; }
    const juce::String getApplicationVersion () override { return VELTRANE_APP_VERSION; }
    bool moreThanOneInstanceAllowed () override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown () override;
    void systemRequestedQuit () override;

private:
    std::unique_ptr<juce::DocumentWindow> mainWindow;
};
