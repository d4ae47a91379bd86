#pragma once

// A running audition player on trees shaped like the application's: "Root" with
// "PersistentRoot" and "RuntimeRoot", an "edit" preset copied from the default parameter preset
// and the sample cache's "SampleManager" tree, whose sample states the tests fill by hand with
// buffers they own. 'editor' is a second "AudioPlayer" wrapper, as the zone editor holds one.

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetManagerProperties.h"
#include "audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <list>

namespace test
{
    class AudioPlayerRig
    {
    public:
        using PlayState = AudioPlayerProperties::PlayState;
        using Selector = AudioPlayerProperties::SamplePointsSelector;

        explicit AudioPlayerRig (AudioPlayer::AudioDevice audioDevice = AudioPlayer::AudioDevice::leaveClosed,
                                 const juce::String& storedSetup = {})
        {
            persistentRoot.wrap (root, WrapMode::createIfMissing, ChangeCallbacks::off);
            runtimeRoot.wrap (root, WrapMode::createIfMissing, ChangeCallbacks::off);

            PresetManagerProperties presetManager (runtimeRoot.getValueTree (), WrapMode::createIfMissing);
            const auto defaultPreset = ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ()
                                           .getParameterPresetVT (ParameterPresetListProperties::DefaultParameterPresetType);
            PresetProperties::copyTreeProperties (defaultPreset, edit.getValueTree ());
            presetManager.addPreset (PresetManagerProperties::EditPresetName, edit.getValueTree ());

            sampleManager.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);

            if (storedSetup.isNotEmpty ())
                AudioSettingsProperties (persistentRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off)
                    .setAudioDeviceConfig (storedSetup);

            player.init (root, audioDevice);
            editor.wrap (runtimeRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
        }

        juce::ValueTree channelTree (int channel) const { return edit.getChannelVT (channel); }
        juce::ValueTree zoneTree (int channel, int zone) const { return ChannelProperties (channelTree (channel)).getZoneVT (zone); }

        void setChannelMode (int channel, int mode) { ChannelProperties (channelTree (channel)).setChannelMode (mode, false); }

        // A buffer of the given channels, each filled with its value.
        juce::AudioBuffer<float>& makeConstant (std::vector<float> values, int length)
        {
            auto& buffer = buffers.emplace_back ((int) values.size (), length);
            for (auto channel = 0; channel < buffer.getNumChannels (); ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), values[(size_t) channel], length);
            return buffer;
        }

        // A mono buffer holding 1, 2, 3, ...: every sample played tells its index.
        juce::AudioBuffer<float>& makeRamp (int length)
        {
            auto& buffer = buffers.emplace_back (1, length);
            for (auto i = 0; i < length; ++i)
                buffer.setSample (0, i, (float) (i + 1));
            return buffer;
        }

        // Publishes 'buffer' as the loaded sample of a zone, the way the sample cache does.
        void loadSample (int channel, int zone, juce::AudioBuffer<float>& buffer, double sampleRate)
        {
            SampleProperties sample (sampleManager.getSamplePropertiesVT (channel, zone), WrapMode::existingOnly, ChangeCallbacks::off);
            sample.setStatus (SampleStatus::uninitialized);
            sample.setName ("zone" + juce::String (channel) + juce::String (zone) + ".wav");
            sample.setBitsPerSample (16);
            sample.setSampleRate (sampleRate);
            sample.setLengthInSamples (buffer.getNumSamples ());
            sample.setNumChannels (buffer.getNumChannels ());
            sample.setAudioBufferPtr (&buffer);
            sample.setStatus (SampleStatus::loaded);
        }

        // The usual start: a 44100 Hz device and a 1000-sample ramp at 44100 Hz in zone 0 of channel 0.
        void prepareWithRamp ()
        {
            player.prepareToPlay (128, 44100.0);
            loadSample (0, 0, makeRamp (1000), 44100.0);
        }

        void setSampleStatus (int channel, int zone, SampleStatus status)
        {
            SampleProperties (sampleManager.getSamplePropertiesVT (channel, zone), WrapMode::existingOnly, ChangeCallbacks::off)
                .setStatus (status);
        }

        // Chooses the source and the points, then starts playing the way the zone editor does.
        void play (int channel, int zone, PlayState playState, Selector selector = Selector::samplePoints)
        {
            editor.setSampleSource (channel, zone);
            editor.setSamplePointsSelector (selector);
            editor.setPlayState (playState, false);
        }

        juce::AudioBuffer<float> pull (int numSamples)
        {
            juce::AudioBuffer<float> block (2, numSamples);
            juce::FloatVectorOperations::fill (block.getWritePointer (0), 999.0f, numSamples); // stale data must go
            player.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
            return block;
        }

        // Channel 0 of a block as ramp indices (value - 1); -1 for silence.
        static std::vector<int> indices (const juce::AudioBuffer<float>& block)
        {
            std::vector<int> result;
            for (auto i = 0; i < block.getNumSamples (); ++i)
                result.push_back ((int) block.getSample (0, i) - 1);
            return result;
        }

        // The (left, right) value in the middle of a block.
        static std::pair<float, float> middle (const juce::AudioBuffer<float>& block)
        {
            const auto i = block.getNumSamples () / 2;
            return { block.getSample (0, i), block.getSample (1, i) };
        }

        juce::ValueTree root { "Root" };
        PersistentRootProperties persistentRoot;
        RuntimeRootProperties runtimeRoot;
        PresetProperties edit;
        SampleManagerProperties sampleManager;
        std::list<juce::AudioBuffer<float>> buffers; // the "cache": outlives the player
        AudioPlayer player;
        AudioPlayerProperties editor;
    };

    inline std::vector<int> indexRange (int first, int count)
    {
        std::vector<int> result;
        for (auto i = 0; i < count; ++i)
            result.push_back (first + i);
        return result;
    }

    inline std::vector<int> joined (std::vector<int> a, const std::vector<int>& b)
    {
        a.insert (a.end (), b.begin (), b.end ());
        return a;
    }
}
