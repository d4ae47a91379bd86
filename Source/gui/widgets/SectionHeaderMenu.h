#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shows a menu with section headers (an empty menu is not shown): the menu gets a look-and-feel of its own whose header text
// is white at an alpha of 0x4c, released once the menu's windows are gone. A chosen item's
// action runs on the message thread after the menu has closed.
struct SectionHeaderMenu
{
    static constexpr juce::uint32 headerTextColour = 0x4cffffff;

    static void showAsync (juce::PopupMenu menu, const juce::PopupMenu::Options& options);
};
