/*
 * Edits preset texts line by line and accepts an edit only after parsing both the old and the new
 * text. editLines hands each line to a lambda; readsAsChanged then makes the same change to the
 * tree parsed from the old text and compares it with the tree parsed from the new one.
 * prepareSampleRename does this for a whole folder but only collects the results in memory, so a
 * failure there leaves the files untouched. apply writes the collected list, and undo takes the
 * same list to put the old texts back. That list is the only state passed between the steps.
 */
#include "PresetRewrites.h"

#include "CardFileNames.h"
#include "ChannelProperties.h"
#include "PresetFile.h"
#include "PresetProperties.h"
#include "ZoneProperties.h"
#include "file_system/FileStat.h"
#include "utility/SafeFileWriter.h"

#include <string>

namespace
{
    juce::String quoted (const juce::String& name)
    {
        return "'" + name + "'";
    }

    bool isBlank (char character)
    {
        return character == ' ' || character == '\t';
    }

    // Calls 'edit' with each line of the text (without its line end) and puts what it returns in
    // the line's place; line ends stay as they are.
    std::string editLines (const std::string& text, const std::function<std::string (const std::string& line, bool& stop)>& edit)
    {
        std::string result;
        result.reserve (text.size () + 64);
        size_t start = 0;
        auto stop = false;
        // With <= an empty text, and the empty rest after a final line end, still reach 'edit'
        // once: "a\n" gives the lines "a" and "".
        while (start <= text.size ())
        {
            auto end = text.find_first_of ("\r\n", start);
            if (end == std::string::npos)
                end = text.size ();
            const auto line = text.substr (start, end - start);
            // The line whose edit sets 'stop' still takes the edited value; only the lines after
            // it are copied without asking.
            result += stop ? line : edit (line, stop);

            if (end == text.size ())
                break;
            // "\r\n" is taken as one line end, and a lone '\r' or '\n' as one of its own. Treating
            // the pair as two would hand 'edit' an extra empty line.
            const auto lineEndLength = text[end] == '\r' && end + 1 < text.size () && text[end + 1] == '\n' ? 2 : 1;
            result.append (text, end, (size_t) lineEndLength);
            start = end + (size_t) lineEndLength;
        }
        return result;
    }

    std::string trimBlanks (const std::string& text)
    {
        size_t first = 0, last = text.size ();
        while (first < last && isBlank (text[first]))
            ++first;
        while (last > first && isBlank (text[last - 1]))
            --last;
        return text.substr (first, last - first);
    }

    // What reading a text gives: the preset tree and the parse errors.
    struct Reading
    {
        juce::ValueTree preset, errors;
    };

    // Returns deep copies, so the trees do not depend on the local PresetFile and the caller may
    // change them freely.
    Reading read (const juce::String& text)
    {
        PresetFile presetFile;
        presetFile.parseText (text);
        return { presetFile.getPresetVT ().createCopy (), presetFile.getParseErrorsVT ().createCopy () };
    }

    // Whether 'after' reads as 'before' does once 'change' is made to what 'before' gives.
    bool readsAsChanged (const juce::String& before, const juce::String& after, const std::function<void (juce::ValueTree)>& change)
    {
        // Both texts go through the same parser, so whatever it drops or corrects is dropped or
        // corrected on both sides. The parse errors are compared too: an edit that adds or removes
        // one is refused even when the presets are equal.
        auto expected = read (before);
        const auto actual = read (after);
        change (expected.preset);
        return expected.preset.isEquivalentTo (actual.preset) && expected.errors.isEquivalentTo (actual.errors);
    }

    // The std::string texts here come from toStdString(), which gives UTF-8. Blanks, colons,
    // digits and line ends are single bytes that never occur inside a longer UTF-8 character, so
    // cutting at them cannot split one.
    juce::String fromUtf8 (const std::string& text)
    {
        return juce::String::fromUTF8 (text.data (), (int) text.size ());
    }
}

