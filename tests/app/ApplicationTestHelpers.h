#pragma once

#include "TestHelpers.h"
#include "app/VeltraneApplication.h"

#include <cstdlib>

namespace test
{
    // Points the user's configuration folder (where the preferences folder lives) at a folder of
    // the test's own while it exists.
    class ScopedConfigHome : public ScopedEnvironmentVariable
    {
    public:
        explicit ScopedConfigHome (const juce::File& folder)
            : ScopedEnvironmentVariable ("XDG_CONFIG_HOME", folder.getFullPathName ())
        {
        }
    };

    // Settings that name 'card' as the most recently used folder.
    inline void writeSettingsNaming (const juce::File& configHome, const juce::File& card)
    {
        const auto preferences = configHome.getChildFile ("Brantlow").getChildFile ("Veltrane");
        preferences.createDirectory ();
        juce::XmlElement persistentRoot ("PersistentRoot");
        auto* files = persistentRoot.createNewChildElement ("App")->createNewChildElement ("Files");
        files->setAttribute ("mostRecentFolder", card.getFullPathName ());
        files->setAttribute ("importExportMruFolder", "");
        files->createNewChildElement ("MRUList")->setAttribute ("maxMruEntries", 1);
        persistentRoot.writeTo (preferences.getChildFile ("app.properties"));
    }

    // The first alert window on the screen, or null.
    inline juce::AlertWindow* findAlertWindow ()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows (); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return alert;
        return nullptr;
    }

    // Presses a key in an alert window as the window system delivers it: to the component that
    // has the keyboard focus (a focused button takes Return), then up its parents to the alert,
    // until one takes it. False when the focus is not in the alert: the key would go elsewhere.
    inline bool pressKeyIn (juce::AlertWindow& alert, int keyCode)
    {
        const juce::KeyPress key (keyCode);
        auto* target = juce::Component::getCurrentlyFocusedComponent ();
        if (target != &alert && (target == nullptr || ! alert.isParentOf (target)))
            return false;
        for (; target != nullptr; target = target == &alert ? nullptr : target->getParentComponent ())
            if (target->keyPressed (key))
                return true;
        return false;
    }

    // The application object run inside the test process, as the framework runs it: created,
    // initialised, and on the way out shut down and deleted. Once the application has quit, the
    // message loop of this process stays stopped, so a test runs one application at most.
    class RunningApplication
    {
    public:
        // 'beforeInitialise' may set the services' test hooks, which must be in place before
        // their threads start.
        explicit RunningApplication (const std::function<void (VeltraneApplication&)>& beforeInitialise = {})
        {
            application = std::make_unique<VeltraneApplication> ();
            if (beforeInitialise)
                beforeInitialise (*application);
            application->initialise ({});
        }

        ~RunningApplication ()
        {
            shutdown ();
            application.reset ();
        }

        void shutdown ()
        {
            if (! isShutDown)
            {
                isShutDown = true;
                application->shutdown ();
            }
        }

        // Pumps the message loop until the application has posted the framework's quit.
        bool waitForQuit (int timeoutMs = 3000)
        {
            return runMessageLoopUntil ([] { return juce::MessageManager::getInstance ()->hasStopMessageBeenSent (); }, timeoutMs);
        }

        VeltraneApplication& operator* () noexcept { return *application; }
        VeltraneApplication* operator-> () noexcept { return application.get (); }

    private:
        std::unique_ptr<VeltraneApplication> application;
        bool isShutDown = false;
    };
}
