#include "AREnvelopeLink.h"

#include "assimil8or/preset/FormatDouble.h"

#include <cmath>

namespace
{
    // The whole part of a scaled value. A value within a few binary rounding steps below a
    // whole number counts as that number: the values come from decimal text, and the last bit
    // of a sum or product must not cost a decimal.
    double wholePart (double scaled)
    {
        if (! std::isfinite (scaled))
            return scaled;
        const auto nearest = std::round (scaled);
        const auto tolerance = 1.0e-9 * std::max (1.0, std::abs (scaled));
        if (std::abs (scaled - nearest) <= tolerance)
            return nearest;
        return std::trunc (scaled);
    }
}

double getEnvelopeValueResolution (double value)
{
    if (value < 0.01)
        return 10000.0;
    if (value < 0.1)
        return 1000.0;
    if (value < 1.0)
        return 100.0;
    if (value < 10.0)
        return 10.0;
    return 1.0;
}

double snapEnvelopeValue (double value)
{
    const auto resolution = getEnvelopeValueResolution (value);
    return wholePart (value * resolution) / resolution;
}

double AREnvelopeLink::toPercent (double value)
{
    return value / valueScale;
}

double AREnvelopeLink::fromDraggedPercent (double percent, double currentValue)
{
    return fromWholePart (wholePart (percent * valueScale), currentValue);
}

double AREnvelopeLink::fromWholePart (double whole, double currentValue)
{
    // A stored NaN or infinity has no fraction to keep.
    const auto fraction = std::isfinite (currentValue) ? currentValue - std::trunc (currentValue) : 0.0;
    return snapEnvelopeValue (whole + fraction);
}

int AREnvelopeLink::getDisplayDecimals (double value)
{
    if (value < 0.01)
        return 4;
    if (value < 0.1)
        return 3;
    if (value < 100.0)
        return 2;
    return 0;
}

juce::String AREnvelopeLink::formatValue (double value)
{
    return formatDouble (value, getDisplayDecimals (value), false);
}
