/*
 * Sets up the number field for CV amounts through its callbacks for text, mouse steps and right
 * clicks.
 */
#include "CvOffsetTextEditor.h"

#include "assimil8or/preset/FormatDouble.h"

CvOffsetTextEditor::CvOffsetTextEditor ()
{
    toStringCallback = [] (double value) { return formatDouble (value, 2, true); };
    onDragCallback = [this] (DragSpeed speed, int direction)
    {
        const auto [cvInput, amount] = getCvInputAndAmountCallback ();
        // A medium step down from a stored 0.30 gives 0.05, which setValue clamps, stores and
        // shows in place of uncommitted typing.
        setValue (amount + direction * getAmountStep (speed));
    };
    onPopupMenuCallback = [] {};
}

double CvOffsetTextEditor::getAmountStep (DragSpeed speed) noexcept
{
    switch (speed)
    {
        case DragSpeed::medium: return 0.25;
        case DragSpeed::fast: return 0.5;
        case DragSpeed::slow: break;
    }
    return 0.01;
}
