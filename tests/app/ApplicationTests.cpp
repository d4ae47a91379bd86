/*
 * Runs the whole application object inside the test process and checks what a user would meet: the
 * preferences folder, log, window, stored settings, alert boxes and quitting. A test first points
 * the configuration home at a temporary place, may put a settings file there, and only then
 * constructs the running application, because start-up happens in that constructor. Results are
 * read from windows, from files, or from the application's own value tree through property
 * wrappers bound to it. Work that ends later is awaited by pumping the message loop until a
 * condition holds or a timeout passes. Locals are destroyed in reverse order, so the application
 * shuts down before its environment and folder go away.
 */
#include <gtest/gtest.h>

#include "ApplicationTestHelpers.h"
#include "app/AppProperties.h"
#include "app/GuiProperties.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/validator/ValidatorProperties.h"
#include "file_system/DirectoryDataProperties.h"
#include "gui/main/MainComponent.h"

namespace
{
    // Builds the path only and touches no disk, so it also serves before the folder exists and
    // below a plain file, where the folder can never be made.
    juce::File preferencesFolderIn (const juce::File& configHome)
    {
        return configHome.getChildFile ("Brantlow").getChildFile ("Veltrane");
    }

    // A settings file left by an earlier run.
    void writeSettings (const juce::File& configHome, const juce::String& persistentRootContent)
    {
        const auto preferences = preferencesFolderIn (configHome);
        // The application has not run yet when settings are planted, so the folder must be made
        // here before a file can be written into it.
        preferences.createDirectory ();
        // The content goes in as raw text and not through an XML writer, which lets a caller plant
        // settings that do not parse.
        preferences.getChildFile ("app.properties")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PersistentRoot>\r\n" + persistentRootContent
                              + "</PersistentRoot>\r\n");
    }
}

TEST (VeltraneApplication, FirstStartCreatesThePreferencesFolderLogAndSettings)
{
    test::TempFolder configHome;
    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    const auto preferences = preferencesFolderIn (configHome.get ());

    // The configuration home must be redirected before this line, otherwise start-up would use the
    // folder of the user who runs the tests.
    test::RunningApplication app;
    EXPECT_TRUE (preferences.isDirectory ());
    EXPECT_EQ (app->getAppDirectory (), preferences);

    const auto log = preferences.getChildFile ("DebugLog");
    ASSERT_TRUE (log.existsAsFile ());
    EXPECT_TRUE (log.loadFileAsString ().contains ("Veltrane - v2.6.1 Log File"));

    auto* window = app->getMainWindow ();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName (), "Veltrane - v2.6.1");
    EXPECT_TRUE (window->isVisible ());
    // With no settings stored, the window takes the default size of GuiProperties, and the same
    // pair is expected in the file after shutdown as "1117,800".
    EXPECT_EQ (window->getWidth (), 1117);
    EXPECT_EQ (window->getHeight (), 800);

    auto runtimeRoot = app->getRootTree ().getChildWithName ("RuntimeRoot");
    EXPECT_EQ (runtimeRoot["appVersion"].toString (), "2.6.1");
    EXPECT_EQ (runtimeRoot["appDataPath"].toString (), preferences.getFullPathName ());

    // "SETTINGS" opens the audio player's settings dialog; quitting closes it
    auto* mainComponent = dynamic_cast<MainComponent*> (window->getContentComponent ());
    ASSERT_NE (mainComponent, nullptr);
    // The click is posted as a message and not carried out here, so the dialog can only appear
    // once the loop is pumped below.
    mainComponent->getBottomBar ().getSettingsButton ().triggerClick ();
    // Answers with a bool so that it serves both as the condition to wait for and, after shutdown,
    // as the check that the dialog is gone.
    auto findSettingsDialog = []
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows (); ++i)
            if (juce::TopLevelWindow::getTopLevelWindow (i)->getName () == "AUDIO SETTTINGS")
                return true;
        return false;
    };
    EXPECT_TRUE (test::runMessageLoopUntil (findSettingsDialog, 3000));

    // no guard holds a quit with nothing edited: the application quits within a few ticks
    app->systemRequestedQuit ();
    ASSERT_TRUE (app.waitForQuit ());
    // Shut down here and not in the destructor, because the checks below need the application
    // closed while its folder still exists. The destructor calls shutdown again, which then does
    // nothing.
    app.shutdown ();
    EXPECT_FALSE (findSettingsDialog ());

    // Parsing gives null for a missing or malformed file, so the assertion guards the accesses
    // that follow.
    const auto settings = juce::parseXML (preferences.getChildFile ("app.properties"));
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getTagName (), "PersistentRoot");
    auto* files = settings->getChildByName ("App") != nullptr ? settings->getChildByName ("App")->getChildByName ("Files") : nullptr;
    ASSERT_NE (files, nullptr);
    EXPECT_EQ (files->getStringAttribute ("mostRecentFolder"), preferences.getFullPathName ());
    EXPECT_NE (settings->getChildByName ("AudioSettings"), nullptr);
    auto* gui = settings->getChildByName ("GUI");
    ASSERT_NE (gui, nullptr);
    EXPECT_EQ (gui->getStringAttribute ("size"), "1117,800");
    EXPECT_EQ (gui->getStringAttribute ("paneSizes"), "140,170,480");
    // A new GUI tree starts with the position "-1,-1", so any other text here was put in place of
    // that default during the run.
    EXPECT_NE (gui->getStringAttribute ("position"), "-1,-1") << "the centred position is stored";
}

