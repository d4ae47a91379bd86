#pragma once

#include "utility/ValueTreeWrapper.h"

#include <tuple>
#include <vector>

// "GUI" under "PersistentRoot": the main window's position and size and the sizes of the main
// window's three split panes, saved in the settings file. Each property is a text of decimal
// integers joined by "," without spaces. No change callbacks.
class GuiProperties : public ValueTreeWrapper<GuiProperties>
{
public:
    // A private tree filled with the defaults, re-pointed at the real one with wrap().
    GuiProperties ();

    // Each part reads as the text's integer: leading blanks skipped, an optional sign, digits
    // up to the first other character; a part without digits, or a missing part, reads 0.
    std::tuple<int, int> getPosition () const;      // (-1, -1): none stored, centre the window
    std::tuple<int, int> getSize () const;
    std::tuple<int, int, int> getPaneSizes () const;

    // Each setter leaves this wrapper out of the change notification.
    void setPosition (int x, int y);
    void setSize (int width, int height);
    void setPaneSizes (int pane1, int pane2, int pane3);

    static void initValueTree (juce::ValueTree& tree);
    // Gives an attached existing "GUI" tree the default of every property it lacks; present
    // properties are kept whatever their text. Runs only when an existing tree is attached.
    static void fillMissingDefaults (juce::ValueTree& tree);
    static void processExistingTree (juce::ValueTree& tree) { fillMissingDefaults (tree); }

    // The main window's size at a first start: the editor whole and a screenful of validation
    // results below it, at the default pane sizes.
    static constexpr int defaultWidth = 1117;
    static constexpr int defaultHeight = 800;

    static inline const juce::Identifier GuiTypeId { "GUI" };
    static inline const juce::Identifier PositionPropertyId { "position" };
    static inline const juce::Identifier SizePropertyId { "size" };
    static inline const juce::Identifier PaneSizesPropertyId { "paneSizes" };

    static std::vector<int> parseIntegers (const juce::String& text, int count);
    static juce::String formatIntegers (const std::vector<int>& values);
};
