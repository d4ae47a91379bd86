/*
 * Renders a sample or stereo pair into a two-channel buffer at the device's rate and plays a
 * region of it from the audio callback. The static render and makeRegion produce the buffer and
 * the region in its samples; replaceBuffer or setRegion installs them and setPlayState starts a
 * pass. The callback copies the shared state under dataLock, fills the block without the lock
 * while bufferInUse marks the buffer it reads, then takes the lock again to store its progress. A
 * replaced buffer that is still marked waits in retiredBuffers until a timer finds it unmarked.
 */
#include "AuditionPlayback.h"

#include "audio/LeftRightCombinerAudioSource.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
    constexpr int numPlaybackChannels = 2;
    constexpr int retiredBufferCheckMs = 20;

    bool isUsableRate (double rate) { return rate > 0.0 && std::isfinite (rate); }

    // One sample's cached data resampled to the device's rate; the cache's buffer is read in place.
    struct ResampledSource
    {
        ResampledSource (const AuditionPlayback::RenderSource& source, double deviceRate, int blockSize)
            : memory (*source.samples, false, false),
              resampler (&memory, false, numPlaybackChannels)
        {
            resampler.setResamplingRatio (source.sampleRate / deviceRate);
            resampler.prepareToPlay (blockSize, deviceRate);
        }

        // Must stay declared above the resampler, which holds a bare pointer to it: members are
        // built in this order and destroyed in reverse.
        juce::MemoryAudioSource memory;
        juce::ResamplingAudioSource resampler;
    };
}

AuditionPlayback::AuditionPlayback () = default;

AuditionPlayback::~AuditionPlayback ()
{
    // the audio device is stopped before the player goes, so nothing borrows a buffer now
    jassert (bufferInUse == nullptr);
    stopTimer ();
}

std::unique_ptr<AuditionPlayback::Buffer> AuditionPlayback::render (const RenderSource& left, const RenderSource* right,
                                                                    juce::int64 lengthInSamples, double deviceRate, int blockSize)
{
    const auto isUsable = [] (const RenderSource* source) { return source != nullptr && source->samples != nullptr && isUsableRate (source->sampleRate); };

    if (! isUsable (&left) || ! isUsableRate (deviceRate))
        return std::make_unique<Buffer> (numPlaybackChannels, 0);

    // product first, then truncated toward zero; cut to what a buffer can hold
    const auto scaledLength = static_cast<double> (lengthInSamples) * deviceRate / left.sampleRate;
    // 1000 samples at 44100 Hz on a 48000 Hz device give 1088.4, so 1088. The limit comes before
    // the cast because converting a double outside int's range is undefined.
    const auto length = static_cast<int> (juce::jlimit (0.0, static_cast<double> (std::numeric_limits<int>::max ()), scaledLength));

    auto buffer = std::make_unique<Buffer> (numPlaybackChannels, length);
    buffer->clear ();
    if (length == 0)
        return buffer;

    blockSize = juce::jmax (1, blockSize);
    ResampledSource leftSource (left, deviceRate, blockSize);
    std::optional<ResampledSource> rightSource;
    if (isUsable (right))
        rightSource.emplace (*right, deviceRate, blockSize);

    LeftRightCombinerAudioSource combiner (&leftSource.resampler, false,
                                           rightSource ? &rightSource->resampler : nullptr, false,
                                           left.channel, right != nullptr ? right->channel : 0);
    combiner.getNextAudioBlock (juce::AudioSourceChannelInfo (*buffer));
    return buffer;
}

