/*
 * Builds a menu with two searches that move a sample position to a neighbouring zero crossing. The
 * menu entries hold only callbacks, so choosing one fetches the sample, reads the point and its
 * limit, searches, and passes a found position to the setter. Both searches can also be called
 * directly, and they return an empty result instead of a position when an input is missing or
 * nothing is found.
 */
#include "ZeroCrossingMenu.h"

#include "audio/AudioManager.h"

namespace
{
    using Search = std::optional<juce::int64> (*) (const ZeroCrossingMenu::Point&, const ZeroCrossingMenu::Sample&);

    std::function<void ()> makeAction (juce::Component& owner, ZeroCrossingMenu::Point point, ZeroCrossingMenu::SampleSource sampleSource,
                                       Search search)
    {
        // The callbacks are captured by value, so the entry does not depend on the caller's
        // copies. The owner is held weakly and tested first, because the callbacks may use it.
        return [safeOwner = juce::Component::SafePointer<juce::Component> (&owner), point, sampleSource, search]
        {
            if (safeOwner == nullptr || sampleSource == nullptr || point.setValue == nullptr)
                return;
            if (const auto found = search (point, sampleSource ()))
                point.setValue (*found);
        };
    }
}

juce::PopupMenu ZeroCrossingMenu::create (juce::Component& owner, Point point, SampleSource sampleSource)
{
    juce::PopupMenu zeroCrossingMenu;
    zeroCrossingMenu.addItem ("Left  <<", makeAction (owner, point, sampleSource, &ZeroCrossingMenu::findLeft));
    zeroCrossingMenu.addItem ("Right >>", makeAction (owner, point, sampleSource, &ZeroCrossingMenu::findRight));

    juce::PopupMenu menu;
    menu.addSubMenu ("Zero Crossing", zeroCrossingMenu);
    return menu;
}

int ZeroCrossingMenu::getPlayedChannel (int side, const juce::AudioBuffer<float>& buffer) noexcept
{
    return side >= 0 && side < buffer.getNumChannels () ? side : 0;
}

std::optional<juce::int64> ZeroCrossingMenu::findLeft (const Point& point, const Sample& sample)
{
    if (sample.buffer == nullptr || point.getValue == nullptr || point.getLowerLimit == nullptr)
        return std::nullopt;
    // Only the lower limit is applied on this side. A negative one is raised to 0, so the search
    // cannot run in front of the buffer.
    const auto lower = std::max (juce::int64 { 0 }, point.getLowerLimit ());
    const auto found = AudioManager::findPreviousZeroCrossing (point.getValue (), lower, sample.buffer,
                                                               getPlayedChannel (sample.side, *sample.buffer));
    // A negative result means that nothing was found. Position 0 is a valid crossing and is passed
    // on.
    return found >= 0 ? std::optional<juce::int64> (found) : std::nullopt;
}

std::optional<juce::int64> ZeroCrossingMenu::findRight (const Point& point, const Sample& sample)
{
    if (sample.buffer == nullptr || point.getValue == nullptr || point.getUpperLimit == nullptr)
        return std::nullopt;
    // A limit beyond the buffer is cut to its length: 1200 with 1000 samples searches up to 1000.
    const auto upper = std::min ((juce::int64) sample.buffer->getNumSamples (), point.getUpperLimit ());
    const auto found = AudioManager::findNextZeroCrossing (point.getValue (), upper, sample.buffer,
                                                           getPlayedChannel (sample.side, *sample.buffer));
    return found >= 0 ? std::optional<juce::int64> (found) : std::nullopt;
}
