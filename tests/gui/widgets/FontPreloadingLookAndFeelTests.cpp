// The look whose default typefaces load ahead on their own threads: text measures and draws as
// with the framework's own typefaces, and every font still gets a typeface.
#include <gtest/gtest.h>

#include "gui/widgets/FontPreloadingLookAndFeel.h"

namespace
{
    // The look as the program uses it: loading started, waited for, made the default; the
    // framework's typeface cache is emptied before and after, so no typeface of another look
    // (or of another test) is handed out.
    struct DefaultLook
    {
        // 'loadEveryGlyph': the loading is left to end by itself, as when the start-up leaves
        // it time enough; else the wait stops it at once and most glyphs load on first use
        explicit DefaultLook (bool loadEveryGlyph = false)
        {
            juce::Typeface::clearTypefaceCache ();
            lookAndFeel.startLoading ();
            while (loadEveryGlyph && ! lookAndFeel.isIdle ())
                juce::Thread::yield ();
            lookAndFeel.waitUntilLoaded ();
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        }

        ~DefaultLook ()
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache ();
        }

        FontPreloadingLookAndFeel lookAndFeel;
    };

    // The typeface the framework itself makes for a font (a new one, whose glyphs load on use).
    juce::Typeface::Ptr frameworkTypefaceFor (const juce::Font& font)
    {
        return juce::Font::getDefaultTypefaceForFont (font);
    }

    juce::String outlineText (juce::Typeface& typeface, juce::juce_wchar character)
    {
        juce::Path path;
        typeface.getOutlineForGlyph ((int) character, path);
        return path.toString ();
    }
}

TEST (FontPreloadingLookAndFeel, TextMeasuresAndDrawsAsWithTheFrameworksTypefaces)
{
    for (const auto loadEveryGlyph : { true, false })
    {
        SCOPED_TRACE (loadEveryGlyph ? "every glyph loaded ahead" : "loading stopped by the first wait");
        DefaultLook look (loadEveryGlyph);
        const juce::Font fonts[] { juce::Font (), juce::Font (15.0f), juce::Font (13.0f, juce::Font::bold), juce::Font (20.0f, juce::Font::italic) };
        // kerning pairs, a file name, digits and signs, and characters outside the loaded range
        const juce::String texts[] { "AVATAR To Ty", "sample0001.wav", "-12.50V +3 ~*", juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f\x65 \xe2\x80\xa6") };
        for (const auto& font : fonts)
        {
            auto own = frameworkTypefaceFor (font);
            ASSERT_NE (own, nullptr);
            auto used = font.getTypefacePtr ();
            ASSERT_NE (used, nullptr);
            EXPECT_EQ (used->getName (), own->getName ()) << font.getTypefaceStyle ();
            EXPECT_EQ (used->getStyle (), own->getStyle ()) << font.getTypefaceStyle ();
            for (const auto& text : texts)
            {
                EXPECT_EQ (used->getStringWidth (text), own->getStringWidth (text)) << font.getTypefaceStyle () << ": " << text;
                juce::Array<int> usedGlyphs, ownGlyphs;
                juce::Array<float> usedOffsets, ownOffsets;
                used->getGlyphPositions (text, usedGlyphs, usedOffsets);
                own->getGlyphPositions (text, ownGlyphs, ownOffsets);
                EXPECT_EQ (usedGlyphs, ownGlyphs) << text;
                EXPECT_EQ (usedOffsets, ownOffsets) << text;
            }
            for (const auto character : { (juce::juce_wchar) 'g', (juce::juce_wchar) '@', (juce::juce_wchar) 0xe9 })
                EXPECT_EQ (outlineText (*used, character), outlineText (*own, character)) << (int) character;
        }
    }
}

TEST (FontPreloadingLookAndFeel, DefaultFontsShareTheLoadedTypefaces)
{
    DefaultLook look;
    const auto plain = juce::Font (12.0f).getTypefacePtr ();
    const auto bold = juce::Font (12.0f, juce::Font::bold).getTypefacePtr ();
   #if JUCE_LINUX || JUCE_BSD
    // "Regular" and the placeholder style of Font () come to one face
    EXPECT_EQ (juce::Font ().getTypefacePtr (), plain);
    EXPECT_EQ (juce::Font (30.0f).getTypefacePtr (), plain);
    EXPECT_EQ (juce::Font (9.0f, juce::Font::bold).getTypefacePtr (), bold);
   #endif
    EXPECT_NE (plain, bold);
    EXPECT_NE (juce::Font (juce::Font::getDefaultMonospacedFontName (), 12.0f, juce::Font::plain).getTypefacePtr (), nullptr);
}

TEST (FontPreloadingLookAndFeel, WithoutLoadingItIsTheFrameworksLook)
{
    juce::Typeface::clearTypefaceCache ();
    {
        FontPreloadingLookAndFeel lookAndFeel;   // never started: nothing to wait for
        lookAndFeel.waitUntilLoaded ();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        const juce::Font font (14.0f);
        EXPECT_EQ (font.getStringWidthFloat ("Preset 1"), frameworkTypefaceFor (font)->getStringWidth ("Preset 1") * 14.0f);
        EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
                   juce::LookAndFeel_V4 ().findColour (juce::ResizableWindow::backgroundColourId));
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    juce::Typeface::clearTypefaceCache ();
}

TEST (FontPreloadingLookAndFeel, PreloadedCharactersAreLettersDigitsAndCommonSigns)
{
    const auto characters = FontPreloadingLookAndFeel::getPreloadedCharacters ();
    for (const auto* expected : { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789", " ().-+:/" })
        EXPECT_TRUE (juce::String (expected).containsOnly (characters)) << expected;
    for (auto index = 0; index < characters.length (); ++index)
    {
        EXPECT_TRUE (characters[index] >= ' ' && characters[index] <= '~') << index;
        EXPECT_EQ (characters.indexOfChar (characters[index]), index) << "loaded once: " << characters.substring (index, index + 1);
    }
}
