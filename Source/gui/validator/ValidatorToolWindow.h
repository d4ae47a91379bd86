#pragma once

#include "ValidatorComponentProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The tool bar above the validation results: "Rename All", "Convert All" and "Locate All", which
// fire the batch fixes, and the toggles "I", "W" and "E", which choose the result types listed.
// It talks to the results view only through the shared "ValidatorComponent" tree; the view
// enables the fix buttons there when its results offer such fixes.
class ValidatorToolWindow : public juce::Component
{
public:
    ValidatorToolWindow ();
    ~ValidatorToolWindow () override;

    // Binds the tool bar to the "ValidatorComponent" tree under "RuntimeRoot", which the results
    // view has created, and shows its flags.
    void init (juce::ValueTree rootTree);

    void paint (juce::Graphics& g) override;
    void resized () override;

    // Buttons, for tests.
    juce::TextButton& getConvertAllButton () noexcept { return convertAllButton; }
    juce::TextButton& getLocateAllButton () noexcept { return locateAllButton; }
    juce::TextButton& getRenameAllButton () noexcept { return renameAllButton; }
    juce::TextButton& getViewInfoButton () noexcept { return viewInfoButton; }
    juce::TextButton& getViewWarningButton () noexcept { return viewWarningButton; }
    juce::TextButton& getViewErrorButton () noexcept { return viewErrorButton; }

private:
    ValidatorComponentProperties validatorComponentProperties;
    juce::TextButton convertAllButton { "Convert All" };
    juce::TextButton locateAllButton { "Locate All" };
    juce::TextButton renameAllButton { "Rename All" };
    juce::TextButton viewInfoButton { "I" };
    juce::TextButton viewWarningButton { "W" };
    juce::TextButton viewErrorButton { "E" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValidatorToolWindow)
};
