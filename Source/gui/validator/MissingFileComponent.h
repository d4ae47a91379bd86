#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The list of the files still missing, in the locate dialog: one row per file, its name in red.
class MissingFileComponent : public juce::Component,
                             private juce::ListBoxModel
{
public:
    MissingFileComponent ();
    ~MissingFileComponent () override;

    void setMissingFiles (std::vector<juce::File> files);
    const std::vector<juce::File>& getMissingFiles () const noexcept { return missingFiles; }

    void resized () override;

    int getNumRows () override;

private:
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

    std::vector<juce::File> missingFiles;
    juce::ListBox listBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MissingFileComponent)
};
