#include "FileViewComponent.h"

FileViewComponent::FileViewComponent ()
    : PlaceholderPane ("Folders and files")
{
}

void FileViewComponent::init (juce::ValueTree)
{
}
