#pragma once

#include "utility/LambdaThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The program's default look: the framework's LookAndFeel_V4, whose plain and bold default
// sans-serif typefaces can be loaded ahead, with the glyphs of the letters, digits and common
// signs, on threads of their own while the program starts. On Linux the framework loads a glyph
// on its first use and then walks every character of the font for its kerning, about a quarter
// of a millisecond per glyph; loaded ahead, little of that falls on the first paint. The
// typefaces are the framework's own, made and loaded the way it makes and loads them, so text
// looks and measures the same (a glyph brings its own kerning with it, whenever it is loaded).
//
// Each typeface is loaded by one thread, and no other thread sees it before the loading has
// ended: every typeface asked for elsewhere in the meantime waits for it. The first wait asks
// the loaders to stop after the glyph each is loading, so the preloading takes what time the
// start-up leaves it and never holds the first text back for long; the glyphs come in the
// order of getPreloadedCharacters, and those not loaded by then load on their first use.
class FontPreloadingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FontPreloadingLookAndFeel ();
    // Stops a loading that is still running after its current glyphs, and waits for it.
    ~FontPreloadingLookAndFeel () override;

    // Starts loading where the framework's own loading is slow (Linux); elsewhere there is
    // nothing to wait for. Once, before any text, on the message thread while no other thread
    // of the program runs: the framework's list of typefaces is first made from the files of
    // its default typefaces only (SystemTypefaceFiles).
    void startLoading ();
    // Asks a loading that is still running to stop after its current glyphs and waits until it
    // has. Called on the message thread before the first text is measured or drawn, it keeps
    // the wait out of the framework's typeface cache.
    void waitUntilLoaded ();
    // Whether no loading is running (none started, or it has ended), without waiting.
    bool isIdle () const { return loaded.wait (0); }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // One line that tells which fonts the framework's list was made from and which files hold
    // the default plain and bold typefaces (SystemTypefaceFiles::describe). Slow.
    juce::String describeTypefaces ();

    // The characters whose glyphs are loaded ahead, in the order they are loaded: the letters,
    // the digits and the signs the program's own texts use, those of the main window's first
    // texts first. A glyph of any other character loads when it is first drawn.
    static juce::String getPreloadedCharacters ();

private:
    void loadPlain ();
    bool isLoaderThread () const;

    // the plain loader makes both typefaces (the framework's font list is not to be built by two
    // threads at once), then each loader fills one
    LambdaThread plainLoader { "FontPreloader", 5000 };
    LambdaThread boldLoader { "FontPreloader", 5000 };
    juce::WaitableEvent loaded { true };
    std::atomic<bool> started { false };
    std::atomic<bool> stopRequested { false };
    juce::Typeface::Ptr plainTypeface;
    juce::Typeface::Ptr boldTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontPreloadingLookAndFeel)
};
