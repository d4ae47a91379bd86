// A click on a preset slot in the running program, from the input to the last paint it causes,
// beside the floor: a click on an empty window of the same size that repaints the whole window,
// in the same run, the two alternating.
//
// The program runs in this process as it runs for a user (its settings in a folder of the
// benchmark's own, pointing at a generated card) on the display the benchmarks run on. The card
// holds two presets with samples in 24 zones each (three zones in each of the eight channels,
// every sample a WAV file of its own, 1 s of 16-bit stereo at 44.1 kHz), in slots 1 and 2; the
// clicks go to them in turn, so every click loads a preset and its 24 samples.
//
// A click is two mouse events handed to the window's peer, as the windowing system hands them
// in. After it the message queue is run dry and pending paints are done, over and over, until a
// round paints nothing; the time of the click is from the mouse-down to the end of its last
// paint. "first_panel_ms" is the median with only the first channel panel opened (as after
// start-up), "slot_click_ms" the median once all eight channel panels have been opened, with
// its maximum; "floor_ms" is the median of the empty window's clicks and "ratio" slot_click_ms
// against it.
#include <benchmark/benchmark.h>

#include "app/VeltraneApplication.h"
#include "gui/main/MainComponent.h"
#include "BenchCard.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr int windowWidth = 1117;
    constexpr int windowHeight = 609;
    constexpr int channels = 8;
    constexpr int zonesPerChannel = 3;
    // no paint for this long ends a click's paints (far longer than any pause between them)
    constexpr double quietMs = 100.0;
    constexpr double firstPaintTimeoutMs = 5000.0;

    // Sets an environment variable while it exists.
    class ScopedVariable
    {
    public:
        ScopedVariable (const char* variableName, const juce::String& value) : name (variableName)
        {
            if (const auto* old = std::getenv (name))
                previous = juce::String (old);
            ::setenv (name, value.toRawUTF8 (), 1);
        }

        ~ScopedVariable ()
        {
            if (previous.has_value ())
                ::setenv (name, previous->toRawUTF8 (), 1);
            else
                ::unsetenv (name);
        }

    private:
        const char* name;
        std::optional<juce::String> previous;
    };

    // Lies over a window's content, catching no mouse, and notes when anything in it was painted.
    class PaintWatcher : public juce::Component
    {
    public:
        PaintWatcher ()
        {
            setInterceptsMouseClicks (false, false);
            setOpaque (false);
        }

        void paint (juce::Graphics&) override
        {
            ++paints;
            lastPaint = Clock::now ();
        }

        int paints { 0 };
        Clock::time_point lastPaint;
    };

    // The floor: an empty window whose click repaints all of it.
    class EmptyContent : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
        void mouseDown (const juce::MouseEvent&) override { repaint (); }
    };

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "slot click benchmark: %s\n", what);
        std::abort ();
    }

    void runPostedCalls ()
    {
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        while (! *done)
            juce::MessageManager::getInstance ()->runDispatchLoopUntil (1);
    }

    // Clicks the window at a point of 'target' and returns the milliseconds from the mouse-down
    // to the end of the last paint that followed.
    double clickAndSettle (juce::Component& target, juce::Point<int> pointInTarget, PaintWatcher& watcher)
    {
        auto* peer = target.getPeer ();
        if (peer == nullptr)
            fail ("the clicked component is on no window");
        const auto position = peer->globalToLocal (target.localPointToGlobal (pointInTarget).toFloat ());
        const auto source = juce::MouseInputSource::InputSourceType::mouse;

        const auto paintsBefore = watcher.paints;
        const auto start = Clock::now ();
        peer->handleMouseEvent (source, position, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis ());
        peer->handleMouseEvent (source, position, juce::ModifierKeys::noModifiers, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis ());

        // The window's paints wait for the display to have taken the previous one, so the
        // paints a click causes are over once none has come for a while.
        for (;;)
        {
            juce::MessageManager::getInstance ()->runDispatchLoopUntil (1);
            peer->performAnyPendingRepaintsNow ();
            // (the first paint may take long on a busy machine)
            const auto painted = watcher.paints != paintsBefore;
            if (millisecondsBetween (painted ? watcher.lastPaint : start, Clock::now ()) > (painted ? quietMs : firstPaintTimeoutMs))
                break;
        }
        if (watcher.paints == paintsBefore)
            fail ("a click painted nothing");
        return millisecondsBetween (start, watcher.lastPaint);
    }

    // The card: samples for two presets of 24 zones each, the presets in slots 1 and 2.
    struct SlotClickCard
    {
        SlotClickCard ()
        {
            const CardGenerator::WavFormat format { 16, 2, 44100, false, 44100 };
            for (auto preset = 1; preset <= 2; ++preset)
            {
                juce::String text = "Preset " + juce::String (preset) + " :\r\n  Name : Kit " + juce::String (preset);
                for (auto channel = 1; channel <= channels; ++channel)
                {
                    text << "\r\n  Channel " << channel << " :\r\n    Level : -" << channel << ".0";
                    for (auto zone = 1; zone <= zonesPerChannel; ++zone)
                    {
                        const auto name = "kit" + juce::String (preset) + "_" + juce::String (channel) + "_" + juce::String (zone) + ".wav";
                        ok = ok && CardGenerator::writeWav (folder.getChildFile (name), format);
                        text << "\r\n    Zone " << zone << " :\r\n      Sample : " << name;
                        if (zone < zonesPerChannel)
                            text << "\r\n      MinVoltage : " << juce::String (5.0 - 10.0 * zone / zonesPerChannel, 2);
                    }
                }
                ok = ok && folder.getChildFile ("prst00" + juce::String (preset) + ".yml").replaceWithText (text);
            }
        }

        ~SlotClickCard () { folder.deleteRecursively (); }

        const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("veltrane-bench-click", "", false) };
        bool ok { folder.createDirectory ().wasOk () };
    };

    bool pumpUntil (const std::function<bool ()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter () + (juce::uint32) timeoutMs;
        while (! condition ())
        {
            if (juce::Time::getMillisecondCounter () >= end)
                return false;
            juce::MessageManager::getInstance ()->runDispatchLoopUntil (5);
        }
        return true;
    }
}