// Converts sample positions to buffer positions. With ratio 2 and a buffer of 2400, first sample
// 1000 and 500 samples scale to 2000 and 1000, and the length is cut to 400. First sample -100
// with 300 samples at ratio 1 gives start 0 and length 200.
AuditionPlayback::Region AuditionPlayback::makeRegion (double firstSample, double numSamples, double ratio, int bufferLength)
{
    const auto limit = static_cast<double> (juce::jmax (0, bufferLength));
    const auto scaledStart = firstSample * ratio;
    const auto scaledLength = numSamples * ratio;
    if (std::isnan (scaledStart) || std::isnan (scaledLength))
        return {};

    // a start before the buffer keeps only the part of the region inside it
    const auto scaledEnd = scaledStart < 0.0 ? scaledStart + scaledLength : scaledLength;
    const auto start = static_cast<int> (juce::jlimit (0.0, limit, scaledStart));
    if (std::isnan (scaledEnd))
        return { start, 0 };

    const auto length = static_cast<int> (juce::jlimit (0.0, limit - start, scaledEnd));
    return { start, length };
}

AuditionPlayback::Region AuditionPlayback::clampToBuffer (Region newRegion) const
{
    const auto bufferLength = playbackBuffer != nullptr ? playbackBuffer->getNumSamples () : 0;
    const auto start = juce::jlimit (0, bufferLength, newRegion.start);
    return { start, juce::jlimit (0, bufferLength - start, newRegion.length) };
}

// Call with dataLock held. A position inside the region is kept, so playback goes on through a
// change of points; for start 100 and length 50, 149 stays and 150 goes back to 100.
void AuditionPlayback::applyPositionRule ()
{
    if (playPosition < region.start || playPosition >= region.start + region.length)
        playPosition = region.start;
}

void AuditionPlayback::setPlayState (PlayState playState)
{
    const juce::ScopedLock lock (dataLock);
    if (playState == PlayState::play || playState == PlayState::loop)
        playPosition = region.start;
    currentPlayState = playState;
    // Counts commands, not different states, so the callback notices a play pressed again during
    // its block even though the state reads the same.
    ++playStateChanges;
    finishedOneShot = false;
}

void AuditionPlayback::replaceBuffer (std::unique_ptr<Buffer> newBuffer, Region newRegion)
{
    bool oldBufferInUse = false;
    {
        const juce::ScopedLock lock (dataLock);
        // After the swap newBuffer holds the old buffer and clampToBuffer below measures the new
        // one, so the region must not be cut before this.
        std::swap (playbackBuffer, newBuffer);
        oldBufferInUse = newBuffer != nullptr && newBuffer.get () == bufferInUse;
        region = clampToBuffer (newRegion);
        playPosition = 0;
        applyPositionRule ();
    }
    retire (std::move (newBuffer), oldBufferInUse);
}

// Leaves the play state as it is: the callback puts out silence while there is no buffer, and a
// pass goes on from the region start once replaceBuffer supplies one.
void AuditionPlayback::dropBuffer ()
{
    std::unique_ptr<Buffer> oldBuffer;
    bool oldBufferInUse = false;
    {
        const juce::ScopedLock lock (dataLock);
        region = {};
        std::swap (playbackBuffer, oldBuffer);
        oldBufferInUse = oldBuffer != nullptr && oldBuffer.get () == bufferInUse;
    }
    retire (std::move (oldBuffer), oldBufferInUse);
}

void AuditionPlayback::setRegion (Region newRegion)
{
    const juce::ScopedLock lock (dataLock);
    region = clampToBuffer (newRegion);
    applyPositionRule ();
}

int AuditionPlayback::getBufferLength () const
{
    const juce::ScopedLock lock (dataLock);
    return playbackBuffer != nullptr ? playbackBuffer->getNumSamples () : 0;
}

AuditionPlayback::State AuditionPlayback::getState () const
{
    const juce::ScopedLock lock (dataLock);
    return { currentPlayState, playPosition, region, playbackBuffer != nullptr,
             playbackBuffer != nullptr ? playbackBuffer->getNumSamples () : 0 };
}

bool AuditionPlayback::takeFinishedOneShot ()
{
    const juce::ScopedLock lock (dataLock);
    return std::exchange (finishedOneShot, false);
}

