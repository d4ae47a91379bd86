#pragma once

#include "audio/AudioPlayerProperties.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

// What the audition player shares between the message thread and the audio callback: the
// rendered two-channel playback buffer, the play state, the play position and the region, all
// counted in samples of the playback buffer (at the device's rate).
//
// The message thread renders a new buffer aside and swaps it in under the lock together with
// the position and the region; the callback copies the state and borrows the buffer under the
// lock, copies samples without it, and gives the buffer back under the lock. A buffer replaced
// while the callback borrows it is kept and freed later on the message thread, so the callback
// never reads a freed or half-made buffer and never frees memory itself.
class AuditionPlayback : private juce::Timer
{
public:
    using PlayState = AudioPlayerProperties::PlayState;
    using Buffer = juce::AudioBuffer<float>;

    struct Region
    {
        int start = 0;
        int length = 0;
        bool operator== (const Region&) const = default;
    };

    struct State
    {
        PlayState playState = PlayState::stop;
        int playPosition = 0;
        Region region;
        bool hasBuffer = false;
        int bufferLength = 0;
    };

    // One sample to be rendered: its cached samples, its rate and the channel that is played.
    struct RenderSource
    {
        Buffer* samples = nullptr;
        double sampleRate = 0.0;
        int channel = 0;
    };

    AuditionPlayback ();
    ~AuditionPlayback () override;

    // Message thread -----------------------------------------------------------------------

    // Resamples the left source (and the right one, when given) to the device's rate into a new
    // two-channel buffer of trunc (lengthInSamples * deviceRate / left rate) samples. A rate that
    // is not positive (the left's or the device's) gives an empty buffer; a right source without
    // a usable rate leaves the right channel silent.
    static std::unique_ptr<Buffer> render (const RenderSource& left, const RenderSource* right,
                                           juce::int64 lengthInSamples, double deviceRate, int blockSize);

    // The region [firstSample, firstSample + numSamples) of the sample file, scaled by 'ratio' to
    // the playback buffer's rate, truncated toward zero and cut to the buffer's bounds. Computed
    // in double, so negative, NaN and huge points give a region inside the buffer (or an empty one).
    static Region makeRegion (double firstSample, double numSamples, double ratio, int bufferLength);

    // Moves the position to the region's start for 'play' and 'loop'; any new state cancels a
    // pending one-shot end.
    void setPlayState (PlayState playState);
    // Installs a new buffer (none for nullptr) with its region; the position goes to the start.
    void replaceBuffer (std::unique_ptr<Buffer> newBuffer, Region region);
    // Drops the buffer and empties the region.
    void dropBuffer ();
    // A new region (cut to the current buffer); a position outside it goes to its start.
    void setRegion (Region region);
    int getBufferLength () const;
    State getState () const;
    // Replaced buffers still waiting for the callback to give them back.
    int getNumRetiredBuffers () const { return static_cast<int> (retiredBuffers.size ()); }

    // True once after the callback has stopped a one-shot pass that no later play-state change
    // has superseded; the caller then publishes the stop.
    bool takeFinishedOneShot ();

    // Audio thread -------------------------------------------------------------------------

    // Fills the block from the region (silence when stopped or without a buffer); returns true
    // when a one-shot pass ended in this block and the state was set to stop.
    bool getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill);

private:
    void timerCallback () override;
    void retire (std::unique_ptr<Buffer> buffer, bool inUse);
    void releaseRetiredBuffers ();
    Region clampToBuffer (Region region) const;
    void applyPositionRule ();

    juce::CriticalSection dataLock;

    // guarded by dataLock
    std::unique_ptr<Buffer> playbackBuffer;
    const Buffer* bufferInUse = nullptr; // borrowed by the callback for its current block
    PlayState currentPlayState = PlayState::stop;
    int playPosition = 0;
    Region region;
    juce::uint32 playStateChanges = 0;
    bool finishedOneShot = false;

    // message thread only
    std::vector<std::unique_ptr<Buffer>> retiredBuffers;

    JUCE_DECLARE_NON_COPYABLE (AuditionPlayback)
};
