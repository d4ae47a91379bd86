#include "SectionHeaderMenu.h"

#include <memory>

void showSectionHeaderMenu (juce::PopupMenu menu)
{
    if (menu.getNumItems () == 0)
        return;

    auto lookAndFeel = std::make_shared<juce::LookAndFeel_V4> ();
    lookAndFeel->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0x4CFFFFFF));
    menu.setLookAndFeel (lookAndFeel.get ());
    menu.showMenuAsync (juce::PopupMenu::Options ().withMousePosition (), [lookAndFeel] (int) mutable
    {
        // Released once the menu's own windows are gone.
        juce::MessageManager::callAsync ([lookAndFeel] () mutable { lookAndFeel.reset (); });
    });
}
