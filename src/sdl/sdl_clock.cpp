// The clock: the game's time of day (the local time less the time spent
// paused, moved by a replay's `clock` lines) and the date.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "sdl/sdl_host.h"
#include "sdl/sdl_x11.h"

namespace {
bool LocalTime(std::time_t t, std::tm& local) {
#if defined(_WIN32)
  return localtime_s(&local, &t) == 0;
#else
  return localtime_r(&t, &local) != nullptr;
#endif
}

// Local time of day in seconds since midnight, with its fraction.
double LocalSecondsOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  const auto whole = floor<seconds>(now);
  const double fraction = duration<double>(now - whole).count();
  const std::time_t t = static_cast<std::time_t>(whole.count());
  std::tm local{};
  if (!LocalTime(t, local)) return 0.0;
  const double value = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  // A leap second must not leave the day.
  return std::clamp(value, 0.0, 86399.99);
}
}  // namespace

double SdlHost::GameClock() {
  // The local time less the time spent paused: it goes on where it stood
  // and still wraps at midnight, which the game expects of its clock.
  return clock_.Read(LocalSecondsOfDay());
}

int64_t SdlHost::ClockWaitMs() {
  if (clockReads_ == 0) return kKeyOnlyWaitMs;
  const double seconds = GameClock();
  const double left = clockReads_ == 1 ? SecondsToNextClockSecond(seconds) : SecondsToNextClockTick(seconds);
  // A millisecond more, so that the wait ends on the far side of the turn.
  return std::clamp<int64_t>(static_cast<int64_t>(std::ceil(left * 1000.0)) + 1, 1, kKeyOnlyWaitMs);
}

double SdlHost::RawClock() {
  if (ReplayingCounted() && ReplayCall()) return static_cast<double>(replayClockMs_) / 1000.0;
  // Events are taken in by the waits; a clock read only shows the picture.
  if (window_ != nullptr) PresentIfDue();
  ++clockReads_;
  double seconds = GameClock();
  auto tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  if (window_ != nullptr && tick == lastTick_ && Clock::now() - lastWaitEnd_ >= std::chrono::milliseconds(1)) {
    // Loops that watch only the clock (the fall) would otherwise spin a core
    // between ticks: they sleep until the next tick, or an event; while paused
    // the clock stands still and the loop sleeps until an event.
    int64_t wait = Paused() ? PausedWaitMs()
                            : static_cast<int64_t>(std::ceil(SecondsToNextClockTick(seconds) * 1000.0)) + 1;
    if (!Paused() && PresentPending()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(frameInterval_ - (Clock::now() - lastPresent_));
      wait = std::min<int64_t>(wait, left.count());
    }
    WaitForEvent(static_cast<int>(std::clamp<int64_t>(wait, 1, kPausedWaitMs)));
    if (closeRequested_ || X11WindowGone()) EndOnClose();
    seconds = GameClock();
    tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  }
  lastTick_ = tick;
  if (recorder_) recorder_->ClockRead(seconds);
  return seconds;
}

DateTime SdlHost::Now() {
  const bool counted = ReplayingCounted() && ReplayCall();
  if (replayDateSet_ && (counted || replaying_)) {
    // A replay's date; without a time of its own, with the game's clock's.
    DateTime now = replayDate_;
    if (!replayDateHasTime_) {
      const auto seconds = static_cast<int64_t>(counted ? replayClockMs_ / 1000 : static_cast<int64_t>(GameClock()));
      now.hour = static_cast<int>(seconds / 3600 % 24);
      now.minute = static_cast<int>(seconds / 60 % 60);
      now.second = static_cast<int>(seconds % 60);
    }
    return now;
  }
  // The real date and time of day, paused or not: results are stored with them.
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  DateTime now{};
  if (LocalTime(t, local)) {
    now = DateTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                   local.tm_hour, local.tm_min,     std::min(local.tm_sec, 59)};
  }
  if (recorder_) recorder_->DateRead(now);
  return now;
}
