/*
 * Turns button clicks into writes to a shared settings tree, and changes of its enable flags back
 * into button states. The constructor wires the buttons to validatorComponentProperties while that
 * still wraps a tree of its own; init() then points it at the shared tree and copies the current
 * values to the buttons. Until init() has run, clicks reach no other component.
 */
#include "ValidatorToolWindow.h"

#include "app/RuntimeRootProperties.h"

namespace
{
    constexpr int gap = 5;
    constexpr int fixButtonWidth = 70;
}

ValidatorToolWindow::ValidatorToolWindow ()
{
    const auto setUpViewToggle = [this] (juce::TextButton& button, const juce::String& tooltip, const juce::String& text,
                                         void (ValidatorComponentProperties::*setter) (bool))
    {
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff808080));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::green.darker (0.5f));
        button.setClickingTogglesState (true);
        button.setTooltip (tooltip);
        button.setButtonText (text);
        // Lit matches the defaults of a new tree; init() replaces this with the shared values.
        button.setToggleState (true, juce::dontSendNotification);
        // The button flips its own state before onClick runs, so this writes the new value: the
        // first click on a lit button writes false.
        button.onClick = [this, &button, setter] { (validatorComponentProperties.*setter) (button.getToggleState ()); };
        addAndMakeVisible (button);
    };
    setUpViewToggle (viewInfoButton, "Toggles viewing of Info messages", "I", &ValidatorComponentProperties::setViewInfo);
    setUpViewToggle (viewWarningButton, "Toggles viewing of Warning messages", "W", &ValidatorComponentProperties::setViewWarning);
    setUpViewToggle (viewErrorButton, "Toggles viewing of Error messages", "E", &ValidatorComponentProperties::setViewError);

    const auto setUpFixButton = [this] (juce::TextButton& button, const juce::String& text, void (ValidatorComponentProperties::*trigger) ())
    {
        button.setButtonText (text);
        // A fix button keeps no state of its own; each click flips the trigger property, and the
        // flip is the signal.
        button.onClick = [this, trigger] { (validatorComponentProperties.*trigger) (); };
        addAndMakeVisible (button);
    };
    setUpFixButton (convertAllButton, "Convert All", &ValidatorComponentProperties::triggerConvertAll);
    setUpFixButton (locateAllButton, "Locate All", &ValidatorComponentProperties::triggerLocateAll);
    setUpFixButton (renameAllButton, "Rename All", &ValidatorComponentProperties::triggerRenameAll);
}

ValidatorToolWindow::~ValidatorToolWindow () = default;

void ValidatorToolWindow::init (juce::ValueTree rootTree)
{
    // This wrapper is needed only to reach the root tree, so it listens to nothing and may go at
    // the end of the method.
    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::createIfMissing, ChangeCallbacks::off);
    // This has to come before the reads below, which would otherwise return the values of the
    // wrapper's own tree.
    validatorComponentProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);

    // These callbacks report later changes only, so the values already in the tree are read
    // separately at the end.
    validatorComponentProperties.onEnableConvertAllChange = [this] (bool enabled) { convertAllButton.setEnabled (enabled); };
    validatorComponentProperties.onEnableLocateAllChange = [this] (bool enabled) { locateAllButton.setEnabled (enabled); };
    validatorComponentProperties.onEnableRenameAllChange = [this] (bool enabled) { renameAllButton.setEnabled (enabled); };

    // Without a notification, showing the stored value does not run onClick and write it back.
    viewInfoButton.setToggleState (validatorComponentProperties.getViewInfo (), juce::dontSendNotification);
    viewWarningButton.setToggleState (validatorComponentProperties.getViewWarning (), juce::dontSendNotification);
    viewErrorButton.setToggleState (validatorComponentProperties.getViewError (), juce::dontSendNotification);

    convertAllButton.setEnabled (validatorComponentProperties.getEnableConvertAll ());
    locateAllButton.setEnabled (validatorComponentProperties.getEnableLocateAll ());
    renameAllButton.setEnabled (validatorComponentProperties.getEnableRenameAll ());
}

void ValidatorToolWindow::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel ().findColour (juce::TextEditor::backgroundColourId).brighter (0.5f));
}

void ValidatorToolWindow::resized ()
{
    auto area = getLocalBounds ().reduced (gap, 3);
    // At most the remaining width is taken, so a narrow bar shrinks the buttons placed last,
    // starting with "Rename All", down to nothing.
    const auto removeGap = [&area] { area.removeFromRight (juce::jmin (gap, area.getWidth ())); };

    // Placing from the right makes the screen order the reverse of the loops: Rename, Convert,
    // Locate, I, W, E. In a bar of 400 by 30 the area runs from x 5 to 395 and is 24 high, so "E"
    // is a square at 371, "W" at 342, "I" at 313, and "Locate All" spans 238 to 308.
    for (auto* button : { &viewErrorButton, &viewWarningButton, &viewInfoButton })
    {
        button->setBounds (area.removeFromRight (juce::jmin (area.getHeight (), area.getWidth ())));
        removeGap ();
    }
    for (auto* button : { &locateAllButton, &convertAllButton, &renameAllButton })
    {
        button->setBounds (area.removeFromRight (juce::jmin (fixButtonWidth, area.getWidth ())));
        removeGap ();
    }
}
