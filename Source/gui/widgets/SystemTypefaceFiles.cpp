/*
 * Cuts the framework's font list down to the files its default typefaces need, and reports the
 * outcome. The folders the framework would scan are looked up in fontconfig's caches, the faces
 * found there are reduced to the default and fallback families, and their files are linked into a
 * temporary folder. JUCE_FONT_PATH names that folder just while the list is made, so this has to
 * come before anything else makes the list. The folder is held in a static that the report also
 * reads, to tell how many files were scanned. Without Linux nothing is read or restricted.
 */
#include "SystemTypefaceFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <set>
#include <tuple>
#include <utility>

#if JUCE_LINUX
 #include <fontconfig/fontconfig.h>
 #include <strings.h>
#endif

namespace
{
    // the files the framework's list opens, and the folders it looks for fonts.conf in
    constexpr const char* scannedExtensions = "ttf;pfb;pcf;otf";
    constexpr const char* fontsConfPaths[] { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf", "/usr/local/etc/fonts/fonts.conf",
                                             "/usr/share/defaults/fonts/fonts.conf" };

    // Takes the first file that exists and parses as XML; null when none does, which callers treat
    // as a configuration without entries.
    std::unique_ptr<juce::XmlElement> findFontsConf ()
    {
        for (const auto* path : fontsConfPaths)
            if (auto xml = juce::parseXML (juce::File (path)))
                return xml;
        return {};
    }

    // A name counts when it merely contains one of these words, so "DejaVu Sans Mono" is a
    // sans-serif family here too.
    bool isSansSerifFamily (const juce::String& family)
    {
        for (const auto* name : { "Sans", "Verdana", "Arial", "Ubuntu" })
            if (family.containsIgnoreCase (name))
                return true;
        return false;
    }

    // The framework's choice of a default family among the names of its list (sorted): the
    // first choice present by name, else the first name that starts with a choice, else the first
    // that contains one, else the first name.
    template <typename Choices>
    juce::String pickFamily (const juce::StringArray& names, const Choices& choices)
    {
        // A full pass over the choices comes before any looser match: with "DejaVu Sans" and
        // "Verdana Pro" in the list, "DejaVu Sans" wins by its exact name although Verdana is the
        // better choice.
        for (const auto* choice : choices)
            if (names.contains (choice, true))
                return choice;
        for (const auto* choice : choices)
            for (const auto& name : names)
                if (name.startsWithIgnoreCase (choice))
                    return name;
        for (const auto* choice : choices)
            for (const auto& name : names)
                if (name.containsIgnoreCase (choice))
                    return name;
        // An empty list gives an empty string here, not an error.
        return names[0];
    }

    juce::StringArray sortedNames (const std::set<juce::String>& names)
    {
        juce::StringArray result;
        for (const auto& name : names)
            result.add (name);
        return result;
    }

    // The check for an empty family list also lets callers read families[0] of a face that passes.
    bool isScannedFace (const SystemTypefaceFiles::Face& face)
    {
        return face.scalable && ! face.families.isEmpty () && face.file.hasFileExtension (scannedExtensions);
    }

    // the framework's choices of a default sans-serif family, best first
    constexpr const char* sansSerifChoices[] { "Verdana", "Bitstream Vera Sans", "Luxi Sans", "Liberation Sans", "DejaVu Sans", "Sans" };

    // The families whose files the framework's list needs: its default sans-serif one, picked
    // from the (sorted) sans-serif names of its faces, and the fallback typeface's, when named.
    juce::StringArray familiesToKeep (const juce::StringArray& sansSerifNames)
    {
        juce::StringArray families { pickFamily (sansSerifNames, sansSerifChoices), juce::Font::getFallbackFontName () };
        // No sans-serif name, or no fallback name, leaves an empty entry that must not be searched
        // for as a family.
        families.removeEmptyStrings ();
        return families;
    }

#if JUCE_LINUX
    // The fonts that fontconfig's cache holds for some folders and their subfolders, read from the
    // caches only: with a configuration of just the system's cache folders (fontconfig's own
    // configuration would read some fifty files), and never making a cache.
    class CachedFontSets
    {
    public:
        explicit CachedFontSets (const juce::Array<juce::File>& folders)
        {
            juce::String configuration ("<?xml version=\"1.0\"?><fontconfig>");
            if (auto fontsConf = findFontsConf ())
                for (auto* element : fontsConf->getChildWithTagNameIterator ("cachedir"))
                    configuration << element->toString (juce::XmlElement::TextFormat ().withoutHeader ().singleLine ());
            configuration << "</fontconfig>";

            // On a failure here or in the parsing below, the object stays without sets and
            // forEachFace calls nothing.
            config = FcConfigCreate ();
            if (config == nullptr)
                return;
            if (FcConfigParseAndLoadFromMemory (config, (const FcChar8*) configuration.toRawUTF8 (), FcFalse))
                for (const auto& folder : folders)
                    readFolder (folder);
        }

