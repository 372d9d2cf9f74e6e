// The level card, the chooser and the notices (the front-end core), drawn
// over the picture by the window only, never into display memory. The card
// pauses the game until a key closes it (that key goes no further); a
// notice stands for two seconds.
#include <SDL.h>

#include <algorithm>
#include <utility>

#include "front/front_panel.h"
#include "sdl/sdl_host.h"

double SdlHost::SteadyMsNow() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void SdlHost::ShowLevelCard(const LevelCard& card) {
  // A replay plays on unseen; without a window there is no one to read it.
  if (!front_.ShowCard(card, !replaying_ && window_ != nullptr)) return;
  UpdatePause();
  repaint_ = true;
}

void SdlHost::ShowPanel(const FrontPanel& panel) {
  if (panel == panel_) return;
  panel_ = panel;
  repaint_ = true;
}

void SdlHost::ShowNotice(const std::string& text) { ShowNoticeFor(text, FrontCore::kNoticeMs); }

void SdlHost::ShowNoticeFor(const std::string& text, double ms) {
  if (window_ == nullptr) return;
  front_.AddNotice(text, SteadyMsNow(), ms);
  repaint_ = true;
}

void SdlHost::LevelCleared(const LevelResult& result) { front_.LevelCleared(result); }

int SdlHost::TakeChosenLevel() {
  if (replayChosenLevel_ > 0) return std::exchange(replayChosenLevel_, 0);
  const int level = front_.TakeChosenLevel();
  // Asked right after a key poll: the recording says it before that call.
  if (level > 0 && recorder_) recorder_->LevelChosen(level);
  return level;
}

bool SdlHost::NoticesShown() {
  front_.DropNotices(SteadyMsNow());
  return front_.noticesShown();
}

bool SdlHost::CardKey(const KeyCode& key, bool repeat) {
  if (!front_.cardShown()) return false;
  // A key held down since before the card does not close it.
  if (repeat) return true;
  front_.CardKey(key);
  UpdatePause();
  repaint_ = true;
  return true;
}

void SdlHost::DrawOverlays(bool dimmed) {
  const uint32_t white = SDL_MapRGB(format_, 255, 255, 255), black = SDL_MapRGB(format_, 0, 0, 0);
  // The screen's panel under the card, the pause notice and the notices.
  if (!front_.cardShown() && !dimmed)
    DrawFrontPanel(frame_, panel_, black, white, [this](uint8_t index) { return colours_[index]; });
  front_.Draw(frame_, dimmed, white, black);
}
