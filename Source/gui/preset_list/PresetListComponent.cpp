#include "PresetListComponent.h"

PresetListComponent::PresetListComponent ()
    : PlaceholderPane ("Presets")
{
}

void PresetListComponent::init (juce::ValueTree)
{
}
