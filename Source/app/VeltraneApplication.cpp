#include "VeltraneApplication.h"

#include "app/LogFileHeader.h"
#include "app/StartupProbe.h"
#include "app/SystemServices.h"
#include "app/ThreadedLogger.h"
#include "app/WindowPlacement.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/ParameterToolTipData.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "gui/main/MainComponent.h"

#include <cstdlib>
#include <utility>

VeltraneApplication::VeltraneApplication () = default;

VeltraneApplication::~VeltraneApplication () = default;

juce::File VeltraneApplication::getUserApplicationDataFolder ()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework reads only ~/.config/user-dirs.dirs; the desktop's rule is that a set,
    // absolute XDG_CONFIG_HOME names the user's configuration folder.
    if (const auto* configHome = std::getenv ("XDG_CONFIG_HOME"))
        if (const auto path = juce::String::fromUTF8 (configHome); juce::File::isAbsolutePath (path))
            return juce::File (path);
   #endif
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File VeltraneApplication::getPreferencesFolder (const juce::String& applicationName)
{
    return getUserApplicationDataFolder ().getChildFile (companyFolderName).getChildFile (applicationName);
}

void VeltraneApplication::initialise (const juce::String&)
{
    // The typefaces, the parameter presets and the tooltips are made beside the start-up steps,
    // on threads of their own, until a step needs them.
    lookAndFeel.startLoading ();
    startBuildingSharedData ();

    initAppDirectory ();
    initLogging ();
    initPropertyRoots ();
    initPresetManager ();
    initSystemServices ();
    initDirectoryValueTree ();
    // The device is opened once the window is up: scanning the system's devices can take long.
    audioPlayer.init (rootProperties.getValueTree (), AudioPlayer::AudioDevice::openWhenStarted);
    initUi ();
    startTimer (quitPollPeriodMs);
}

void VeltraneApplication::initAppDirectory ()
{
    appDirectory = getPreferencesFolder (getApplicationName ());

    if (appDirectory.isDirectory () || appDirectory.createDirectory ().wasOk ())
        return;

    // Start-up goes on (the window and the services still come up); closing the box quits.
    useLookAndFeel ();
    waitForTypefaces ();
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Application Startup Error",
                                            "Unable to create " + getApplicationName () + " preferences directory, '"
                                                + appDirectory.getFullPathName () + "'",
                                            {}, nullptr,
                                            juce::ModalCallbackFunction::create ([] (int) { juce::JUCEApplication::quit (); }));
}

void VeltraneApplication::initLogging ()
{
    fileLogger = std::make_unique<juce::FileLogger> (appDirectory.getChildFile (debugLogFileName),
                                                     getLogFileHeader (getApplicationName (), getApplicationVersion ()));
    ThreadedLogger::getInstance ().setCurrentLogger (fileLogger.get ());
    juce::SystemStats::setApplicationCrashHandler (logCrashStackTrace);
}

void VeltraneApplication::initPropertyRoots ()
{
    persistentRootProperties.wrap (rootProperties.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
    persistentRootPropertiesFile.init (persistentRootProperties.getValueTree (), appDirectory.getChildFile (settingsFileName));

    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);
    appProperties.setMaxMruEntries (1);

    runtimeRootProperties.wrap (rootProperties.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);
    runtimeRootProperties.setAppVersion (getApplicationVersion ());
    runtimeRootProperties.setAppDataPath (appDirectory.getFullPathName ());
    quitProtocol.attach (runtimeRootProperties);

    if (appProperties.getMostRecentFolder ().isEmpty ())
        appProperties.setMostRecentFolder (appDirectory.getFullPathName ());
}

void VeltraneApplication::initPresetManager ()
{
    PresetManagerProperties presetManagerProperties (runtimeRootProperties.getValueTree (), WrapMode::createIfMissing);
    const auto defaultPreset = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ()
                                   .getParameterPresetVT (ParameterPresetListProperties::DefaultParameterPresetType);
    PresetProperties::copyTreeProperties (defaultPreset, presetProperties.getValueTree ());
    presetManagerProperties.addPreset (PresetManagerProperties::EditPresetName, presetProperties.getValueTree ());
    presetManagerProperties.addPreset (PresetManagerProperties::UneditedPresetName, presetProperties.getValueTree ().createCopy ());
}