// A first start leaves the card folder at the preferences folder, where the program writes its
// log and settings: those writes are no change of the card. Left idle, the folder is scanned and
// validated once, however often the change check looks at it afterwards.
TEST (VeltraneApplication, IdleOnTheDefaultFolderScansAndValidatesOnce)
{
    test::TempFolder configHome;
    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    const auto preferences = preferencesFolderIn (configHome.get ());

    test::RunningApplication app;
    auto runtimeRoot = app->getRootTree ().getChildWithName ("RuntimeRoot");
    // Binds to the tree the application has already made. Callbacks are on because the scans are
    // counted from the status changes.
    DirectoryDataProperties directoryData (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);
    ASSERT_EQ (directoryData.getRootFolder (), preferences.getFullPathName ());
    ValidatorProperties validator (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);

    // counted through the status changes, the one already under way included
    int scansStarted = directoryData.getStatus () == DirectoryDataProperties::scanning ? 1 : 0;
    // The finished counts start at zero: an end that came before the callbacks were attached is
    // not counted, and the wait below has to see one itself.
    int scansDone = 0, validationsStarted = validator.getScanStatus () == ValidatorProperties::scanningStatus ? 1 : 0, validationsDone = 0;
    directoryData.onStatusChange = [&] (DirectoryDataProperties::ScanStatus status)
    {
        scansStarted += status == DirectoryDataProperties::scanning ? 1 : 0;
        scansDone += status == DirectoryDataProperties::done ? 1 : 0;
    };
    // The end of a validation is taken from the status returning to idle.
    validator.onScanStatusChange = [&] (juce::String status)
    {
        validationsStarted += status == ValidatorProperties::scanningStatus ? 1 : 0;
        validationsDone += status == ValidatorProperties::idleStatus ? 1 : 0;
    };

    // the scan, the validation after it, its line in the log and the settings written
    const auto log = preferences.getChildFile ("DebugLog");
    // The log and the settings file lie in the scanned folder itself. Waiting for both puts their
    // writes before the checks counted below, which must not take them for changes of the card.
    // The idle status is asked for as well, since a further validation could be running after the
    // first has ended.
    ASSERT_TRUE (test::runMessageLoopUntil ([&]
    {
        return scansDone >= 1 && validationsDone >= 1 && validator.getScanStatus () == ValidatorProperties::idleStatus
               && log.loadFileAsString ().contains ("validated") && preferences.getChildFile ("app.properties").existsAsFile ();
    }, 30000));
    const auto scansSoFar = scansStarted, validationsSoFar = validationsStarted;

    // several change checks of the folder with the log and settings written since the scan
    const auto& scanner = app->getDirectoryValueTree ();
    // The wait is relative to the checks already done: with 4 behind it, it ends at 10. Counting
    // checks and not time keeps the test meaningful on a slow machine.
    const auto checksBefore = scanner.getNumChecksDone ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return scanner.getNumChecksDone () >= checksBefore + 6; }, 30000));

    // Scans must number exactly one, while validations are only held to the number seen before the
    // checks.
    EXPECT_EQ (scansStarted, 1);
    EXPECT_EQ (scansStarted, scansSoFar);
    EXPECT_EQ (validationsStarted, validationsSoFar);
    EXPECT_EQ (scansDone, 1);

    // the card's own files still count: a new preset file is noticed and scanned
    ASSERT_TRUE (preferences.getChildFile ("prst001.yml").replaceWithText ("Preset 1 :"));
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return scansDone >= 2; }, 30000));

    app->systemRequestedQuit ();
    ASSERT_TRUE (app.waitForQuit ());
}

