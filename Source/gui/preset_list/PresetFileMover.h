#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Renames preset files between slots: one preset into an empty slot, or two presets exchanging
// their slots. Every step is one rename, so at every moment, a crash included, each preset is
// held by a preset file name of its folder: an exchange parks one preset in a free slot of the
// same folder for a moment, never under a hidden or temporary name. Every step is checked; when
// one fails the steps already made are undone in reverse order, so both presets stay where they
// were, and the result says what failed (and, should an undo fail too, where the preset now
// is). No step ever renames onto an existing file.
class PresetFileMover
{
public:
    // One rename step; true when 'source' is now named 'target'.
    using MoveFunction = std::function<bool (const juce::File& source, const juce::File& target)>;

    // Renames with moveWithoutReplacing unless another step function is given (tests).
    explicit PresetFileMover (MoveFunction moveFunction = {});

    // 'source' takes the name 'target', which must not exist.
    juce::Result move (const juce::File& source, const juce::File& target) const;

    // 'first' and 'second', which must both exist in one folder, exchange their contents by
    // three renames: second to a free slot's name, first to second, the free slot to first.
    // Fails, renaming nothing, when the folder has no free slot.
    juce::Result exchange (const juce::File& first, const juce::File& second) const;

    // The free slot the exchange of 'first' and 'second' parks a preset in: the preset file of
    // the highest number from 199 down that no entry of their folder has in any letter case;
    // no file when every number is taken.
    static juce::File getHoldingFile (const juce::File& first, const juce::File& second);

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
