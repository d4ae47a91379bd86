/*
 * Binds a zone and its cached sample state, then sets side 0 whenever the zone asks for a right
 * side its mono sample lacks.
 */
#include "ZoneSideKeeper.h"

#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "audio/SampleManagerProperties.h"
#include "gui/editor/zone/ZoneEditor.h"

void ZoneSideKeeper::keep (juce::ValueTree zoneTree, juce::ValueTree rootTree)
{
    zone.wrap (zoneTree, WrapMode::existingOnly, ChangeCallbacks::on);
    // the sample state ZoneEditor::init binds the zone's editor to
    const ChannelProperties channel (zoneTree.getParent (), WrapMode::existingOnly, ChangeCallbacks::off);
    RuntimeRootProperties runtimeRoot (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    SampleManagerProperties sampleManager (runtimeRoot.getValueTree (), WrapMode::createIfMissing);
    // Ids count from 1 and the arguments here from 0, so channel 3, zone 2 reads entry (2, 1).
    sample.wrap (sampleManager.getSamplePropertiesVT (channel.getId () - 1, zone.getId () - 1), WrapMode::existingOnly, ChangeCallbacks::off);
    zone.onSideChange = [this] (int side)
    {
        if (ZoneEditor::isRightSideOfMonoSample (sample, side))
            zone.setSide (0);
    };
    // Runs the rule once by hand, for a side that was set before the callback existed.
    zone.onSideChange (zone.getSide ());
}

void ZoneSideKeeper::stop ()
{
    zone.onSideChange = nullptr;
}
