#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// The "Zero Crossing" submenu of a sample or loop point: "Left  <<" and "Right >>" move the
// point to the nearest crossing of the zone's sample below or above its current value, within
// the point's limits (AudioManager's searches). Everything is read when an entry is chosen, not
// when the menu is built; the entries do nothing once their owner is gone.
class ZeroCrossingMenu
{
public:
    struct Point
    {
        std::function<juce::int64 ()> getValue;
        std::function<juce::int64 ()> getLowerLimit; // the lowest result
        std::function<juce::int64 ()> getUpperLimit; // exclusive end of the search
        std::function<void (juce::int64)> setValue;
    };

    // The zone's sample (null without a loaded sample) and the zone's side.
    struct Sample
    {
        const juce::AudioBuffer<float>* buffer = nullptr;
        int side = 0;
    };
    using SampleSource = std::function<Sample ()>;

    static juce::PopupMenu create (juce::Component& owner, Point point, SampleSource sampleSource);

    // The searches behind the two entries, inside the buffer whatever the limits say; none when
    // there is no crossing.
    static std::optional<juce::int64> findLeft (const Point& point, const Sample& sample);
    static std::optional<juce::int64> findRight (const Point& point, const Sample& sample);

    // The buffer channel a zone of this side plays: the side, or the first channel when the
    // buffer has no such channel.
    static int getPlayedChannel (int side, const juce::AudioBuffer<float>& buffer) noexcept;
};
