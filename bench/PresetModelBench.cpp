/*
 * Times comparing and copying preset trees, both starting from the default parameter preset. Each
 * benchmark fetches that preset before its timed loop, so the lookup is not counted.
 */
#include <benchmark/benchmark.h>

#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetProperties.h"

namespace
{
    juce::ValueTree defaultParameterPreset ()
    {
        return ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT ("default");
    }
}

// The editor's 250 ms check, in its slowest case: equal presets, every value read.
static void BM_ArePresetsEqualWhenEqual (benchmark::State& state)
{
    PresetProperties edit;
    PresetProperties::copyTreeProperties (defaultParameterPreset (), edit.getValueTree ());
    // A ValueTree is a handle to shared data: plain assignment would compare the tree with itself,
    // so a deep copy is needed.
    const auto unedited = edit.getValueTree ().createCopy ();
    for (auto _ : state)
        benchmark::DoNotOptimize (arePresetsEqual (edit.getValueTree (), unedited));
}
BENCHMARK (BM_ArePresetsEqualWhenEqual);

// Loading or resetting a whole preset.
static void BM_CopyDefaultIntoPreset (benchmark::State& state)
{
    const auto source = defaultParameterPreset ();
    for (auto _ : state)
    {
        // Made anew in each pass, so the time includes constructing and destroying the preset.
        PresetProperties destination;
        PresetProperties::copyTreeProperties (source, destination.getValueTree ());
        benchmark::DoNotOptimize (destination.getValueTree ().getNumChildren ());
    }
}
BENCHMARK (BM_CopyDefaultIntoPreset);
