#pragma once

#include <juce_core/juce_core.h>

// The rule that links a channel's attack and release (0 to 99 seconds) to the two segments of
// its envelope view (fractions of the view's width, see AREnvelopeProperties). The channel
// editor uses it in three places, alike for attack and release:
//
//   model -> view and field:  percent := toPercent (value); the field shows formatValue (value)
//   field -> model and view:  the committed value is stored as it is; percent := toPercent (value)
//   view -> model and field:  value := fromDraggedPercent (percent, stored value), then shown as
//                             in the first line (the handle jumps to the snapped value) and stored
//
// A handle drag changes only the whole part of the value: the fraction of the stored value
// survives, cut by snapEnvelopeValue to the resolution of the new value. Decimal fractions are
// kept as decimals: 2.3 dragged to whole 1 gives 1.3, not 1.2 from 1.2999999999999998.
class AREnvelopeLink
{
public:
    // Both parameters span 0 .. 99, so each segment takes at most half the view.
    static constexpr double valueScale = 198.0;

    static double toPercent (double value);
    // The value for a dragged handle at 'percent' while 'currentValue' is stored.
    static double fromDraggedPercent (double percent, double currentValue);
    // whole (the dragged whole part) + the fraction of 'currentValue', snapped.
    static double fromWholePart (double whole, double currentValue);

    // The decimals the value fields show: 4 below 0.01, 3 below 0.1, 2 below 100, else 0.
    static int getDisplayDecimals (double value);
    // The field text of a value: formatDouble (value, getDisplayDecimals (value), no sign).
    static juce::String formatValue (double value);
};

// 10000 below 0.01, 1000 below 0.1, 100 below 1, 10 below 10, else 1.
double getEnvelopeValueResolution (double value);

// The value cut (toward zero) to its resolution: 4, 3, 2, 1 or 0 decimals (5.38 gives 5.3,
// 12.9 gives 12, 0.0567 gives 0.056). A value that is a decimal of that resolution but not
// exactly representable in binary (1.3 held as 1.2999999999999998) keeps its decimal.
double snapEnvelopeValue (double value);
