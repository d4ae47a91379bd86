#include "FontPreloadingLookAndFeel.h"

#include "gui/widgets/SystemTypefaceFiles.h"

namespace
{
    const juce::String& plainStyle ()
    {
        static const auto style = juce::Font (12.0f).getTypefaceStyle ();
        return style;
    }

    const juce::String& boldStyle ()
    {
        static const auto style = juce::Font (12.0f, juce::Font::bold).getTypefaceStyle ();
        return style;
    }

    // What LookAndFeel::getTypefaceForFont gives a default sans-serif font of that style, made
    // outside the framework's typeface cache (whose lock a waiting message thread may hold).
    juce::Typeface::Ptr makeDefaultTypeface (const juce::String& style)
    {
        return juce::Font::getDefaultTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName (), style, 15.0f));
    }

    // one glyph at a time (measuring a character loads its glyph), until asked to stop
    void loadGlyphs (juce::Typeface* typeface, const std::atomic<bool>& stopRequested)
    {
        if (typeface == nullptr)
            return;
        const auto characters = FontPreloadingLookAndFeel::getPreloadedCharacters ();
        for (auto index = 0; index < characters.length () && ! stopRequested.load (std::memory_order_relaxed); ++index)
            typeface->getStringWidth (juce::String::charToString (characters[index]));
    }
}

FontPreloadingLookAndFeel::FontPreloadingLookAndFeel ()
{
    loaded.signal ();   // until a loading starts, there is nothing to wait for
    plainLoader.onThreadLoop = [this]
    {
        loadPlain ();
        return false;
    };
    boldLoader.onThreadLoop = [this]
    {
        loadGlyphs (boldTypeface.get (), stopRequested);
        return false;
    };
}

FontPreloadingLookAndFeel::~FontPreloadingLookAndFeel ()
{
    // what is left of the glyphs is not needed any more
    stopRequested = true;
    plainLoader.stop ();
    boldLoader.stop ();
}

juce::String FontPreloadingLookAndFeel::getPreloadedCharacters ()
{
    // first what the main window shows at start: its captions and numbers, then the lower-case
    // letters of its names and messages
    return " 0123456789ABCDEFGHIKLMNOPRSTUVWXYZ().-+:/>acdefghiklmnoprstuvwxJQ_bjqyz,%#*'";
}

void FontPreloadingLookAndFeel::startLoading ()
{
   #if JUCE_LINUX || JUCE_BSD
    if (started.exchange (true))
        return;
    // before any typeface is made, and before the loaders run
    SystemTypefaceFiles::restrictFrameworkList ();
    loaded.reset ();
    plainLoader.startThread ();
   #endif
}

void FontPreloadingLookAndFeel::waitUntilLoaded ()
{
    stopRequested = true;
    loaded.wait (-1);
}

void FontPreloadingLookAndFeel::loadPlain ()
{
    plainTypeface = makeDefaultTypeface (plainStyle ());
    boldTypeface = makeDefaultTypeface (boldStyle ());
    boldLoader.startThread ();
    loadGlyphs (plainTypeface.get (), stopRequested);
    boldLoader.waitForThreadToExit (-1);
    loaded.signal ();
}

bool FontPreloadingLookAndFeel::isLoaderThread () const
{
    const auto current = juce::Thread::getCurrentThreadId ();
    return current == plainLoader.getThreadId () || current == boldLoader.getThreadId ();
}

juce::Typeface::Ptr FontPreloadingLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A loader's own requests (a glyph its font cannot draw asks for the fallback typeface) must
    // not wait for the loaders.
    if (! isLoaderThread ())
    {
        waitUntilLoaded ();
        if (font.getTypefaceName () == juce::Font::getDefaultSansSerifFontName ())
        {
            // "Regular" and the placeholder "<Regular>" of a default font come to the same face
            const auto& style = font.getTypefaceStyle ();
            if ((style == plainStyle () || style == juce::Font::getDefaultStyle ()) && plainTypeface != nullptr)
                return plainTypeface;
            if (style == boldStyle () && boldTypeface != nullptr)
                return boldTypeface;
        }
    }
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::String FontPreloadingLookAndFeel::describeTypefaces ()
{
    const auto plain = getTypefaceForFont (juce::Font (12.0f));
    const auto bold = getTypefaceForFont (juce::Font (12.0f, juce::Font::bold));
    if (plain == nullptr || bold == nullptr)
        return {};
    return SystemTypefaceFiles::describe (*plain, *bold);
}
