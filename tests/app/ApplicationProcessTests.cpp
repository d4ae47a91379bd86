// Runs the built Veltrane program itself, with its configuration folder in a temporary folder:
// a first start, a quit, and a restart.
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "gui/widgets/SystemTypefaceFiles.h"

#include <juce_graphics/juce_graphics.h>

#if JUCE_LINUX

#include <csignal>
#include <optional>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    class ProgramProcess
    {
    public:
        // 'extraEnvironment' holds "NAME=value" entries set besides XDG_CONFIG_HOME, in place of
        // the inherited ones of the same names.
        // 'passedDescriptor', when not -1, is open in the program as descriptor 3.
        ProgramProcess (const juce::File& program, const juce::File& configHome, const juce::StringArray& extraEnvironment = {},
                        const juce::StringArray& arguments = {}, int passedDescriptor = -1)
        {
            const auto isReplaced = [&extraEnvironment] (const juce::String& entry)
            {
                for (const auto& extra : extraEnvironment)
                    if (entry.startsWith (extra.upToFirstOccurrenceOf ("=", true, false)))
                        return true;
                return entry.startsWith ("XDG_CONFIG_HOME=") || entry.startsWith ("VELTRANE_STARTUP_PROBE=");
            };
            juce::StringArray environment;
            for (auto** entry = environ; *entry != nullptr; ++entry)
                if (const juce::String text (*entry); ! isReplaced (text))
                    environment.add (text);
            environment.add ("XDG_CONFIG_HOME=" + configHome.getFullPathName ());
            environment.addArray (extraEnvironment);

            std::vector<char*> envp;
            for (auto& e : environment)
                envp.push_back (const_cast<char*> (e.toRawUTF8 ()));
            envp.push_back (nullptr);

            const auto path = program.getFullPathName ();
            std::vector<char*> argv { const_cast<char*> (path.toRawUTF8 ()) };
            for (auto& argument : arguments)
                argv.push_back (const_cast<char*> (argument.toRawUTF8 ()));
            argv.push_back (nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            if (passedDescriptor != -1)
                posix_spawn_file_actions_adddup2 (&actions, passedDescriptor, 3);
            if (posix_spawn (&pid, path.toRawUTF8 (), &actions, nullptr, argv.data (), envp.data ()) != 0)
                pid = -1;
            posix_spawn_file_actions_destroy (&actions);
        }

        ~ProgramProcess ()
        {
            if (pid > 0 && ! exited)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }

        bool isRunning () { return pid > 0 && ! poll (); }

        // Waits for the program to end by itself; returns its exit code, or -1 when it did not end in time.
        int waitForExit (int timeoutMs)
        {
            const auto end = juce::Time::getMillisecondCounter () + (juce::uint32) timeoutMs;
            while (! poll ())
            {
                if (juce::Time::getMillisecondCounter () > end)
                    return -1;
                juce::Thread::sleep (20);
            }
            return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }

        // Ctrl-C: the framework ends the message loop and the program shuts down as on a quit.
        // Returns the exit code, or -1 when the program did not end by itself in time.
        int interruptAndWait (int timeoutMs)
        {
            ::kill (pid, SIGINT);
            return waitForExit (timeoutMs);
        }

    private:
        bool poll ()
        {
            if (! exited && ::waitpid (pid, &status, WNOHANG) == pid)
                exited = true;
            return exited;
        }

        pid_t pid = -1;
        int status = 0;
        bool exited = false;
    };

    bool waitFor (const std::function<bool ()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter () + (juce::uint32) timeoutMs;
        while (! condition ())
        {
            if (juce::Time::getMillisecondCounter () > end)
                return condition ();
            juce::Thread::sleep (20);
        }
        return true;
    }

    constexpr int startTimeoutMs = 60000;   // sanitizer builds start slowly
}