PresetRewrites::SampleMatch PresetRewrites::matchEntry (const juce::File& folder, const juce::String& entryName)
{
    // The names are listed once and copied into the returned function, which therefore keeps
    // judging by the folder as it was at this call.
    juce::StringArray entryNames;
    FileStat::forEachEntry (folder, [&entryNames] (const juce::String& name, FileStat::Kind)
    {
        entryNames.add (name);
        return true;
    });
    return [entryName, entryNames] (const juce::String& sampleName)
    {
        if (sampleName == entryName)
            return true;
        // With the entry "Kick.wav", the sample name "kick.wav" matches as long as the folder has
        // no entry spelled exactly "kick.wav"; if it has one, the name belongs to that entry. The
        // false asks for a comparison that respects letter case.
        return sampleName.equalsIgnoreCase (entryName) && ! entryNames.contains (sampleName, false);
    };
}

int PresetRewrites::renameSamples (juce::ValueTree presetTree, const SampleMatch& matches, const juce::String& newName)
{
    auto renamed = 0;
    PresetProperties (presetTree, WrapMode::existingOnly, ChangeCallbacks::off).forEachChannel ([&] (juce::ValueTree channelTree, int)
    {
        ChannelProperties (channelTree, WrapMode::existingOnly, ChangeCallbacks::off).forEachZone ([&] (juce::ValueTree zoneTree, int)
        {
            ZoneProperties zone (zoneTree, WrapMode::existingOnly, ChangeCallbacks::off);
            // Zones without a sample are passed over before 'matches' is asked. Zones that already
            // have the new name are not counted, so a result of 0 means that the tree did not
            // change.
            if (const auto sample = zone.getSample (); sample.isNotEmpty () && sample != newName && matches (sample))
            {
                zone.setSample (newName);
                ++renamed;
            }
            return true;
        });
        return true;
    });
    return renamed;
}

std::optional<juce::String> PresetRewrites::renameSamplesInText (const juce::String& text, const SampleMatch& matches,
                                                                 const juce::String& newName, bool& unsafe)
{
    unsafe = false;
    const auto original = text.toStdString ();
    const auto newValue = newName.toStdString ();
    auto changedLines = 0;
    const auto rewritten = editLines (original, [&] (const std::string& line, bool&)
    {
        // "      Sample : name": the key, blanks, the colon and the value
        auto position = line.find_first_not_of (" \t");
        // This accepts longer keys that begin with "Sample" as well; the test for the colon below
        // sorts them out, since "SampleStart : 0" has an 'S' where the colon should be.
        if (position == std::string::npos || line.compare (position, 6, "Sample") != 0)
            return line;
        position += 6;
        while (position < line.size () && isBlank (line[position]))
            ++position;
        if (position >= line.size () || line[position] != ':')
            return line;
        if (! matches (fromUtf8 (trimBlanks (line.substr (position + 1)))))
            return line;
        ++changedLines;
        // Everything up to the colon is kept, indentation included, and one blank and the new name
        // follow. With the new name "b.wav", "  Sample :a.wav " becomes "  Sample : b.wav".
        return line.substr (0, position + 1) + " " + newValue;
    });

    if (changedLines == 0)
    {
        // no line names it as this reads them: the preset must not name it either
        unsafe = renameSamples (read (text).preset, matches, newName) != 0;
        return {};
    }

    auto result = fromUtf8 (rewritten);
    // Applies renameSamples with the same 'matches' to the old preset, so a line that was changed
    // but is not read as a zone's sample, or a zone that was missed, shows up as a difference.
    if (! readsAsChanged (text, result, [&] (juce::ValueTree preset) { renameSamples (preset, matches, newName); }))
    {
        unsafe = true;
        return {};
    }
    return result;
}

