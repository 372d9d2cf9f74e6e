/*
 * Translates browser button numbers and axis readings into the values GamepadKeys takes.
 */
#include "front/standard_gamepad.h"

#include <cmath>

PadButton StandardPadButton(int index) {
  switch (index) {
    case 0: return PadButton::A;
    case 1: return PadButton::B;
    case 2: return PadButton::X;
    case 3: return PadButton::Y;
    case 8: return PadButton::Back;
    case 9: return PadButton::Start;
    case 12: return PadButton::Up;
    case 13: return PadButton::Down;
    case 14: return PadButton::Left;
    case 15: return PadButton::Right;
    default: return PadButton::Other;
  }
}

int StandardStickValue(double axis) {
  // NaN fails both range tests below and has no usable rounding, so it is caught first. An axis of
  // 0.5 becomes 16384, just past kStickThreshold.
  if (std::isnan(axis)) return 0;
  if (axis <= -1.0) return -32767;
  if (axis >= 1.0) return 32767;
  return static_cast<int>(std::lround(axis * 32767.0));
}