TEST (VeltraneProgram, StartQuitRestart)
{
    const juce::File program (VELTRANE_APP_BINARY);
    ASSERT_TRUE (program.existsAsFile ()) << program.getFullPathName ();

    test::TempFolder configHome;
    const auto preferences = configHome.get ().getChildFile ("Brantlow").getChildFile ("Veltrane");
    const auto settingsFile = preferences.getChildFile ("app.properties");
    const auto logFile = preferences.getChildFile ("DebugLog");

    // First start: the preferences folder, the log and, once the window has settled, the settings.
    {
        ProgramProcess process (program, configHome.get ());
        ASSERT_TRUE (waitFor ([&] { return settingsFile.existsAsFile () || ! process.isRunning (); }, startTimeoutMs));
        ASSERT_TRUE (process.isRunning ());
        EXPECT_EQ (process.interruptAndWait (startTimeoutMs), 0);
    }

    EXPECT_TRUE (preferences.isDirectory ());
    juce::StringArray logLines;
    logLines.addLines (logFile.loadFileAsString ());
    EXPECT_TRUE (logLines.contains ("Veltrane - v2.6.1 Log File")) << logFile.loadFileAsString ();

    auto settings = juce::parseXML (settingsFile);
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getTagName (), "PersistentRoot");
    auto* app = settings->getChildByName ("App");
    ASSERT_NE (app, nullptr);
    ASSERT_NE (app->getChildByName ("Files"), nullptr);
    EXPECT_EQ (app->getChildByName ("Files")->getStringAttribute ("mostRecentFolder"), preferences.getFullPathName ());
    auto* gui = settings->getChildByName ("GUI");
    ASSERT_NE (gui, nullptr);
    EXPECT_EQ (gui->getStringAttribute ("size"), "1117,800");

    // Restart with a window moved and resized by the user: it reopens where it was.
    gui->setAttribute ("position", "60,70");
    gui->setAttribute ("size", "1200,800");
    ASSERT_TRUE (settings->writeTo (settingsFile));
    const auto logSizeBefore = logFile.getSize ();
    {
        ProgramProcess process (program, configHome.get ());
        // started and settled: the first validation pass of this run has been logged
        const auto validatedThisRun = [&]
        {
            const auto text = logFile.loadFileAsString ();
            return text.length () > logSizeBefore && text.substring ((int) logSizeBefore).contains ("validated");
        };
        ASSERT_TRUE (waitFor ([&] { return validatedThisRun () || ! process.isRunning (); }, startTimeoutMs));
        ASSERT_TRUE (process.isRunning ());
        EXPECT_EQ (process.interruptAndWait (startTimeoutMs), 0);
    }

    settings = juce::parseXML (settingsFile);
    ASSERT_NE (settings, nullptr);
    gui = settings->getChildByName ("GUI");
    ASSERT_NE (gui, nullptr);
    EXPECT_EQ (gui->getStringAttribute ("position"), "60,70");
    EXPECT_EQ (gui->getStringAttribute ("size"), "1200,800");

    // Two header blocks: the log was kept and appended to.
    logLines.clear ();
    logLines.addLines (logFile.loadFileAsString ());
    int headers = 0;
    for (const auto& line : logLines)
        headers += line == "Veltrane - v2.6.1 Log File" ? 1 : 0;
    EXPECT_EQ (headers, 2);
}

namespace
{
    juce::File findProgram (const juce::String& name)
    {
        for (const auto& folder : { "/usr/bin", "/usr/local/bin", "/bin" })
            if (const auto file = juce::File (folder).getChildFile (name); file.existsAsFile ())
                return file;
        return {};
    }

    // What xwininfo reports on the display; none when it fails.
    std::optional<juce::String> runXwininfo (const juce::File& xwininfo, const juce::String& display, const juce::StringArray& arguments)
    {
        juce::ChildProcess child;
        juce::StringArray command { xwininfo.getFullPathName (), "-display", display };
        command.addArray (arguments);
        if (! child.start (command))
            return std::nullopt;
        auto output = child.readAllProcessOutput ();
        return child.getExitCode () == 0 ? std::optional<juce::String> (output) : std::nullopt;
    }

    // The content's top-left corner on the screen of the window with this title, as the window
    // system reports it; none while there is no such window or it is not shown yet (a window
    // manager shows it only once it has framed it).
    std::optional<juce::Point<int>> findWindowContentPosition (const juce::File& xwininfo, const juce::String& display,
                                                               const juce::String& title)
    {
        const auto run = [&] (const juce::StringArray& arguments) { return runXwininfo (xwininfo, display, arguments); };

        // (a framed window is no child of the root window, so it is looked for in the whole tree)
        const auto tree = run ({ "-root", "-tree" });
        if (! tree.has_value ())
            return std::nullopt;
        juce::StringArray lines;
        lines.addLines (*tree);
        for (const auto& line : lines)
        {
            if (! line.contains ("\"" + title + "\":"))
                continue;
            const auto id = line.trim ().upToFirstOccurrenceOf (" ", false, false);
            const auto window = run ({ "-id", id });
            if (! window.has_value () || ! window->contains ("IsViewable"))
                continue;
            const auto valueOf = [&window] (const char* key)
            {
                return window->fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\n", false, false).trim ();
            };
            return juce::Point<int> (valueOf ("Absolute upper-left X:").getIntValue (), valueOf ("Absolute upper-left Y:").getIntValue ());
        }
        return std::nullopt;
    }
}