void AuditionPlayback::retire (std::unique_ptr<Buffer> buffer, bool inUse)
{
    if (buffer == nullptr)
        return;

    if (inUse)
    {
        retiredBuffers.push_back (std::move (buffer));
        startTimer (retiredBufferCheckMs);
    }
    // otherwise it is freed here, on the message thread: the callback can no longer reach it

    releaseRetiredBuffers ();
}

void AuditionPlayback::releaseRetiredBuffers ()
{
    // Takes the buffers out under the lock but frees them on return, after it is released, so the
    // callback does not wait for the deallocation.
    std::vector<std::unique_ptr<Buffer>> released;
    {
        const juce::ScopedLock lock (dataLock);
        for (auto& buffer : retiredBuffers)
            if (buffer.get () != bufferInUse)
                released.push_back (std::move (buffer));
    }
    std::erase (retiredBuffers, nullptr);

    if (retiredBuffers.empty ())
        stopTimer ();
}

void AuditionPlayback::timerCallback ()
{
    releaseRetiredBuffers ();
}

bool AuditionPlayback::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    // Silence first: the early return, an empty region, the rest of a block after a one-shot and
    // surplus output channels then need no handling.
    bufferToFill.clearActiveBufferRegion ();

    const Buffer* buffer = nullptr;
    PlayState mode;
    int position;
    Region blockRegion;
    juce::uint32 playStateChangesSeen;
    {
        const juce::ScopedLock lock (dataLock);
        if (currentPlayState == PlayState::stop || playbackBuffer == nullptr)
            return false;

        buffer = playbackBuffer.get ();
        bufferInUse = buffer;
        mode = currentPlayState;
        position = playPosition;
        blockRegion = region;
        playStateChangesSeen = playStateChanges;
    }

    // The region was cut to this buffer when it was set; copies stay inside it whatever happens.
    const auto regionStart = juce::jlimit (0, buffer->getNumSamples (), blockRegion.start);
    const auto regionLength = juce::jlimit (0, buffer->getNumSamples () - regionStart, blockRegion.length);
    auto offset = position - regionStart;
    // An offset equal to the length is kept: it marks a one-shot that ended exactly with the last
    // block. With length 256 and blocks of 128, the third block copies nothing and reports the
    // end.
    if (offset < 0 || offset > regionLength)
        offset = 0;

    auto oneShotEnded = false;
    // With an empty region count would stay 0 and loop mode would never leave the while loop.
    if (regionLength > 0)
    {
        const auto numSamples = bufferToFill.numSamples;
        const auto numChannels = juce::jmin (buffer->getNumChannels (), bufferToFill.buffer->getNumChannels ());
        auto done = 0;
        while (done < numSamples)
        {
            // With length 100 and a block of 250, a loop from offset 0 copies 100, 100 and 50 and
            // stops at offset 50.
            const auto count = juce::jmin (regionLength - offset, numSamples - done);
            if (count > 0)
                for (auto channel = 0; channel < numChannels; ++channel)
                    bufferToFill.buffer->copyFrom (channel, bufferToFill.startSample + done, *buffer, channel, regionStart + offset, count);
            done += count;
            offset += count;

            if (mode == PlayState::loop)
            {
                if (offset >= regionLength)
                    offset = 0;
                continue;
            }

            // a region that ends exactly with the block is stopped in the next block
            oneShotEnded = done < numSamples;
            break;
        }
    }

    const juce::ScopedLock lock (dataLock);
    bufferInUse = nullptr;

    // what the message thread changed during the block stands
    if (playbackBuffer.get () == buffer && playPosition == position && region == blockRegion)
        playPosition = regionStart + offset;

    // A command given during the block wins over the end of the old pass. The state is set
    // directly because setPlayState would clear finishedOneShot and count as a command.
    if (oneShotEnded && playStateChanges == playStateChangesSeen)
    {
        currentPlayState = PlayState::stop;
        finishedOneShot = true;
        return true;
    }
    return false;
}
