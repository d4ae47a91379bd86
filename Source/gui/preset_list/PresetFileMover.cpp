#include "PresetFileMover.h"

#include <vector>

namespace
{
    juce::String quoted (const juce::File& file)
    {
        return "'" + file.getFileName () + "'";
    }
}

PresetFileMover::PresetFileMover (MoveFunction moveFunction)
    : moveFile (moveFunction != nullptr ? std::move (moveFunction) : MoveFunction (&PresetFileMover::moveWithoutReplacing))
{
}

bool PresetFileMover::moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (target.exists () || ! source.existsAsFile ())
        return false;
    return source.moveFileTo (target);
}

juce::File PresetFileMover::getExchangeFile (const juce::File& second)
{
    const auto exchangeFile = second.withFileExtension ("tmp");
    return exchangeFile.exists () ? exchangeFile.getNonexistentSibling (true) : exchangeFile;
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

    const auto exchangeFile = getExchangeFile (second);
    return run ({ { second, exchangeFile }, { first, second }, { exchangeFile, first } });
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
        for (auto undo = done.rbegin (); undo != done.rend (); ++undo)
            if (! moveFile (undo->target, undo->source))
                message << " " << quoted (undo->source) << " could not be restored: its preset is in '"
                        << undo->target.getFullPathName () << "'.";
        return juce::Result::fail (message);
    }
    return juce::Result::ok ();
}
