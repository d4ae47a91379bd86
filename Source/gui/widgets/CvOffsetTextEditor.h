#pragma once

#include "CustomTextEditor.h"

#include <tuple>

// The amount field of a CV modulation: shows its value with two decimals and a sign (+0.50,
// -1.00) and steps the amount as currently stored by 0.01, 0.25 or 0.5 for a slow, medium or
// fast mouse step. Its owner sets the limits, updateDataCallback, getCvInputAndAmountCallback
// and (for a context menu) onPopupMenuCallback; the default popup callback does nothing, so a
// right click only commits the typed text.
class CvOffsetTextEditor : public CustomTextEditorDouble
{
public:
    CvOffsetTextEditor ();

    static double getAmountStep (DragSpeed speed) noexcept;

    // the CV input name and the amount as stored for the parameter
    std::function<std::tuple<juce::String, double> ()> getCvInputAndAmountCallback;
};