TEST (VeltraneApplication, SavedWindowPlaceAndLimitsAreUsed)
{
    test::TempFolder configHome;
    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    const auto preferences = preferencesFolderIn (configHome.get ());
    // The stored list allows five entries and holds three, and the recent folder is empty, so
    // start-up has something to correct in each. The GUI values differ from the defaults, which
    // shows that they were read.
    writeSettings (configHome.get (),
        "  <App><Files mostRecentFolder=\"\" importExportMruFolder=\"\"><MRUList maxMruEntries=\"5\">"
        "<MRUEntry name=\"/a/prst001.yml\"/><MRUEntry name=\"/a/prst002.yml\"/><MRUEntry name=\"/a/prst003.yml\"/>"
        "</MRUList></Files></App>\r\n"
        "  <GUI position=\"40,50\" size=\"1150,700\" paneSizes=\"150,200,300\"/>\r\n");

    test::RunningApplication app;
    auto* window = app->getMainWindow ();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds (), juce::Rectangle<int> (40, 50, 1150, 700));
    // the content's smallest size is the window's
    auto* mainComponent = dynamic_cast<MainComponent*> (window->getContentComponent ());
    ASSERT_NE (mainComponent, nullptr);
    ASSERT_NE (window->getConstrainer (), nullptr);
    EXPECT_EQ (window->getConstrainer ()->getMinimumWidth (), mainComponent->getMinimumWidth ());
    EXPECT_EQ (window->getConstrainer ()->getMinimumHeight (), mainComponent->getMinimumHeight ());
    // Asks for 300 by 200, below the limits on purpose. This call goes through the constrainer,
    // which a plain setBounds would bypass, so the size comes back raised to the minimum.
    window->setBoundsConstrained ({ 40, 50, 300, 200 });
    EXPECT_EQ (window->getWidth (), mainComponent->getMinimumWidth ());
    EXPECT_EQ (window->getHeight (), mainComponent->getMinimumHeight ());

    AppProperties appProperties;
    appProperties.wrap (app->getRootTree ().getChildWithName ("PersistentRoot"), WrapMode::existingOnly, ChangeCallbacks::off);
    // The stored limit of 5 and its three entries both end up as 1.
    EXPECT_EQ (appProperties.getMaxMruEntries (), 1);
    EXPECT_EQ (appProperties.getNumMruEntries (), 1);
    EXPECT_EQ (appProperties.getMostRecentFolder (), preferences.getFullPathName ()) << "an empty folder becomes the preferences folder";

    GuiProperties guiProperties;
    guiProperties.wrap (app->getRootTree ().getChildWithName ("PersistentRoot"), WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (guiProperties.getPaneSizes (), std::make_tuple (150, 200, 300));
}

TEST (VeltraneApplication, WindowSavedOffEveryScreenComesBack)
{
    test::TempFolder configHome;
    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    // Both values are unusable: the position lies far outside a normal desktop and the size is
    // empty.
    writeSettings (configHome.get (), "<GUI position=\"20000,-9000\" size=\"0,0\"/>");

    test::RunningApplication app;
    auto* window = app->getMainWindow ();
    ASSERT_NE (window, nullptr);
    const auto* display = juce::Desktop::getInstance ().getDisplays ().getPrimaryDisplay ();
    ASSERT_NE (display, nullptr);
    // Some overlap with the usable area of the primary display is enough; the window need not lie
    // wholly inside it.
    EXPECT_TRUE (display->userArea.intersects (window->getBounds ())) << window->getBounds ().toString ();
    EXPECT_GE (window->getWidth (), 600);
    EXPECT_GE (window->getHeight (), 400);
}

TEST (VeltraneApplication, PreferencesFolderThatCannotBeCreatedShowsStartupError)
{
    test::TempFolder temp;
    const auto notAFolder = temp / "config";
    // A plain file in the place of the configuration home makes creating a folder below it fail
    // whatever rights the test runs with.
    notAFolder.replaceWithText ("a file where the configuration folder should be");
    test::ScopedConfigHome scopedConfigHome (notAFolder);
    test::RunningApplication app;

    // start-up went on
    EXPECT_NE (app->getMainWindow (), nullptr);

    // The loop has not been pumped since start-up, so the box must already be there when
    // initialise returns.
    auto* alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName (), "Application Startup Error");
    // the box's description is its title, ". " and its message
    EXPECT_EQ (alert->getDescription (), "Application Startup Error. Unable to create Veltrane preferences directory, '"
                                             + preferencesFolderIn (notAFolder).getFullPathName () + "'");
    EXPECT_FALSE (juce::MessageManager::getInstance ()->hasStopMessageBeenSent ());

    // closing the box quits
    alert->exitModalState (0);
    EXPECT_TRUE (app.waitForQuit ());
}

