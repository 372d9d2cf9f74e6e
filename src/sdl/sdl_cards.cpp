// The level card and the notices: drawn over the picture by the window only,
// never into display memory. The card pauses the game until a key closes it
// (that key goes no further); a notice stands for two seconds.
#include <SDL.h>

#include <algorithm>

#include "front/front_panel.h"
#include "sdl/sdl_host.h"

namespace {
constexpr auto kNoticeTime = std::chrono::seconds(2);
constexpr size_t kMostNotices = 4;
}  // namespace

void SdlHost::ShowLevelCard(const LevelCard& card) {
  // Kept in the settings file when the window closes.
  const int reached = highestLevel_;
  highestLevel_ = std::max(highestLevel_, card.level);
  // A replay plays on unseen; without a window there is no one to read it.
  if (!start_.cards || replaying_ || window_ == nullptr) return;
  card_ = LevelCardLines(card, reached);
  UpdatePause();
  repaint_ = true;
}

void SdlHost::ShowPanel(const FrontPanel& panel) {
  if (panel == panel_) return;
  panel_ = panel;
  repaint_ = true;
}

void SdlHost::ShowNotice(const std::string& text) {
  if (window_ == nullptr) return;
  if (notices_.size() == kMostNotices) notices_.erase(notices_.begin());
  notices_.push_back(Notice{text, Clock::now() + kNoticeTime});
  repaint_ = true;
}

bool SdlHost::NoticesShown() {
  const auto now = Clock::now();
  notices_.erase(std::remove_if(notices_.begin(), notices_.end(), [&](const Notice& n) { return n.until <= now; }),
                 notices_.end());
  return !notices_.empty();
}

bool SdlHost::CloseCardByKey(bool repeat) {
  if (!card_) return false;
  // A key held down since before the card does not close it.
  if (repeat) return true;
  card_.reset();
  UpdatePause();
  repaint_ = true;
  return true;
}

void SdlHost::DrawOverlays(bool dimmed) {
  const uint32_t white = SDL_MapRGB(format_, 255, 255, 255), black = SDL_MapRGB(format_, 0, 0, 0);
  if (card_) {
    DrawLevelCard(frame_, *card_, white, black);
  } else if (dimmed) {
    DrawPauseNotice(frame_, white, black);
  } else {
    DrawFrontPanel(frame_, panel_, black, white, [this](uint8_t index) { return colours_[index]; });
  }
  int n = 0;
  for (const Notice& notice : notices_) DrawFrontNotice(frame_, notice.text, n++, white, black);
}
