#pragma once

#include "assimil8or/preset/ZoneProperties.h"
#include "audio/SampleProperties.h"

// The one change a zone panel makes to the preset of its own accord: a right side asked of the
// zone's loaded one-channel sample is stored as the left side (ZoneEditor::isRightSideOfMonoSample).
// A keeper makes that change for a zone whose panel is not built.
class ZoneSideKeeper
{
public:
    // Follows the zone 'zoneTree' and its sample state 'sampleTree' (a "Sample" tree of the
    // sample cache) and applies the rule at once and on each change of the side.
    void keep (juce::ValueTree zoneTree, juce::ValueTree sampleTree);
    // Stops following: the zone's panel keeps the rule from now on.
    void stop ();

private:
    ZoneProperties zone;
    SampleProperties sample;
};
