// What a change that shapes the sound costs the message thread (rendering a whole sample at the
// device's rate) and what one block costs the audio callback.
#include <benchmark/benchmark.h>

#include "audio/AuditionPlayback.h"

namespace
{
    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        juce::Random random (5);
        for (auto channel = 0; channel < numChannels; ++channel)
            for (auto i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, random.nextFloat () * 2.0f - 1.0f);
        return buffer;
    }

    // state.range (0): seconds of a stereo sample; state.range (1): its rate (the device runs at 44100 Hz)
    void renderWholeSample (benchmark::State& state)
    {
        const auto sampleRate = (double) state.range (1);
        auto samples = makeNoise (2, (int) (state.range (0) * sampleRate));
        const AuditionPlayback::RenderSource left { &samples, sampleRate, 0 }, right { &samples, sampleRate, 1 };
        for (auto _ : state)
            benchmark::DoNotOptimize (AuditionPlayback::render (left, &right, samples.getNumSamples (), 44100.0, 512));
        state.SetItemsProcessed (state.iterations () * samples.getNumSamples ());
    }

    void loopBlock (benchmark::State& state)
    {
        AuditionPlayback playback;
        auto rendered = std::make_unique<juce::AudioBuffer<float>> (makeNoise (2, 44100));
        playback.replaceBuffer (std::move (rendered), { 100, 300 });
        playback.setPlayState (AudioPlayerProperties::PlayState::loop);
        juce::AudioBuffer<float> block (2, (int) state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (playback.getNextAudioBlock (juce::AudioSourceChannelInfo (block)));
        state.SetItemsProcessed (state.iterations () * block.getNumSamples ());
    }
}

BENCHMARK (renderWholeSample)->Args ({ 10, 44100 })->Args ({ 10, 48000 })->Args ({ 10, 22050 })->Unit (benchmark::kMillisecond);
BENCHMARK (loopBlock)->Arg (128)->Arg (512);
