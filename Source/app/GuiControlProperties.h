#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// "GUIControl" under "RuntimeRoot" (never saved): whether the MIDI configuration window is
// shown, shared by the preset editor that opens it and the window that closes it.
class GuiControlProperties : public ValueTreeWrapper<GuiControlProperties>
{
public:
    // A private tree filled with the defaults, re-pointed at the real one with wrap().
    GuiControlProperties ();

    bool getShowMidiConfigWindow () const;
    void setShowMidiConfigWindow (bool show);   // leaves this wrapper out of the notification

    std::function<void (bool show)> onShowMidiConfigWindowChange;

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier GuiControlTypeId { "GUIControl" };
    static inline const juce::Identifier ShowMidiConfigWindowPropertyId { "showMidiConfigWindow" };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
