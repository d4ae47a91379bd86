#pragma once

#include "utility/LambdaThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The program's default look: the framework's LookAndFeel_V4, whose plain and bold default
// sans-serif typefaces can be loaded ahead, with every printable ASCII glyph, on a thread of
// their own while the program starts. On Linux the framework loads a glyph on its first use and
// then walks every character of the font for its kerning, about a quarter of a millisecond per
// glyph; done ahead, none of that falls on the first paint. The typefaces are the framework's
// own, loaded the way it loads them, so text looks and measures the same.
//
// No two threads ever load typefaces at once: every typeface asked for elsewhere waits until the
// loading has ended.
class FontPreloadingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FontPreloadingLookAndFeel ();
    // Waits for a loading that is still running.
    ~FontPreloadingLookAndFeel () override;

    // Starts loading where the framework's own loading is slow (Linux); elsewhere there is
    // nothing to wait for. Once.
    void startLoading ();
    // Waits until the loading has ended. Called on the message thread before the first text is
    // measured or drawn, it keeps the wait out of the framework's typeface cache.
    void waitUntilLoaded ();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // The characters whose glyphs are loaded ahead: ' ' to '~'.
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
    juce::Typeface::Ptr plainTypeface;
    juce::Typeface::Ptr boldTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontPreloadingLookAndFeel)
};
