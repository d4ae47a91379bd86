/*
 * Shows a popup menu with its own look-and-feel and keeps that alive until the menu is done.
 */
#include "SectionHeaderMenu.h"

#include <memory>

void SectionHeaderMenu::showAsync (juce::PopupMenu menu, const juce::PopupMenu::Options& options)
{
    if (menu.getNumItems () == 0)
        return;

    // The menu does not own its look-and-feel; the callback's copy of the pointer keeps it alive.
    auto lookAndFeel = std::make_shared<juce::LookAndFeel_V4> ();
    lookAndFeel->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (headerTextColour));
    menu.setLookAndFeel (lookAndFeel.get ());
    menu.showMenuAsync (options, [lookAndFeel] (int) mutable
    {
        // Released once the menu's own windows are gone.
        juce::MessageManager::callAsync ([lookAndFeel] () mutable { lookAndFeel.reset (); });
    });
}