        ~CachedFontSets ()
        {
            // The patterns handed out by forEachFace go with these sets, so no pointer to one may
            // be used after this object.
            for (auto* set : sets)
                FcFontSetDestroy (set);
            if (config != nullptr)
                FcConfigDestroy (config);
        }

        // Calls 'function' with each face the framework reads itself: of a file it opens, not a
        // named instance of a variable font, scalable.
        template <typename Function>
        void forEachFace (Function&& function) const
        {
            for (auto* set : sets)
                for (int index = 0; index < set->nfont; ++index)
                {
                    auto* pattern = set->fonts[index];
                    FcChar8* file = nullptr;
                    int faceIndex = 0;
                    FcBool scalable = FcTrue;
                    if (FcPatternGetString (pattern, FC_FILE, 0, &file) != FcResultMatch || ! hasScannedExtension ((const char*) file))
                        continue;
                    // A property the pattern lacks leaves the value set above. The index holds the
                    // face's number in its low 16 bits and a named instance's above them: 2 is a
                    // file's third face, 0x10002 that face's first named instance, which the test
                    // below drops.
                    FcPatternGetInteger (pattern, FC_INDEX, 0, &faceIndex);
                    FcPatternGetBool (pattern, FC_SCALABLE, 0, &scalable);
                    if (faceIndex < 0x10000 && scalable != FcFalse)
                        function (pattern);
                }
        }

        juce::Array<juce::File> uncached;   // folders without a valid cache

    private:
        static bool hasScannedExtension (const char* path)
        {
            // The last dot may belong to a folder: in "/fonts.d/README" a slash follows it, so the
            // file has no extension.
            const auto* dot = std::strrchr (path, '.');
            if (dot == nullptr || std::strchr (dot, '/') != nullptr)
                return false;
            for (const auto* extension : { ".ttf", ".pfb", ".pcf", ".otf" })
                if (strcasecmp (dot, extension) == 0)
                    return true;
            return false;
        }

        void readFolder (const juce::File& folder)
        {
            const auto path = folder.getFullPathName ();
            // Remembering the paths keeps a folder that is listed twice, or reached again as a
            // subfolder, from giving its faces twice, and ends any loop of folders.
            if (! folder.isDirectory () || ! visited.insert (path).second)
                return;
            auto* cache = FcDirCacheLoad ((const FcChar8*) path.toRawUTF8 (), config, nullptr);
            if (cache == nullptr)
            {
                // Its subfolders are not looked at either, as their names come from the cache;
                // whoever uses this list has to scan the folder with all that lies below it.
                uncached.add (folder);
                return;
            }
            if (auto* set = FcCacheCopySet (cache))
                sets.push_back (set);
            // The subfolder names are the cache's own memory, so it is unloaded only after the
            // recursion. The copied set holds on to its patterns by itself.
            for (int index = 0; index < FcCacheNumSubdir (cache); ++index)
                readFolder (juce::File (juce::String::fromUTF8 ((const char*) FcCacheSubdir (cache, index))));
            FcDirCacheUnload (cache);
        }

        FcConfig* config = nullptr;
        std::vector<FcFontSet*> sets;
        std::set<juce::String> visited;
    };

    // The n-th family name, or null past the last one, which ends the callers' loops. The text
    // belongs to the pattern.
    const char* readFamily (FcPattern* pattern, int n)
    {
        FcChar8* family = nullptr;
        return FcPatternGetString (pattern, FC_FAMILY, n, &family) == FcResultMatch ? (const char*) family : nullptr;
    }

    // As the framework compares a name with a choice, ignoring case; plain ASCII without a string.
    bool equalsIgnoringCase (const char* name, const char* choice)
    {
        for (const auto* c = name; *c != 0; ++c)
            if ((unsigned char) *c >= 0x80)
                return juce::String::fromUTF8 (name).equalsIgnoreCase (choice);
        return strcasecmp (name, choice) == 0;
    }

