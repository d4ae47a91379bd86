#include "ZoneSideKeeper.h"

#include "gui/editor/zone/ZoneEditor.h"

void ZoneSideKeeper::keep (juce::ValueTree zoneTree, juce::ValueTree sampleTree)
{
    zone.wrap (zoneTree, WrapMode::existingOnly, ChangeCallbacks::on);
    sample.wrap (sampleTree, WrapMode::existingOnly, ChangeCallbacks::off);
    zone.onSideChange = [this] (int side)
    {
        if (ZoneEditor::isRightSideOfMonoSample (sample, side))
            zone.setSide (0);
    };
    zone.onSideChange (zone.getSide ());
}

void ZoneSideKeeper::stop ()
{
    zone.onSideChange = nullptr;
}
