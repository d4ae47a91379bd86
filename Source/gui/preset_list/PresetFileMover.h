#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Renames preset files between slots: one preset into an empty slot, or two presets exchanging
// their slots through a temporary file beside them. Every step is checked; when one fails the
// steps already made are undone in reverse order, so both presets stay where they were, and the
// result says what failed (and, should an undo fail too, where the preset now is). No step ever
// renames onto an existing file.
class PresetFileMover
{
public:
    // One rename step; true when 'source' is now named 'target'.
    using MoveFunction = std::function<bool (const juce::File& source, const juce::File& target)>;

    // Renames with moveWithoutReplacing unless another step function is given (tests).
    explicit PresetFileMover (MoveFunction moveFunction = {});

    // 'source' takes the name 'target', which must not exist.
    juce::Result move (const juce::File& source, const juce::File& target) const;

    // 'first' and 'second', which must both exist, exchange their contents by three renames:
    // second to a temporary name, first to second, the temporary file to first. The temporary
    // file is named after 'second' with the extension ".tmp", or a numbered variant of that
    // name when such a file exists already (an existing file is never replaced).
    juce::Result exchange (const juce::File& first, const juce::File& second) const;

    // The name the exchange of 'second' uses for its temporary file.
    static juce::File getExchangeFile (const juce::File& second);

    // Renames 'source' to 'target' unless 'target' exists already.
    static bool moveWithoutReplacing (const juce::File& source, const juce::File& target);

private:
    struct Step
    {
        juce::File source, target;
    };

    juce::Result run (std::initializer_list<Step> steps) const;

    MoveFunction moveFile;
};
