#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// On Linux the framework makes its list of typefaces, at the first text measured or drawn, by
// opening every font file under the font folders that fonts.conf names (or JUCE_FONT_PATH):
// about a third of a millisecond a file, so the first text of a desktop with thousands of fonts
// waits long. It then takes its default sans-serif typeface from that list by its own rules of
// names.
//
// This finds the same default family in fontconfig's cache instead, by the same rules, and has
// the framework's list made from only the files of that family (every style of it) and of the
// fallback typeface's family when one is named: the window draws with the very typefaces it would
// draw with otherwise, and the start-up no longer depends on the number of fonts installed. The
// program draws all its text in the default sans-serif family; a font of any other family (the
// default serif or monospaced one, or one named) finds no glyphs in the restricted list. A font
// folder that fontconfig has no valid cache of is left to the framework to scan, as before.
class SystemTypefaceFiles
{
public:
    // One face of a font file, as fontconfig's cache tells it.
    struct Face
    {
        juce::File file;
        int faceIndex = 0;
        juce::StringArray families;   // the first is the family the framework reads
        juce::String style;
        bool scalable = true;
    };

    // The font folders the framework scans, found as the framework finds them.
    static juce::Array<juce::File> getFrameworkFontFolders ();

    // The font files whose faces the framework's list needs for its default sans-serif typeface
    // (and the fallback typeface, when one is named), chosen from 'faces' by the framework's
    // rules: only the files it would scan, every file of each chosen family, in the order of
    // their paths.
    static juce::Array<juce::File> chooseFiles (const std::vector<Face>& faces);

    // chooseFiles (listCachedFaces (folders, uncached)), without making an object of every face
    // the caches hold: what the start-up does.
    static juce::Array<juce::File> chooseCachedFiles (const juce::Array<juce::File>& folders, juce::Array<juce::File>& uncached);

    // Once per process, before anything has asked the framework for a typeface, and before other
    // threads run (the environment is changed for a moment): makes the framework's list from
    // the chosen files only, through a private folder of links to them that lives as long as the
    // process. Does nothing elsewhere than on Linux, when JUCE_FONT_PATH is set (the user's
    // choice stands) or when fontconfig's cache cannot be read. Returns whether it restricted
    // the list.
    static bool restrictFrameworkList ();

    // What the framework's list was made from and which files hold the default plain and bold
    // typefaces, one line for a report:
    // "fonts font_files=<n> scanned=<n> plain=<path> bold=<path>". Walks the font folders; slow.
    static juce::String describe (const juce::Typeface& plain, const juce::Typeface& bold);

    // The faces that fontconfig's cache holds for 'folders' (the framework's font folders) and
    // that the framework reads itself: of the files it opens, scalable, no named instances of a
    // variable font. 'uncached' receives the folders (or subfolders) it has no valid cache of.
    // Empty where there is no fontconfig.
    static std::vector<Face> listCachedFaces (const juce::Array<juce::File>& folders, juce::Array<juce::File>& uncached);
};
