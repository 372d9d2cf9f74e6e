#include "front/pause_clock.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDay = 86400.0;
// The last reading of a day: the game's clock never reaches midnight itself.
constexpr double kLastOfDay = 86399.99;
}  // namespace

double PauseClock::Read(double localSeconds) const {
  if (held_) return heldValue_;
  double seconds = std::fmod(localSeconds - heldTotal_ + shift_, kDay);
  if (seconds < 0) seconds += kDay;
  return std::min(seconds, kLastOfDay);
}

void PauseClock::Hold(double value, double now) {
  if (held_) return;
  held_ = true;
  heldValue_ = value;
  heldSince_ = now;
}

void PauseClock::Release(double now) {
  if (!held_) return;
  held_ = false;
  heldTotal_ += std::max(0.0, now - heldSince_);
}
