#include "ZoneEditor.h"

#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/EditManager.h"

ZoneEditor::ZoneEditor () = default;

ZoneEditor::~ZoneEditor () = default;

void ZoneEditor::init (juce::ValueTree zoneTree, juce::ValueTree uneditedZoneTree, juce::ValueTree rootTree)
{
    zoneProperties.wrap (zoneTree, WrapMode::existingOnly, ChangeCallbacks::off);
    uneditedZoneProperties.wrap (uneditedZoneTree, WrapMode::existingOnly, ChangeCallbacks::off);
    zoneIndex = zoneProperties.getId () - 1;
    channelIndex = ChannelProperties (zoneTree.getParent ()).getId () - 1;

    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    SystemServices systemServices (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    editManager = systemServices.getEditManager ();
}

void ZoneEditor::setStereoRightMode (bool stereoRight)
{
    isStereoRight = stereoRight;
}

void ZoneEditor::setLoopLengthIsEnd (bool newLoopLengthIsEnd)
{
    loopLengthIsEnd = newLoopLengthIsEnd;
}

bool ZoneEditor::loadSamples (int startZone, juce::StringArray files)
{
    if (editManager == nullptr)
        return false;

    files.sort (true);
    return editManager->assignSamples (channelIndex, startZone, files);
}
