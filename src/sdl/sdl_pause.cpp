// Pausing and the notice over the paused picture: the game pauses while the
// window is away (minimised, hidden, without focus) or by the Pause key.
#include <algorithm>
#include <chrono>

#include "sdl/sdl_host.h"
#include "platform/video.h"

namespace {
// The notice over a paused picture: "PAUSED" in glyphs of 5 x 7 cells.
constexpr int kNoticeCell = 3;
constexpr uint8_t kNoticeGlyphs[6][7] = {
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
};
}  // namespace

void SdlHost::DrawPauseNotice(std::vector<uint32_t>& frame, uint32_t ink, uint32_t paper) {
  constexpr int textWidth = 6 * 5 * kNoticeCell + 5 * kNoticeCell;
  constexpr int textHeight = 7 * kNoticeCell;
  constexpr int boxWidth = textWidth + 4 * kNoticeCell * 2, boxHeight = textHeight + 4 * kNoticeCell * 2;
  constexpr int left = (kScreenWidth - boxWidth) / 2, top = (kScreenHeight - boxHeight) / 2;
  for (int y = 0; y < boxHeight; ++y) {
    for (int x = 0; x < boxWidth; ++x) {
      const bool edge = x < 2 || y < 2 || x >= boxWidth - 2 || y >= boxHeight - 2;
      frame[static_cast<size_t>((top + y) * kScreenWidth + left + x)] = edge ? ink : paper;
    }
  }
  const int textLeft = left + 4 * kNoticeCell * 2 / 2 + 4 * kNoticeCell / 2, textTop = top + 4 * kNoticeCell;
  for (int g = 0; g < 6; ++g) {
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if ((kNoticeGlyphs[g][row] >> (4 - column) & 1) == 0) continue;
        for (int dy = 0; dy < kNoticeCell; ++dy) {
          for (int dx = 0; dx < kNoticeCell; ++dx) {
            const int x = textLeft + (g * 6 + column) * kNoticeCell + dx, y = textTop + row * kNoticeCell + dy;
            frame[static_cast<size_t>(y * kScreenWidth + x)] = ink;
          }
        }
      }
    }
  }
}

int SdlHost::PausedWaitMs() const {
  const Clock::time_point now = Clock::now();
  int64_t wait = kPausedWaitMs;
  if (PresentPending()) wait = std::chrono::ceil<std::chrono::milliseconds>(frameInterval_ - (now - lastPresent_)).count();
  // A notice goes when its time is up, paused or not.
  for (const Notice& notice : notices_)
    wait = std::min<int64_t>(wait, std::chrono::ceil<std::chrono::milliseconds>(notice.until - now).count());
  return static_cast<int>(std::clamp<int64_t>(wait, 1, kPausedWaitMs));
}

bool SdlHost::Paused() const {
  // A level card pauses the game as the Pause key does.
  return pausedByKey_ || focusLost_ || card_.has_value() || (window_ != nullptr && WindowHidden());
}

void SdlHost::UpdatePause() {
  const bool paused = Paused();
  if (paused == wasPaused_) return;
  if (paused) frozenClock_ = GameClock();  // still running: read before it stops
  wasPaused_ = paused;
  if (paused) {
    pausedSince_ = Clock::now();
    gamepad_.Release();
  } else {
    pausedTotal_ += Clock::now() - pausedSince_;
    replayWaitUntil_ += Clock::now() - pausedSince_;
    replayPaceStart_ += Clock::now() - pausedSince_;
  }
  repaint_ = true;
}