// A window manager puts a frame round the window after the program placed it. Five starts in a
// row leave the window's content where it was saved, and each quit saves that place again.
// Runs on a display of its own with a window manager, where both are installed.
TEST (VeltraneProgramDesktop, StartsUnderAWindowManagerKeepTheWindowsPlace)
{
    const auto xvfb = findProgram ("Xvfb"), windowManager = findProgram ("openbox"), xwininfo = findProgram ("xwininfo");
    if (xvfb == juce::File () || windowManager == juce::File () || xwininfo == juce::File ())
        GTEST_SKIP () << "needs Xvfb, openbox and xwininfo";

    const juce::File program (VELTRANE_APP_BINARY);
    ASSERT_TRUE (program.existsAsFile ()) << program.getFullPathName ();

    // a display of its own: the server chooses a free number and tells it through a pipe
    test::TempFolder configHome;
    int displayPipe[2] = { -1, -1 };
    ASSERT_EQ (::pipe (displayPipe), 0);
    ProgramProcess server (xvfb, configHome.get (), {}, { "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp" }, displayPipe[1]);
    ::close (displayPipe[1]);
    juce::String displayNumber;
    for (char c = 0; ::read (displayPipe[0], &c, 1) == 1 && c != '\n';)
        displayNumber << juce::String::charToString (c);
    ::close (displayPipe[0]);
    ASSERT_TRUE (displayNumber.containsOnly ("0123456789") && displayNumber.isNotEmpty ()) << displayNumber;
    ASSERT_TRUE (server.isRunning ());
    const auto display = ":" + displayNumber;
    ProgramProcess manager (windowManager, configHome.get (), { "DISPLAY=" + display });
    // managing the screen: its own window is there
    ASSERT_TRUE (waitFor ([&]
    {
        const auto tree = runXwininfo (xwininfo, display, { "-root", "-tree" });
        return (tree.has_value () && tree->contains ("\"Openbox\"")) || ! manager.isRunning ();
    }, startTimeoutMs));
    ASSERT_TRUE (manager.isRunning ());

    const auto preferences = configHome.get ().getChildFile ("Brantlow").getChildFile ("Veltrane");
    const auto settingsFile = preferences.getChildFile ("app.properties");
    ASSERT_TRUE (preferences.createDirectory ());
    ASSERT_TRUE (settingsFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PersistentRoot>\r\n"
                                               "  <GUI position=\"244,236\" size=\"1117,800\" paneSizes=\"140,170,480\"/>\r\n"
                                               "</PersistentRoot>\r\n"));
    const juce::Point<int> saved (244, 236);

    for (int start = 1; start <= 5; ++start)
    {
        SCOPED_TRACE ("start " + juce::String (start).toStdString ());
        ProgramProcess process (program, configHome.get (), { "DISPLAY=" + display });
        std::optional<juce::Point<int>> position;
        const auto shown = [&]
        {
            position = findWindowContentPosition (xwininfo, display, "Veltrane - v2.6.1");
            return position.has_value () || ! process.isRunning ();
        };
        ASSERT_TRUE (waitFor (shown, startTimeoutMs));
        // framed, and put back where it was saved
        EXPECT_TRUE (waitFor ([&] { return shown () && position == saved; }, 5000)) << (position.has_value () ? position->toString () : "gone");
        ASSERT_TRUE (process.isRunning ());
        EXPECT_EQ (process.interruptAndWait (startTimeoutMs), 0);

        auto settings = juce::parseXML (settingsFile);
        ASSERT_NE (settings, nullptr);
        auto* gui = settings->getChildByName ("GUI");
        ASSERT_NE (gui, nullptr);
        EXPECT_EQ (gui->getStringAttribute ("position"), "244,236");
    }

    // (ended as on Ctrl-C, the server removes its lock file)
    EXPECT_NE (manager.interruptAndWait (startTimeoutMs), -1);
    EXPECT_NE (server.interruptAndWait (startTimeoutMs), -1);
}

