#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace test
{
    // A mouse event on 'component' at 'position', the button having gone down at 'downPosition'.
    inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position,
                                          juce::Point<float> downPosition)
    {
        const auto now = juce::Time::getCurrentTime ();
        return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), position, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &component, &component, now, downPosition, now, 1, position != downPosition);
    }

    inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position)
    {
        return mouseEventOn (component, position, position);
    }

    // A generated sample: a decaying sine of 'cycleLength' samples per cycle, in every channel,
    // the second channel (if any) at half the level.
    inline juce::AudioBuffer<float> makeDecayingSine (int numChannels, int numSamples, double cycleLength)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, (float) ((channel == 0 ? 0.9 : 0.45) * std::exp (-2.0 * i / numSamples)
                                                       * std::sin (juce::MathConstants<double>::twoPi * i / cycleLength)));
        return buffer;
    }

    // Writes a picture of the component to VELTRANE_SCREENSHOT_DIR/name when that is set.
    inline void saveScreenshotIfAsked (juce::Component& component, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {});
        if (folder.isEmpty ())
            return;
        const auto image = component.createComponentSnapshot (component.getLocalBounds ());
        const auto file = juce::File (folder).getChildFile (name);
        file.deleteFile ();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (juce::PNGImageFormat ().writeImageToStream (image, stream));
    }
}