std::optional<juce::String> PresetRewrites::renumberText (const juce::String& text, int number, bool& unsafe)
{
    unsafe = false;
    auto changed = false;
    const auto rewritten = editLines (text.toStdString (), [&] (const std::string& line, bool& stop)
    {
        // the first line that is not blank: "Preset N :" at the outermost level
        if (trimBlanks (line).empty ())
            return line;
        // Set before the header is examined, so that only the first line with content can be the
        // header; a later line that begins with "Preset" is never touched.
        stop = true;
        if (line.compare (0, 6, "Preset") != 0)
            return line;
        auto position = (size_t) 6;
        while (position < line.size () && isBlank (line[position]))
            ++position;
        const auto digitsStart = position;
        while (position < line.size () && line[position] >= '0' && line[position] <= '9')
            ++position;
        if (position == digitsStart || position == 6)
            return line;
        const auto newDigits = std::to_string (number);
        if (line.compare (digitsStart, position - digitsStart, newDigits) == 0)
            return line;
        changed = true;
        // For the number 12, "Preset 3 :" has digitsStart 7 and position 8, which gives "Preset "
        // + "12" + " :".
        return line.substr (0, digitsStart) + newDigits + line.substr (position);
    });
    if (! changed)
        return {};

    auto result = fromUtf8 (rewritten);
    // The number is the one difference allowed between the two readings.
    if (! readsAsChanged (text, result, [number] (juce::ValueTree preset) { PresetProperties (preset, WrapMode::existingOnly, ChangeCallbacks::off).setId (number, false); }))
    {
        unsafe = true;
        return {};
    }
    return result;
}

juce::Result PresetRewrites::prepareSampleRename (const juce::File& folder, const juce::String& oldName, const juce::String& newName,
                                                  std::vector<Rewrite>& rewrites)
{
    rewrites.clear ();
    const auto matches = matchEntry (folder, oldName);

    // The candidates are gathered first and read only after the listing has ended. Names that
    // begin with a dot are left out, so such a file can neither be rewritten nor make the rename
    // fail.
    juce::Array<juce::File> presetFiles;
    FileStat::forEachEntry (folder, [&folder, &presetFiles] (const juce::String& name, FileStat::Kind kind)
    {
        const auto file = folder.getChildFile (name);
        if (kind != FileStat::Kind::directory && ! name.startsWithChar ('.') && isPresetFile (file))
            presetFiles.add (file);
        return true;
    });

    for (const auto& presetFile : presetFiles)
    {
        // Asks the file itself in addition to the kind given by the listing, so that a directory
        // is passed over here and does not count as an unreadable preset.
        if (presetFile.isDirectory ())
            continue;
        juce::String text;
        if (const auto readResult = PresetFile::readText (presetFile, text); readResult.failed ())
        {
            // Rewrites already collected are dropped, so a caller never holds a list that covers
            // only part of the folder.
            rewrites.clear ();
            return juce::Result::fail ("The preset " + quoted (presetFile.getFileName ())
                                       + " could not be read, so it is not known whether it names " + quoted (oldName) + ". "
                                       + readResult.getErrorMessage ());
        }

        auto unsafe = false;
        // Three outcomes: a new text is collected together with the old one for undo; no text with
        // 'unsafe' set ends the whole preparation; no text without it means that the preset does
        // not name the sample, and it is skipped.
        if (auto after = renameSamplesInText (text, matches, newName, unsafe); after.has_value ())
            rewrites.push_back ({ presetFile, text, *after });
        else if (unsafe)
        {
            rewrites.clear ();
            return juce::Result::fail ("The preset " + quoted (presetFile.getFileName ()) + " names " + quoted (oldName)
                                       + " in a way that cannot be rewritten.");
        }
    }
    return juce::Result::ok ();
}

juce::Result PresetRewrites::apply (const std::vector<Rewrite>& rewrites)
{
    for (size_t index = 0; index < rewrites.size (); ++index)
    {
        const auto& rewrite = rewrites[index];
        const auto written = SafeFileWriter::replaceWithText (rewrite.presetFile, rewrite.after);
        if (written.wasOk ())
            continue;

        // Only the rewrites before 'index' are undone, as the one that failed was not replaced. If
        // the third of four fails, index is 2 and the first two get their old texts back.
        undo ({ rewrites.begin (), rewrites.begin () + (std::ptrdiff_t) index });
        return juce::Result::fail ("The preset " + quoted (rewrite.presetFile.getFileName ()) + " could not be rewritten: "
                                   + written.getErrorMessage ());
    }
    return juce::Result::ok ();
}

void PresetRewrites::undo (const std::vector<Rewrite>& rewrites)
{
    // A failed write does not end the loop, so the remaining presets still get their old texts.
    // The failure is only logged, in debug builds; the caller is not told.
    for (const auto& rewrite : rewrites)
        if (const auto written = SafeFileWriter::replaceWithText (rewrite.presetFile, rewrite.before); written.failed ())
            DBG ("PresetRewrites: " + written.getErrorMessage ());
}
