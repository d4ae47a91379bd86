// The font files the framework's typeface list is made from: those of the family the framework
// takes as its default sans-serif one, by its rules, among the faces it would read itself.
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "gui/widgets/SystemTypefaceFiles.h"

#include <algorithm>
#include <cstdlib>

#if JUCE_LINUX
 #include <fontconfig/fontconfig.h>
#endif

namespace
{
    using Face = SystemTypefaceFiles::Face;

    Face face (const char* path, juce::StringArray families, bool scalable = true)
    {
        Face result;
        result.file = juce::File (path);
        result.families = std::move (families);
        result.scalable = scalable;
        return result;
    }

    juce::StringArray pathsOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray paths;
        for (const auto& file : files)
            paths.add (file.getFullPathName ());
        return paths;
    }

    // a desktop's usual fonts: DejaVu (its condensed faces named by both families), Nimbus, Noto
    const std::vector<Face> usualFaces {
        face ("/fonts/dejavu/DejaVuSansMono.ttf", { "DejaVu Sans Mono" }),
        face ("/fonts/dejavu/DejaVuSans-Bold.ttf", { "DejaVu Sans" }),
        face ("/fonts/dejavu/DejaVuSansCondensed.ttf", { "DejaVu Sans", "DejaVu Sans Condensed" }),
        face ("/fonts/dejavu/DejaVuSans.ttf", { "DejaVu Sans" }),
        face ("/fonts/dejavu/DejaVuSerif.ttf", { "DejaVu Serif" }),
        face ("/fonts/urw/NimbusSans-Regular.otf", { "Nimbus Sans" }),
        face ("/fonts/urw/NimbusSans-Regular.t1", { "Nimbus Sans" }),
        face ("/fonts/noto/NotoSans-Regular.ttf", { "Noto Sans" }),
    };

    std::vector<Face> usualFacesAnd (std::vector<Face> more)
    {
        more.insert (more.end (), usualFaces.begin (), usualFaces.end ());
        return more;
    }
}

TEST (SystemTypefaceFiles, ChoosesTheFilesOfTheFrameworksDefaultSansSerifFamily)
{
    const juce::StringArray dejaVuSans { "/fonts/dejavu/DejaVuSans-Bold.ttf", "/fonts/dejavu/DejaVuSans.ttf", "/fonts/dejavu/DejaVuSansCondensed.ttf" };
    struct Case
    {
        const char* name;
        std::vector<Face> faces;
        juce::StringArray expected;
    };
    const Case cases[] {
        { "every file of the family, in the order of the paths", usualFaces, dejaVuSans },
        { "an earlier choice wins", usualFacesAnd ({ face ("/fonts/lib/LiberationSans-Bold.ttf", { "Liberation Sans" }) }),
          { "/fonts/lib/LiberationSans-Bold.ttf" } },
        { "the first choice wins, its name in any case", usualFacesAnd ({ face ("/fonts/ms/verdana.TTF", { "verdana" }),
                                                                          face ("/fonts/lib/LiberationSans.ttf", { "Liberation Sans" }) }),
          {} },   // the framework then looks for a family named "Verdana", which it has not
        { "files the framework does not open are left out",
          usualFacesAnd ({ face ("/fonts/ms/verdana.ttc", { "Verdana" }), face ("/fonts/ms/verdana.woff2", { "Verdana" }),
                           face ("/fonts/misc/verdana.pcf.gz", { "Verdana" }) }),
          dejaVuSans },
        { "so are bitmap faces", usualFacesAnd ({ face ("/fonts/misc/verdana.pcf", { "Verdana" }, false) }), dejaVuSans },
        { "no choice by name: the first name that starts with one",
          { face ("/f/DejaVuSansLight.ttf", { "DejaVu Sans Light" }), face ("/f/LiberationSansNarrow.ttf", { "Liberation Sans Narrow" }),
            face ("/f/Sans.ttf", { "Sansation" }) },
          { "/f/LiberationSansNarrow.ttf" } },
        { "else the first (in order of names) that contains one",
          { face ("/f/OpenSans.ttf", { "Open Sans" }), face ("/f/FiraSans.ttf", { "Fira Sans" }), face ("/f/Ubuntu.ttf", { "Ubuntu" }) },
          { "/f/FiraSans.ttf" } },
        { "else the first sans-serif name", { face ("/f/Ubuntu.ttf", { "Ubuntu" }), face ("/f/ArialBlack.ttf", { "Arial Black" }) },
          { "/f/ArialBlack.ttf" } },
        { "a face read by another of its names counts for that family too",
          { face ("/f/Cond.ttf", { "Condensed Sans", "DejaVu Sans" }), face ("/f/DejaVuSans.ttf", { "DejaVu Sans" }) },
          { "/f/Cond.ttf", "/f/DejaVuSans.ttf" } },
        { "no sans-serif family", { face ("/f/NimbusRoman.otf", { "Nimbus Roman" }), face ("/f/Mono.ttf", { "DejaVu Mono" }) }, {} },
        { "no fonts", {}, {} },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        EXPECT_EQ (pathsOf (SystemTypefaceFiles::chooseFiles (testCase.faces)), testCase.expected);
    }

    // a fallback typeface named for glyphs the default one lacks brings its family along
    const auto fallback = juce::Font::getFallbackFontName ();
    juce::Font::setFallbackFontName ("Noto Sans");
    const auto withFallback = pathsOf (SystemTypefaceFiles::chooseFiles (usualFaces));
    juce::Font::setFallbackFontName (fallback);
    EXPECT_EQ (withFallback, juce::StringArray ({ "/fonts/dejavu/DejaVuSans-Bold.ttf", "/fonts/dejavu/DejaVuSans.ttf",
                                                  "/fonts/dejavu/DejaVuSansCondensed.ttf", "/fonts/noto/NotoSans-Regular.ttf" }));
}