static void BM_SlotClickVersusEmptyWindowClick (benchmark::State& state)
{
    SlotClickCard card;
    const auto config = card.folder.getSiblingFile (card.folder.getFileName () + "-config");
    const auto preferences = config.getChildFile (VeltraneApplication::companyFolderName).getChildFile (VELTRANE_APP_NAME);
    if (! card.ok || ! preferences.createDirectory ().wasOk ()
        || ! preferences.getChildFile (VeltraneApplication::settingsFileName)
                 .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PersistentRoot>\n  <App><Files mostRecentFolder=\""
                                   + card.folder.getFullPathName () + "\" importExportMruFolder=\"\"><MRUList maxMruEntries=\"1\"/></Files></App>\n"
                                   + "  <GUI position=\"0,0\" size=\"" + juce::String (windowWidth) + "," + juce::String (windowHeight)
                                   + "\" paneSizes=\"140,170,480\"/>\n</PersistentRoot>\n"))
    {
        state.SkipWithError ("cannot write the card or the settings");
        return;
    }

    std::vector<double> firstPanelMs, allPanelsMs, floorMs;
    {
        ScopedVariable configHome ("XDG_CONFIG_HOME", config.getFullPathName ());
        auto application = std::make_unique<VeltraneApplication> ();
        application->initialise ({});

        auto* window = application->getMainWindow ();
        auto* main = window != nullptr ? dynamic_cast<MainComponent*> (window->getContentComponent ()) : nullptr;
        if (main == nullptr)
        {
            state.SkipWithError ("the program shows no main window");
            application->shutdown ();
            return;
        }
        auto& presetList = main->getPresetList ();
        auto& listBox = presetList.getListBox ();
        const auto loaded = [&] (int slot) { return presetList.getLoadedSlot () == slot; };
        if (! pumpUntil ([&] { return loaded (1) && window->isShowing (); }, 20000))
        {
            state.SkipWithError ("the program did not load slot 1");
            application->shutdown ();
            return;
        }

        PaintWatcher watcher;
        main->addAndMakeVisible (watcher);
        watcher.setBounds (main->getLocalBounds ());

        juce::DocumentWindow emptyWindow ("Empty", juce::Colours::black, juce::DocumentWindow::allButtons);
        emptyWindow.setUsingNativeTitleBar (true);
        EmptyContent emptyContent;
        emptyContent.setSize (main->getWidth (), main->getHeight ());
        emptyWindow.setContentNonOwned (&emptyContent, true);
        // in the corner of the screen away from the preset list, which it must not cover (a click
        // goes to the window that is on top at its point)
        if (const auto* display = juce::Desktop::getInstance ().getDisplays ().getPrimaryDisplay ())
            emptyWindow.setTopLeftPosition (display->userArea.getRight () - emptyWindow.getWidth (), display->userArea.getBottom () - emptyWindow.getHeight ());
        emptyWindow.setVisible (true);
        PaintWatcher emptyWatcher;
        emptyContent.addAndMakeVisible (emptyWatcher);
        emptyWatcher.setBounds (emptyContent.getLocalBounds ());
        pumpUntil ([&] { return emptyWindow.isShowing (); }, 5000);

        const auto clickSlot = [&] (int slot)
        {
            const auto rowBounds = listBox.getRowPosition (slot - 1, true);
            if (rowBounds.isEmpty () || ! listBox.getLocalBounds ().contains (rowBounds.getCentre ()))
                fail ("the slot's row is not on the screen");
            const auto ms = clickAndSettle (listBox, rowBounds.getCentre (), watcher);
            if (! loaded (slot))
                fail ("the click loaded no preset");
            return ms;
        };
        const auto clickEmpty = [&] { return clickAndSettle (emptyContent, emptyContent.getLocalBounds ().getCentre (), emptyWatcher); };

        // one click each to begin with, not counted
        clickEmpty ();
        clickSlot (2);
        auto nextSlot = 1;
        const auto runs = benchRuns (20);
        for (auto run = 0; run < runs; ++run)
        {
            floorMs.push_back (clickEmpty ());
            firstPanelMs.push_back (clickSlot (nextSlot));
            nextSlot = 3 - nextSlot;
        }

        // every channel panel opened once, then back to the first (as a load shows it)
        auto& channelTabs = main->getPresetEditor ().getChannelTabs ();
        for (auto tab = 0; tab < channelTabs.getNumTabs (); ++tab)
        {
            channelTabs.setCurrentTabIndex (tab);
            runPostedCalls ();
            main->getPeer ()->performAnyPendingRepaintsNow ();
        }
        channelTabs.setCurrentTabIndex (0);
        clickSlot (nextSlot);
        nextSlot = 3 - nextSlot;

        for (auto _ : state)
        {
            const auto start = Clock::now ();
            for (auto run = 0; run < runs; ++run)
            {
                floorMs.push_back (clickEmpty ());
                allPanelsMs.push_back (clickSlot (nextSlot));
                nextSlot = 3 - nextSlot;
            }
            state.SetIterationTime (std::chrono::duration<double> (Clock::now () - start).count ());
        }

        main->removeChildComponent (&watcher);
        emptyWindow.clearContentComponent ();
        application->shutdown ();
    }

    const auto floor = medianOf (floorMs), slotClick = medianOf (allPanelsMs);
    state.counters["first_panel_ms"] = medianOf (firstPanelMs);
    state.counters["slot_click_ms"] = slotClick;
    state.counters["slot_click_max_ms"] = allPanelsMs.empty () ? 0.0 : *std::max_element (allPanelsMs.begin (), allPanelsMs.end ());
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0.0 ? slotClick / floor : 0.0;
    config.deleteRecursively ();
}
BENCHMARK (BM_SlotClickVersusEmptyWindowClick)->Unit (benchmark::kMillisecond)->UseManualTime ()->Iterations (1);
