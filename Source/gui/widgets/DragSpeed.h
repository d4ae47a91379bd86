#pragma once

// How fast one mouse step on a value widget was: a Ctrl-drag event that moved the pointer less
// than 5 pixels vertically (and every wheel step) is slow, 5 to 9 pixels medium, 10 or more fast.
// It always comes with a direction, +1 (up, increase) or -1 (down); the widget's owner chooses
// the step size for each speed.
enum class DragSpeed
{
    slow = 0,
    medium = 1,
    fast = 2
};
