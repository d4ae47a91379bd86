/*
 * Renames preset files as short lists of steps that are undone when one fails. The public
 * operations check their files first and then hand their steps to run, which makes each rename
 * through the replaceable step function and turns a failure into a message for the user. Nothing
 * is locked between check and rename, so the default step function checks again.
 */
#include "PresetFileMover.h"

#include "assimil8or/preset/CardFileNames.h"

#include <vector>

namespace
{
    juce::String quoted (const juce::File& file)
    {
        return "'" + file.getFileName () + "'";
    }
}

// An empty function falls back to the default, so run can call moveFile without testing it.
PresetFileMover::PresetFileMover (MoveFunction moveFunction)
    : moveFile (moveFunction != nullptr ? std::move (moveFunction) : MoveFunction (&PresetFileMover::moveWithoutReplacing))
{
}

bool PresetFileMover::moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    // juce's moveFileTo replaces an existing target, so the target is tested first; exists also
    // catches a folder of that name.
    if (target.exists () || ! source.existsAsFile ())
        return false;
    return source.moveFileTo (target);
}

juce::File PresetFileMover::getHoldingFile (const juce::File& first, const juce::File& second)
{
    const auto folder = second.getParentDirectory ();
    // Both names count as taken even if the scan doesn't list them. The list is in lower case and
    // contains is case-sensitive, so the generated names must be lower case to match.
    juce::StringArray takenNames { first.getFileName ().toLowerCase (), second.getFileName ().toLowerCase () };
    // every entry, folders and hidden ones included, in any letter case
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        takenNames.add (entry.getFile ().getFileName ().toLowerCase ());

    for (auto number = maxPresetNumber; number >= minPresetNumber; --number)
        if (const auto name = getPresetFileName (number) + ".yml"; ! takenNames.contains (name))
            return folder.getChildFile (name);
    return {};
}

juce::Result PresetFileMover::move (const juce::File& source, const juce::File& target) const
{
    if (! source.existsAsFile ())
        return juce::Result::fail (quoted (source) + " does not exist any more.");
    if (target.exists ())
        return juce::Result::fail (quoted (target) + " exists already.");
    return run ({ { source, target } });
}

juce::Result PresetFileMover::exchange (const juce::File& first, const juce::File& second) const
{
    for (const auto& file : { first, second })
        if (! file.existsAsFile ())
            return juce::Result::fail (quoted (file) + " does not exist any more.");

    const auto holdingFile = getHoldingFile (first, second);
    if (holdingFile == juce::File ())
        return juce::Result::fail (quoted (first) + " and " + quoted (second) + " were not exchanged: every preset number of their folder is taken, "
                                   "and an exchange needs one free slot to hold a preset for a moment.");
    // The order matters: each step frees the name that the next one takes.
    return run ({ { second, holdingFile }, { first, second }, { holdingFile, first } });
}

juce::Result PresetFileMover::run (std::initializer_list<Step> steps) const
{
    std::vector<Step> done;
    for (const auto& step : steps)
    {
        if (moveFile (step.source, step.target))
        {
            done.push_back (step);
            continue;
        }

        auto message = quoted (step.source) + " could not be renamed to " + quoted (step.target) + ".";
        // Undoing runs backwards because a name is free again only once the later step is undone.
        // If the third rename of an exchange fails, first gets its file back from second's name,
        // then second gets its own from the holding file. A failed undo doesn't stop the others;
        // it adds to the message where that preset now is.
        for (auto undo = done.rbegin (); undo != done.rend (); ++undo)
            if (! moveFile (undo->target, undo->source))
                message << " " << quoted (undo->source) << " could not be restored: its preset is in '"
                        << undo->target.getFullPathName () << "'.";
        return juce::Result::fail (message);
    }
    return juce::Result::ok ();
}
