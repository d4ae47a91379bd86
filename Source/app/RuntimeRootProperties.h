#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>

// The window and application events of "RuntimeRoot", each a trigger: a boolean property whose
// flip tells the other listening wrappers that the event happened. (name, property)
#define VELTRANE_RUNTIME_ROOT_TRIGGERS(X)                  \
    X (AppSuspended, "appSuspended")                       \
    X (AppResumed, "appResumed")                           \
    X (MinimisedButtonPressed, "minimisedButtonPressed")   \
    X (MaximiseButtonPressed, "maximiseButtonPressed")     \
    X (SystemRequestedQuit, "systemRequestedQuit")         \
    X (WindowMoved, "windowMoved")

// "RuntimeRoot" under "Root": the unsaved, process-wide state of the running application (its
// version and preferences folder, the layout, the quit protocol's states and the window events)
// and the parent of the services' runtime trees.
class RuntimeRootProperties : public ValueTreeWrapper<RuntimeRootProperties>
{
public:
    enum class QuitState : int
    {
        idle = 0,   // no quit agreed
        now = 1     // the application quits at its next timer tick
    };

    // A private tree filled with the defaults, re-pointed at the real one with wrap().
    RuntimeRootProperties ();
    RuntimeRootProperties (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);

    // Every setter and trigger leaves this wrapper out of the change notification.
    juce::String getAppDataPath () const;
    void setAppDataPath (const juce::String& path);
    juce::String getAppVersion () const;
    void setAppVersion (const juce::String& version);
    juce::String getLayout () const;
    void setLayout (const juce::String& layout);
    QuitState getQuitState () const;
    void setQuitState (QuitState quitState);
    QuitState getPreferredQuitState () const;
    void setPreferredQuitState (QuitState quitState);

#define VELTRANE_DECLARE_TRIGGER(name, text) \
    void trigger##name () { toggleValue (name##PropertyId); }
    VELTRANE_RUNTIME_ROOT_TRIGGERS (VELTRANE_DECLARE_TRIGGER)
#undef VELTRANE_DECLARE_TRIGGER

    std::function<void (const juce::String& layout)> onLayoutChange;
    std::function<void (QuitState quitState)> onQuitStateChange;
#define VELTRANE_DECLARE_TRIGGER_CALLBACK(name, text) std::function<void ()> on##name##Change;
    VELTRANE_RUNTIME_ROOT_TRIGGERS (VELTRANE_DECLARE_TRIGGER_CALLBACK)
#undef VELTRANE_DECLARE_TRIGGER_CALLBACK

    static void initValueTree (juce::ValueTree& tree);

    static inline const juce::Identifier RuntimeRootTypeId { "RuntimeRoot" };
    static inline const juce::Identifier AppDataPathPropertyId { "appDataPath" };
    static inline const juce::Identifier AppVersionPropertyId { "appVersion" };
    static inline const juce::Identifier LayoutPropertyId { "layout" };
    static inline const juce::Identifier QuitStatePropertyId { "quitState" };
    static inline const juce::Identifier PreferredQuitStatePropertyId { "preferredQuitState" };
#define VELTRANE_DECLARE_TRIGGER_ID(name, text) static inline const juce::Identifier name##PropertyId { text };
    VELTRANE_RUNTIME_ROOT_TRIGGERS (VELTRANE_DECLARE_TRIGGER_ID)
#undef VELTRANE_DECLARE_TRIGGER_ID

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
