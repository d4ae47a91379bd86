/*
 * Checks how the preset manager files presets by name under a runtime tree and finds them again.
 * Each test begins with the two presets of start-up, then looks both at the raw tree and at what
 * the manager returns. Comparing two trees with == asks whether they are the same object, while
 * arePresetsEqual compares what they contain; the tests need both to tell a shared tree from a
 * copy.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"

#include "assimil8or/preset/PropertyChangeRecorder.h"

namespace
{
    // What start-up does: "edit" from the default parameter preset, "unedited" a deep copy.
    struct StartedPresets
    {
        // The order matters: the defaults must be in editPreset before createCopy runs, or
        // "unedited" would start without them.
        StartedPresets ()
        {
            const auto defaultPreset = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT ("default");
            PresetProperties::copyTreeProperties (defaultPreset, editPreset.getValueTree ());
            manager.addPreset ("edit", editPreset.getValueTree ());
            manager.addPreset ("unedited", editPreset.getValueTree ().createCopy ());
        }

        // Declared before the manager, because members are initialised in declaration order and
        // the manager's initialiser uses this tree.
        juce::ValueTree runtimeRoot { "RuntimeRoot" };
        PresetManagerProperties manager { runtimeRoot, WrapMode::createIfMissing };
        PresetProperties editPreset;
    };
}

TEST (PresetManagerProperties, EditAndUneditedAfterStartUp)
{
    StartedPresets started;
    const auto managerTree = started.runtimeRoot.getChildWithName ("PresetManager");
    ASSERT_TRUE (managerTree.isValid ());
    ASSERT_EQ (managerTree.getNumChildren (), 2);
    EXPECT_EQ (managerTree.getChild (0).getType ().toString (), "PresetHolder");
    EXPECT_EQ (managerTree.getChild (0).getProperty ("name").toString (), "edit");
    EXPECT_EQ (managerTree.getChild (1).getProperty ("name").toString (), "unedited");

    const auto edit = started.manager.getPresetVT ("edit");
    const auto unedited = started.manager.getPresetVT ("unedited");
    EXPECT_EQ (edit, started.editPreset.getValueTree ());   // the tree itself, not a copy
    // Different objects with equal contents: exactly what a fresh deep copy should give.
    EXPECT_NE (edit, unedited);
    EXPECT_TRUE (arePresetsEqual (edit, unedited));
    EXPECT_EQ (PresetProperties (edit).getName (), "New");
    EXPECT_EQ (PresetProperties (unedited).getName (), "New");

    // "unedited" is independent of "edit"
    ZoneProperties (ChannelProperties (PresetProperties (edit).getChannelVT (0)).getZoneVT (0), WrapMode::existingOnly).setSample ("a.wav");
    EXPECT_FALSE (arePresetsEqual (edit, unedited));
    EXPECT_EQ (ZoneProperties (ChannelProperties (PresetProperties (unedited).getChannelVT (0)).getZoneVT (0), WrapMode::existingOnly).getSample (), "");

    // a second manager over the same runtime tree finds the same presets
    PresetManagerProperties again (started.runtimeRoot, WrapMode::existingOnly);
    EXPECT_EQ (again.getPresetVT ("edit"), edit);
}

TEST (PresetManagerProperties, NamesAreExactAndUnique)
{
    StartedPresets started;
    const auto managerTree = started.manager.getValueTree ();
    // The recorder hears property changes but not added children, so the number of children is
    // checked separately below.
    test::PropertyChangeRecorder recorder (managerTree);
    const auto edit = started.manager.getPresetVT ("edit");

    // A name already in use leaves the manager as it was: the first tree stays, and the new one is
    // neither added nor copied over it.
    started.manager.addPreset ("edit", PresetProperties ().getValueTree ());
    EXPECT_EQ (managerTree.getNumChildren (), 2);
    EXPECT_EQ (started.manager.getPresetVT ("edit"), edit);
    EXPECT_TRUE (recorder.changes.empty ());

    EXPECT_FALSE (started.manager.getPresetVT ("").isValid ());
    // The lookup is case-sensitive, so "Edit" does not find "edit".
    EXPECT_FALSE (started.manager.getPresetVT ("Edit").isValid ());
    EXPECT_FALSE (started.manager.getPresetVT ("other").isValid ());

    // without a manager tree nothing is created and nothing is found
    juce::ValueTree emptyRoot ("RuntimeRoot");
    // existingOnly leaves this manager without a tree, and addPreset must then do nothing rather
    // than create one.
    PresetManagerProperties missing (emptyRoot, WrapMode::existingOnly);
    missing.addPreset ("edit", PresetProperties ().getValueTree ());
    EXPECT_EQ (emptyRoot.getNumChildren (), 0);
    EXPECT_FALSE (missing.getPresetVT ("edit").isValid ());
}