void VeltraneApplication::initSystemServices ()
{
    SystemServices systemServices (runtimeRootProperties.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
    systemServices.setAudioManager (&audioManager);

    // The edit manager binds to the sample cache's "SampleManager" tree, creating it when the
    // cache has not yet, so it follows the cache's samples whichever starts first.
    PresetManagerProperties presetManagerProperties (runtimeRootProperties.getValueTree (), WrapMode::existingOnly);
    editManager.init (rootProperties.getValueTree (), presetManagerProperties.getPresetVT (PresetManagerProperties::EditPresetName));
    systemServices.setEditManager (&editManager);
}

juce::StringArray VeltraneApplication::getOwnFilePatterns ()
{
    const juce::String settingsName (settingsFileName);
    juce::StringArray patterns;
    for (const auto& name : { juce::String (debugLogFileName), settingsName })
    {
        patterns.add (name);
        // the temporary files that a write goes through, plain or hidden
        const auto hasExtension = name.containsChar ('.');
        const auto stem = hasExtension ? name.upToLastOccurrenceOf (".", false, false) : name;
        const auto extension = hasExtension ? name.fromLastOccurrenceOf (".", true, false) : juce::String ();
        patterns.add (stem + "_temp*" + extension);
        patterns.add ("." + stem + "_temp*" + extension);
    }
    // unreadable settings files kept aside
    patterns.add (settingsName + "*.bad");
    return patterns;
}

void VeltraneApplication::initDirectoryValueTree ()
{
    // The preferences folder is the card folder of a first start: the log and settings written
    // there must not look like a changed card, or each log line would bring a new scan and a new
    // validation, which logs a line again.
    directoryValueTree.setOwnFiles (appDirectory, getOwnFilePatterns ());
    directoryValueTree.init (runtimeRootProperties.getValueTree ());
    directoryDataProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    sampleManager.init (rootProperties.getValueTree ());

    // Every change of the most recent folder re-roots the scan and rescans.
    appProperties.onMostRecentFolderChange = [this] (const juce::String& folder)
    {
        directoryDataProperties.setRootFolder (folder);
        directoryDataProperties.triggerStartScan ();
    };
    directoryDataProperties.setRootFolder (appProperties.getMostRecentFolder ());
    directoryDataProperties.triggerStartScan ();

    assimil8orValidator.init (rootProperties.getValueTree ());
}

void VeltraneApplication::startBuildingSharedData ()
{
    // Both are built once, under a lock, by whichever thread asks first; the other waits.
    sharedDataBuilder.onThreadLoop = []
    {
        ParameterPresetsSingleton::getInstance ();
        ParameterToolTipData::getEmbeddedToolTips ();
        return false;
    };
    sharedDataBuilder.startThread ();
}

void VeltraneApplication::useLookAndFeel ()
{
    if (! lookAndFeelInUse)
    {
        lookAndFeelInUse = true;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }
}

void VeltraneApplication::waitForTypefaces ()
{
    if (auto* application = dynamic_cast<VeltraneApplication*> (juce::JUCEApplicationBase::getInstance ()))
        application->lookAndFeel.waitUntilLoaded ();
}

void VeltraneApplication::initUi ()
{
    useLookAndFeel ();
    // a start-up report tells which fonts the window was drawn with
    StartupProbe::setDetails ([this] { return lookAndFeel.describeTypefaces (); });
    guiControlProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
    guiProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
    mainWindow = std::make_unique<MainWindow> (getApplicationName () + " - v" + getApplicationVersion (), rootProperties.getValueTree ());

    if (const auto& readFailure = persistentRootPropertiesFile.getReadFailure (); readFailure.isNotEmpty ())
        juce::AlertWindow::showAsync (juce::MessageBoxOptions ()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle ("Settings Not Read")
                                          .withMessage (readFailure)
                                          .withButton ("OK"),
                                      nullptr);
}

void VeltraneApplication::shutdown ()
{
    stopTimer ();
    StartupProbe::setDetails ({});

    // Every background pass ends first, while the window, the trees and the services it reads
    // are all still there; members are destroyed only after this, in reverse order.
    directoryValueTree.stop ();
    assimil8orValidator.stop ();

    audioPlayer.shutdownAudio ();

    persistentRootPropertiesFile.save ();
    mainWindow.reset ();
    if (std::exchange (lookAndFeelInUse, false))
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    ThreadedLogger::getInstance ().setCurrentLogger (nullptr);
}

void VeltraneApplication::systemRequestedQuit ()
{
    quitProtocol.requestQuit ();
}

void VeltraneApplication::suspended ()
{
    runtimeRootProperties.triggerAppSuspended ();
}

void VeltraneApplication::resumed ()
{
    runtimeRootProperties.triggerAppResumed ();
}

void VeltraneApplication::timerCallback ()
{
    if (quitProtocol.isQuitAgreed ())
        quit ();
}

//==============================================================================
VeltraneApplication::MainWindow::MainWindow (const juce::String& name, juce::ValueTree rootTree)
    : juce::DocumentWindow (name,
                            juce::Desktop::getInstance ().getDefaultLookAndFeel ().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons,
                            false)
{
    // Kept off the desktop until it is complete: each change of the title bar, the resizing or
    // the look and feel of a window on the desktop makes a new native window.
    setUsingNativeTitleBar (true);
    // the content is the first to measure text
    waitForTypefaces ();
    auto* mainComponent = new MainComponent (rootTree);
    const juce::Point<int> minimumSize (mainComponent->getMinimumWidth (), mainComponent->getMinimumHeight ());
    minimumContentSize = minimumSize;
    setContentOwned (mainComponent, true);
    setResizable (true, true);
    setResizeLimits (minimumSize.x, minimumSize.y, 32768, 32768);

    // Re-pointed only now: the moves and resizes that setting the content caused went into the
    // private tree and did not overwrite the saved position and size.
    PersistentRootProperties persistentRootProperties (rootTree);
    guiProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);

    const auto [w, h] = guiProperties.getSize ();
    const auto [x, y] = guiProperties.getPosition ();
    const auto placement = WindowPlacement::placeOnDesktop (x, y, w, h, minimumSize);
    if (placement.centred)
        centreWithSize (placement.bounds.getWidth (), placement.bounds.getHeight ());
    else
        setBounds (placement.bounds);

    // The window system may frame the window round the place asked for rather than inside it;
    // until it has, the content is kept where it was saved (or centred).
    wantedPosition = getPosition ();
    juce::Timer::callAfterDelay (placementSettleMs, [window = juce::Component::SafePointer<MainWindow> (this)]
    {
        if (window != nullptr)
            window->wantedPosition.reset ();
    });

    addToDesktop ();
    setVisible (true);

    // Painted at once: left to the framework, the first paint waits for its next repaint tick,
    // some 15 ms on Linux. The window system asks for any part it could not show yet again.
    repaint ();
    if (auto* peer = getPeer ())
        peer->performAnyPendingRepaintsNow ();
}

