// Pausing: the game pauses while the window is away (minimised, hidden,
// without focus), by the Pause key or while a card shows; the notice over
// the paused picture is the front-end core's.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "sdl/sdl_host.h"

int SdlHost::PausedWaitMs() const {
  const Clock::time_point now = Clock::now();
  int64_t wait = kPausedWaitMs;
  if (PresentPending()) wait = std::chrono::ceil<std::chrono::milliseconds>(frameInterval_ - (now - lastPresent_)).count();
  // A notice goes when its time is up, paused or not.
  if (const auto end = front_.NextNoticeEnd())
    wait = std::min<int64_t>(wait, static_cast<int64_t>(std::ceil(*end - SteadyMsNow())));
  return static_cast<int>(std::clamp<int64_t>(wait, 1, kPausedWaitMs));
}

bool SdlHost::Paused() const {
  // A level card pauses the game as the Pause key does.
  return pausedByKey_ || focusLost_ || front_.cardShown() || (window_ != nullptr && WindowHidden());
}

void SdlHost::UpdatePause() {
  const bool paused = Paused();
  if (paused == wasPaused_) return;
  const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  if (paused) clock_.Hold(GameClock(), now);  // still running: read before it stops
  wasPaused_ = paused;
  if (paused) {
    pausedSince_ = Clock::now();
    gamepad_.Release();
  } else {
    clock_.Release(now);
    replayWaitUntil_ += Clock::now() - pausedSince_;
    replayPaceStart_ += Clock::now() - pausedSince_;
  }
  repaint_ = true;
}