    // Copies the texts out of the pattern, so that a face can outlive the font sets it was read
    // from.
    SystemTypefaceFiles::Face makeFace (FcPattern* pattern)
    {
        SystemTypefaceFiles::Face face;
        FcChar8* text = nullptr;
        if (FcPatternGetString (pattern, FC_FILE, 0, &text) == FcResultMatch)
            face.file = juce::File (juce::String::fromUTF8 ((const char*) text));
        FcPatternGetInteger (pattern, FC_INDEX, 0, &face.faceIndex);
        for (int n = 0; const auto* family = readFamily (pattern, n); ++n)
            face.families.add (juce::String::fromUTF8 (family));
        if (FcPatternGetString (pattern, FC_STYLE, 0, &text) == FcResultMatch)
            face.style = juce::String::fromUTF8 ((const char*) text);
        FcBool scalable = FcTrue;
        if (FcPatternGetBool (pattern, FC_SCALABLE, 0, &scalable) == FcResultMatch)
            face.scalable = scalable != FcFalse;
        return face;
    }
#endif

    // The private folder of links the framework's list is made from; removed at exit.
    struct LinkFolder
    {
        ~LinkFolder ()
        {
            // A default File means that no folder was made, or that it was given up. Links are not
            // followed, so the font files they lead to stay.
            if (folder != juce::File ())
                folder.deleteRecursively (false);
        }

        juce::File folder;
        int numLinks = 0;
        juce::Array<juce::File> uncached;
    };

    // Made on the first call and destroyed at exit, which is when the folder goes.
    LinkFolder& linkFolder ()
    {
        static LinkFolder instance;
        return instance;
    }

    int countScannedFiles (const juce::Array<juce::File>& folders)
    {
        auto count = 0;
        for (const auto& folder : folders)
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true))
                count += entry.getFile ().hasFileExtension (scannedExtensions) ? 1 : 0;
        return count;
    }
}

juce::Array<juce::File> SystemTypefaceFiles::getFrameworkFontFolders ()
{
    juce::StringArray paths;
    // An unset variable gives a null pointer, which the string turns into no tokens; the folders
    // of fonts.conf are then used.
    paths.addTokens (juce::String (juce::CharPointer_UTF8 (std::getenv ("JUCE_FONT_PATH"))), ";,", "");
    paths.removeEmptyStrings (true);

    if (paths.isEmpty ())
        if (auto fontsConf = findFontsConf ())
            for (auto* element : fontsConf->getChildWithTagNameIterator ("dir"))
            {
                auto path = element->getAllSubText ().trim ();
                if (path.isEmpty ())
                    continue;
                // Such a path is relative to the user's data folder: "fonts" becomes
                // ~/.local/share/fonts when XDG_DATA_HOME is unset or blank.
                if (element->getStringAttribute ("prefix") == "xdg")
                {
                    auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
                    if (dataHome.trimStart ().isEmpty ())
                        dataHome = "~/.local/share";
                    path = juce::File (dataHome).getChildFile (path).getFullPathName ();
                }
                paths.add (path);
            }

    if (paths.isEmpty ())
        paths.add ("/usr/X11R6/lib/X11/fonts");
    paths.removeDuplicates (false);

    juce::Array<juce::File> folders;
    // An absolute path, or one that begins with ~, stands for itself; only a relative one is taken
    // from the working directory.
    for (const auto& path : paths)
        folders.add (juce::File::getCurrentWorkingDirectory ().getChildFile (path));
    return folders;
}

juce::Array<juce::File> SystemTypefaceFiles::chooseFiles (const std::vector<Face>& faces)
{
    // The default family is picked among first names only, but a face is kept below when any of
    // its names is a kept family. One file can hold several such faces and is still listed once.
    std::set<juce::String> sansSerif;
    for (const auto& face : faces)
        if (isScannedFace (face) && isSansSerifFamily (face.families[0]))
            sansSerif.insert (face.families[0]);
    const auto families = familiesToKeep (sortedNames (sansSerif));

    juce::Array<juce::File> files;
    for (const auto& face : faces)
        if (isScannedFace (face))
            for (const auto& family : families)
                if (face.families.contains (family))
                    files.addIfNotAlreadyThere (face.file);
    // restrictFrameworkList numbers its links in this order.
    std::sort (files.begin (), files.end ());
    return files;
}