VeltraneApplication::MainWindow::~MainWindow () = default;

void VeltraneApplication::MainWindow::resized ()
{
    guiProperties.setSize (getWidth (), getHeight ());
    juce::DocumentWindow::resized ();
    fitResizeLimitsToFrame ();
}

void VeltraneApplication::MainWindow::fitResizeLimitsToFrame ()
{
    auto* peer = getPeer ();
    if (resizeLimitsFitFrame || peer == nullptr)
        return;
    const auto frame = peer->getFrameSizeIfPresent ();
    if (! frame || frame->isEmpty ())
        return;
    resizeLimitsFitFrame = true;
    setResizeLimits (minimumContentSize.x + frame->getLeftAndRight (), minimumContentSize.y + frame->getTopAndBottom (), 32768, 32768);
}

void VeltraneApplication::MainWindow::moved ()
{
    guiProperties.setPosition (getX (), getY ());
    juce::DocumentWindow::moved ();
    keepWantedPosition ();
    fitResizeLimitsToFrame ();
}

void VeltraneApplication::MainWindow::keepWantedPosition ()
{
    auto* peer = getPeer ();
    if (! wantedPosition.has_value () || peer == nullptr)
        return;

    const auto landed = getPosition ();
    // where it was asked to be, or the framework's own echo of the request not yet answered
    if (landed == *wantedPosition || landed == requestedPosition)
        return;

    // undone once: a move after that is the window system's own choice, or the user's
    if (requestedPosition.has_value ())
    {
        wantedPosition.reset ();
        return;
    }

    std::optional<juce::BorderSize<int>> frame;
    if (const auto frameSize = peer->getFrameSizeIfPresent ())
        frame = *frameSize;
    // (a move that is not the framing leaves it to come, until the placement has settled)
    requestedPosition = WindowPlacement::correctionFor (*wantedPosition, landed, frame);
    if (requestedPosition.has_value ())
        setTopLeftPosition (*requestedPosition);
}

void VeltraneApplication::MainWindow::closeButtonPressed ()
{
    juce::JUCEApplication::getInstance ()->systemRequestedQuit ();
}