TEST (VeltraneApplication, ADamagedSettingsFileIsToldInTheWindow)
{
    test::TempFolder configHome;
    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    const auto settingsFile = preferencesFolderIn (configHome.get ()).getChildFile ("app.properties");
    // The text stops inside an attribute value. The closing root tag added by writeSettings then
    // falls within the open quotes, and the file cannot be parsed.
    writeSettings (configHome.get (), "  <App><Files mostRecentFolder=\"/media/card");
    test::RunningApplication app;
    EXPECT_NE (app->getMainWindow (), nullptr);

    auto* alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName (), "Settings Not Read");
    const auto description = alert->getDescription ();
    EXPECT_TRUE (description.contains ("\"" + settingsFile.getFullPathName () + "\" is damaged")) << description;
    // The name of the kept file is the full settings name with ".bad" added, so app.properties
    // becomes app.properties.bad.
    EXPECT_TRUE (description.contains ("kept as \"" + settingsFile.getFullPathName () + ".bad\"")) << description;
    alert->exitModalState (0);
    // No quit is asked for in this test; the destructor of app shuts the application down.
    EXPECT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () == nullptr; }));
}

TEST (VeltraneApplication, QuitWithAnEditedPresetAsksFirst)
{
    test::TempFolder configHome;
    test::ScopedConfigHome scopedConfigHome (configHome.get ());
    test::RunningApplication app;

    const auto runtimeRoot = app->getRootTree ().getChildWithName (RuntimeRootProperties::RuntimeRootTypeId);
    // the first scan and the preset list's first load settle before the edit
    DirectoryDataProperties directoryData (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    // Reads the current status and not a change of it, so a scan that ended earlier counts too and
    // no callbacks are needed.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return directoryData.getStatus () == DirectoryDataProperties::ScanStatus::done; }, 10000));
    AppProperties appProperties;
    appProperties.wrap (app->getRootTree ().getChildWithName ("PersistentRoot"), WrapMode::existingOnly, ChangeCallbacks::off);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! appProperties.getMruList ().isEmpty (); }, 10000)) << "the first load has landed";

    PresetManagerProperties presetManager (runtimeRoot, WrapMode::existingOnly);
    PresetProperties edit;
    // The wrapper shares the tree that the preset manager holds for editing, so setName edits the
    // application's own data.
    edit.wrap (presetManager.getPresetVT (PresetManagerProperties::EditPresetName), WrapMode::existingOnly, ChangeCallbacks::off);
    edit.setName ("Edited");

    // the close button: the editor asks, "Cancel" keeps the program running
    app->getMainWindow ()->closeButtonPressed ();
    auto* alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName (), "Overwriting Edited Preset");
    // The button click is posted, so the box stays up until the loop has run.
    alert->triggerButtonClick ("Cancel");
    ASSERT_TRUE (test::runMessageLoopUntil ([] { return test::findAlertWindow () == nullptr; }, 2000));
    // the box posts its answer on, and "Continue" would post once more to agree; the quit
    // timer only quits on an agreed quit, which is checked here
    ASSERT_TRUE (test::runNestedPostedCalls (2));
    // A missing stop message alone could just mean that the timer has not ticked yet, so the
    // agreement and the stored quit state are checked as well.
    EXPECT_FALSE (juce::MessageManager::getInstance ()->hasStopMessageBeenSent ());
    EXPECT_FALSE (app->getQuitProtocol ().isQuitAgreed ());
    EXPECT_EQ (runtimeRoot[RuntimeRootProperties::PreferredQuitStatePropertyId], juce::var (0));

    // asked again, "Continue (lose changes)" quits without saving the preset
    app->systemRequestedQuit ();
    alert = test::findAlertWindow ();
    ASSERT_NE (alert, nullptr);
    alert->triggerButtonClick ("Continue (lose changes)");
    EXPECT_TRUE (app.waitForQuit ());
}