std::vector<SystemTypefaceFiles::Face> SystemTypefaceFiles::listCachedFaces (const juce::Array<juce::File>& folders,
                                                                             juce::Array<juce::File>& uncached)
{
    std::vector<Face> faces;
#if JUCE_LINUX
    // The faces are copied before the sets go at the end of the function.
    const CachedFontSets sets (folders);
    sets.forEachFace ([&faces] (FcPattern* pattern) { faces.push_back (makeFace (pattern)); });
    uncached = sets.uncached;
#else
    juce::ignoreUnused (folders, uncached);
#endif
    return faces;
}

juce::Array<juce::File> SystemTypefaceFiles::chooseCachedFiles (const juce::Array<juce::File>& folders, juce::Array<juce::File>& uncached)
{
#if JUCE_LINUX
    // Objects only for the faces of the families kept: the cache of a desktop's fonts holds
    // thousands of faces. Mostly one of the framework's choices is there by name, and that
    // settles it in one pass; else its rule goes through every sans-serif name.
    const CachedFontSets sets (folders);
    // A variable of its own, because the candidates hold only views and one of them points into
    // this text.
    const auto fallback = juce::Font::getFallbackFontName ().toStdString ();
    const auto isKept = [] (FcPattern* pattern, const std::vector<std::string_view>& families)
    {
        for (int n = 0; const auto* family = readFamily (pattern, n); ++n)
            if (std::find (families.begin (), families.end (), std::string_view (family)) != families.end ())
                return true;
        return false;
    };

    std::vector<std::string_view> candidates (std::begin (sansSerifChoices), std::end (sansSerifChoices));
    if (! fallback.empty ())
        candidates.push_back (fallback);
    // The number of choices stands for "none found". The index only goes down: once "DejaVu Sans"
    // (4) is found, just choices 0 to 3 are compared, and a later "Verdana" brings it to 0.
    auto firstChoiceFound = std::size (sansSerifChoices);
    std::vector<FcPattern*> candidateFaces;
    sets.forEachFace ([&] (FcPattern* pattern)
    {
        if (const auto* family = readFamily (pattern, 0))
            for (size_t choice = 0; choice < firstChoiceFound; ++choice)
                if (equalsIgnoringCase (family, sansSerifChoices[choice]))
                    firstChoiceFound = choice;
        // Which choice wins is known only after the last face, so the faces of all the candidates
        // are collected and sorted out later.
        if (isKept (pattern, candidates))
            candidateFaces.push_back (pattern);
    });

    juce::StringArray sansSerif;
    if (firstChoiceFound < std::size (sansSerifChoices))
    {
        // This single name is enough for familiesToKeep, which finds it in its pass by exact name.
        sansSerif.add (sansSerifChoices[firstChoiceFound]);
    }
    else
    {
        // The transparent comparison looks a view up without making a string, so a family's many
        // faces cost one string.
        std::set<std::string, std::less<>> firstNames;
        sets.forEachFace ([&firstNames] (FcPattern* pattern)
        {
            if (const auto* family = readFamily (pattern, 0); family != nullptr && firstNames.find (std::string_view (family)) == firstNames.end ())
                firstNames.emplace (family);
        });
        for (const auto& name : firstNames)   // in the order of their characters, as the framework orders them
            if (const auto family = juce::String::fromUTF8 (name.c_str ()); isSansSerifFamily (family))
                sansSerif.add (family);
        // The looser rules can pick a family that was no candidate, so the faces collected so far
        // may lack it and all are taken.
        candidateFaces.clear ();
        sets.forEachFace ([&candidateFaces] (FcPattern* pattern) { candidateFaces.push_back (pattern); });
    }

    // Filled completely before the views are made, since a growing vector moves its strings and
    // would leave earlier views dangling.
    std::vector<std::string> keptNames;
    for (const auto& family : familiesToKeep (sansSerif))
        keptNames.emplace_back (family.toStdString ());
    const std::vector<std::string_view> kept (keptNames.begin (), keptNames.end ());
    std::vector<Face> faces;
    for (auto* pattern : candidateFaces)
        if (isKept (pattern, kept))
            faces.push_back (makeFace (pattern));
    uncached = sets.uncached;
    // Without a face left this gives no files, and restrictFrameworkList then leaves the framework
    // to its own scan.
    return chooseFiles (faces);
#else
    juce::ignoreUnused (folders, uncached);
    return {};
#endif
}

