#pragma once

#include <optional>

#include "app/AppProperties.h"
#include "app/GuiControlProperties.h"
#include "app/GuiProperties.h"
#include "app/PersistentRootProperties.h"
#include "app/QuitProtocol.h"
#include "app/RootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/ValueTreeFile.h"
#include "assimil8or/preset/EditManager.h"
#include "assimil8or/validator/Assimil8orValidator.h"
#include "assimil8or/preset/PresetProperties.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "audio/SampleManager.h"
#include "file_system/DirectoryDataProperties.h"
#include "file_system/DirectoryValueTree.h"
#include "gui/widgets/FontPreloadingLookAndFeel.h"
#include "utility/LambdaThread.h"
#include "utility/ValueTreeMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The one application object. It owns every long-lived service and property tree, brings them
// up in a fixed order, turns an agreed quit request into the framework's quit with a 125 ms
// timer, and takes everything down again once the message loop has ended.
class VeltraneApplication : public juce::JUCEApplication,
                            private juce::Timer
{
public:
    VeltraneApplication ();
    ~VeltraneApplication () override;

    const juce::String getApplicationName () override { return VELTRANE_APP_NAME; }
    const juce::String getApplicationVersion () override { return VELTRANE_APP_VERSION; }
    bool moreThanOneInstanceAllowed () override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown () override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit () override;
    void suspended () override;
    void resumed () override;

    static constexpr const char* companyFolderName = "Brantlow";
    static constexpr const char* settingsFileName = "app.properties";
    static constexpr const char* debugLogFileName = "DebugLog";
    static constexpr int quitPollPeriodMs = 125;

    // The user's application-data folder: on Linux $XDG_CONFIG_HOME when set, else ~/.config.
    static juce::File getUserApplicationDataFolder ();
    // The preferences folder: "Brantlow/<application name>" in the user's application-data folder.
    static juce::File getPreferencesFolder (const juce::String& applicationName);

    // Wildcard patterns of the names of the files the program writes into its preferences folder:
    // the debug log and the settings file, their temporary files and the settings kept aside.
    static juce::StringArray getOwnFilePatterns ();

    // For tests and tools that drive the running application.
    juce::ValueTree getRootTree () const { return rootProperties.getValueTree (); }
    const juce::File& getAppDirectory () const noexcept { return appDirectory; }
    juce::DocumentWindow* getMainWindow () const noexcept { return mainWindow.get (); }
    const QuitProtocol& getQuitProtocol () const noexcept { return quitProtocol; }
    const DirectoryValueTree& getDirectoryValueTree () const noexcept { return directoryValueTree; }
    // For tests: the services whose test hooks must be set before initialise.
    DirectoryValueTree& getDirectoryValueTree () noexcept { return directoryValueTree; }
    Assimil8orValidator& getValidator () noexcept { return assimil8orValidator; }

    class MainWindow : public juce::DocumentWindow
    {
    public:
        MainWindow (const juce::String& name, juce::ValueTree rootTree);
        ~MainWindow () override;

        void resized () override;
        void moved () override;
        void closeButtonPressed () override;

        // How long after opening a move of the window by the window system is still taken for its
        // framing of the window, which is undone once, rather than for a move by the user.
        static constexpr int placementSettleMs = 10000;

    private:
        void keepWantedPosition ();
        // The framework gives the window system the limits less the frame round the content, so
        // once the frame is known the limits are the content's smallest size plus the frame.
        void fitResizeLimitsToFrame ();

        GuiProperties guiProperties;
        // The content's position the window opened at, while the window system may still frame
        // it there; and the position last asked for to undo that.
        std::optional<juce::Point<int>> wantedPosition;
        std::optional<juce::Point<int>> requestedPosition;
        juce::Point<int> minimumContentSize;
        bool resizeLimitsFitFrame = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    void initAppDirectory ();
    void initLogging ();
    void initPropertyRoots ();
    void initPresetManager ();
    void initSystemServices ();
    void initDirectoryValueTree ();
    void initUi ();
    // Builds the program-wide parameter presets and tooltips, which start-up and the editors
    // read, on a thread of its own while start-up reads its files.
    void startBuildingSharedData ();
    // Makes the program's look the default one; before any window.
    void useLookAndFeel ();
    // Waits until the running application's typefaces have loaded; before any text is measured.
    static void waitForTypefaces ();
    void timerCallback () override;

    juce::File appDirectory;
    RootProperties rootProperties;
    ValueTreeFile persistentRootPropertiesFile;
    PersistentRootProperties persistentRootProperties;
    AppProperties appProperties;
    GuiControlProperties guiControlProperties;
    GuiProperties guiProperties;
    RuntimeRootProperties runtimeRootProperties;
    SampleManager sampleManager;
    Assimil8orValidator assimil8orValidator;
    PresetProperties presetProperties;   // its tree becomes the "edit" preset
    DirectoryValueTree directoryValueTree;
    DirectoryDataProperties directoryDataProperties;
    std::unique_ptr<juce::FileLogger> fileLogger;
    QuitProtocol quitProtocol;
    FontPreloadingLookAndFeel lookAndFeel;   // outlives every window
    LambdaThread sharedDataBuilder { "SharedDataBuilder", 5000 };
    bool lookAndFeelInUse = false;
    std::unique_ptr<MainWindow> mainWindow;
    AudioPlayer audioPlayer;
    AudioManager audioManager;
    EditManager editManager;
    ValueTreeMonitor rootMonitor, persistentRootMonitor, runtimeRootMonitor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltraneApplication)
};
