#include "Assimil8orEditorComponent.h"

#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetManagerProperties.h"

Assimil8orEditorComponent::Assimil8orEditorComponent ()
    : PlaceholderPane ("Preset editor")
{
}

Assimil8orEditorComponent::~Assimil8orEditorComponent () = default;

void Assimil8orEditorComponent::init (juce::ValueTree rootTree)
{
    runtimeRootProperties.wrap (rootTree, WrapMode::existingOnly, ChangeCallbacks::on);
    runtimeRootProperties.onSystemRequestedQuitChange = [this] { onSystemRequestedQuit (); };

    PresetManagerProperties presetManagerProperties (runtimeRootProperties.getValueTree (), WrapMode::existingOnly);
    editPreset = presetManagerProperties.getPresetVT (PresetManagerProperties::EditPresetName);
    uneditedPreset = presetManagerProperties.getPresetVT (PresetManagerProperties::UneditedPresetName);
}

bool Assimil8orEditorComponent::isPresetEdited () const
{
    return ! arePresetsEqual (uneditedPreset, editPreset);
}

void Assimil8orEditorComponent::overwritePresetOrCancel (std::function<void ()> continueAction, std::function<void ()> cancelAction)
{
    if (! isPresetEdited ())
    {
        continueAction ();
        return;
    }

    auto options = juce::MessageBoxOptions ()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle ("Overwriting Edited Preset")
                       .withMessage ("You have not saved a preset that you have edited.\n"
                                     "  Select Continue to lose your changes.\n"
                                     "  Select Cancel to go back and save.")
                       .withButton ("Continue (lose changes)")
                       .withButton ("Cancel");

    // The outcome always arrives through the message queue, never inside the box's own call.
    juce::AlertWindow::showAsync (options, [continueAction = std::move (continueAction), cancelAction = std::move (cancelAction)] (int result)
    {
        juce::MessageManager::callAsync ([result, continueAction, cancelAction]
        {
            if (result == 1)
                continueAction ();
            else
                cancelAction ();
        });
    });
}

void Assimil8orEditorComponent::onSystemRequestedQuit ()
{
    // Hold the application's quit until the user has agreed to lose the edits.
    runtimeRootProperties.setPreferredQuitState (RuntimeRootProperties::QuitState::idle);

    overwritePresetOrCancel ([safeThis = juce::Component::SafePointer<Assimil8orEditorComponent> (this)]
    {
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->runtimeRootProperties.setQuitState (RuntimeRootProperties::QuitState::now);
        });
    },
    [] {});
}

void Assimil8orEditorComponent::loadSampleIntoCurrentZone (juce::String)
{
}
