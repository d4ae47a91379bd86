#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shows a menu with section headers asynchronously at the mouse position, in a look of its own
// whose header text is white at an alpha of 76: the look lives until the menu's windows are gone.
// A chosen item's action runs on the message thread after the menu has closed.
void showSectionHeaderMenu (juce::PopupMenu menu);
