/*
 * Reads and writes the process-wide properties of the wrapped tree and passes changes made through
 * other wrappers to callbacks. The triggers come from one macro list, which is expanded here to
 * create their properties and to dispatch their changes. Layout and quit state have callbacks that
 * receive the new value.
 */
#include "RuntimeRootProperties.h"

#include "utility/PropertyTableMacros.h"

RuntimeRootProperties::RuntimeRootProperties ()
    : ValueTreeWrapper (RuntimeRootTypeId)
{
}

RuntimeRootProperties::RuntimeRootProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (RuntimeRootTypeId, tree, wrapMode, changeCallbacks)
{
}

juce::String RuntimeRootProperties::getAppDataPath () const { return getValue<juce::String> (AppDataPathPropertyId); }
void RuntimeRootProperties::setAppDataPath (const juce::String& path) { setValue (path, AppDataPathPropertyId, false); }
juce::String RuntimeRootProperties::getAppVersion () const { return getValue<juce::String> (AppVersionPropertyId); }
void RuntimeRootProperties::setAppVersion (const juce::String& version) { setValue (version, AppVersionPropertyId, false); }
juce::String RuntimeRootProperties::getLayout () const { return getValue<juce::String> (LayoutPropertyId); }
void RuntimeRootProperties::setLayout (const juce::String& layout) { setValue (layout, LayoutPropertyId, false); }

RuntimeRootProperties::QuitState RuntimeRootProperties::getQuitState () const
{
    // The state is stored as the enum's number, idle as 0 and now as 1, so these numbers must stay
    // in step with the enum.
    return static_cast<QuitState> (getValue<int> (QuitStatePropertyId));
}

void RuntimeRootProperties::setQuitState (QuitState quitState)
{
    setValue (static_cast<int> (quitState), QuitStatePropertyId, false);
}

RuntimeRootProperties::QuitState RuntimeRootProperties::getPreferredQuitState () const
{
    return static_cast<QuitState> (getValue<int> (PreferredQuitStatePropertyId));
}

// No callback here reports this property. QuitProtocol::requestQuit reads it right after firing
// systemRequestedQuit, so a listener that wants to hold the quit must set it to idle before its
// callback returns.
void RuntimeRootProperties::setPreferredQuitState (QuitState quitState)
{
    setValue (static_cast<int> (quitState), PreferredQuitStatePropertyId, false);
}

void RuntimeRootProperties::initValueTree (juce::ValueTree& tree)
{
    tree.setProperty (AppDataPathPropertyId, juce::String (), nullptr);
    tree.setProperty (AppVersionPropertyId, "0.0.0", nullptr);
    tree.setProperty (LayoutPropertyId, "unknown", nullptr);
    // Starting at idle makes the later step to now a real change; setting a property to the value
    // it already has notifies nobody.
    tree.setProperty (QuitStatePropertyId, static_cast<int> (QuitState::idle), nullptr);
    // Fire each trigger once, so the property exists. "preferredQuitState" is left absent.
    VELTRANE_RUNTIME_ROOT_TRIGGERS (VELTRANE_FIRE_TRIGGER_IN_TREE)
}

void RuntimeRootProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes deeper down (the services' runtime trees) reach us too: ignore them.
    if (tree != data)
        return;

    // A trigger's value carries no meaning, only its flip does. Expanding the list here means that
    // a new row needs no extra branch.
    VELTRANE_RUNTIME_ROOT_TRIGGERS (VELTRANE_DISPATCH_TRIGGER)

    if (property == LayoutPropertyId)
    {
        if (onLayoutChange != nullptr)
            onLayoutChange (getLayout ());
    }
    else if (property == QuitStatePropertyId)
    {
        // QuitProtocol takes this callback to copy the state into the atomic value that
        // isQuitAgreed reads.
        if (onQuitStateChange != nullptr)
            onQuitStateChange (getQuitState ());
    }
}
