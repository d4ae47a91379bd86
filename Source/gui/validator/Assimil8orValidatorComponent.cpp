#include "Assimil8orValidatorComponent.h"

Assimil8orValidatorComponent::Assimil8orValidatorComponent ()
    : PlaceholderPane ("Validation results")
{
}

void Assimil8orValidatorComponent::init (juce::ValueTree)
{
}
