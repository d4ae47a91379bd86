/*
 * Paints a combo box as a filled, outlined rectangle and stretches its label over the full width,
 * since no room goes to an arrow.
 */
#include "NoArrowComboBoxLnF.h"

void NoArrowComboBoxLnF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // inside a property panel the box meets its neighbours square
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent> () != nullptr ? 0.0f : 3.0f;
    const auto bounds = juce::Rectangle<int> (0, 0, width, height).toFloat ();

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The 1-pixel line is centred on its path, so half a pixel of inset keeps it inside the
    // bounds.
    g.drawRoundedRectangle (bounds.reduced (0.5f, 0.5f), cornerSize, 1.0f);
}

void NoArrowComboBoxLnF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth (), box.getHeight ());
    label.setFont (getComboBoxFont (box));
}
