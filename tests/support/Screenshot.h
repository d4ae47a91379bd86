#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace test
{
    // Writes a picture of the component as "<fileName>" into the folder named by the environment
    // variable VELTRANE_SCREENSHOT_DIR, when it is set; returns false only when a write failed.
    inline bool writeScreenshotWhenAsked (juce::Component& component, const juce::String& fileName)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {});
        if (folder.isEmpty ())
            return true;

        const auto image = component.createComponentSnapshot (component.getLocalBounds ());
        const auto file = juce::File (folder).getChildFile (fileName);
        file.deleteFile ();
        juce::FileOutputStream stream (file);
        return stream.openedOk () && juce::PNGImageFormat ().writeImageToStream (image, stream);
    }
}
