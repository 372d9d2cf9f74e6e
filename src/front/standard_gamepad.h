// A controller as the browser reports it in the Gamepad API's standard layout
// (buttons by index, axes from -1 to 1), in the terms of GamepadKeys, so that
// the page and the window give a controller the same keys.
#pragma once

#include "front/gamepad_keys.h"

// The button at `index` of the standard layout: 0 A, 1 B, 2 X, 3 Y, 8 Back
// (Select), 9 Start, 12 to 15 the D-pad's Up, Down, Left, Right; any other
// index is Other.
PadButton StandardPadButton(int index);

// An axis reading as a stick position of -32767 ... 32767 (negative: up or
// left). Readings outside -1 ... 1, or not numbers at all, count as the
// nearest end or as the middle.
int StandardStickValue(double axis);