bool SystemTypefaceFiles::restrictFrameworkList ()
{
#if JUCE_LINUX
    // Only the first call does anything; later ones return false even if that one succeeded. A
    // JUCE_FONT_PATH set from outside is respected.
    static bool tried = false;
    if (std::exchange (tried, true) || std::getenv ("JUCE_FONT_PATH") != nullptr)
        return false;

    juce::Array<juce::File> uncached;
    const auto files = chooseCachedFiles (getFrameworkFontFolders (), uncached);
    if (files.isEmpty ())
        return false;

    // links named in the order of the files' paths, so that the framework orders equal faces
    // as it would order the files themselves
    auto& links = linkFolder ();
    // mkdtemp writes the folder's final name over the six X, so the template must be a modifiable
    // string. The folder it makes is open to this user only.
    auto folderTemplate = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("veltrane-fonts-XXXXXX").getFullPathName ().toStdString ();
    if (::mkdtemp (folderTemplate.data ()) == nullptr)
        return false;
    links.folder = juce::File (juce::String (folderTemplate));
    // The names run "0000-", "0001-" and so on, padded so that 10 sorts after 2. The count rises
    // only with a link that was made, so one failure shows below as a number short of the files.
    for (const auto& file : files)
        if (file.createSymbolicLink (links.folder.getChildFile (juce::String (links.numLinks).paddedLeft ('0', 4) + "-" + file.getFileName ()), false))
            ++links.numLinks;
    links.uncached = uncached;

    // Folders without a valid cache are scanned whole, as nothing is known of their fonts.
    juce::StringArray path { links.folder.getFullPathName () };
    for (const auto& folder : uncached)
        path.add (folder.getFullPathName ());
    // The framework splits the variable at these two signs, so a path that contains one would fall
    // apart into wrong folders.
    if (links.numLinks != files.size () || path.joinIntoString ("").containsAnyOf (";,"))
    {
        links.folder.deleteRecursively (false);
        // Back to the default File, so that describe counts a full scan and the exit has nothing
        // to delete.
        links.folder = juce::File ();
        return false;
    }

    ::setenv ("JUCE_FONT_PATH", path.joinIntoString (";").toRawUTF8 (), 1);
    // The variable must be in place during this call and gone after it: it was unset on entry, and
    // getFrameworkFontFolders has to find the system's folders again when describe asks.
    juce::Font::findAllTypefaceNames ();   // the framework's list is made now, from these
    ::unsetenv ("JUCE_FONT_PATH");
    return true;
#else
    return false;
#endif
}

juce::String SystemTypefaceFiles::describe (const juce::Typeface& plain, const juce::Typeface& bold)
{
    const auto folders = getFrameworkFontFolders ();
    const auto numFontFiles = countScannedFiles (folders);
    const auto& links = linkFolder ();
    // With 3 links and an uncached folder of 12 font files, 15 were scanned; without a link folder
    // it is the full number.
    const auto numScanned = links.folder == juce::File () ? numFontFiles : links.numLinks + countScannedFiles (links.uncached);

    juce::Array<juce::File> uncached;
    const auto faces = listCachedFaces (folders, uncached);
    const auto fileOf = [&faces] (const juce::Typeface& typeface)
    {
        // Among faces of the same family and style the lowest face index wins, then the first
        // path: index 0 of b.ttf comes before index 1 of a.ttf. A typeface that matches no cached
        // face is reported as "?".
        const Face* found = nullptr;
        for (const auto& face : faces)
            if (! face.families.isEmpty () && face.families[0] == typeface.getName () && face.style.equalsIgnoreCase (typeface.getStyle ())
                && face.file.hasFileExtension (scannedExtensions)
                && (found == nullptr || std::tie (face.faceIndex, face.file) < std::tie (found->faceIndex, found->file)))
                found = &face;
        return found != nullptr ? found->file.getFullPathName () : juce::String ("?");
    };
    return "fonts font_files=" + juce::String (numFontFiles) + " scanned=" + juce::String (numScanned) + " plain=" + fileOf (plain)
           + " bold=" + fileOf (bold);
}
