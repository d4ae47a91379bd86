#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The flat look of the CV-input selectors: a rounded box in the box's background and outline
// colours, without the arrow, whose text uses the whole box. A box must be given another look
// before this one is destroyed.
class NoArrowComboBoxLnF : public juce::LookAndFeel_V4
{
public:
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
};
