#include <benchmark/benchmark.h>

#include "gui/widgets/SystemTypefaceFiles.h"

#if JUCE_LINUX
 #include <ft2build.h>
 #include FT_FREETYPE_H
#endif

// The typeface set-up before the first text, on this machine's fonts. The framework alone opens
// every font file of its font folders; the program first finds its default typefaces' files in
// fontconfig's cache, then the framework opens only those. The floor is that opening of the
// chosen files, which the framework does in either case. "files" is the number of files opened
// (or, for the choice, chosen); "fonts" the font files installed.

#if JUCE_LINUX
namespace
{
    // the files the framework opens, as it opens them: each face of each file
    int openFaces (FT_Library library, const juce::Array<juce::File>& files)
    {
        auto numFaces = 0;
        for (const auto& file : files)
        {
            const auto path = file.getFullPathName ();
            FT_Long faceCount = 1;
            for (FT_Long index = 0; index < faceCount; ++index)
            {
                FT_Face face = nullptr;
                if (FT_New_Face (library, path.toRawUTF8 (), index, &face) != 0)
                    break;
                faceCount = face->num_faces;
                numFaces += (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 ? 1 : 0;
                FT_Done_Face (face);
            }
        }
        return numFaces;
    }

    juce::Array<juce::File> allFontFiles ()
    {
        juce::Array<juce::File> files;
        for (const auto& folder : SystemTypefaceFiles::getFrameworkFontFolders ())
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true))
                if (entry.getFile ().hasFileExtension ("ttf;pfb;pcf;otf"))
                    files.add (entry.getFile ());
        return files;
    }

    juce::Array<juce::File> chosenFiles ()
    {
        juce::Array<juce::File> uncached;
        return SystemTypefaceFiles::chooseCachedFiles (SystemTypefaceFiles::getFrameworkFontFolders (), uncached);
    }

    void scan (benchmark::State& state, const juce::Array<juce::File>& files)
    {
        FT_Library library = nullptr;
        if (FT_Init_FreeType (&library) != 0)
        {
            state.SkipWithError ("no FreeType");
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize (openFaces (library, files));
        FT_Done_FreeType (library);
        state.counters["files"] = (double) files.size ();
        state.counters["fonts"] = (double) allFontFiles ().size ();
    }
}

// before: the framework's list of every font file
static void BM_TypefaceSetUp_FrameworkScanOfAllFonts (benchmark::State& state)
{
    scan (state, allFontFiles ());
}
BENCHMARK (BM_TypefaceSetUp_FrameworkScanOfAllFonts)->Unit (benchmark::kMillisecond);

// now: the choice from fontconfig's cache...
static void BM_TypefaceSetUp_ChoiceFromFontconfigCache (benchmark::State& state)
{
    auto numFiles = 0;
    for (auto _ : state)
        numFiles = chosenFiles ().size ();
    state.counters["files"] = (double) numFiles;
    state.counters["fonts"] = (double) allFontFiles ().size ();
}
BENCHMARK (BM_TypefaceSetUp_ChoiceFromFontconfigCache)->Unit (benchmark::kMillisecond);

// ...and the floor: the framework's list of the chosen files only
static void BM_TypefaceSetUp_FloorScanOfChosenFiles (benchmark::State& state)
{
    scan (state, chosenFiles ());
}
BENCHMARK (BM_TypefaceSetUp_FloorScanOfChosenFiles)->Unit (benchmark::kMillisecond);
#endif
