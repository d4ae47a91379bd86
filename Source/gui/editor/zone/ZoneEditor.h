#pragma once

#include "assimil8or/preset/ZoneProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class EditManager;

// The panel of one zone of a channel, shown in the channel editor's zone tabs. This form binds
// to its zone and takes samples through the edit manager; its own widgets are not built yet.
class ZoneEditor : public juce::Component
{
public:
    ZoneEditor ();
    ~ZoneEditor () override;

    // Called by the TOOLS button with the zone's index (0..7).
    std::function<void (int zoneIndex)> displayToolsMenu;

    // Binds to a zone of the "edit" preset and the same zone of "unedited"; 'rootTree' is the
    // application's "Root" tree.
    void init (juce::ValueTree zoneTree, juce::ValueTree uneditedZoneTree, juce::ValueTree rootTree);

    // Locks the panel while its channel is the right half of a stereo pair.
    void setStereoRightMode (bool stereoRight);
    // Shows the loop length as an end point (true) or as a length.
    void setLoopLengthIsEnd (bool loopLengthIsEnd);

    // Assigns the files, sorted, to the channel's zones from 'startZone' on.
    bool loadSamples (int startZone, juce::StringArray files);

private:
    ZoneProperties zoneProperties;
    ZoneProperties uneditedZoneProperties;
    EditManager* editManager { nullptr };
    int zoneIndex { -1 };
    int channelIndex { -1 };
    bool isStereoRight { false };
    bool loopLengthIsEnd { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoneEditor)
};
