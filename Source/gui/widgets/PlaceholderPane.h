#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A pane of the main window whose real content is still to come: a framed area with its
// caption, so the window's layout can be seen and used.
class PlaceholderPane : public juce::Component
{
public:
    explicit PlaceholderPane (juce::String paneCaption);

    void setDetail (const juce::String& text);
    const juce::String& getCaption () const noexcept { return caption; }

    void paint (juce::Graphics& g) override;

private:
    juce::String caption;
    juce::String detail;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderPane)
};