#if JUCE_LINUX
// The start-up's choice from fontconfig's cache is the choice from every face the cache holds, on
// font folders of the test's own (links to system fonts, their caches written by fontconfig into a
// cache folder of the test's): with one of the framework's choices present by name, with none
// (the rule then goes through every sans-serif name), and on a folder without a cache, which is
// left to the framework to scan.
TEST (SystemTypefaceFiles, ChoiceFromTheCacheIsTheChoiceFromEveryFace)
{
    const juce::File dejaVu ("/usr/share/fonts/truetype/dejavu"), urw ("/usr/share/fonts/opentype/urw-base35");
    for (const auto& file : { dejaVu.getChildFile ("DejaVuSans.ttf"), urw.getChildFile ("NimbusSans-Regular.otf") })
        if (! file.existsAsFile ())
            GTEST_SKIP () << "no " << file.getFullPathName ();

    test::TempFolder folder;
    const auto cacheHome = folder / "cache";
    const auto* previousCacheHome = std::getenv ("XDG_CACHE_HOME");
    const juce::String previous (previousCacheHome != nullptr ? previousCacheHome : "");
    ::setenv ("XDG_CACHE_HOME", cacheHome.getFullPathName ().toRawUTF8 (), 1);

    // a folder of links to the given fonts, with its cache written (or not)
    const auto makeFolder = [&] (const juce::String& name, std::initializer_list<juce::File> fonts, bool cached)
    {
        const auto fonts_ = folder / name;
        fonts_.createDirectory ();
        for (const auto& font : fonts)
            EXPECT_TRUE (font.createSymbolicLink (fonts_.getChildFile (font.getFileName ()), false));
        if (cached)
        {
            auto* config = FcConfigCreate ();
            const auto configuration = "<?xml version=\"1.0\"?><fontconfig><cachedir>" + cacheHome.getChildFile ("fontconfig").getFullPathName () + "</cachedir></fontconfig>";
            EXPECT_TRUE (FcConfigParseAndLoadFromMemory (config, (const FcChar8*) configuration.toRawUTF8 (), FcTrue));
            if (auto* cache = FcDirCacheRead ((const FcChar8*) fonts_.getFullPathName ().toRawUTF8 (), FcTrue, config))
                FcDirCacheUnload (cache);
            else
                ADD_FAILURE () << "no cache written for " << name;
            FcConfigDestroy (config);
        }
        return fonts_;
    };
    struct Case
    {
        const char* name;
        juce::File folder;
        juce::StringArray expected;   // names of the chosen files
        bool expectUncached = false;
    };
    const Case cases[] {
        { "a choice by name", makeFolder ("named", { dejaVu.getChildFile ("DejaVuSans.ttf"), dejaVu.getChildFile ("DejaVuSans-Bold.ttf"),
                                                     urw.getChildFile ("NimbusSans-Regular.otf") }, true),
          { "DejaVuSans-Bold.ttf", "DejaVuSans.ttf" } },
        { "no choice by name", makeFolder ("unnamed", { urw.getChildFile ("NimbusSansNarrow-Regular.otf"), urw.getChildFile ("NimbusSans-Regular.otf"),
                                                        urw.getChildFile ("NimbusRoman-Regular.otf") }, true),
          { "NimbusSans-Regular.otf" } },
        { "no cache", makeFolder ("uncached", { dejaVu.getChildFile ("DejaVuSans.ttf") }, false), {}, true },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        juce::Array<juce::File> uncachedByChoice, uncachedByFaces;
        const auto chosen = SystemTypefaceFiles::chooseCachedFiles ({ testCase.folder }, uncachedByChoice);
        const auto fromEveryFace = SystemTypefaceFiles::chooseFiles (SystemTypefaceFiles::listCachedFaces ({ testCase.folder }, uncachedByFaces));
        EXPECT_EQ (chosen, fromEveryFace);
        juce::StringArray names;
        for (const auto& file : chosen)
            names.add (file.getFileName ());
        EXPECT_EQ (names, testCase.expected);
        EXPECT_EQ (uncachedByChoice, uncachedByFaces);
        EXPECT_EQ (uncachedByChoice.contains (testCase.folder), testCase.expectUncached);
    }

    if (previousCacheHome != nullptr)
        ::setenv ("XDG_CACHE_HOME", previous.toRawUTF8 (), 1);
    else
        ::unsetenv ("XDG_CACHE_HOME");
}

// What fontconfig's cache tells of the system's fonts agrees with what the framework reads of
// the files themselves: for the faces of the chosen files, the first family name and the style.
TEST (SystemTypefaceFiles, CachedFacesNameTheirFamiliesAsTheFrameworkReadsThem)
{
    juce::Array<juce::File> uncached;
    const auto faces = SystemTypefaceFiles::listCachedFaces (SystemTypefaceFiles::getFrameworkFontFolders (), uncached);
    const auto files = SystemTypefaceFiles::chooseFiles (faces);
    if (files.isEmpty ())
        GTEST_SKIP () << "no fonts in fontconfig's cache";
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFullPathName ().toStdString ());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        const auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData (), data.getSize ());
        ASSERT_NE (typeface, nullptr);
        const auto found = std::find_if (faces.begin (), faces.end (), [&] (const Face& f) { return f.file == file && f.faceIndex == 0; });
        ASSERT_NE (found, faces.end ());
        EXPECT_EQ (found->families[0], typeface->getName ());
        EXPECT_EQ (found->style, typeface->getStyle ());
    }
}
#endif
