/*
 * Builds the application's state trees in one constructor and hands out parts of them to the
 * tests. The wrappers hang below one root tree, and juce::ValueTree handles share their data, so a
 * change made through one handle is seen through the others. The edit preset is filled first and
 * then given to the preset manager, and the channel and zone lookups go to that same preset.
 */
#pragma once

// The trees the sample cache and the edit manager bind to, built the way start-up builds them:
// "Root" with "PersistentRoot"/"App" (the current folder is a fresh temp folder) and
// "RuntimeRoot" with "SystemServices" (holding an AudioManager), "DirectoryData" and
// "PresetManager" with an "edit" preset reset to the default parameter preset.

#include "TestHelpers.h"

#include "app/AppProperties.h"
#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "app/SystemServices.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "audio/AudioManager.h"
#include "audio/SampleManagerProperties.h"
#include "audio/SampleProperties.h"
#include "file_system/DirectoryDataProperties.h"

namespace test
{
    // The runtime tree is given the address of audioManager, so an object of this type must stay
    // where it was built and outlive whatever reads that tree.
    struct ApplicationTrees
    {
        ApplicationTrees ()
        {
            // The persistent root has to be wrapped before app, which is wrapped around its tree.
            persistentRoot.wrap (root, WrapMode::createIfMissing, ChangeCallbacks::off);
            app.wrap (persistentRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            app.setMostRecentFolder (folder.get ().getFullPathName ());
            runtimeRoot.wrap (root, WrapMode::createIfMissing, ChangeCallbacks::off);

            // A local wrapper is enough: the property it sets lives in the shared tree, not in the
            // wrapper.
            SystemServices systemServices (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            systemServices.setAudioManager (&audioManager);

            directoryData.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);

            const auto defaultPreset = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ().getParameterPresetVT ("default");
            PresetProperties::copyTreeProperties (defaultPreset, editPreset.getValueTree ());
            PresetManagerProperties presetManager (runtimeRoot.getValueTree (), WrapMode::createIfMissing);
            presetManager.addPreset ("edit", editPreset.getValueTree ());
        }

        juce::ValueTree getEditPresetTree () const { return editPreset.getValueTree (); }
        juce::ValueTree getRuntimeRootTree () const { return runtimeRoot.getValueTree (); }

        juce::ValueTree getZoneTree (int channel, int zone) const
        {
            // The wrapper dies on return, but the returned tree is a reference-counted handle to
            // the zone's data.
            ChannelProperties channelProperties (editPreset.getChannelVT (channel));
            return channelProperties.getZoneVT (zone);
        }

        juce::ValueTree getChannelTree (int channel) const { return editPreset.getChannelVT (channel); }

        juce::ValueTree getSampleTree (int channel, int zone) const
        {
            SampleManagerProperties samples (runtimeRoot.getValueTree (), WrapMode::existingOnly);
            return samples.getSamplePropertiesVT (channel, zone);
        }

        // Fires the scan's "rootScanComplete" trigger, as the scanner does after a root scan.
        void fireRootScanComplete ()
        {
            // A value tree reports a property only when its value changes, so the flag is flipped.
            // A missing property reads as false and becomes true.
            auto tree = directoryData.getValueTree ();
            tree.setProperty ("rootScanComplete", ! static_cast<bool> (tree.getProperty ("rootScanComplete")), nullptr);
        }

        // Declared first and so destroyed last, after the members below.
        TempFolder folder;
        juce::ValueTree root { "Root" };
        AudioManager audioManager { [] (const juce::String&, const juce::String&) {} };
        PersistentRootProperties persistentRoot;
        AppProperties app;
        RuntimeRootProperties runtimeRoot;
        DirectoryDataProperties directoryData;
        PresetProperties editPreset;
    };
}
