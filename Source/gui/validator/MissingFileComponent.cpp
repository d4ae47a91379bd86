/*
 * Shows a vector of files in a list box whose model is the component itself: the box asks it for
 * the row count and has it draw each row.
 */
#include "MissingFileComponent.h"

MissingFileComponent::MissingFileComponent ()
{
    listBox.setModel (this);
    addAndMakeVisible (listBox);
}

MissingFileComponent::~MissingFileComponent () = default;

void MissingFileComponent::setMissingFiles (std::vector<juce::File> files)
{
    missingFiles = std::move (files);
    // The box does not watch the vector; without this call it would keep the rows of the previous
    // files.
    listBox.updateContent ();
}

int MissingFileComponent::getNumRows ()
{
    return (int) missingFiles.size ();
}

void MissingFileComponent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    if (rowNumber < 0 || rowNumber >= getNumRows ())
        return;
    g.setColour (juce::Colour (0xffff0000).darker (0.2f));
    g.drawText (" " + missingFiles[(size_t) rowNumber].getFileName (), 0, 0, width, height, juce::Justification::centredLeft, true);
}

void MissingFileComponent::resized ()
{
    listBox.setBounds (getLocalBounds ());
}
