#pragma once

#include "assimil8or/preset/ZoneProperties.h"
#include "audio/SampleProperties.h"

// The one change a zone panel makes to the preset of its own accord: a right side asked of the
// zone's loaded one-channel sample is stored as the left side (ZoneEditor::isRightSideOfMonoSample).
// A keeper makes that change for a zone whose panel is not built.
class ZoneSideKeeper
{
public:
    // Follows the zone 'zoneTree' (of a channel of the "edit" preset) and its sample state in the
    // sample cache's tree under 'rootTree' ("Root"), the one the zone's editor binds to, and
    // applies the rule at once and on each change of the side.
    void keep (juce::ValueTree zoneTree, juce::ValueTree rootTree);
    // Stops following: the zone's panel keeps the rule from now on.
    void stop ();

private:
    ZoneProperties zone;
    SampleProperties sample;
};