// With VELTRANE_STARTUP_PROBE naming a file, the first paint of the main window appends one line
// to it and the program quits by itself; the minimal app that start-up is measured against does
// the same. scripts/measure-startup.sh depends on both.
TEST (VeltraneProgram, StartupProbeReportsTheFirstPaintAndQuits)
{
    for (const auto* path : { VELTRANE_APP_BINARY, VELTRANE_MINIMAL_APP_BINARY })
    {
        const juce::File program (path);
        SCOPED_TRACE (program.getFileName ().toStdString ());
        ASSERT_TRUE (program.existsAsFile ()) << program.getFullPathName ();

        test::TempFolder folder;
        const auto report = folder.get ().getChildFile ("report.txt");
        const auto launched = juce::Time::currentTimeMillis ();
        int exitCode = -1;
        {
            ProgramProcess process (program, folder.get (), { "VELTRANE_STARTUP_PROBE=" + report.getFullPathName () });
            exitCode = process.waitForExit (startTimeoutMs);
        }
        const auto ended = juce::Time::currentTimeMillis ();
        EXPECT_EQ (exitCode, 0);

        juce::StringArray lines;
        lines.addLines (report.loadFileAsString ().trimEnd ());
        // Veltrane adds which fonts it drew with; the empty window of the minimal app draws no text
        const auto isVeltrane = program.getFileName () == juce::File (VELTRANE_APP_BINARY).getFileName ();
        ASSERT_EQ (lines.size (), isVeltrane ? 2 : 1) << report.loadFileAsString ();
        if (isVeltrane)
            EXPECT_TRUE (lines[1].startsWith ("fonts font_files=")) << lines[1];
        const auto fields = juce::StringArray::fromTokens (lines[0], " ", "");
        ASSERT_EQ (fields.size (), 4) << lines[0];
        EXPECT_EQ (fields[0], "first-paint");
        ASSERT_TRUE (fields[1].startsWith ("realtime_ns=")) << lines[0];
        const auto paintedMs = fields[1].fromFirstOccurrenceOf ("=", false, false).getLargeIntValue () / 1000000;
        EXPECT_GE (paintedMs, launched - 1000);   // the same wall clock, give or take its resolution
        EXPECT_LE (paintedMs, ended + 1000);
        EXPECT_TRUE (fields[2].startsWith ("monotonic_ns=")) << lines[0];
        ASSERT_TRUE (fields[3].startsWith ("peak_rss_kib=")) << lines[0];
        const auto peakKiB = fields[3].fromFirstOccurrenceOf ("=", false, false).getLargeIntValue ();
        EXPECT_GT (peakKiB, 1024);        // a GUI program is more than 1 MiB
        EXPECT_LT (peakKiB, 1024 * 1024); // and far less than 1 GiB: the figure is in KiB
    }
}

// The window draws with the typefaces the framework itself would take: started as usual (its
// typeface list made from the default family's files only) and started with JUCE_FONT_PATH naming
// the framework's own font folders (whose every file the framework then opens), the program
// draws its plain and bold text from the same font files.
TEST (VeltraneProgram, DrawsWithTheFrameworksDefaultTypefaces)
{
    const juce::File program (VELTRANE_APP_BINARY);
    ASSERT_TRUE (program.existsAsFile ()) << program.getFullPathName ();

    // "fonts font_files=<n> scanned=<n> plain=<path> bold=<path>"
    const auto fontsReport = [&] (const juce::StringArray& environment)
    {
        test::TempFolder folder;
        const auto report = folder.get ().getChildFile ("report.txt");
        auto withProbe = environment;
        withProbe.add ("VELTRANE_STARTUP_PROBE=" + report.getFullPathName ());
        {
            ProgramProcess process (program, folder.get (), withProbe);
            EXPECT_EQ (process.waitForExit (startTimeoutMs), 0);
        }
        juce::StringArray lines;
        lines.addLines (report.loadFileAsString ().trimEnd ());
        juce::StringPairArray fields;
        for (const auto& field : juce::StringArray::fromTokens (lines[1], " ", ""))
            fields.set (field.upToFirstOccurrenceOf ("=", false, false), field.fromFirstOccurrenceOf ("=", false, false));
        return fields;
    };

    juce::StringArray frameworkFolders;
    for (const auto& folder : SystemTypefaceFiles::getFrameworkFontFolders ())
        frameworkFolders.add (folder.getFullPathName ());
    const auto restricted = fontsReport ({});
    const auto frameworks = fontsReport ({ "JUCE_FONT_PATH=" + frameworkFolders.joinIntoString (";") });

    ASSERT_TRUE (restricted.containsKey ("plain")) << restricted.getDescription ();
    ASSERT_TRUE (frameworks.containsKey ("plain")) << frameworks.getDescription ();
    EXPECT_EQ (restricted["plain"], frameworks["plain"]);
    EXPECT_EQ (restricted["bold"], frameworks["bold"]);
    EXPECT_EQ (restricted["font_files"], frameworks["font_files"]);
    EXPECT_EQ (frameworks["scanned"], frameworks["font_files"]);
    EXPECT_LE (restricted["scanned"].getIntValue (), frameworks["scanned"].getIntValue ());
    if (juce::File (frameworks["plain"]).existsAsFile ())   // a machine with fonts: some of them only
        EXPECT_GT (restricted["scanned"].getIntValue (), 0);
}

#endif
